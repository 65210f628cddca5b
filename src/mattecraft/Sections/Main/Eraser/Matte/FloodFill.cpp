#include "mattecraft/Sections/Main/Eraser/Matte/FloodFill.h"

#include "mattecraft/Sections/Main/Eraser/Matte/PointStack.h"

#include <array>

namespace {

/// Which pixels lie within a tolerance of one colour.
class ColorRange {
public:
    ColorRange(QRgb center, int tolerance)
    {
        for (int channel = 0; channel < 4; ++channel)
            for (int level = 0; level < 256; ++level)
                m_accepts[channel][level] = std::abs(level - uchar(center >> 8 * channel)) <= std::max(tolerance, 0);
    }

    bool contains(QRgb pixel) const
    {
        return m_accepts[0][qBlue(pixel)] & m_accepts[1][qGreen(pixel)] & m_accepts[2][qRed(pixel)] &
               m_accepts[3][qAlpha(pixel)];
    }

private:
    std::array<std::array<bool, 256>, 4> m_accepts;
};

enum Mark : uchar { excluded, matching, selected };

/// One mark per pixel: `matching` where the colour matches the start's.
QImage markMatches(const QImage& pixels, const ColorRange& range)
{
    QImage marks(pixels.size(), QImage::Format_Indexed8);
    for (int y = 0; y < marks.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.scanLine(y));
        // A clear pixel has no colour, whatever a straight image keeps in its other channels.
        std::transform(row, row + pixels.width(), marks.scanLine(y),
                       [&](QRgb pixel) { return range.contains(qAlpha(pixel) ? pixel : 0) ? matching : excluded; });
    }
    return marks;
}

/// Pushes one seed for each matching run of row `y` between two columns.
void pushRuns(PointStack& seeds, const QImage& marks, int y, int begin, int end)
{
    if (y < 0 || y >= marks.height())
        return;
    const uchar* row = marks.scanLine(y);
    for (int x = begin; x < end; ++x)
        if (row[x] == matching && (x == begin || row[x - 1] != matching))
            seeds.pushFront({x, y});
}

/// A scanline fill, along rows because that is how the pixels lie in memory.
void selectConnected(QImage& marks, QPoint start)
{
    constexpr int kPoolStep = 500;
    PointStack seeds(kPoolStep, kPoolStep, marks.height());
    seeds.pushFront(start);
    while (const auto seed = seeds.popFront()) {
        uchar* row = marks.scanLine(seed->y());
        if (row[seed->x()] != matching)
            continue;
        int begin = seed->x();
        while (begin > 0 && row[begin - 1] == matching)
            --begin;
        int end = begin;
        for (const int width = marks.width(); end < width && row[end] == matching; ++end)
            row[end] = selected;
        pushRuns(seeds, marks, seed->y() - 1, begin, end);
        pushRuns(seeds, marks, seed->y() + 1, begin, end);
    }
}

} // namespace

QImage similarRegionAt(const QImage& image, QPointF point, const QColor& color, int tolerance, bool)
{
    // Straight colours: premultiplied, two faint pixels of far-apart colours would both be near black.
    const bool isStraight = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage pixels = isStraight ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (!(point.x() >= 0 && point.x() < pixels.width() && point.y() >= 0 && point.y() < pixels.height()))
        return {};
    const QPoint start(int(point.x()), int(point.y()));
    const QRgb startColor = pixels.pixel(start);
    if (qAlpha(startColor) == 0)
        return {};

    QImage marks = markMatches(pixels, {startColor, tolerance});
    if (marks.isNull())
        return {};
    selectConnected(marks, start);

    const int alpha = color.saturation() == 0 ? color.alpha() : 255;
    marks.setColorTable({0, 0, qRgba(255, 255, 255, alpha)});
    marks.setDevicePixelRatio(image.devicePixelRatio());
    return marks.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
