/*
 * Draws into an in-memory image and gathers the touched pixels into one rectangle, which a commit
 * reports and resets. Drawing maps content points through the ratio stored by `updateProjection`,
 * so that call has to follow a change of zoom, scale or size. The snapshot variant renders on
 * request and returns the texture.
 */
#include "mattecraft/Painting/RenderTarget.h"

#include "mattecraft/Painting/Canvas.h"

RenderTarget::RenderTarget(QSize size) : m_drawableSize(size)
{
    clear();
}

void RenderTarget::updateProjection(QSize size)
{
    m_drawableSize = size;
    m_projection = zoom / scale;
}

QTransform RenderTarget::toPixels() const
{
    // With `scale` 4 and `zoom` 2 the stored ratio is 0.5, so the factor is 2 and an x offset of
    // 10 moves the picture by -5 pixels.
    const double factor = scale * m_projection;
    const QPointF origin = -contentOffset * m_projection;
    return {factor, 0, 0, factor, origin.x(), origin.y()};
}

QImage RenderTarget::blankTexture(QSize size)
{
    QImage texture(size, Raster::kFormat);
    texture.fill(Qt::transparent);
    return texture;
}

void RenderTarget::clear()
{
    if (m_texture.size() == m_drawableSize)
        m_texture.fill(Qt::transparent);
    else
        m_texture = blankTexture(m_drawableSize);
    m_changed = m_texture.rect();
}

void RenderTarget::drawPoints(Raster::Pipeline pipeline, std::span<const Raster::Point> points, const QImage& sprite)
{
    m_changed |= Raster::drawPoints(m_texture, pipeline, points, toPixels(), sprite);
}

void RenderTarget::drawQuad(Raster::Blend blend, const Raster::Quad& quad, const QImage& picture)
{
    m_changed |= Raster::drawQuad(m_texture, blend, quad, toPixels(), picture);
}

void RenderTarget::addCompletedHandler(Action handler)
{
    m_completedHandlers.push_back(std::move(handler));
}

void RenderTarget::commitCommands()
{
    if (!m_changed.isEmpty())
        notify(onChanged, std::exchange(m_changed, {}));
    // The list is emptied before the handlers run, so one that a handler adds waits for the next
    // commit.
    for (const Action& handler : std::exchange(m_completedHandlers, {}))
        notify(handler);
}

SnapshotTarget::SnapshotTarget(Canvas& canvas) : RenderTarget(canvas.size()), m_canvas(&canvas) {}

QImage SnapshotTarget::image()
{
    if (m_canvas)
        m_canvas->redraw(this);
    return texture();
}

QImage SnapshotTarget::image(CanvasElement& element)
{
    // Comes before `clear`, which sizes the texture by what this sets.
    if (m_canvas)
        updateProjection(m_canvas->size());
    clear();
    element.draw(*this);
    commitCommands();
    return texture();
}
