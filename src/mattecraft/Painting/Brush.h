#pragma once

#include "mattecraft/Painting/CanvasElement.h"

#include <deque>

class InkTexture;

/// Turns touch samples into lines, and draws strips of them. Brushes are always owned by a `std::shared_ptr`.
class Brush : public std::enable_shared_from_this<Brush> {
public:
    /// One touch sample, in the canvas's view points.
    struct Pan {
        QPointF point;
        double force = 1;
    };

    /// Without a name it gets a UUID. Without a texture that the canvas knows, it stamps discs.
    Brush(const std::optional<QString>& name, std::optional<QString> textureID, Canvas& target);
    virtual ~Brush() = default;

    /// Makes it the canvas's current brush.
    void use();

    const std::optional<QString>& textureID() const { return m_textureID; }
    Canvas* target() const;

    /// The diameter of a stamp.
    double pointSize() const { return m_pointSize; }
    virtual void setPointSize(double size) { m_pointSize = size; }

    InkColor renderingColor() const { return InkColor::fromColor(color, opacity); }

    InkLines line(const Pan& from, const Pan& to);
    /// Takes view points. `withColor` gives the line a colour of its own.
    virtual InkLines makeLine(QPointF from, QPointF to, std::optional<double> force = {}, bool withColor = false);
    /// What is still to be drawn when the stroke ends.
    virtual InkLines endStroke(const Pan&) { return {}; }

    Raster::Pipeline pipelineState() const;
    /// From now on its strokes are drawn at full alpha, which turns a redraw into a mask.
    void updateNoAlphaPipeline() { m_ignoresAlpha = true; }
    /// Goes back to drawing with alpha.
    void updatePipeline() { m_ignoresAlpha = false; }

    /// The caller commits.
    void render(LineStrip& strip, RenderTarget& target) const;

    /// The key by which the canvas and documents find it.
    QString name;
    QColor color = Qt::black;
    double opacity = 1;
    /// The distance between stamps.
    double pointStep = 1;
    /// The exponent of the touch's force, by which the size is multiplied.
    double forceSensitive = 0;
    double forceOnTap = 1;
    /// When false, a stroke keeps its size on the screen at any scale.
    bool scaleWithCanvas = false;
    BrushRotation rotation;

protected:
    virtual Raster::Fragment untexturedFragment() const { return Raster::Fragment::stampPlain; }
    virtual Raster::Blend blend() const { return Raster::Blend::pen; }

private:
    std::optional<QString> m_textureID;
    std::weak_ptr<InkTexture> m_texture;
    QPointer<Canvas> m_target;
    double m_pointSize = 4;
    bool m_ignoresAlpha = false;
};

class Eraser : public Brush {
public:
    using Brush::Brush;

protected:
    Raster::Fragment untexturedFragment() const override { return Raster::Fragment::stampEraser; }
    Raster::Blend blend() const override { return Raster::Blend::eraser; }
};

/// A brush that draws decals.
class DecalBrush : public Brush {
public:
    using Brush::Brush;
    using Brush::render;

    /// Draws nothing when the canvas lacks the decal's texture. The caller commits.
    void render(const Decal& decal, RenderTarget& target) const;

protected:
    Raster::Fragment untexturedFragment() const override { return Raster::Fragment::quad; }
};

/// Pastes a picture over the painting.
class Printer : public DecalBrush {
public:
    using DecalBrush::DecalBrush;

protected:
    Raster::Blend blend() const override { return Raster::Blend::paste; }
};

/// Subtracts a picture from the painting.
class AIEreaser : public DecalBrush {
public:
    using DecalBrush::DecalBrush;

protected:
    Raster::Blend blend() const override { return Raster::Blend::autoEraser; }
};

/// Keeps the greater of a picture and the painting.
class AICompleteBrush : public DecalBrush {
public:
    using DecalBrush::DecalBrush;

protected:
    Raster::Blend blend() const override { return Raster::Blend::completion; }
};

/// Paints a stroke with a core of a second colour. Core lines are held back until the stroke has moved on, so that
/// they land on top.
class HaloBrush : public Brush {
public:
    HaloBrush(const std::optional<QString>& name, std::optional<QString> textureID, Canvas& target);

    void setPointSize(double size) override;
    InkLines makeLine(QPointF from, QPointF to, std::optional<double> force = {}, bool withColor = false) override;
    InkLines endStroke(const Pan&) override;

    /// The core's share of the width. It reaches the core when the point size is set.
    double coreProportion = 0.25;
    /// It reaches the core only when the brush is made.
    QColor coreColor = Qt::white;

private:
    Brush m_subBrush;
    std::deque<InkLine> m_pendingCoreLines;
};
