/*
 * Shows a blurred picture of what lies beneath the view. A picture goes from `captureImage`
 * through `drawBlurred` into `m_contents`, which `paintEvent` draws. Without tracking, one capture
 * is taken at each show event and kept in `m_staticImage`, so that later changes of radius blur
 * the same picture; with tracking, a repeating timer captures afresh. `displayLayer` chooses
 * between the two, and does nothing while the view is not visible.
 */
#include "mattecraft/Widgets/BackdropBlurView.h"

#include <QGuiApplication>

namespace {

constexpr Duration kFrameInterval = 33ms;

/// Paints `ancestor` and, of what is in it, all that is stacked below `view`. The painter's origin is the view's.
void renderBelow(QPainter& painter, QWidget& ancestor, const QWidget& view)
{
    // A view at (20, 100) in the ancestor gives (-20, -100), which brings the ancestor's point
    // under the view's corner to the painter's origin.
    const QPoint origin = -view.mapTo(&ancestor, QPoint());
    ancestor.render(&painter, origin, {}, ancestor.isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    // Qt keeps children in stacking order, lowest first. The walk can therefore end at the view,
    // or at the child that holds it: what follows lies above and must not be in the picture.
    for (QWidget* child : ancestor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == &view)
            return;
        if (child->isAncestorOf(&view))
            return renderBelow(painter, *child, view);
        if (!child->isHidden() && !child->isWindow())
            child->render(&painter, origin + child->pos(), {}, QWidget::DrawChildren);
    }
}

} // namespace

BackdropBlurView::BackdropBlurView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackdropBlurView::setBlurRadius(double radius, Duration duration)
{
    m_blurRadius = radius;
    // Starts from the radius now shown, not from the last target, so a change during an animation
    // goes on without a jump. From 0 to 20, a progress of 0.25 shows 5.
    m_radiusAnimation.start(duration, [this, from = m_shownRadius](double progress) {
        m_shownRadius = std::lerp(from, m_blurRadius, progress);
        displayLayer();
    });
    if (duration == Duration::zero())
        m_radiusAnimation.finish();
}

void BackdropBlurView::setBlurRatio(double ratio)
{
    // The whole kept image, even one of the window: the view shows it all rather than its own part.
    if (std::exchange(m_blurRatio, ratio) != ratio && m_staticImage)
        drawBlurred({m_staticImage->image, false}, m_blurRadius);
}

void BackdropBlurView::setTrackingMode(TrackingMode mode)
{
    if (std::exchange(m_trackingMode, mode) == mode)
        return;
    // A kept image would freeze a live blur.
    m_staticImage.reset();
    // After a change to `none` nothing is kept until the next show event, and a redraw before that
    // captures afresh.
    attachDisplayLink();
}

void BackdropBlurView::reset()
{
    m_radiusAnimation.stop();
    m_shownRadius = m_blurRadius;
    m_staticImage.reset();
    m_blurRatio = 1;
}

void BackdropBlurView::redrawBlur()
{
    reset();
    displayLayer();
}

void BackdropBlurView::clearBlur()
{
    reset();
    // A blur still under way would otherwise put its picture back after the contents are emptied.
    m_job.cancel();
    m_contents = {};
    update();
}

void BackdropBlurView::animateBlurLayout(Duration duration)
{
    animate(this, duration, [this](double) { displayLayer(); });
}

void BackdropBlurView::attachDisplayLink()
{
    // Stopped first in any case, so a change of mode or a hidden view leaves no old timer running.
    m_displayLink.stop();
    if (!isVisible() || m_trackingMode == TrackingMode::none)
        return;
    m_displayLink.startRepeating(kFrameInterval, [this] {
        // `common` redraws on each tick, while the other tracking mode does so only as long as a
        // mouse button is down.
        if (m_trackingMode == TrackingMode::common || QGuiApplication::mouseButtons() != Qt::NoButton)
            displayLayer();
    });
}

BackdropBlurView::Capture BackdropBlurView::captureImage(bool coversWindow)
{
    // In the view's own coordinates, so the window's area begins at a negative point when the view
    // lies inside it.
    const QRect area = coversWindow ? QRect(mapFrom(window(), QPoint()), window()->size()) : rect();
    const bool isSharp = quality == CaptureQuality::standard || quality == CaptureQuality::high;
    const double scale = isSharp ? devicePixelRatio() : 1;
    QImage image(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
    // An empty area gives a null image, and a view that is a window of its own has nothing beneath
    // it; without a parent, the call below would have nothing to point to.
    if (image.isNull() || isWindow())
        return {};
    image.setDevicePixelRatio(scale);
    // A new `QImage` has undefined pixels, which would show wherever nothing is painted.
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, quality >= CaptureQuality::medium);
    painter.translate(-area.topLeft());
    renderBelow(painter, capturesWholeWindow ? *window() : *parentWidget(), *this);
    painter.end();
    return {image, coversWindow};
}

void BackdropBlurView::displayLayer()
{
    if (!isVisible())
        return;
    const Capture capture = m_staticImage ? *m_staticImage : captureImage(false);
    if (!capture.image.isNull())
        drawBlurred(capture, m_shownRadius);
}

void BackdropBlurView::drawBlurred(const Capture& capture, double radius)
{
    // Everything the blur needs is copied, so a job that runs later does not depend on members
    // that may have changed. `coversWindow` travels with the picture, so that `paintEvent` places
    // it by how it was captured.
    const auto blur = [capture, radius, ratio = m_blurRatio, options = options] {
        return Capture{liveBlurred(capture.image, radius, ratio, options), capture.coversWindow};
    };
    const auto install = [this](const Capture& blurred) {
        m_contents = blurred;
        update();
    };
    if (drawsAsynchronously)
        return m_job.run(blur, install);
    // An earlier asynchronous job could otherwise finish later and replace this newer picture.
    m_job.cancel();
    install(blur());
}

void BackdropBlurView::showEvent(QShowEvent*)
{
    if (m_trackingMode == TrackingMode::none) {
        const Capture capture = captureImage(capturesWholeWindow);
        // A failed capture is not kept, so that `displayLayer` tries again instead of holding on
        // to a null image.
        m_staticImage = capture.image.isNull() ? std::nullopt : std::optional(capture);
    }
    displayLayer();
    attachDisplayLink();
}

void BackdropBlurView::hideEvent(QHideEvent*)
{
    m_displayLink.stop();
}

void BackdropBlurView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A window picture is drawn from the window's corner and shows the part behind the view; any
    // other is stretched over the view, whatever its size.
    if (m_contents.coversWindow)
        painter.drawImage(mapFrom(window(), QPoint()), m_contents.image);
    else
        painter.drawImage(rect(), m_contents.image);
}
