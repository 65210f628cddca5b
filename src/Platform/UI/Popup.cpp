/*
 * Shows a card over a host widget, next to a source that it follows while that source moves or
 * changes size. The subclasses fill the card, and the popup measures it, keeps it within the
 * host's margins and paints the shadow, backdrop and arrow around it. `showFrom` places it before
 * showing it and, if the style asks for that, watches the whole application for Esc and outside
 * presses until `dismiss`. `place` and `paintEvent` share the card's geometry and `m_arrowX`, so
 * painting relies on the latest placement.
 */
#include "Platform/UI/Popup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Used both to widen the popup in `place` and to draw in `paintEvent`; the two must agree or the
// shadow is cut off.
constexpr int kShadowReach = 10;
constexpr int kMenuItemHeight = 40;

bool covers(const QWidget* widget, const QPointF& globalPoint)
{
    // A null widget covers nothing.
    return widget && widget->rect().contains(widget->mapFromGlobal(globalPoint.toPoint()));
}

} // namespace

Popup::Popup(QWidget* host, const PopupStyle& style) : QWidget(host), m_style(style), m_card(new QWidget(this))
{
    if (!style.pointer.isNull()) {
        m_pointer = named(new ImageView(this, style.pointer), "popupPointer");
        m_pointer->resize(style.pointer.deviceIndependentSize().toSize());
        // Where it reaches into the card, the card's content stays on top.
        m_pointer->stackUnder(m_card);
    }
    hide();
}

void Popup::showFrom(QWidget* source)
{
    // A popup can be shown from another source later; the old one must no longer report its moves.
    if (m_source)
        m_source->removeEventFilter(this);
    m_source = source;
    // It keeps pointing at its source while that moves, as a bar's buttons do when the bar lays itself out anew.
    source->installEventFilter(this);
    place();
    raise();
    show();
    // Installing the same filter again does not double it in Qt, so showing twice is fine.
    if (m_style.hidesOnTapOutside)
        qApp->installEventFilter(this);
}

void Popup::place()
{
    const QWidget* source = m_source;
    if (!source)
        return;
    const QWidget* host = parentWidget();
    // Goes through global coordinates, as the source may sit in any part of the window, not just
    // directly in the host.
    const QRect anchor(host->mapFromGlobal(source->mapToGlobal(QPoint())), source->size());

    const QMargins& margins = m_style.margins;
    QSize size = m_card->sizeHint().expandedTo(m_card->minimumSize());
    // The width is settled first, because the height of wrapping content depends on it.
    size.setWidth(std::min({size.width(), m_style.maximumWidth, host->width() - margins.left() - margins.right()}));
    if (m_card->hasHeightForWidth())
        size.setHeight(m_card->heightForWidth(size.width()));
    // The arrow lies inside the gap, so `distance` is measured from its tip to the source.
    const int gap = m_style.distance + m_style.arrow.height();
    // With a pointer image it is the image's centre that lines up with the source, not the card's.
    const int wantedX = m_pointer ? anchor.center().x() - m_style.pointerOffset.x() - m_pointer->width() / 2
                                  : anchor.center().x() - size.width() / 2;
    // In a host 375 wide with margins of 10, a card of 200 for a source centred at 350 wants x =
    // 250 and gets 165. The width was cut to the room above, so the upper bound does not fall
    // below the lower one unless the margins alone exceed the host.
    const int x = std::clamp(wantedX, margins.left(), host->width() - margins.right() - size.width());
    const int wantedY =
        m_style.side == PopupStyle::Side::below ? anchor.bottom() + 1 + gap : anchor.top() - gap - size.height();
    // The height is not cut to the host, so the bounds may cross, which `std::clamp` does not
    // allow. In that case the top margin wins.
    const int y = std::max(margins.top(), std::min(wantedY, host->height() - margins.bottom() - size.height()));

    // No wider than what is drawn around the card, since it keeps presses from what lies below.
    const int side = m_style.shadow.alpha() > 0 ? kShadowReach : 0;
    // Kept above and below alike, whichever side the arrow is on: a shadow of 10 and an arrow of 6
    // need 10.
    const int end = std::max(side, m_style.arrow.height());
    const int hang = m_pointer ? std::max(end, m_style.pointerOffset.y() + m_pointer->height()) : end;
    // The popup grows around the card, and the card's offset inside it makes up for that, so the
    // card itself stays at x, y.
    setGeometry(QRect({x, y}, size).adjusted(-side, -end, side, hang));
    m_card->setGeometry({{side, end}, size});
    // Taken after `setGeometry`, relative to the popup's new position. The arrow thus still points
    // at the source when the card was pushed aside.
    m_arrowX = anchor.center().x() - this->x();
    if (m_pointer) {
        // `bottomLeft` is the card's last row, so one more row down is where the offset counts
        // from.
        m_pointer->move(m_card->geometry().bottomLeft() + QPoint(0, 1) + m_style.pointerOffset);
    }
    update();
}

