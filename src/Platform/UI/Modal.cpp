/*
 * Places one content widget over a dimmed screen, and builds alerts, sheets and popovers on top of
 * that. The content's frame is worked out at each layout, then shifted or faded by the
 * presentation's progress, which is kept so that a layout in mid-transition holds its place. An
 * alert collects its texts, fields and actions first and turns the actions into buttons when its
 * view loads, so they have to be added before. Button clicks and going back end in one method that
 * accepts a single answer.
 */
#include "Platform/UI/Modal.h"

#include "Platform/Core/DeviceProfile.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kAlertWidth = 280;
constexpr int kButtonPadding = 8;
constexpr int kSheetMargin = 8;
constexpr double kCardRadius = 14;
constexpr int kArrowLength = 10;
constexpr int kArrowHalfWidth = 10;
const QColor kCardColor(0xF9F9F9);

/// Points right, from the popover's card at its left.
class PopoverArrow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCardColor);
        const QPolygonF outline({QPointF(0, 0), QPointF(width() - 1, height() / 2.0), QPointF(0, height())});
        painter.drawPolygon(outline);
        // Its edges stand in for the card's shadow.
        painter.setPen(QPen(withAlpha(Qt::black, 0.15), 1));
        painter.drawPolyline(outline);
    }
};

} // namespace

ModalScreen::ModalScreen(Placement placement) : m_placement(placement)
{
    presentationStyle = PresentationStyle::overlay;
    setBackground({});
}

// Discards the earlier content. Laying out right away runs a subclass's viewDidLayout() too, so
// whatever that reads has to be set before.
void ModalScreen::adoptContent(QWidget* content)
{
    discard(m_content);
    m_content = content;
    content->setParent(this);
    content->show();
    viewDidLayout();
}

// The content's size limits beat its hint, and a height that depends on the width is taken at the
// final width. On a 400 x 800 screen, a hint of 280 x 200 gives (60, 300) in the centre; at the
// bottom the content is 400 wide and starts at 600.
QRect ModalScreen::restingFrame() const
{
    if (contentFrame)
        return contentFrame(rect());
    QSize size = m_content->sizeHint().isValid() ? m_content->sizeHint() : m_content->size();
    if (m_placement == Placement::bottom)
        size.setWidth(width());
    size = size.expandedTo(m_content->minimumSize()).boundedTo(m_content->maximumSize());
    if (m_content->hasHeightForWidth())
        size.setHeight(std::clamp(m_content->heightForWidth(size.width()), m_content->minimumHeight(),
                                  m_content->maximumHeight()));
    const int spare = height() - size.height();
    return {{(width() - size.width()) / 2, m_placement == Placement::bottom ? spare : spare / 2}, size};
}

void ModalScreen::viewDidLayout()
{
    showPresentation(m_progress);
}

// At progress 0 a bottom sheet lies just below the screen and centred content is transparent; at 1
// both rest. A sheet that rests at 600 of 800 is 150 lower at 0.25, and a dim alpha of 0.4 is then
// 0.1.
void ModalScreen::showPresentation(double progress)
{
    m_progress = progress;
    setBackground(withAlpha(dimColor, dimColor.alphaF() * progress));
    if (!m_content)
        return;
    const QRect frame = restingFrame();
    const int travel = m_placement == Placement::bottom ? height() - frame.top() : 0;
    m_content->setGeometry(frame.translated(0, qRound((1 - progress) * travel)));
    if (m_placement == Placement::center)
        setOpacity(m_content, progress);
}

void ModalScreen::goBack()
{
    if (isModal)
        return Screen::goBack();
    dismiss();
    emit cancelled();
}

bool ModalScreen::event(QEvent* event)
{
    // The content is placed by hand, not by a layout. Qt sends this event to the parent when a
    // visible child's size hint may have changed, so the frame is worked out again.
    if (event->type() == QEvent::LayoutRequest && isViewLoaded())
        viewDidLayout();
    return Screen::event(event);
}

void ModalScreen::mousePressEvent(QMouseEvent* event)
{
    Screen::mousePressEvent(event);
    // A press that the content's widgets ignore travels up to here as well, so its position
    // decides. Without content, a press anywhere counts as outside.
    if (!isModal && !(m_content && m_content->geometry().contains(event->pos())))
        goBack();
}

