/*
 * Shows short messages and loading waits on a card over a host, and finds a spot for that card. A
 * mouse attribute tells the two apart: a toast without it counts as loading and is centred without
 * regard to controls. Changes of text, symbol or size end in arrange(), which sizes the card, asks
 * clearOfControls for a place if it is a message, and keeps it within clearOfBars. The place is
 * worked out only then, so a control that appears later does not move the card.
 */
#include "Platform/UI/Toast.h"

#include "Platform/UI/PhoneWindow.h"
#include "Platform/UI/Screen.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

constexpr int kSymbolSize = 36;
constexpr int kPadding = 16;
constexpr int kGap = 10;
constexpr int kScreenMargin = 32;

QWidget* hostOrWindow(QWidget* host)
{
    return host ? host : &PhoneWindow::shared();
}

constexpr int kShiftStep = 8;

// Counts back from the end to the first letter that is no space; a text of spaces alone comes back
// whole.
QString trailingBlanks(const QString& text)
{
    const auto last = std::find_if(text.rbegin(), text.rend(), [](QChar letter) { return letter != ' '; });
    return text.right(last - text.rbegin());
}

/// Where the widget lies, in the coordinates of `other`; both are in one window.
QRect areaIn(const QWidget* other, const QWidget* widget, const QRect& area)
{
    // Goes by way of the window, as mapTo and mapFrom need an ancestor and the two widgets may lie
    // side by side.
    const QWidget* window = widget->window();
    return QRect(other->mapFrom(window, widget->mapTo(window, area.topLeft())), area.size());
}

/// The screen whose contents show where `widget` lies: the innermost around it, or the top one over the window.
const Screen* screenShowing(const QWidget* widget)
{
    const Screen* screen = nullptr;
    for (const QWidget* part = widget; part && !screen; part = part->parentWidget())
        screen = qobject_cast<const Screen*>(part);
    if (!screen)
        screen = PhoneWindow::shared().topScreen();
    // Containers give way to what they show: a TabController to its selected stack, whose insets
    // count the tab bar. The descent ends at a screen without a visible child.
    while (screen && screen->visibleChild())
        screen = screen->visibleChild();
    return screen;
}

/// Moved as little as it takes to lie within `room`, its top first when it is too tall.
QRect keptWithin(QRect card, const QRect& room)
{
    if (room.isEmpty())
        return card;
    // right() is the last pixel inside, hence the + 1: in a room from 0 to 374, a card 154 wide at
    // 300 moves to 375 - 154 = 221. The outer max wins when the card is too large, so its left and
    // top edges stay in the room.
    card.moveLeft(std::max(room.left(), std::min(card.left(), room.right() + 1 - card.width())));
    card.moveTop(std::max(room.top(), std::min(card.top(), room.bottom() + 1 - card.height())));
    return card;
}

} // namespace

Toast::Toast(QWidget* host, const QString& text)
    : QWidget(hostOrWindow(host)), m_card(new View(this, {QColor(30, 30, 30, 220), 10})),
      m_label(new Label(m_card, text, systemFont(15), Qt::white, Qt::AlignCenter))
{
    setObjectName("toast");
    m_label->setWordWrap(true);
    fillParent(this);
    arrange();
}

Toast* Toast::showMessage(const QString& text, const QString& imageName, QWidget* host, Duration duration)
{
    // Two messages at once could not be read, wherever each is shown: the newest is the news.
    for (Toast* older : all()) {
        // The search covers the whole window and not just this host, but a wait outlasts the
        // messages shown meanwhile.
        if (!older->isLoading())
            older->dismiss();
    }
    auto* toast = new Toast(host, text);
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Until the attribute above is set the toast counts as loading, so the constructor placed it
    // without regard to controls. This call places it anew as a message, which matters most when
    // no symbol follows.
    toast->arrange();
    if (!imageName.isEmpty())
        toast->setSymbol(new ImageView(toast->m_card, imageNamed(imageName)));
    toast->dismissAfter(duration);
    return toast;
}

Toast* Toast::showText(const QString& text, QWidget* host, Duration duration)
{
    return showMessage(text, {}, host, duration);
}

Toast* Toast::showInfo(const QString& text, QWidget* host, Duration duration)
{
    return showMessage(text, "platform_toast_info", host, duration);
}

Toast* Toast::showSuccess(const QString& text, QWidget* host, Duration duration)
{
    return showMessage(text, "platform_toast_success", host, duration);
}

Toast* Toast::showError(const QString& text, QWidget* host, Duration duration)
{
    return showMessage(text, "platform_toast_error", host, duration);
}

Toast* Toast::showLoading(const QString& text, QWidget* host)
{
    auto* toast = new Toast(host, text);
    // The attribute for transparency is left out, which makes isLoading() true and lets the toast
    // catch touches; this one keeps them from going on to the parent.
    toast->setAttribute(Qt::WA_NoMousePropagation);
    toast->setSymbol(new Spinner(toast->m_card, Qt::white, kSymbolSize));
    return toast;
}

QList<Toast*> Toast::all(QWidget* host)
{
    QList<Toast*> toasts = hostOrWindow(host)->findChildren<Toast*>();
    // isHidden() asks about the toast itself, so one that was shown in a host not on screen still
    // counts.
    toasts.removeIf([](const Toast* toast) { return toast->isHidden(); });
    return toasts;
}

void Toast::hideAll(QWidget* host)
{
    for (Toast* toast : all(host))
        toast->dismiss();
}

void Toast::setText(const QString& text)
{
    m_label->setText(text);
    arrange();
}

