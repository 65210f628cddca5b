/*
 * Draws brush points and textured quads into 32-bit images on the CPU. Points with a textured
 * fragment and most quads go through one sampling path, which maps each target pixel back into the
 * texture; other points are stamped as hard discs, row by row. The transform passed in leads from
 * the caller's coordinates to target pixels. Each drawing call returns a rectangle that bounds the
 * pixels it may have changed, empty if there are none. Resizing stands apart and uses OpenCV.
 */
#include "mattecraft/Painting/Raster/Raster.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace Raster {

namespace {

constexpr QRgb kAlphaMask = 0xFF000000;

// A non-const `scanLine` first copies an image whose data is shared, so this overload is for
// targets; the const one below never copies.
QRgb* row(QImage& image, int y)
{
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

const QRgb* row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

/// The image's pixels whose centres lie in the area, which may be of any size or not finite.
QRect coveredPixels(const QRectF& area, const QImage& image)
{
    // The right and bottom edges include the left and top, so one sum reveals an infinity or NaN
    // in any of the four.
    if (!std::isfinite(area.right() + area.bottom()))
        return {};
    const auto edge = [](double position, int limit) {
        // Finds the first pixel whose centre is at or past the edge: an area from 1.2 to 3.6 gives
        // 1 and 4, thus pixels 1 to 3. Clamping before the cast keeps huge positions within an
        // int.
        return int(std::clamp<double>(std::ceil(position - 0.5), 0, limit));
    };
    const QRect pixels(QPoint(edge(area.left(), image.width()), edge(area.top(), image.height())),
                       QPoint(edge(area.right(), image.width()) - 1, edge(area.bottom(), image.height()) - 1));
    // An area empty in one direction could still have rows to loop over and would widen a union. A
    // null rectangle does neither.
    return pixels.isEmpty() ? QRect() : pixels;
}

/// A blend with one fixed fragment, which makes each channel a table of 256 values.
class FlatBlend {
public:
    FlatBlend(Blend blend, QRgb fragment)
    {
        // A result channel depends on the fixed fragment and on the same channel of the pixel
        // alone, so one grey pixel per value covers all cases.
        for (int value = 0; value <= kFull; ++value)
            m_results[value] = blendPixel(blend, fragment, qRgba(value, value, value, value));
    }

    QRgb operator()(QRgb pixel) const
    {
        return (m_results[qAlpha(pixel)] & kAlphaMask) | (m_results[qRed(pixel)] & 0xFF0000) |
               (m_results[qGreen(pixel)] & 0xFF00) | (m_results[qBlue(pixel)] & 0xFF);
    }

    /// Whether blending twice leaves the same as blending once.
    bool isIdempotent() const
    {
        // Blends each table entry once more. Taking a maximum passes, as does pasting an opaque
        // colour; pasting 128 at alpha 128 does not, as 0 becomes 128 and then 192.
        return std::ranges::all_of(m_results, [this](QRgb once) { return (*this)(once) == once; });
    }

private:
    std::array<QRgb, kFull + 1> m_results;
};

/// Stamps hard discs of one colour. Stamps lie a pixel apart, so nearly all of a disc overlaps the one before it.
/// Where a second coat changes nothing, overlapping spans are joined and each row is blended once.
class DiscStamper {
public:
    DiscStamper(QImage& target, Blend blend, QRgb fragment)
        : m_target(target), m_blend(blend, fragment), m_joinsSpans(m_blend.isIdempotent()), m_disc(target.height()),
          m_pending(target.height())
    {
    }

    // Each row keeps one span waiting. If coats may be joined, a waiting span 10 to 20 and a new
    // one 12 to 22 become 10 to 22. If the new one is 30 to 40, or coats add up, the waiting span
    // is painted and the new one takes its place.
    void stamp(QPointF center, double diameter)
    {
        const double radius = diameter / 2;
        const QRect box = coveredPixels({center - QPointF(radius, radius), QSizeF(diameter, diameter)}, m_target);
        outline(center, radius, box);
        for (int y = box.top(), bottom = box.bottom(); y <= bottom; ++y) {
            const Span span = m_disc[y];
            Span& pending = m_pending[y];
            if (m_joinsSpans && span.begin <= pending.end && pending.begin <= span.end)
                pending = {std::min(span.begin, pending.begin), std::max(span.end, pending.end)};
            else
                fill(y, std::exchange(pending, span));
        }
        m_changed |= box;
    }

    // Paints the spans still waiting, without which the last coat would be missing. They are not
    // emptied, so call it once, after the last stamp.
    QRect finish()
    {
        for (int y = m_changed.top(); y <= m_changed.bottom(); ++y)
            fill(y, m_pending[y]);
        return m_changed;
    }

private:
    struct Span {
        int begin = 0;
        int end = 0;
    };

    // Sets the half-open span of each row in the box. For a disc of radius 5 around (10, 10), row
    // 10 has its centre 0.5 away, so half the chord is about 4.97 and the span is 5 to 15,
    // exclusive.
    void outline(QPointF center, double radius, const QRect& box)
    {
        // Shifted by half a pixel, so that truncating finds the first pixel centre past an edge.
        const auto x = float(center.x() + 0.5);
        const auto y = float(center.y() - 0.5);
        const auto radiusSquared = float(radius * radius);
        const auto width = float(m_target.width());
        const auto column = [width](float edge) { return int(std::min(width, std::max(0.0F, edge))); };
        for (int line = box.top(), bottom = box.bottom(); line <= bottom; ++line) {
            const float distance = float(line) - y;
            // Rounding may put an outermost row just beyond the radius; the maximum avoids the
            // root of a negative number.
            const float half = std::sqrt(std::max(0.0F, radiusSquared - distance * distance));
            m_disc[line] = {column(x - half), column(x + half)};
        }
    }

    void fill(int y, Span span)
    {
        QRgb* const pixels = row(m_target, y);
        for (int x = span.begin; x < span.end; ++x)
            pixels[x] = m_blend(pixels[x]);
    }

    // `m_joinsSpans` is computed from `m_blend` and must stay declared after it, as members are
    // initialised in order of declaration.
    QImage& m_target;
    const FlatBlend m_blend;
    const bool m_joinsSpans;
    std::vector<Span> m_disc;
    std::vector<Span> m_pending;
    QRect m_changed;
};

// An opaque stamp keeps the colour but has full alpha, while an eraser keeps only the alpha.
QRgb discFragment(Fragment fragment, QRgb color)
{
    if (fragment == Fragment::stampOpaque)
        return color | kAlphaMask;
    return fragment == Fragment::stampEraser ? color & kAlphaMask : color;
}

constexpr uint kWeightOne = 256;

/// Mixes two channels at a time.
QRgb mix(QRgb from, QRgb to, uint weight)
{
    // Leaves an empty byte above each channel. A weighted sum is at most 255 · 256, which fits in
    // 16 bits and cannot spill into its neighbour. The upper pair is shifted down for the sum,
    // which leaves its result already in place.
    constexpr uint kPair = 0x00FF00FF;
    const auto pair = [weight](QRgb a, QRgb b) { return (a & kPair) * (kWeightOne - weight) + (b & kPair) * weight; };
    return ((pair(from, to) >> 8) & kPair) | (pair(from >> 8, to >> 8) & ~kPair);
}

// Reads straight from the texture's memory, so the texture must outlive it unchanged.
class BilinearSampler {
public:
    explicit BilinearSampler(const QImage& texture)
        : m_pixels(row(texture, 0)), m_stride(texture.bytesPerLine() / qsizetype(sizeof(QRgb))),
          m_width(texture.width()), m_height(texture.height())
    {
    }

    /// Transparent outside the texture.
    QRgb at(QPointF position) const
    {
        // Written as a negation so that a NaN position is rejected too.
        if (!(position.x() >= 0 && position.x() < m_width && position.y() >= 0 && position.y() < m_height))
            return 0;
        const Neighbours x = neighbours(position.x(), m_width);
        const Neighbours y = neighbours(position.y(), m_height);
        const QRgb* const upper = m_pixels + y.first * m_stride;
        const QRgb* const lower = m_pixels + y.second * m_stride;
        return mix(mix(upper[x.first], upper[x.second], x.weight), mix(lower[x.first], lower[x.second], x.weight),
                   y.weight);
    }

private:
    struct Neighbours {
        int first;
        int second;
        uint weight;
    };

    static Neighbours neighbours(double position, int limit)
    {
        // Pixel centres lie at halves: position 3.25 gives 2.75, so pixels 2 and 3 with a weight
        // of 192 of 256 for the latter. Within half a pixel of a border the border pixel is used
        // alone.
        const auto fixed = quint64(std::max(position - 0.5, 0.0) * kWeightOne);
        const int first = int(fixed / kWeightOne);
        return {first, std::min(first + 1, limit - 1), uint(fixed % kWeightOne)};
    }

    const QRgb* m_pixels;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

/// The blend is a template argument so that the loop holds no switch.
template <Blend blend>
void blendSpanWith(const QRgb* fragments, QRgb* pixels, int count)
{
    for (int x = 0; x < count; ++x)
        pixels[x] = blendPixel(blend, fragments[x], pixels[x]);
}

void blendSpan(Blend blend, const QRgb* fragments, QRgb* pixels, int count)
{
    switch (blend) {
    case Blend::pen:
        return blendSpanWith<Blend::pen>(fragments, pixels, count);
    case Blend::eraser:
        return blendSpanWith<Blend::eraser>(fragments, pixels, count);
    case Blend::paste:
        return blendSpanWith<Blend::paste>(fragments, pixels, count);
    case Blend::autoEraser:
        return blendSpanWith<Blend::autoEraser>(fragments, pixels, count);
    case Blend::completion:
        return blendSpanWith<Blend::completion>(fragments, pixels, count);
    }
}

/// From the texture's pixels to the quad's coordinates.
QTransform placement(const Quad& quad, const QImage& texture)
{
    // Three corners settle the transform, so the fourth is not read and the quad is taken as a
    // parallelogram.
    const QPointF across = (quad[1] - quad[0]) / texture.width();
    const QPointF down = (quad[2] - quad[0]) / texture.height();
    return {across.x(), across.y(), down.x(), down.y(), quad[0].x(), quad[0].y()};
}

/// `shade` turns a sample into the fragment. No blend changes a pixel under a fragment of all zeros.
template <typename Shade>
QRect drawSampled(QImage& target, Blend blend, const QImage& texture, const QTransform& textureToTarget, Shade shade)
{
    // The box around a turned quad also holds pixels outside it; they sample as zero and stay
    // unchanged.
    const QRect box = coveredPixels(textureToTarget.mapRect(QRectF(texture.rect())), target);
    if (box.isEmpty() || !textureToTarget.isInvertible())
        return {};
    const QTransform toTexture = textureToTarget.inverted();
    // One pixel to the right is always the same step in the texture, so only the start of a row
    // needs mapping. Multiplying the step instead of adding it up keeps rounding errors from
    // growing.
    const QPointF step(toTexture.m11(), toTexture.m12());
    const BilinearSampler sampler(texture);
    std::vector<QRgb> fragments(box.width());
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const QPointF start = toTexture.map(QPointF(box.left() + 0.5, y + 0.5));
        for (int x = 0; x < box.width(); ++x)
            fragments[x] = shade(sampler.at(start + step * x));
        blendSpan(blend, fragments.data(), row(target, y) + box.left(), box.width());
    }
    return box;
}

QRect drawSprite(QImage& target, Blend blend, const Point& point, const QTransform& toPixels, const QImage& texture)
{
    if (texture.isNull())
        return {};
    const Quad quad = makeQuad(point.position, {point.size, point.size}, point.angle);
    // The texture serves as a mask: only its alpha counts, and it scales all four channels of the
    // point's colour. A channel of 200 under alpha 128 becomes 100.
    return drawSampled(target, blend, texture, placement(quad, texture) * toPixels, [color = point.color](QRgb sample) {
        const auto covered = [sample](int channel) { return multiply(channel, qAlpha(sample)); };
        return qRgba(covered(qRed(color)), covered(qGreen(color)), covered(qBlue(color)), covered(qAlpha(color)));
    });
}

} // namespace

// The corners come in the order top left, top right, bottom left, bottom right, as `placement`
// expects. A size of 4 by 2 around (10, 10) gives (8, 9), (12, 9), (8, 11) and (12, 11). The angle
// is in radians and turns counterclockwise where y points down.
Quad makeQuad(QPointF center, QSizeF size, double angle)
{
    const QPointF across = QPointF(std::cos(angle), -std::sin(angle)) * (size.width() / 2);
    const QPointF down = QPointF(std::sin(angle), std::cos(angle)) * (size.height() / 2);
    return {center - across - down, center + across - down, center - across + down, center + across + down};
}

QRect drawPoints(QImage& target, Pipeline pipeline, std::span<const Point> points, const QTransform& toPixels,
                 const QImage& texture)
{
    QRect changed;
    if (pipeline.fragment == Fragment::stampTextured) {
        for (const Point& point : points)
            changed |= drawSprite(target, pipeline.blend, point, toPixels, texture);
        return changed;
    }
    // A stamper's table holds for one colour, so each run of equal colours gets its own. It
    // finishes before the next begins, which keeps later colours on top.
    for (auto point = points.begin(); point != points.end();) {
        const QRgb color = point->color;
        DiscStamper stamper(target, pipeline.blend, discFragment(pipeline.fragment, color));
        for (; point != points.end() && point->color == color; ++point)
            stamper.stamp(toPixels.map(point->position), point->size * toPixels.m11());
        changed |= stamper.finish();
    }
    return changed;
}

QRect drawQuad(QImage& target, Blend blend, const Quad& quad, const QTransform& toPixels, const QImage& texture)
{
    if (texture.isNull())
        return {};
    // Qt applies the left factor first: texture to quad, then quad to target pixels.
    const QTransform textureToTarget = placement(quad, texture) * toPixels;
    if (!textureToTarget.isIdentity())
        return drawSampled(target, blend, texture, textureToTarget, [](QRgb sample) { return sample; });

    // A mask over its own photo lies pixel on pixel and needs no sampling.
    const QRect box = target.rect() & texture.rect();
    for (int y = 0; y < box.height(); ++y)
        blendSpan(blend, row(texture, y), row(target, y), box.width());
    return box;
}

QImage resizedOpaque(const QImage& texture, QSize size)
{
    QImage resized(size, QImage::Format_RGB32);
    if (texture.isNull() || resized.isNull())
        return {};
    // Both matrices wrap the images' memory without copying. OpenCV wants a non-const pointer, but
    // the source is only read.
    const cv::Mat source(texture.height(), texture.width(), CV_8UC4, const_cast<uchar*>(texture.constBits()),
                         texture.bytesPerLine());
    cv::Mat destination(size.height(), size.width(), CV_8UC4, resized.bits(), resized.bytesPerLine());
    // The destination already has the requested size and type, so OpenCV writes into the image
    // instead of allocating its own buffer.
    cv::resize(source, destination, destination.size(), 0, 0, cv::INTER_LANCZOS4);
    for (int y = 0; y < size.height(); ++y) {
        // The filter treats alpha like any other channel, but this format expects it to be full. A
        // premultiplied texture thus looks as if laid on black.
        for (QRgb& pixel : std::span(row(resized, y), size.width()))
            pixel |= kAlphaMask;
    }
    return resized;
}

} // namespace Raster