Alert::Alert(const QString& title, const QString& message, Style style)
    : ModalScreen(style == Style::actionSheet ? Placement::bottom : Placement::center), m_style(style),
      m_card(new View(this, {kCardColor, kCardRadius})), m_header(new QWidget(m_card)),
      m_title(new Label(m_header, title, systemFont(17, QFont::DemiBold), Theme::current().text, Qt::AlignCenter)),
      m_message(new Label(m_header, message, systemFont(13), Theme::current().text, Qt::AlignCenter))
{
    setObjectName("alert");
    isModal = style == Style::alert;
    dimColor = style == Style::popover ? QColor(Qt::transparent) : withAlpha(Qt::black, 0.4);
    if (style != Style::alert) {
        m_title->setFont(systemFont(13, QFont::DemiBold));
        m_title->setTextColor(Theme::current().secondaryText);
    }
    QVBoxLayout* header = makeColumn(m_header, 8, {16, 19, 16, 19});
    for (Label* label : {named(m_title, "alertTitle"), named(m_message, "alertMessage")}) {
        label->setWordWrap(true);
        header->addWidget(label);
    }
}

void Alert::addAccessory(QWidget* widget)
{
    m_header->layout()->addWidget(widget);
}

TextField* Alert::addTextField(const QString& objectName, const QString& placeholder)
{
    auto* field = new TextField(m_header, objectName, placeholder);
    field->setBackdrop({Qt::white, 6, Theme::current().separator, 1});
    field->setFixedHeight(34);
    // Through the button, which does nothing while it is disabled.
    connect(field, &QLineEdit::returnPressed, this, [this] {
        // The button is looked up by name at the key press, so actions may be added after the
        // field.
        if (auto* last = findChild<Button*>("alertAction" + QString::number(m_actions.size() - 1)))
            last->click();
    });
    addAccessory(field);
    return field;
}

void Alert::viewDidLoad()
{
    m_title->setHidden(m_title->text().trimmed().isEmpty());
    m_message->setHidden(m_message->text().trimmed().isEmpty());
    // A layout counts as empty when the widgets in it are all hidden, so the labels are settled
    // first. Without texts or accessories the card begins with its buttons.
    m_header->setHidden(m_header->layout()->isEmpty());

    const bool isSheet = m_style == Style::actionSheet;
    const bool isPopover = m_style == Style::popover;
    auto* content = new QWidget(this);
    const int bottom = std::max(kSheetMargin, DeviceProfile::bottomInset());
    const QMargins margins = isSheet     ? QMargins(kSheetMargin, 0, kSheetMargin, bottom)
                             : isPopover ? QMargins(0, 0, kArrowLength, 0)
                                         : QMargins();
    QVBoxLayout* column = makeColumn(content, kSheetMargin, margins);
    column->addWidget(m_card);
    QBoxLayout* card = makeColumn(m_card);
    card->addWidget(m_header);

    QList<Button*> buttons;
    for (qsizetype index = 0; index < m_actions.size(); ++index)
        buttons << makeButton(index);
    // With no cancelling action the index is -1, for which value() gives null, and no button
    // matches below.
    const Button* cancel = buttons.value(cancelIndex());

    if (fitSideBySide(buttons)) {
        QHBoxLayout* row = makeRow(nullptr);
        card->addWidget(makeHairline(m_card));
        card->addLayout(row);
        row->addWidget(buttons.first(), 1);
        row->addWidget(makeHairline(m_card, Qt::Vertical));
        row->addWidget(buttons.last(), 1);
    } else {
        // The names and indexes stay with their buttons, as they were set when those were made.
        // Three or more buttons keep the order they were added in.
        if (buttons.size() == 2 && buttons.first() == cancel)
            buttons.swapItemsAt(0, 1);
        for (Button* button : std::as_const(buttons)) {
            // A tap beside a popover cancels it.
            if (isPopover && button == cancel) {
                button->hide();
                continue;
            }
            if (isSheet && button == cancel) {
                button->setBackdrop({Qt::white, kCardRadius});
                column->addWidget(button);
                continue;
            }
            // The header counts as the card's first item even when hidden, so a count above 1
            // means that a button is already there to be divided from this one.
            if (!m_header->isHidden() || card->count() > 1)
                card->addWidget(makeHairline(m_card));
            card->addWidget(button);
        }
    }
    content->setFixedWidth(isSheet ? width() : isPopover ? kAlertWidth + kArrowLength : kAlertWidth);
    if (isPopover) {
        // Nothing dims the screen, so a shadow lifts the card off it.
        auto* shadow = new QGraphicsDropShadowEffect(m_card);
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 4);
        shadow->setColor(withAlpha(Qt::black, 0.18));
        m_card->setGraphicsEffect(shadow);
        m_arrow = new PopoverArrow(content);
        // Where there is room, the right edge, with the arrow's tip, lies at the anchor and the
        // middle at its height: an anchor of (370, 400) and a size of 290 x 200 give (80, 300).
        contentFrame = [this](const QRect& bounds) {
            const QSize size(this->content()->width(), this->content()->sizeHint().height());
            const QRect area = bounds - safeAreaInsets() - QMargins(kSheetMargin, 0, kSheetMargin, 0);
            const int left = std::clamp(popoverAnchor.x() - size.width(), area.left(), area.right() + 1 - size.width());
            const int top = std::clamp(popoverAnchor.y() - size.height() / 2, area.top(),
                                       std::max(area.top(), area.bottom() + 1 - size.height()));
            return QRect({left, top}, size);
        };
    }
    // This comes last because adopting the content lays it out at once, which needs contentFrame
    // and the arrow.
    setContent(content);
}

