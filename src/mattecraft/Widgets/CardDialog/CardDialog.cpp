/*
 * Puts a card over a backdrop and lets taps, drags, keys and the keyboard act on it. Buttons
 * gather in a list first and enter the layout when the view loads. A presentation or dismissal
 * picks an animator, and its frames set the pose of the card and the opacity of the backdrop. A
 * drag shows frames through the same path, then ends in a dismissal or in a spring back to rest.
 */
#include "mattecraft/Widgets/CardDialog/CardDialog.h"

#include "mattecraft/Widgets/BackdropBlurView.h"

#include <QGuiApplication>
#include <QInputMethod>

CardDialog::CardDialog(const QString& title, const QString& message, const QImage& image, CardDialogOptions options)
    : CardDialog(std::make_unique<CardDialogContentView>(title, message, image), std::move(options))
{
}

// The style is read before `options` is moved away, and the width comes from `m_options` because
// by then the parameter is spent. This rests on the order in which the members are declared. The
// backdrop is made before the card, so it lies beneath it.
CardDialog::CardDialog(std::unique_ptr<QWidget> content, CardDialogOptions options)
    : transitionStyle(options.transitionStyle), m_options(std::move(options)),
      m_backdropView(new CardDialogBackdropView(this)),
      m_dialogView(new CardDialogContainerView(this, m_options.preferredWidth)), m_content(content.release())
{
    setObjectName("cardDialog");
    presentationStyle = PresentationStyle::overlay;
    setBackground({});
    m_dialogView->insertContent(m_content);
    setButtonAlignment(m_options.buttonAlignment);

    if (m_options.closesOnOutsideTap) {
        addTapGesture(m_dialogView, [this](QPointF point) {
            // The container fills the whole screen, so a tap on it may still be on the card; the
            // geometry of the body tells the two apart.
            if (!m_dialogView->stackView().geometry().contains(point.toPoint()))
                dismiss();
        });
    }
    if (m_options.closesOnDrag)
        addPanGesture(&m_dialogView->stackView(), [this](const Pan& pan) { handlePan(pan); });

    const QInputMethod* keyboard = QGuiApplication::inputMethod();
    for (const auto signal : {&QInputMethod::visibleChanged, &QInputMethod::keyboardRectangleChanged}) {
        connect(keyboard, signal, this,
                [=, this] { keyboardDidChange(keyboard->isVisible(), keyboard->keyboardRectangle().height()); });
    }
}

CardDialog::~CardDialog()
{
    notify(m_options.completion);
}

CardDialogButton* CardDialog::addButton(std::unique_ptr<CardDialogButton> button)
{
    button->setParent(&m_dialogView->stackView());
    // It stays hidden until `viewDidLoad` gives it a place in the layout.
    button->hide();
    m_buttons << button.release();
    return m_buttons.last();
}

void CardDialog::addButtons(std::vector<std::unique_ptr<CardDialogButton>> buttons)
{
    for (auto& button : buttons)
        addButton(std::move(button));
}

void CardDialog::removeButton(CardDialogButton* button)
{
    if (m_buttons.removeOne(button))
        discard(button);
}

void CardDialog::removeAllButtons()
{
    // The list is emptied before the buttons go, so it holds no pointer to a discarded one.
    for (CardDialogButton* button : std::exchange(m_buttons, {}))
        discard(button);
}

void CardDialog::performButtonAction(qsizetype index)
{
    // `value` yields null for an index out of range.
    if (const CardDialogButton* button = m_buttons.value(index))
        notify(button->buttonAction);
}

Qt::Orientation CardDialog::buttonAlignment() const
{
    return m_dialogView->buttonStack().direction() == QBoxLayout::LeftToRight ? Qt::Horizontal : Qt::Vertical;
}

