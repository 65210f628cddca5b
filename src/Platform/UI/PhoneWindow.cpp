/*
 * Runs the one window as a list of layers: the root first, then the presentations in the order
 * they lie on one another. Replacing, presenting and dismissing follow one pattern: change the
 * list, begin the appearances, move the layers if animated, then end the appearances and call the
 * completion. Which layers are shown is worked out from the list alone, so the list has to be
 * changed before the appearances begin. The window also filters the application's events, to hold
 * back presses during a transition and to steer Esc and Tab.
 */
#include "Platform/UI/PhoneWindow.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/Toast.h"
#include "Platform/UI/Transition.h"
#include "Platform/UI/WebView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

namespace {

constexpr int kSheetGap = 10;
constexpr int kSheetRadius = 10;

// Null before the first use and again after `destroyShared`.
PhoneWindow* sharedWindow = nullptr;

bool isInWebView(const QWidget* widget)
{
    // Climbs through the parents until it finds a web view or runs out of widgets.
    return widget && (qobject_cast<const WebView*>(widget) || isInWebView(widget->parentWidget()));
}

} // namespace

/// The root screen or one presentation, with the dimming around a sheet.
class PhoneWindow::Layer : public View {
public:
    Layer(QWidget* stage, std::unique_ptr<Screen> content) : View(stage), screen(content.release())
    {
        // The layer is made before its transition step runs, and stays hidden until
        // `beginAppearances` shows it.
        hide();
        setGeometry(stage->rect());
        screen->setParent(this);
        const int statusBar = DeviceProfile::statusBarHeight();
        // A sheet's rounded top is drawn here, above the screen's own square one.
        m_top = isSheet() ? statusBar + kSheetGap + kSheetRadius : 0;
        // With a status bar of 44, a sheet's screen starts at 64 and its rounded edge at 54. Other
        // styles start at 0 and get the status bar as an inset instead.
        screen->setGeometry(0, m_top, width(), height() - m_top);
        screen->setOuterInsets({0, isSheet() ? 0 : statusBar, 0, DeviceProfile::bottomInset()});
        screen->show();
    }

    void showProgress(double progress)
    {
        // An overlay draws its own way in and out; the layer neither moves nor dims it.
        if (screen->presentationStyle == PresentationStyle::overlay)
            return screen->showPresentation(progress);
        // At 0 the screen starts exactly at the layer's bottom edge, at 1 it rests at `m_top`. The
        // dimming grows along with it, up to 0.4.
        screen->move(0, m_top + qRound((1 - progress) * screen->height()));
        setBackground(withAlpha(Qt::black, 0.4 * progress));
    }

    // Owned by the layer as its child widget. `indexOf` searches the layers by this field.
    Screen* const screen;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        View::paintEvent(event);
        QPainter painter(this);
        // The card follows the screen's geometry, so it travels with a sheet that is being moved.
        if (isSheet())
            Backdrop{Qt::white, kSheetRadius}.paint(painter, screen->geometry().adjusted(0, -kSheetRadius, 0, 0));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (isSheet() && event->position().y() < m_top)
            screen->dismiss();
    }

private:
    bool isSheet() const { return screen->presentationStyle == PresentationStyle::pageSheet; }

    int m_top = 0;
};

/// The time and the home indicator, drawn over the screens.
class PhoneWindow::StatusBar : public QWidget {
public:
    explicit StatusBar(QWidget* window) : QWidget(window)
    {
        // It covers the whole window, so without this it would take the presses meant for the
        // screens.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        // The clock shows no seconds, so a repaint every ten seconds keeps it at most about that
        // far behind.
        m_timer.startRepeating(10s, [this] { update(m_bar); });
    }

    void setLight(bool isLight)
    {
        if (std::exchange(m_isLight, isLight) != isLight)
            update();
    }

    void setBarHidden(bool isHidden)
    {
        if (std::exchange(m_isBarHidden, isHidden) != isHidden)
            update(m_bar);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QColor color = m_isLight ? Qt::white : Qt::black;
        QPainter painter(this);
        // Drawn ahead of the check below, so the home indicator stays when the bar is hidden.
        if (m_hasNotch)
            Backdrop{color, 2.5}.paint(painter, QRectF(width() / 2.0 - 67, height() - 13, 134, 5));
        // A repaint that does not touch the bar skips the text.
        if (m_isBarHidden || !event->rect().intersects(m_bar))
            return;
        painter.setPen(color);
        painter.setFont(systemFont(m_hasNotch ? 15 : 12, QFont::DemiBold));
        const QRect area = m_bar.adjusted(m_hasNotch ? 32 : 10, m_hasNotch ? 4 : 0, 0, 0);
        painter.drawText(area, Qt::AlignVCenter, Clock::now().toString("H:mm"));
    }

private:
    const QRect m_bar{0, 0, DeviceProfile::screenSize().width(), DeviceProfile::statusBarHeight()};
    const bool m_hasNotch = DeviceProfile::hasNotch();
    bool m_isLight = false;
    bool m_isBarHidden = false;
    Timer m_timer;
};

