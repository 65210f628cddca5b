/*
 * Brushes turn touch samples into ink lines in canvas coordinates and later draw strips of such
 * lines into a render target. The canvas supplies scale, offset and textures, and is held weakly
 * along with the texture, so either may vanish before the brush does. Subclasses vary the blend
 * and fragment, draw decals, or, as HaloBrush does, add lines of a second brush.
 */
#include "mattecraft/Painting/Brush.h"

#include "mattecraft/Painting/Canvas.h"

#include <cmath>

Brush::Brush(const std::optional<QString>& name, std::optional<QString> textureID, Canvas& target)
    : name(name ? *name : newInkIdentifier()), m_textureID(std::move(textureID)), m_target(&target)
{
    if (m_textureID)
        m_texture = target.findTexture(*m_textureID);
}

void Brush::use()
{
    // shared_from_this throws unless a shared_ptr owns the brush, so this cannot be called on a
    // brush held as a plain member, such as the halo's core.
    if (m_target)
        m_target->m_currentBrush = shared_from_this();
}

Canvas* Brush::target() const
{
    return m_target;
}

InkLines Brush::line(const Pan& from, const Pan& to)
{
    constexpr double kWeightOfNewForce = 0.05;
    // The force leans on the earlier sample: from 1 to 2 it is 1.05. With a forceSensitive of 0
    // the power is 1 and force has no effect.
    return makeLine(from.point, to.point, std::pow(std::lerp(from.force, to.force, kWeightOfNewForce), forceSensitive));
}

InkLines Brush::makeLine(QPointF from, QPointF to, std::optional<double> force, bool withColor)
{
    // At scale 2 and offset 10, a view position of 90 becomes (90 + 10) / 2 = 50. A size of 4 is
    // stored as 2, which looks like 4 on the screen; with scaleWithCanvas it stays 4 and grows
    // with the zoom.
    const double scale = m_target ? m_target->scale() : 1;
    const QPointF offset = m_target ? m_target->contentOffset() : QPointF();
    const double divisor = scaleWithCanvas ? 1 : scale;
    return {{.begin = (from + offset) / scale,
             .end = (to + offset) / scale,
             .pointSize = force.value_or(forceOnTap) * m_pointSize / divisor,
             .pointStep = pointStep / divisor,
             .color = withColor ? std::optional(renderingColor()) : std::nullopt}};
}

Raster::Pipeline Brush::pipelineState() const
{
    // The texture comes first, so m_ignoresAlpha affects only brushes that stamp without one.
    if (!m_texture.expired())
        return {Raster::Fragment::stampTextured, blend()};
    return {m_ignoresAlpha ? Raster::Fragment::stampOpaque : untexturedFragment(), blend()};
}

void Brush::render(LineStrip& strip, RenderTarget& target) const
{
    if (!m_target)
        return;
    // Locking keeps the texture alive until the draw call is done.
    const auto sprite = m_texture.lock();
    target.drawPoints(pipelineState(), strip.vertexBuffer(rotation), sprite ? sprite->texture() : QImage());
}

void DecalBrush::render(const Decal& decal, RenderTarget& target) const
{
    const Canvas* const canvas = this->target();
    if (const auto picture = canvas ? canvas->findTexture(decal.textureID) : nullptr)
        target.drawQuad(blend(), decal.quad(), picture->texture());
}

// The core's name is built from the member, not the parameter, which may be empty; by then the
// member holds the generated name.
HaloBrush::HaloBrush(const std::optional<QString>& name, std::optional<QString> textureID, Canvas& target)
    : Brush(name, std::move(textureID), target), m_subBrush(this->name + ".sub", std::nullopt, target)
{
    m_subBrush.color = coreColor;
}

void HaloBrush::setPointSize(double size)
{
    Brush::setPointSize(size);
    m_subBrush.setPointSize(size * coreProportion);
}

InkLines HaloBrush::makeLine(QPointF from, QPointF to, std::optional<double> force, bool)
{
    InkLines lines = Brush::makeLine(from, to, force);
    // The halo's width on either side of the core: at size 40 and a proportion of 0.25 it is 40 ·
    // 0.75 / 2 = 15.
    const double haloWidth = pointSize() * (1 - coreProportion) / 2;
    while (!m_pendingCoreLines.empty() && QLineF(m_pendingCoreLines.front().begin, from).length() >= haloWidth) {
        lines.push_back(m_pendingCoreLines.front());
        m_pendingCoreLines.pop_front();
    }
    m_subBrush.scaleWithCanvas = scaleWithCanvas;
    // The core line carries its own colour because it travels in the same list as the halo's
    // lines. makeLine of a plain brush returns exactly one line, so front() is valid.
    m_pendingCoreLines.push_back(m_subBrush.makeLine(from, to, force.value_or(forceOnTap), true).front());
    return lines;
}

InkLines HaloBrush::endStroke(const Pan&)
{
    // Emptying the queue here keeps leftover core lines out of the next stroke.
    const std::deque<InkLine> pending = std::exchange(m_pendingCoreLines, {});
    return {pending.begin(), pending.end()};
}