void Alert::viewDidLayout()
{
    ModalScreen::viewDidLayout();
    if (!m_arrow || !content())
        return;
    const QRect frame = content()->geometry();
    // Corner radius plus half the arrow's height, 24, keeps the arrow on the straight part of the
    // edge. In a frame at 300, an anchor at 400 gives 100, but one at 310 gives 24 instead of 10.
    const int reach = int(kCardRadius) + kArrowHalfWidth;
    const int middle = std::clamp(popoverAnchor.y() - frame.top(), reach, std::max(reach, frame.height() - reach));
    m_arrow->setGeometry(frame.width() - kArrowLength, middle - kArrowHalfWidth, kArrowLength, 2 * kArrowHalfWidth);
    m_arrow->raise();
}

// With a padding of 8 on each side, a title has to be narrower than 124 to fit into half the
// card's 280.
bool Alert::fitSideBySide(const QList<Button*>& buttons) const
{
    const auto fitsHalf = [](const Button* button) {
        return textWidth(button->text(), button->look().font) + 2 * kButtonPadding < kAlertWidth / 2;
    };
    return m_style == Style::alert && buttons.size() == 2 && std::ranges::all_of(buttons, fitsHalf);
}

void Alert::viewDidAppear()
{
    if (auto* field = m_header->findChild<TextField*>())
        field->setFocus();
}

Button* Alert::makeButton(qsizetype index)
{
    const AlertAction& action = m_actions[index];
    const bool isSheet = m_style != Style::alert;
    const QColor styleColor =
        action.style == AlertAction::Style::destructive ? Theme::current().destructive : Theme::current().accent;
    const ButtonLook look{.font = systemFont(isSheet ? 18 : 17, index == cancelIndex() ? QFont::Medium : QFont::Normal),
                          .textColor = action.color.isValid() ? action.color : styleColor};
    auto* button = new Button(m_card, "alertAction" + QString::number(index), action.title, look,
                              [this, index] { choose(index); });
    button->setContentsMargins(kButtonPadding, 0, kButtonPadding, 0);
    button->setFixedHeight(isSheet ? 56 : 46);
    return button;
}

void Alert::choose(qsizetype index)
{
    // Without this, another click or Esc while the alert closes would run a second handler.
    if (std::exchange(m_isAnswered, true))
        return;
    dismiss();
    // For an index out of range, such as the -1 of an absent cancelling action, value() gives a
    // default action with no handler.
    notify(m_actions.value(index).handler);
}

qsizetype Alert::cancelIndex() const
{
    const auto found = std::ranges::find(m_actions, AlertAction::Style::cancel, &AlertAction::style);
    return found == m_actions.end() ? -1 : found - m_actions.begin();
}

// Replaces the base's rule: a modal alert is answered here too, and cancelled() is not emitted by
// this path.
void Alert::goBack()
{
    // An alert without a cancelling button has its harmless answer first.
    choose(m_style == Style::alert ? std::max<qsizetype>(cancelIndex(), 0) : cancelIndex());
}