PhoneWindow& PhoneWindow::shared()
{
    if (!sharedWindow) {
        applyPhoneStyle();
        sharedWindow = new PhoneWindow;
        // Qt runs this routine when the application object goes. An earlier call to
        // `destroyShared` does no harm, since the later one finds null and returns.
        qAddPostRoutine(destroyShared);
    }
    return *sharedWindow;
}

void PhoneWindow::destroyShared()
{
    if (!sharedWindow)
        return;
    // The screens go first, while the window that their destructors may ask for is still whole.
    sharedWindow->resetFocus();
    // With the list empty, a destructor that asks for the root or top screen gets null instead of
    // a layer that is being deleted. `sharedWindow` is still set, so `shared` does not make a
    // second window.
    sharedWindow->m_layers.clear();
    delete sharedWindow->m_stage;
    delete std::exchange(sharedWindow, nullptr);
}

PhoneWindow::PhoneWindow()
{
    setFixedSize(DeviceProfile::screenSize());
    m_stage = new QWidget(this);
    m_stage->setGeometry(rect());
    // Made after the stage, so it is stacked above all layers, which are children of the stage.
    m_statusBar = new StatusBar(this);
    resetFocus();
    qApp->installEventFilter(this);
}

Screen* PhoneWindow::rootScreen() const
{
    return m_layers.isEmpty() ? nullptr : m_layers.first()->screen;
}

Screen* PhoneWindow::topScreen() const
{
    Screen* screen = m_layers.isEmpty() ? nullptr : m_layers.last()->screen;
    // Containers name the child they show, as a navigation controller does with its top screen.
    // The walk ends at a screen that names none.
    while (screen && screen->visibleChild())
        screen = screen->visibleChild();
    return screen;
}

void PhoneWindow::resetFocus()
{
    // The window takes the focus itself, which takes it from the control that had it.
    setFocus();
}

void PhoneWindow::updateStatusBar()
{
    m_statusBar->setLight(topScreen() && topScreen()->prefersLightStatusBar);
    m_statusBar->setBarHidden(topScreen() && topScreen()->prefersStatusBarHidden);
}

void PhoneWindow::replaceScreens(std::unique_ptr<Screen> root)
{
    auto* layer = new Layer(m_stage, std::move(root));
    Transition::perform(this, [this, layer] {
        // The list is swapped before the old screens hear that they disappear, so `topScreen`
        // already leads to the new root by then.
        for (Layer* old : std::exchange(m_layers, {layer})) {
            old->screen->beginAppearance(false);
            old->screen->endAppearance();
            discard(old);
        }
        beginAppearances();
        endAppearances();
    });
}

void PhoneWindow::present(std::unique_ptr<Screen> screen, Animated animated, Action completion)
{
    auto* layer = new Layer(m_stage, std::move(screen));
    Transition::perform(this, [=, this] {
        m_layers << layer;
        // Layers were created when `present` was called; raising on joining the list keeps the
        // stacking equal to the list's order.
        layer->raise();
        beginAppearances();
        const TransitionTiming timing = layer->screen->beginPresentation(true);
        Transition::run(
            this, animated, [layer](double progress) { layer->showProgress(progress); },
            [this, completion] {
                // The completion comes last, when covered layers are hidden and the status bar is
                // up to date.
                endAppearances();
                notify(completion);
            },
            timing);
    });
}

void PhoneWindow::dismiss(const Screen& screen, Animated animated, Action completion)
{
    // The screen may be gone by the time the step runs. The pointer is null then, no layer
    // matches, and only the completion is called.
    Transition::perform(this, [=, this, target = QPointer(&screen)] {
        const qsizetype index = indexOf(target);
        // Index 0 is the root, which cannot be dismissed, and -1 means the screen is not the
        // content of a layer.
        if (index < 1)
            return notify(completion);
        // What lies above goes too: with root, A and B, dismissing A makes both leave and cuts the
        // list to the root.
        const QList<Layer*> leaving = m_layers.sliced(index);
        m_layers.resize(index);
        TransitionTiming timing;
        for (Layer* layer : leaving) {
            layer->screen->beginAppearance(false);
            // The last assignment wins, so the uppermost layer sets the timing for all that leave.
            timing = layer->screen->beginPresentation(false);
        }
        // Called with the shortened list, this shows layers that a leaving full-screen one had
        // hidden, before it moves away.
        beginAppearances();
        Transition::run(
            this, animated,
            [leaving](double progress) {
                for (Layer* layer : leaving)
                    layer->showProgress(1 - progress);
            },
            [this, leaving, completion] {
                for (Layer* layer : leaving) {
                    layer->screen->endAppearance();
                    discard(layer);
                }
                endAppearances();
                notify(completion);
            },
            timing);
    });
}

