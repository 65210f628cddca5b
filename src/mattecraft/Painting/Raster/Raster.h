#pragma once

#include "mattecraft/Painting/Raster/Blend.h"

#include <QImage>
#include <QTransform>

#include <array>
#include <span>

/// The painting engine's pixel loops. A pixel is covered when its centre is. Every drawing function returns the
/// rectangle that it may have changed.
namespace Raster {

/// The format of every texture and target.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

/// What colours a covered pixel.
enum class Fragment {
    quad,          ///< the texture's colour
    stampTextured, ///< the point's colour, as far as the texture is opaque
    stampPlain,    ///< a hard disc of the point's colour
    stampOpaque,   ///< the same at full alpha
    stampEraser,   ///< a hard disc of the point's alpha alone
};

struct Pipeline {
    Fragment fragment;
    Blend blend;

    bool operator==(const Pipeline&) const = default;
};

/// One stamp of a stroke.
struct Point {
    QPointF position;
    QRgb color; ///< straight, not premultiplied
    float angle;
    float size;
};

/// The corners of a parallelogram that take a texture's top left, top right, bottom left and bottom right.
using Quad = std::array<QPointF, 4>;

/// A rectangle turned anticlockwise about its centre.
Quad makeQuad(QPointF center, QSizeF size, double angle);

/// `toPixels` scales evenly and translates. Only `stampTextured` reads the texture.
QRect drawPoints(QImage& target, Pipeline pipeline, std::span<const Point> points, const QTransform& toPixels,
                 const QImage& texture = {});

/// Samples bilinearly.
QRect drawQuad(QImage& target, Blend blend, const Quad& quad, const QTransform& toPixels, const QImage& texture);

/// The colour channels, resized with a Lanczos kernel into an opaque image. Null when there can be no such image.
QImage resizedOpaque(const QImage& texture, QSize size);

} // namespace Raster
