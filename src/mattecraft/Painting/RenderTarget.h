#pragma once

#include "Platform/Core/MainQueue.h"
#include "mattecraft/Painting/Raster/Raster.h"

#include <vector>

class Canvas;
class CanvasElement;

/// An off-screen picture that brushes and elements draw into, one pixel to a point. Drawing takes effect at once;
/// whoever asked for it then commits, which tells the view what to repaint.
class RenderTarget {
public:
    explicit RenderTarget(QSize size);

    /// The painting, premultiplied; null while the size is empty.
    const QImage& texture() const { return m_texture; }
    QSize drawableSize() const { return m_drawableSize; }

    /// Takes the new size and the ratio of `zoom` to `scale`. The texture keeps its size until the next `clear`.
    void updateProjection(QSize size);
    /// From content points to pixels.
    QTransform toPixels() const;

    /// A transparent texture. Any thread may make one, and should: touching that much new memory takes long.
    static QImage blankTexture(QSize size);
    /// Draws into that from now on, in place of a texture that `clear` would have to make.
    void adoptTexture(QImage blank) { m_texture = std::move(blank); }

    void clear();
    void drawPoints(Raster::Pipeline pipeline, std::span<const Raster::Point> points, const QImage& sprite);
    void drawQuad(Raster::Blend blend, const Raster::Quad& quad, const QImage& picture);

    /// Runs once, at the next commit.
    void addCompletedHandler(Action handler);
    void commitCommands();

    double scale = 1;
    double zoom = 1;
    QPointF contentOffset;
    /// Told at a commit which pixels changed since the last one.
    std::function<void(const QRect&)> onChanged;

private:
    QImage m_texture;
    QSize m_drawableSize;
    double m_projection = 1;
    QRect m_changed;
    std::vector<Action> m_completedHandlers;
};

/// Renders a canvas's elements into images, leaving what it shows alone.
class SnapshotTarget : public RenderTarget {
public:
    explicit SnapshotTarget(Canvas& canvas);

    QImage image();
    QImage image(CanvasElement& element);

private:
    QPointer<Canvas> m_canvas;
};
