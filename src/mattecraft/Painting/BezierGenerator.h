#pragma once

#include <QPointF>

#include <vector>

/// Smooths a stroke into quadratic curves that run between the midpoints of its touch locations.
class BezierGenerator {
public:
    /// Only `quadratic` makes curves; the others just collect points.
    enum class Style { linear, quadratic, cubic };

    void begin(QPointF point) { m_points = {point}; }
    void finish() { m_points.clear(); }

    /// Adds a location and returns the new piece of curve, sampled about 4 points apart, with its end twice.
    /// Nothing comes of the first two locations, nor of one that repeats the last.
    std::vector<QPointF> pushPoint(QPointF point);

    const std::vector<QPointF>& points() const { return m_points; }

    Style style = Style::quadratic;

private:
    std::vector<QPointF> m_points;
};