Screen* PhoneWindow::neighbourOf(const Screen& screen, int offset) const
{
    const qsizetype index = indexOf(&screen);
    // The test for -1 is needed: an unknown screen with offset 1 would otherwise give index 0, the
    // root. Past either end `value` yields null.
    const Layer* neighbour = index < 0 ? nullptr : m_layers.value(index + offset);
    return neighbour ? neighbour->screen : nullptr;
}

qsizetype PhoneWindow::indexOf(const Screen* screen) const
{
    const auto found = std::ranges::find(m_layers, screen, &Layer::screen);
    return found == m_layers.end() ? -1 : found - m_layers.begin();
}

bool PhoneWindow::isUncovered(qsizetype index) const
{
    // Looks only at layers above the index, so the uppermost one is always uncovered. With root,
    // sheet and full screen, only the last is.
    return std::none_of(m_layers.begin() + index + 1, m_layers.end(), [](const Layer* layer) {
        return layer->screen->presentationStyle == PresentationStyle::fullScreen;
    });
}

void PhoneWindow::beginAppearances()
{
    resetFocus();
    for (qsizetype index = 0; index < m_layers.size(); ++index) {
        m_layers[index]->screen->beginAppearance(isUncovered(index));
        // Layers that are now covered are not hidden yet, as they can still be seen during the
        // animation. `endAppearances` hides them.
        if (isUncovered(index))
            m_layers[index]->show();
    }
}

void PhoneWindow::endAppearances()
{
    for (qsizetype index = 0; index < m_layers.size(); ++index) {
        m_layers[index]->setVisible(isUncovered(index));
        m_layers[index]->screen->endAppearance();
    }
    updateStatusBar();
}

bool PhoneWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Any other key, and the release of Tab, clears this. `focusNextPrevChild` thereby tells a
        // real Tab from Qt's own search for a new focus.
        m_isTabDown = event->type() == QEvent::KeyPress && (key == Qt::Key_Tab || key == Qt::Key_Backtab);
        // A web page that has the focus would swallow it.
        const bool isEscape = event->type() == QEvent::KeyPress && key == Qt::Key_Escape;
        // An application filter sees a key again for each object it is sent to. Acting at the
        // window handle catches it once, before the page gets it.
        if (isEscape && watched == windowHandle() && isInWebView(focusWidget())) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    // A second click must not push a screen twice, or hit one that is on its way out.
    const bool isPress = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Only presses are swallowed; moves and releases still get through.
    return isPress && watched == windowHandle() && Transition::isRunning();
}

void PhoneWindow::keyPressEvent(QKeyEvent* event)
{
    // A wait that covers the window keeps the back button from being tapped, and so from Esc.
    const bool isWaiting = std::ranges::any_of(findChildren<Toast*>(Qt::FindDirectChildrenOnly), &Toast::isLoading);
    if (event->key() == Qt::Key_Escape && topScreen() && !Transition::isRunning() && !isWaiting)
        topScreen()->goBack();
    else if (event->key() == Qt::Key_Print)
        NotificationCenter::shared().post(kUserDidTakeScreenshotNotification);
}

bool PhoneWindow::focusNextPrevChild(bool next)
{
    // Qt also asks when the focused control is hidden or disabled; that must not light up another one.
    if (!m_isTabDown) {
        // Returning true after this tells Qt that the move is done, so it does not go on to pick a
        // control.
        resetFocus();
        return true;
    }
    // Tab stays within the uppermost presentation.
    QWidget* const start = focusWidget() ? focusWidget() : this;
    const auto step = [next](QWidget* widget) {
        return next ? widget->nextInFocusChain() : widget->previousInFocusChain();
    };
    // The focus chain is a ring, so the walk ends back at the start if nothing suits, and the
    // focus then stays where it was.
    for (QWidget* widget = step(start); widget != start && !m_layers.isEmpty(); widget = step(widget)) {
        const bool takesTab = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        if (takesTab && widget->isVisible() && widget->isEnabled() && m_layers.last()->isAncestorOf(widget)) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    return true;
}
