#pragma once

#include "mattecraft/Painting/InkColor.h"
#include "mattecraft/Painting/Raster/Raster.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class Brush;
class Canvas;
class RenderTarget;

/// What a canvas keeps for redrawing, undoing and saving. Geometry is in content points: before zoom and scrolling.
class CanvasElement {
public:
    virtual ~CanvasElement() = default;
    virtual void draw(RenderTarget& target) = 0;

    /// Its number in the painting, from 1.
    qint64 index = 0;
};

using CanvasElements = std::vector<std::shared_ptr<CanvasElement>>;

/// Documents count lengths in whole tenths of a point.
constexpr double kTenthsPerPoint = 10;

/// One straight piece of a stroke.
struct InkLine {
    /// No real stroke comes near this.
    static constexpr double kMaxPointCount = 100'000;

    QPointF begin;
    QPointF end;
    double pointSize = 0;
    double pointStep = 0;
    /// Without one, the strip's colour applies.
    std::optional<InkColor> color;

    double length() const;
    /// The direction, anticlockwise from the right, in radians.
    double angle() const;
    /// How many steps long it is in pixels, at least 1. The step itself is not scaled, so a sharper screen stamps
    /// more densely.
    double stepCount(double screenScale) const;
};

using InkLines = std::vector<InkLine>;

/// How the stamps of a stroke are turned.
struct BrushRotation {
    enum class Kind { fixed, random, ahead };

    Kind kind = Kind::fixed;
    /// For `fixed`, in radians.
    double angle = 0;
};

/// One stroke of one brush.
class LineStrip : public CanvasElement {
public:
    LineStrip(InkLines lines, const std::shared_ptr<Brush>& brush);
    /// A strip as a document has it, which draws nothing until it is given a brush.
    LineStrip(InkLines lines, InkColor color, std::optional<QString> brushName);

    const InkLines& lines() const { return m_lines; }
    void append(const InkLines& lines);
    InkColor color() const { return m_color; }

    /// Held weakly; the name outlives it.
    std::shared_ptr<Brush> brush() const { return m_brush.lock(); }
    const std::optional<QString>& brushName() const { return m_brushName; }
    void setBrush(const std::shared_ptr<Brush>& brush);

    /// The stamps. They are kept, whatever rotation is asked for later, until lines are appended.
    const std::vector<Raster::Point>& vertexBuffer(BrushRotation rotation);

    void draw(RenderTarget& target) override;

private:
    InkLines m_lines;
    InkColor m_color;
    std::weak_ptr<Brush> m_brush;
    std::optional<QString> m_brushName;
    std::vector<Raster::Point> m_points;
};

/// Whether a decal is pasted over the painting, subtracted from it, or completes it.
enum class RenderDecalType { normal, aiEreaser, aiAutoComplete };

/// One of the canvas's textures, drawn into a rectangle.
class Decal : public CanvasElement {
public:
    Decal() = default;
    /// Takes the centre and the size in the canvas's view points.
    Decal(QPointF center, QSizeF size, QString textureID, double angle, Canvas& canvas);

    Raster::Quad quad() const;
    void draw(RenderTarget& target) override { draw(target, renderDecalType); }
    void draw(RenderTarget& target, RenderDecalType type) const;

    QPointF center;
    QSizeF size;
    QString textureID;
    /// Anticlockwise, in radians.
    std::optional<double> angle;
    RenderDecalType renderDecalType = RenderDecalType::normal;
    QPointer<Canvas> canvas;
};

/// Stands in the redo list for a clear that was undone.
class ClearAction : public CanvasElement {
public:
    void draw(RenderTarget& target) override;
};