void Popup::dismiss()
{
    // Keeps `willHide` from being sent again for a popup that is already hidden.
    if (isHidden())
        return;
    qApp->removeEventFilter(this);
    // Sent before hiding, so receivers still find the popup in place.
    emit willHide();
    hide();
}

bool Popup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_source && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (isVisible())
            place();
        // The source still has to handle its own move or resize.
        return false;
    }
    if (event->type() == QEvent::KeyPress && isVisible() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        dismiss();
        // The key is used up here, so the same Esc does not also take the screen back.
        return true;
    }
    // Qt delivers a press to the window first and then to widgets; checking only the window
    // handles it once. The press goes on to whatever it hit.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
        // A press on the source is left to it, so that it can close the popup as it opened it.
        const QPointF point = static_cast<QMouseEvent*>(event)->globalPosition();
        if (!covers(m_card, point) && !covers(m_source, point))
            dismiss();
    }
    return false;
}

void Popup::paintEvent(QPaintEvent*)
{
    const QRectF card = m_card->geometry();
    QPainter painter(this);
    // The shadow goes first, so that the backdrop covers its inner part.
    drawShadow(painter, card, m_style.backdrop.cornerRadius, m_style.shadow, kShadowReach);
    m_style.backdrop.paint(painter, card);
    if (m_style.arrow.isEmpty())
        return;

    const bool pointsUp = m_style.side == PopupStyle::Side::below;
    // The base lies on the card's edge that faces the source. With the card's top at 10 and an
    // arrow 6 high, the tip is at 4.
    const double base = pointsUp ? card.top() : card.bottom();
    const double tip = base + (pointsUp ? -1 : 1) * m_style.arrow.height();
    const double half = m_style.arrow.width() / 2.0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The same fill as the card makes the two look like one shape.
    painter.setBrush(m_style.backdrop.fill);
    painter.drawPolygon(QPolygonF({{m_arrowX - half, base}, {double(m_arrowX), tip}, {m_arrowX + half, base}}));
}

PopupStyle TipBubble::defaultStyle()
{
    return {.side = PopupStyle::Side::above, .backdrop = {Theme::current().accent, 6}};
}

TipBubble::TipBubble(QWidget* host, const QString& text, const PopupStyle& style, const QMargins& padding)
    : Popup(host, style), m_label(new Label(card(), text, systemFont(14, QFont::Medium), Qt::white, Qt::AlignCenter))
{
    setObjectName("tipBubble");
    makeColumn(card(), 0, padding)->addWidget(m_label);
    // Wrapping makes the height depend on the width, which `place` asks the card for.
    m_label->setWordWrap(true);
    // Left to itself, a wrapping label would break even a short line.
    card()->setMinimumWidth(std::min(style.maximumWidth, textWidth(text, systemFont(15, QFont::Medium)) +
                                                             padding.left() + padding.right()));
}

PopupStyle PopupMenu::defaultStyle()
{
    // An empty arrow ends `paintEvent` early and adds nothing to the gap, so the menu hangs
    // exactly 12 from its source.
    return {.shadow = withAlpha(Qt::black, 0.2), .arrow = {0, 0}, .distance = 12, .hidesOnTapOutside = true};
}

PopupMenu::PopupMenu(QWidget* host, const PopupStyle& style) : Popup(host, style)
{
    setObjectName("popupMenu");
    makeColumn(card(), 0, {0, 4, 0, 4});
}

Button* PopupMenu::addItem(const QString& objectName, const QString& title, const QImage& image, Action handler,
                           const QImage& selectedImage)
{
    const Theme& theme = Theme::current();
    auto* item = new Button(card(), objectName, title, {image, systemFont(14), theme.secondaryText},
                            [this, handler = std::move(handler)] {
                                // The menu closes before the handler runs, so whatever the handler
                                // opens does not meet a menu that is still up.
                                dismiss();
                                notify(handler);
                            });
    // Without an image of its own, the selected state reuses the normal one in the accent colour.
    item->setSelectedLook(
        {selectedImage.isNull() ? tinted(image, theme.accent) : selectedImage, systemFont(14), theme.accent});
    item->setImagePosition(Button::ImagePosition::left, 10);
    item->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setContentsMargins(18, 0, 22, 0);
    item->setFixedHeight(kMenuItemHeight);
    card()->layout()->addWidget(item);
    m_items << item;
    return item;
}