void Toast::setColors(const QColor& text, const QColor& card)
{
    m_label->setTextColor(text);
    m_card->setBackground(card);
    if (isLoading()) {
        // The spinner gets its colour when it is made, so a new colour takes a new spinner. The
        // picture of a message stays as it is.
        delete m_symbol;
        setSymbol(new Spinner(m_card, text, kSymbolSize));
    }
}

void Toast::dismiss()
{
    discard(this);
}

void Toast::dismissAfter(Duration delay)
{
    m_timer.start(delay, [this] { dismiss(); });
}

void Toast::setSymbol(QWidget* symbol)
{
    m_symbol = symbol;
    symbol->show();
    arrange();
}

void Toast::arrange()
{
    // On a host 375 wide the text may take 375 - 2 * (32 + 16) = 279 pixels before it wraps.
    const int room = std::max(kSymbolSize, width() - 2 * (kScreenMargin + kPadding));
    const QSize label =
        text().isEmpty()
            ? QSize(0, 0)
            : m_label->fontMetrics().boundingRect(0, 0, room, 0, Qt::TextWordWrap, text()).size() + QSize(2, 0);
    const int symbolHeight = m_symbol ? kSymbolSize + (label.isEmpty() ? 0 : kGap) : 0;
    // A label of 122 by 20 below a symbol makes a card 122 + 32 = 154 wide and 36 + 10 + 20 + 32 =
    // 98 high. A spinner alone makes one of 68 by 68.
    QRect card(0, 0, std::clamp(label.width(), kSymbolSize, room) + 2 * kPadding,
               symbolHeight + label.height() + 2 * kPadding);
    if (m_symbol)
        m_symbol->setGeometry((card.width() - kSymbolSize) / 2, kPadding, kSymbolSize, kSymbolSize);
    // Trailing blanks hold the card's width, but must not push the words off its centre.
    const int blanks = m_label->fontMetrics().horizontalAdvance(trailingBlanks(text()));
    m_label->setGeometry(kPadding + blanks / 2, kPadding + symbolHeight, card.width() - 2 * kPadding, label.height());
    card.moveCenter(rect().center());
    // A wait covers its host on purpose; a message keeps clear of what the user may tap next.
    if (!isLoading())
        card = clearOfControls(*this, card, rect().adjusted(0, kScreenMargin, 0, -kScreenMargin));
    m_card->setGeometry(keptWithin(card, clearOfBars(*this)));
}

QRect clearOfBars(const QWidget& layer)
{
    const QWidget* parent = layer.parentWidget() ? layer.parentWidget() : &layer;
    const QRect whole = parent->rect();
    const Screen* screen = screenShowing(parent);
    // Places cannot be mapped between windows, so a screen in another one takes nothing away here.
    if (!screen || screen->window() != parent->window())
        return whole;
    // Bars span the width, and a screen may be sliding sideways just now.
    const QRect safe = areaIn(parent, screen, screen->rect().marginsRemoved(screen->safeAreaInsets()));
    // Only top and bottom come from the screen: if it fills a parent 800 high and has insets of 64
    // and 83, rows 64 to 716 stay clear.
    const QRect clear = whole & QRect(whole.left(), safe.top(), whole.width(), safe.height());
    return clear.isEmpty() ? whole : clear;
}

QRect clearOfControls(const QWidget& layer, const QRect& card, const QRect& room)
{
    QWidget* window = layer.window();
    const QWidget* parent = layer.parentWidget() ? layer.parentWidget() : window;
    const auto areaOf = [&](const QWidget* widget) { return areaIn(parent, widget, widget->rect()); };
    QList<QRect> controls;
    for (const Toast* toast : window->findChildren<Toast*>()) {
        // Just the card of another toast counts, because the toast's own area reaches beyond it
        // and would leave too little room.
        if (toast != &layer && toast->isVisible())
            controls << areaOf(toast->card());
    }
    // Controls of this layer or of a message are no place to keep clear of.
    const auto isInMessage = [&](const QWidget* part) {
        for (; part; part = part->parentWidget()) {
            if (part == &layer || qobject_cast<const Toast*>(part))
                return true;
        }
        return false;
    };
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        const bool isControl = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
                               qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
        // findChildren also goes into child windows such as dialogs, whose widgets areaIn could
        // not map.
        if (isControl && widget->isVisible() && widget->window() == window && !isInMessage(widget))
            controls << areaOf(widget);
    }
    const auto isClear = [&](const QRect& place) {
        return std::ranges::none_of(controls, [&](const QRect& control) { return control.intersects(place); });
    };
    const QRect allowed = room & clearOfBars(layer);
    // A card 98 high at 350, over a button in rows 380 to 423, still touches it when shifted by 64
    // either way. At 72 the upper place, rows 278 to 375, is clear and is taken before the lower
    // one is tried.
    for (int shift = 0; shift < allowed.height(); shift += kShiftStep) {
        for (const QRect place : {card.translated(0, -shift), card.translated(0, shift)}) {
            if (allowed.contains(place) && isClear(place))
                return place;
        }
    }
    // With no clear place the card may cover a control, but it is still moved into the room unless
    // that is empty.
    return keptWithin(card, allowed);
}

void Toast::resizeEvent(QResizeEvent*)
{
    arrange();
}

void Toast::mousePressEvent(QMouseEvent* event)
{
    // A widget ignores presses by default, which passes them to its parent. Messages do not get
    // here from the mouse, being transparent to it, so this serves the loading toasts.
    event->accept();
}

void Toast::wheelEvent(QWheelEvent* event)
{
    event->accept();
}
