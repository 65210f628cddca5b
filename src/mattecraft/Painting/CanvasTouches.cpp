/*
 * Turns touches and mouse events into strokes. A press starts a curve and a timer; moves are
 * ignored until the timer finds that the touch is still alone, and then go through `pushPoint`,
 * which smooths them and hands lines to `renderLines`. The end of the touch draws what is left and
 * closes the element.
 */
#include "mattecraft/Painting/Canvas.h"

#include "Platform/Core/Clock.h"

#include <QMouseEvent>

namespace {

constexpr Duration kSingleTouchDelay = 100ms;

/// A finger on a screen that measures no force reports 0.
Brush::Pan panOf(const CanvasTouch& touch)
{
    return {touch.location, touch.force == 0 && !touch.isStylus ? 1 : touch.force};
}

} // namespace

void Canvas::touchesBegan(const CanvasTouch& touch)
{
    if (touch.touchCount == 1)
        after(kSingleTouchDelay, this, [this] { touchesDelay(); });
    // Counts presses since the last reset, not fingers now down. A second press before the timer
    // fires makes it 2, and `touchesDelay` then keeps the moves from drawing.
    ++m_touchNum;
    notify(canvasTouchBeganBlock, touch);

    const Brush::Pan pan = panOf(touch);
    // The first line starts from here, and moves that stay on this point are skipped.
    m_lastRenderedPan = pan;
    const auto delegate = renderingDelegate.lock();
    m_isTouchRefused = delegate && !delegate->shouldBeginLine(*this, pan.point, pan.force);
    if (!m_isTouchRefused)
        m_bezierGenerator.begin(pan.point);
}

void Canvas::touchesDelay()
{
    if (m_touchNum == 1)
        m_isSingleTouch = true;
    else
        resetTouchCount();
}

void Canvas::resetTouchCount()
{
    m_touchNum = 0;
    m_isSingleTouch = false;
}

void Canvas::touchesMoved(const CanvasTouch& touch)
{
    if (touch.touchCount > 1)
        resetTouchCount();
    if (!m_isSingleTouch)
        return;
    notify(canvasTouchMovedBlock, touch);

    const Brush::Pan pan = panOf(touch);
    // The handler above hears of refused and repeated moves too; only the drawing stops here.
    if (m_isTouchRefused || (m_lastRenderedPan && m_lastRenderedPan->point == pan.point))
        return;
    pushPoint(pan, false);
    m_actionObservers->send(&ActionObserver::didMoveLine, *this, pan.point, pan.force);
}

void Canvas::touchesEnded(const CanvasTouch& touch)
{
    resetTouchCount();
    // The exchange also lifts the refusal for the next touch. `finishStroke` needs the generator's
    // points and may still extend the open element, so both are finished only afterwards.
    if (!std::exchange(m_isTouchRefused, false))
        finishStroke(panOf(touch));
    notify(canvasTouchEndedBlock, touch);

    m_bezierGenerator.finish();
    m_lastRenderedPan.reset();
    m_data->finishCurrentElement();
}

void Canvas::touchesCancelled()
{
    resetTouchCount();
    notify(canvasTouchCancelBlock);
}

void Canvas::finishStroke(const Brush::Pan& pan)
{
    const std::vector<QPointF>& points = m_bezierGenerator.points();
    // A longer curve gets its last piece; one of two points is drawn as a tap from the first to
    // the second. In either case, the brush may then add closing lines.
    if (points.size() > 2)
        pushPoint(pan, true);
    else if (points.size() == 2)
        renderTap(points.front(), points.back());
    renderLines(m_currentBrush->endStroke(pan));
    m_actionObservers->send(&ActionObserver::didFinishLine, *this, pan.point, pan.force);
}

void Canvas::pushPoint(const Brush::Pan& pan, bool isEnd)
{
    const std::vector<QPointF> vertices = m_bezierGenerator.pushPoint(pan.point);
    if (vertices.size() < 2)
        return;
    Brush::Pan last = m_lastRenderedPan.value_or(Brush::Pan{vertices.front(), pan.force});
    // Spreads the change of force over the pieces: from 0.5 to 1 with 5 vertices, each line drawn
    // adds 0.1.
    const double forceStep = (pan.force - last.force) / double(vertices.size());
    const double pointStep = m_currentBrush->pointStep;

    InkLines lines;
    for (size_t i = 1; i < vertices.size(); ++i) {
        const bool endsStroke = isEnd && i + 1 == vertices.size();
        // Vertices nearer than one step to the last one used are passed over, except the stroke's
        // very last. With a step of 10 and vertices at 0, 4, 8 and 12, one line runs from 0 to 12.
        // `m_lastRenderedPan` carries an unused rest into the next call.
        if (!endsStroke && pointStep > 1 && QLineF(last.point, vertices[i]).length() < pointStep)
            continue;
        const Brush::Pan next{vertices[i], last.force + forceStep};
        std::ranges::copy(m_currentBrush->line(last, next), std::back_inserter(lines));
        last = next;
        m_lastRenderedPan = next;
    }
    renderLines(lines);
}

bool Canvas::event(QEvent* event)
{
    // If the grab is lost during a press, the release may never arrive. After an ordinary release
    // the count is already 0 and nothing is cancelled.
    if (event->type() == QEvent::UngrabMouse && m_touchNum > 0)
        touchesCancelled();
    return MetalView::event(event);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchesBegan({event->position()});
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        touchesMoved({event->position()});
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        touchesEnded({event->position()});
}
