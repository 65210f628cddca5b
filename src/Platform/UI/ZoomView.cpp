/*
 * Derives the content's geometry from two values, the zoom and the shift from the view's centre.
 * Zoom changes go through setZoom(), which clamps them to the range, and zoomAround(), which
 * corrects the shift. These, drags and resizes all end in place(), which limits the shift, moves
 * the widget and emits moved().
 */
#include "Platform/UI/ZoomView.h"

#include "Platform/UI/Gestures.h"

#include <cmath>

ZoomView::ZoomView(QWidget* parent, int panFingers) : View(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    addPinchGesture(this, [this](const Pinch& pinch) {
        setZoom(m_zoom * pinch.scale, pinch.center);
        if (pinch.phase == GesturePhase::ended)
            emit zoomEnded();
    });
    // Content that fits leaves drags to a pager around it.
    const auto overflows = [this](QPointF, QPointF) { return m_zoom > 1; };
    // With `panFingers` 1 this adds one- and two-finger drags, with 2 only the latter.
    for (int fingers = panFingers; fingers <= 2; ++fingers) {
        addPanGesture(this, [this](const Pan& pan) { place(m_shift + pan.delta); },
                      {.fingers = fingers, .shouldBegin = overflows});
    }
}

void ZoomView::setContent(QWidget* content, const QSizeF& proportions)
{
    // Setting the same widget again must not delete it.
    if (m_content != content)
        delete m_content;
    m_content = content;
    content->setParent(this);
    content->show();
    setProportions(proportions);
}

void ZoomView::setProportions(const QSizeF& proportions)
{
    m_proportions = proportions;
    m_shift = {};
    setZoom(1);
}

void ZoomView::setZoomRange(double minimum, double maximum)
{
    m_minimumZoom = minimum;
    m_maximumZoom = std::max(minimum, maximum);
    setZoom(m_zoom);
}

void ZoomView::setZoom(double zoom, std::optional<QPointF> anchor, bool animated)
{
    const double target = std::clamp(zoom, m_minimumZoom, m_maximumZoom);
    const auto step = [this, from = m_zoom, target, point = anchor.value_or(QRectF(rect()).center())](double progress) {
        zoomAround(std::lerp(from, target, progress), point);
    };
    // A running animation would otherwise overwrite the new zoom at its next step.
    m_animation.stop();
    animated ? m_animation.start(250ms, step) : step(1);
}

QRectF ZoomView::contentFrame() const
{
    QRectF frame({}, contentSize());
    frame.moveCenter(QRectF(rect()).center() + m_shift);
    return frame;
}

void ZoomView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    place(m_shift);
}

QSizeF ZoomView::contentSize() const
{
    return (m_proportions.isEmpty() ? QSizeF(size()) : m_proportions.scaled(size(), Qt::KeepAspectRatio)) * m_zoom;
}

void ZoomView::zoomAround(double zoom, QPointF anchor)
{
    const QPointF fromCenter = anchor - QRectF(rect()).center();
    // m_zoom must change before place() measures the content. From zoom 1 to 2 around a point 100
    // right of the centre, shift 0 becomes 100 + (0 - 100) * 2 = -100.
    const double factor = zoom / std::exchange(m_zoom, zoom);
    place(fromCenter + (m_shift - fromCenter) * factor);
}

void ZoomView::place(QPointF shift)
{
    // Content 1600 wide in a view of 800 may shift 400 either way; narrower content gets 0 and
    // stays centred.
    const QSizeF leeway = ((contentSize() - QSizeF(size())) / 2).expandedTo({0, 0});
    m_shift = {std::clamp(shift.x(), -leeway.width(), leeway.width()),
               std::clamp(shift.y(), -leeway.height(), leeway.height())};
    if (m_content)
        m_content->setGeometry(contentFrame().toRect());
    emit moved();
}
