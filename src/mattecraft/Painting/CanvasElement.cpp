/*
 * Turns strokes and decals into what the renderers draw. A strip cuts its lines into evenly spaced
 * stamps, keeps them, and leaves the painting to its brush; a decal picks one of its canvas's
 * renderers by type. Neither owns what it draws with: once the brush or the canvas is gone, `draw`
 * does nothing.
 */
#include "mattecraft/Painting/CanvasElement.h"

#include "Platform/Core/DeviceProfile.h"
#include "mattecraft/Painting/Canvas.h"

#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace {

// Called once for each stamp, so `random` turns every stamp of a line differently, from -π up to
// but not including π.
double stampAngle(BrushRotation rotation, const InkLine& line)
{
    switch (rotation.kind) {
    case BrushRotation::Kind::random:
        return (QRandomGenerator::global()->bounded(2.0) - 1) * std::numbers::pi;
    case BrushRotation::Kind::ahead:
        return line.angle();
    case BrushRotation::Kind::fixed:
        break;
    }
    return rotation.angle;
}

/// A line is stamped as a document would store it, so that a saved painting comes back pixel for pixel.
InkLine asStored(InkLine line)
{
    // Cuts towards zero: 12.37 becomes 12.3. `pointStep` is left exact.
    for (double* length : {&line.begin.rx(), &line.begin.ry(), &line.end.rx(), &line.end.ry(), &line.pointSize})
        *length = std::trunc(*length * kTenthsPerPoint) / kTenthsPerPoint;
    return line;
}

} // namespace

double InkLine::length() const
{
    return QLineF(begin, end).length();
}

double InkLine::angle() const
{
    const QPointF direction = end - begin;
    // Handled apart so that a line pointing left gives π, not -π, and one without length gives 0.
    // Below, the minus sign is there because y grows downwards: a line straight up, (0, -5), gives
    // π/2.
    if (direction.y() == 0)
        return direction.x() >= 0 ? 0 : std::numbers::pi;
    return -std::atan2(direction.y(), direction.x());
}

double InkLine::stepCount(double screenScale) const
{
    return pointStep > 0 ? std::max(1.0, length() * screenScale / pointStep) : 1;
}

// The brush must not be null here, though `setBrush` accepts that. The colour is copied, so a
// later change to the brush leaves this stroke as it was painted.
LineStrip::LineStrip(InkLines lines, const std::shared_ptr<Brush>& brush)
    : m_lines(std::move(lines)), m_color(brush->renderingColor())
{
    setBrush(brush);
}

LineStrip::LineStrip(InkLines lines, InkColor color, std::optional<QString> brushName)
    : m_lines(std::move(lines)), m_color(color), m_brushName(std::move(brushName))
{
}

void LineStrip::append(const InkLines& lines)
{
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    m_points.clear();
}

void LineStrip::setBrush(const std::shared_ptr<Brush>& brush)
{
    m_brush = brush;
    m_brushName = brush ? std::optional(brush->name) : std::nullopt;
}

const std::vector<Raster::Point>& LineStrip::vertexBuffer(BrushRotation rotation)
{
    if (!m_points.empty())
        return m_points;
    const int scale = DeviceProfile::screenScale();
    for (const InkLine& exact : m_lines) {
        const InkLine line = asStored(exact);
        // The count may be fractional, which keeps the spacing exact: length 10, step 4 and scale
        // 1 give 2.5 steps, so stamps at 0 and 4. A line's end is not stamped itself; the next
        // line usually begins there. The cap bounds the memory that one line can take.
        const double steps = std::min(line.stepCount(scale), InkLine::kMaxPointCount);
        const QRgb color = line.color.value_or(m_color).toRgba();
        for (int i = 0; i < int(steps); ++i) {
            m_points.push_back({.position = line.begin + (line.end - line.begin) * (i / steps),
                                .color = color,
                                .angle = float(stampAngle(rotation, line)),
                                .size = float(line.pointSize)});
        }
    }
    return m_points;
}

void LineStrip::draw(RenderTarget& target)
{
    if (const auto brush = m_brush.lock())
        brush->render(*this, target);
}

// With an offset of (0, 100) and a scale of 2, the view point (50, 60) becomes (25, 80), and a
// size of 40 by 40 becomes 20 by 20.
Decal::Decal(QPointF center, QSizeF size, QString textureID, double angle, Canvas& canvas)
    : center((center + canvas.contentOffset()) / canvas.scale()), size(size / canvas.scale()),
      textureID(std::move(textureID)), angle(angle), canvas(&canvas)
{
}

Raster::Quad Decal::quad() const
{
    return Raster::makeQuad(center, size, angle.value_or(0));
}

void Decal::draw(RenderTarget& target, RenderDecalType type) const
{
    if (!canvas)
        return;
    switch (type) {
    case RenderDecalType::normal:
        return canvas->printer().render(*this, target);
    case RenderDecalType::aiEreaser:
        return canvas->aiEreaser().render(*this, target);
    case RenderDecalType::aiAutoComplete:
        return canvas->aiCompleteBrush().render(*this, target);
    }
}

void ClearAction::draw(RenderTarget& target)
{
    target.clear();
}
