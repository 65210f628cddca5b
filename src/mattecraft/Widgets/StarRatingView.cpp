/*
 * Shows a rating as a row of stars and lets the user change it. The setters end in
 * `refreshLayers`, which brings size, focus, accessibility texts and picture in line with the
 * fields. Mouse events arrive from the view itself and, through an event filter, from its parent;
 * both meet in `handleMouse`, which passes positions on to `applyTouch`. Arrow keys take the same
 * steps as the accessibility actions and report through the same two callbacks.
 */
#include "mattecraft/Widgets/StarRatingView.h"

#include "Platform/UI/Gestures.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kLeastTouchSide = 44;

} // namespace

StarRatingView::StarRatingView(QWidget* parent) : QWidget(parent)
{
    setObjectName("starRating");
    keepDrags(this);
    // The parent given to the constructor needs this call, as the override of `event` isn't in
    // force while the base class is being built.
    watchParent();
    refreshLayers();
}

void StarRatingView::setRating(double rating)
{
    m_rating = rating;
    refreshLayers();
}

void StarRatingView::setText(const std::optional<QString>& text)
{
    m_text = text;
    refreshLayers();
}

void StarRatingView::setSettings(const StarRatingSettings& settings)
{
    m_settings = settings;
    refreshLayers();
}

void StarRatingView::setTextSize(int size)
{
    m_settings.textFont.setPixelSize(size);
    refreshLayers();
}

void StarRatingView::setFillMode(int mode)
{
    // The check comes before the cast, so no number without an enumerator gets into the settings.
    const bool isKnown = mode >= 0 && mode <= int(StarRounding::precise);
    change(m_settings.fillMode, isKnown ? StarRounding(mode) : StarRounding::full);
}

QSizeF StarRatingView::captionSize() const
{
    // No text takes no room, whereas an empty one still takes the margin and a line's height.
    if (!m_text)
        return {0, 0};
    return {m_settings.textMargin + textWidth(*m_text, m_settings.textFont),
            QFontMetricsF(m_settings.textFont).height()};
}

void StarRatingView::refreshLayers()
{
    const QSizeF stars = starRowSize(m_settings);
    const QSizeF caption = captionSize();
    // Rounded up so that fractions aren't cut off. The default stars without a caption need 5 * 38
    // - 16 = 174 by 22.
    setFixedSize(qCeil(stars.width() + caption.width()), qCeil(std::max(stars.height(), caption.height())));
    setFocusPolicy(m_settings.followsTouch ? Qt::TabFocus : Qt::NoFocus);
    update();

    const QString word = ratingWord(DeviceProfile::preferredLanguages());
    setAccessibleName(m_text && !m_text->isEmpty() ? word + ' ' + *m_text : word);
    // One decimal at most: in the precise mode 3.4567 is read as 3.5.
    setAccessibleDescription(QString::number(std::round(displayedRating(m_rating, m_settings) * 10) / 10));
}

void StarRatingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_text) {
        painter.setFont(m_settings.textFont);
        painter.setPen(m_settings.textColor);
        // `AlignAbsolute` keeps Qt from mirroring the side a second time, since the side is
        // already chosen by direction here.
        painter.drawText(
            rect(), Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight), *m_text);
    }
    painter.translate(isRightToLeft() ? captionSize().width() : 0, (height() - m_settings.starSize) / 2);
    paintStarRow(painter, m_rating, m_settings, isRightToLeft());
}

/// The touch area is larger than the view, and what misses the view goes to its parent.
void StarRatingView::watchParent()
{
    // Installing the same filter again doesn't double it, so repeated calls do no harm.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

bool StarRatingView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParent();
    return handleMouse(*event) || QWidget::event(event);
}

bool StarRatingView::eventFilter(QObject* watched, QEvent* event)
{
    // A former parent may still have the filter, and its events must not count.
    return watched == parent() && handleMouse(*event);
}

bool StarRatingView::pointInside(QPointF point) const
{
    // The area grows about the view's centre: a row of 174 by 22 takes touches from 11 above its
    // top to 11 below its bottom.
    QRectF area({}, QSizeF(size()).expandedTo({kLeastTouchSide, kLeastTouchSide}));
    area.moveCenter(QRectF(rect()).center());
    // The parent's events come in even while this view is hidden or disabled, so both must be
    // checked.
    return isVisible() && isEnabled() && area.contains(point);
}

bool StarRatingView::handleMouse(const QEvent& event)
{
    // Global positions make the result the same whether the view or its parent received the event.
    const auto position = [&] { return mapFromGlobal(static_cast<const QMouseEvent&>(event).globalPosition()); };
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press of a quick pair, so without it fast taps would be
    // lost.
    case QEvent::MouseButtonDblClick:
        m_isTouched = static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton && pointInside(position());
        // A press rates at once, as a move does. The area is tested only at the press, so a drag
        // may leave it and go on rating.
        [[fallthrough]];
    case QEvent::MouseMove:
        if (!m_isTouched)
            return false;
        applyTouch(position().x());
        return true;
    case QEvent::MouseButtonRelease:
        if (!std::exchange(m_isTouched, false))
            return false;
        notify(onRatingFinished, m_rating);
        return true;
    // Losing the mouse ends the touch without a call to `onRatingFinished`.
    case QEvent::UngrabMouse:
        m_isTouched = false;
        return false;
    default:
        return false;
    }
}

void StarRatingView::applyTouch(double x)
{
    // From right to left the leading edge is the right one, so the offset is measured from there.
    const double rating = touchRating(isRightToLeft() ? width() - x : x, m_settings);
    if (m_settings.followsTouch)
        setRating(rating);
    // Empty at first, so the first touch is reported whatever it gives. The value outlives the
    // touch: tapping the same star again calls only `onRatingFinished`.
    if (std::exchange(m_lastReportedRating, rating) != rating)
        notify(onRatingTouched, rating);
}

void StarRatingView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)
        QWidget::keyPressEvent(event);
    else if ((event->key() == Qt::Key_Left) == isRightToLeft())
        accessibilityIncrement();
    else
        accessibilityDecrement();
}

double StarRatingView::adjustmentStep() const
{
    // The precise mode also moves by halves, as it has no step of its own and the callers divide
    // by this.
    return m_settings.fillMode == StarRounding::full ? 1 : 0.5;
}

void StarRatingView::accessibilityIncrement()
{
    const double step = adjustmentStep();
    // Goes to the next multiple above, even from between two: 3.4 becomes 4 in whole steps and 3.5
    // in halves. At the top the rating stays.
    adjustTo(m_rating < m_settings.totalStars ? (std::floor(m_rating / step) + 1) * step : m_rating);
}

void StarRatingView::accessibilityDecrement()
{
    const double step = adjustmentStep();
    // The mirror of the increment: 3.4 becomes 3 with either step, and 3 becomes 2 in whole steps.
    adjustTo(m_rating > m_settings.lowestTouchRating ? (std::ceil(m_rating / step) - 1) * step : m_rating);
}

void StarRatingView::adjustTo(double rating)
{
    // Applies even when the stars don't follow touches. Both callbacks then run, also when a limit
    // left the rating as it was.
    setRating(rating);
    notify(onRatingTouched, rating);
    notify(onRatingFinished, rating);
}
