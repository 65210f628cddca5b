/*
 * Turns a growing list of touch locations into evenly spaced points on a smooth curve. pushPoint
 * takes the last three locations, forms one quadratic curve from them and has QuadraticCurve
 * sample it. Sampling by the curve parameter would bunch points where the curve is slow, so the
 * samples are spaced by arc length, and Newton's method finds the parameter for each length.
 */
#include "mattecraft/Painting/BezierGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

// One interval for every 4 points of length: a curve 10 long gets ceil(2.5) = 3 intervals, thus 4
// samples and the repeated end.
constexpr float kSamplesPerPoint = 0.25F;
constexpr float kEpsilon = 0.0001F;
constexpr float kLeastCurvature = 0.00001F;
constexpr float kLongestPiece = 1e6F;
constexpr int kMaxNewtonSteps = 16;

class QuadraticCurve {
public:
    QuadraticCurve(QPointF start, QPointF control, QPointF end) : m_start(start), m_control(control), m_end(end)
    {
        // The derivative is 2·bend·t + launch; its square gives the three coefficients below.
        const QPointF bend = start - 2 * control + end;
        const QPointF launch = 2 * (control - start);
        m_a = float(4 * QPointF::dotProduct(bend, bend));
        m_b = float(4 * QPointF::dotProduct(bend, launch));
        m_c = float(QPointF::dotProduct(launch, launch));
    }

    std::vector<QPointF> samples() const
    {
        const float length = lengthUpTo(1);
        // Converting a non-finite length to int would be undefined, and a huge one would flood the
        // stroke with samples. The result keeps the usual form, with the end twice.
        if (!std::isfinite(length) || length > kLongestPiece)
            return {m_start, m_end, m_end};
        const int intervals = int(std::max(std::ceil(length * kSamplesPerPoint), 1.0F));
        std::vector<QPointF> samples;
        for (int i = 0; i <= intervals; ++i) {
            const float fraction = float(i) / float(intervals);
            samples.push_back(pointAt(parameterAt(length * fraction, fraction)));
        }
        samples.push_back(m_end);
        return samples;
    }

private:
    QPointF pointAt(double t) const
    {
        return (1 - t) * (1 - t) * m_start + 2 * t * (1 - t) * m_control + t * t * m_end;
    }

    float speedAt(float t) const { return std::sqrt(std::max(t * (m_a * t + m_b) + m_c, 0.0F)); }

    /// The integral of the speed, in closed form.
    float lengthUpTo(float t) const
    {
        // The closed form divides by a power of m_a, which is zero when the control point lies
        // exactly halfway. With a length of 0, samples() falls back to a single interval.
        if (m_a < kLeastCurvature)
            return 0;
        const float q = 2 * std::sqrt(m_a);
        const float h = 2 * m_a * t;
        const float speed = speedAt(t);
        const float startSpeed = std::sqrt(m_c);
        // Where a straight curve slows to a stop and turns back, the first argument would be 0;
        // kEpsilon keeps the logarithm finite.
        const float logarithms = std::log(std::abs(startSpeed * q + m_b + kEpsilon)) -
                                 float(std::log(double(std::abs(h + m_b + speed * q) + kEpsilon)));
        return (q * (h * speed + (speed - startSpeed) * m_b) + (m_b * m_b - 4 * m_a * m_c) * logarithms) /
               (8 * std::pow(m_a, 1.5F));
    }

    /// Newton's method. On a nearly straight curve rounding can make it circle or stray, and there the guess is good.
    float parameterAt(float length, float guess) const
    {
        float t = guess;
        for (int step = 0; step < kMaxNewtonSteps; ++step) {
            const float speed = speedAt(t);
            // Newton's step divides by the speed, so it stops where the curve all but stands
            // still.
            if (speed < kEpsilon)
                return t;
            const float next = t - (lengthUpTo(t) - length) / speed;
            if (std::abs(t - next) < kEpsilon)
                return next > -kEpsilon && next < 1 + kEpsilon ? next : guess;
            t = next;
        }
        return guess;
    }

    QPointF m_start;
    QPointF m_control;
    QPointF m_end;
    /// The squared speed is a·t² + b·t + c.
    float m_a;
    float m_b;
    float m_c;
};

QPointF midpoint(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

} // namespace

std::vector<QPointF> BezierGenerator::pushPoint(QPointF point)
{
    // A repeated location would add a corner of no length, so it is not stored either.
    if (!m_points.empty() && m_points.back() == point)
        return {};
    m_points.push_back(point);
    const size_t count = m_points.size();
    if (style != Style::quadratic || count < 3)
        return {};

    const QPointF before = m_points[count - 3];
    const QPointF corner = m_points[count - 2];
    const QPointF end = midpoint(corner, point);
    // The first curve starts at the first location itself, not at a midpoint. Locations at 0, 8
    // and 16 give a curve from 0 to 12 with its control at 6.
    if (count == 3)
        return QuadraticCurve(before, midpoint(corner, midpoint(before, corner)), end).samples();
    // Each later curve starts where the last one ended: a fourth location at 24 gives 12 to 20
    // with its control at 16, so the pieces join without a gap or kink.
    return QuadraticCurve(midpoint(before, corner), corner, end).samples();
}
