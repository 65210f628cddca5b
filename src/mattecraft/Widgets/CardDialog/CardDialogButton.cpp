/*
 * Buttons that fade while pressed and draw their own separator lines. Press and release both go
 * through `setHighlighted`, which the dialog also calls when a drag takes the press away.
 */
#include "mattecraft/Widgets/CardDialog/CardDialogButton.h"

#include "mattecraft/Widgets/ViewAnimations.h"

#include <QPainter>

namespace {

constexpr Duration kHighlightDuration = 80ms;

} // namespace

CardDialogButton::CardDialogButton(const QString& title, Action action, int height, bool dismissOnTap)
    : Button(nullptr, "dialogButton", title, {.font = systemFont(16), .textColor = QColor(0x666666)}),
      buttonAction(std::move(action)), dismissOnTap(dismissOnTap)
{
    setFixedHeight(height);
    // The fade in `setHighlighted` shows the press instead.
    dimsWhenPressed = false;
    connect(this, &Button::pressed, this, [this] { setHighlighted(true); });
    connect(this, &Button::released, this, [this] { setHighlighted(false); });
}

void CardDialogButton::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    update();
}

void CardDialogButton::setNeedsLeftSeparator(bool isNeeded)
{
    m_needsLeftSeparator = isNeeded;
    update();
}

void CardDialogButton::setHighlighted(bool isHighlighted)
{
    // Fading to a fixed target lets it be called again without harm, such as when a drag clears
    // buttons that were not pressed.
    fadeView(*this, isHighlighted ? Theme::current().highlightedAlpha : 1, kHighlightDuration);
}

void CardDialogButton::paintEvent(QPaintEvent* event)
{
    // The base paints first, so that its background does not cover the lines.
    Button::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(0, 0, width(), 1, m_separatorColor);
    if (m_needsLeftSeparator)
        painter.fillRect(0, 0, 1, height(), m_separatorColor);
}

DestructiveButton::DestructiveButton(const QString& title, Action action, int height, bool dismissOnTap)
    : CardDialogButton(title, std::move(action), height, dismissOnTap)
{
    setTextColor(Qt::red);
}