void CardDialog::setButtonAlignment(Qt::Orientation alignment)
{
    m_dialogView->rearrange([&] {
        const bool isRow = alignment == Qt::Horizontal;
        m_dialogView->buttonStack().setDirection(isRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // The first button of a row has no neighbour on its left, and in a column no button needs
        // the line.
        for (CardDialogButton* button : std::as_const(m_buttons))
            button->setNeedsLeftSeparator(isRow && button != m_buttons.first());
    });
}

void CardDialog::shake()
{
    shakeView(*m_dialogView);
}

void CardDialog::goBack()
{
    for (CardDialogButton* button : std::as_const(m_buttons)) {
        // The test for visibility passes over buttons that came too late to enter the layout.
        if (dynamic_cast<CancelButton*>(button) && button->isVisible())
            return button->click();
    }
    if (m_options.closesOnOutsideTap)
        dismiss();
}

void CardDialog::keyboardDidChange(bool isShown, double height)
{
    // Half the keyboard's height centres the card in what remains: a keyboard of 300 moves it up
    // by 150. While another screen is presented on top, the card stays put.
    if (movesForKeyboard && isOnScreen() && !presentedScreen())
        m_dialogView->setCenterYOffset(isShown ? -qRound(height / 2) : 0);
}

void CardDialog::viewDidLoad()
{
    for (CardDialogButton* button : std::as_const(m_buttons)) {
        m_dialogView->buttonStack().addWidget(button, 1);
        button->show();
        button->onTap([this, button] { buttonTapped(*button); });
    }
    // The constructor set the alignment before there were any buttons, so it is applied again to
    // give them their left lines.
    setButtonAlignment(buttonAlignment());
}

void CardDialog::viewDidLayout()
{
    m_backdropView->setGeometry(rect());
    m_dialogView->setGeometry(rect());
    // The captured picture belongs to the old geometry.
    m_backdropView->blurView().redrawBlur();
}

void CardDialog::viewDidAppear()
{
    prefersStatusBarHidden = m_options.hideStatusBar;
}

void CardDialog::buttonTapped(const CardDialogButton& button)
{
    if (button.dismissOnTap)
        dismiss(Animated::yes, button.buttonAction);
    else
        notify(button.buttonAction);
}

TransitionTiming CardDialog::beginPresentation(bool isComing)
{
    m_springBack.stop();
    m_isLeaving = !isComing;
    const auto direction = isComing ? AnimationDirection::in : AnimationDirection::out;
    // A dismissal that a drag brought about goes on from where the finger let go; otherwise the
    // style's own way is taken.
    m_animator = m_isLeaving && m_interactor.ownsDismissal()
                     ? m_interactor.finish(height())
                     : TransitionAnimator::forStyle(transitionStyle, direction, height());
    // The animators ease their own frames, so a curve here would ease them twice.
    return {m_animator.duration, QEasingCurve::Linear};
}

void CardDialog::showPresentation(double progress)
{
    // Animators count time upwards in both directions, so progress is turned round on the way out:
    // 0.25 becomes 0.75.
    showFrame(m_animator.frameAt(m_isLeaving ? 1 - progress : progress));
}

void CardDialog::showFrame(const TransitionFrame& frame)
{
    setPose(*m_dialogView, frame.dialog);
    setOpacity(m_backdropView, frame.backdropOpacity);
}

void CardDialog::handlePan(const Pan& pan)
{
    // Once the dialog is leaving, a drag must not fight the animation over the card's pose.
    if (m_isLeaving)
        return;
    if (pan.phase == GesturePhase::began) {
        m_springBack.stop();
        // A drag that starts on a button takes the press from it without a release.
        for (CardDialogButton* button : std::as_const(m_buttons))
            button->setHighlighted(false);
    }
    switch (m_interactor.handlePan(pan, height())) {
    case InteractiveTransition::Outcome::following:
        // The first frame of a slide from the current progress is the place under the finger:
        // progress 0.4 on a height of 800 puts the card 320 down, at opacity 0.6.
        return showFrame(TransitionAnimator::forDrag(m_interactor.progress, 1, height()).frameAt(0));
    case InteractiveTransition::Outcome::finish:
        // `shouldFinish` is still set, so `beginPresentation` takes the interactor's slide.
        return dismiss();
    case InteractiveTransition::Outcome::cancel:
        m_animator = m_interactor.cancel(height());
        return m_springBack.start(
            m_animator.duration, [this](double time) { showPresentation(time); }, {}, QEasingCurve::Linear);
    }
}
