#pragma once

#include "QFRenderLib/QFFilter.h"

#include <QVector2D>
#include <QVector4D>

#include <functional>
#include <map>
#include <numbers>

/// How a `QFFilter` is rendered: each one turns pictures into a picture, and a picture is a function of the position.
namespace Filters {

/// Red, green, blue and alpha in linear light, premultiplied.
using Pixel = QVector4D;
/// Red, green and blue, not premultiplied.
using Rgb = QVector3D;
/// In pixels from the top left corner; the first pixel's middle is (0.5, 0.5).
using Point = QVector2D;

inline constexpr float kFullTurn = 2 * std::numbers::pi_v<float>;

struct Picture {
    /// Empty for what is endless or missing.
    QSize size;
    std::function<Pixel(Point)> at = [](Point) { return Pixel(); };

    Point center() const { return Point(size.width(), size.height()) / 2; }
    /// Clear beyond the edges, where `at` goes on with the edge's colour.
    Pixel within(Point point) const;
    /// Worked out once for every pixel, for a filter that reads each of them many times.
    Picture stored() const;
};

/// A filter's parameters, by type.
class Inputs {
public:
    explicit Inputs(const QVariantMap& values) : m_values(values) {}

    Picture picture(const QString& key = "inputImage") const;
    float number(const QString& key, float fallback = 0) const { return get(key, fallback); }
    Point point(const QString& key, Point fallback = {}) const { return Point(get(key, fallback.toPointF())); }
    Pixel color(const QString& key) const;

    template <typename T>
    T get(const QString& key, const T& fallback = {}) const
    {
        return m_values.contains(key) ? m_values[key].value<T>() : fallback;
    }

private:
    const QVariantMap& m_values;
};

using Catalog = std::map<QString, std::function<Picture(const Inputs&)>>;

Catalog colorFilters();
Catalog spatialFilters();
Catalog blendingFilters();

/// Between linear light and the sRGB values that files and screens use.
Rgb encoded(Rgb linear);
Rgb decoded(Rgb srgb);
Rgb rgbOf(Pixel pixel);
float luminanceOf(Rgb color);

template <typename T>
T mix(const T& from, const T& to, float share)
{
    return from + (to - from) * share;
}

/// Rises smoothly from 0 at `low` to 1 at `high`.
float smoothStep(float low, float high, float value);
/// The unit vector at an anticlockwise angle from "right".
Point directionOf(float radians);
/// From 0 to 1, always the same for the same three numbers.
float noiseAt(int x, int y, int channel);

} // namespace Filters
