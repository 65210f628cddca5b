#include "Filters/Picture.h"

#include <cmath>
#include <memory>

namespace Filters {
namespace {

template <typename Function>
Rgb perChannel(Rgb color, Function function)
{
    return {function(color.x()), function(color.y()), function(color.z())};
}

Pixel pixelOf(const QColor& color)
{
    return {decoded({color.redF(), color.greenF(), color.blueF()}) * color.alphaF(), color.alphaF()};
}

/// Keeps the pixels, and samples between them bilinearly.
Picture gridOf(QSize size, const std::function<Pixel(int x, int y)>& pixelAt)
{
    if (size.isEmpty())
        return {};
    auto pixels = std::make_shared<std::vector<Pixel>>();
    pixels->reserve(size_t(size.width()) * size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            pixels->push_back(pixelAt(x, y));

    return {size, [pixels, size](Point point) {
                // Written so that a position that is no number lands on the edge too.
                const float x = std::min(std::max(0.0f, point.x() - 0.5f), size.width() - 1.0f);
                const float y = std::min(std::max(0.0f, point.y() - 0.5f), size.height() - 1.0f);
                const int left = int(x);
                const int right = std::min(left + 1, size.width() - 1);
                const auto along = [&](int row) {
                    const Pixel* line = pixels->data() + size_t(std::min(row, size.height() - 1)) * size.width();
                    return mix(line[left], line[right], x - left);
                };
                return mix(along(int(y)), along(int(y) + 1), y - int(y));
            }};
}

Picture render(const QFFilter& filter)
{
    static const Catalog catalog = [] {
        Catalog all = colorFilters();
        all.merge(spatialFilters());
        all.merge(blendingFilters());
        return all;
    }();
    const auto entry = catalog.find(filter.name);
    return entry == catalog.end() ? Picture() : entry->second(Inputs(filter.parameters));
}

} // namespace

Pixel Picture::within(Point point) const
{
    return QRectF({}, size).contains(point.toPointF()) ? at(point) : Pixel();
}

Picture Picture::stored() const
{
    return gridOf(size, [this](int x, int y) { return at({x + 0.5f, y + 0.5f}); });
}

Picture Inputs::picture(const QString& key) const
{
    if (m_values[key].canConvert<QFFilter>())
        return render(get<QFFilter>(key));
    const auto image = get<QImage>(key);
    return gridOf(image.size(), [&](int x, int y) { return pixelOf(image.pixelColor(x, y)); });
}

Pixel Inputs::color(const QString& key) const
{
    return pixelOf(get<QColor>(key, Qt::white));
}

Rgb encoded(Rgb linear)
{
    return perChannel(linear,
                      [](float v) { return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f; });
}

Rgb decoded(Rgb srgb)
{
    return perChannel(srgb, [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); });
}

Rgb rgbOf(Pixel pixel)
{
    return pixel.w() > 0 ? pixel.toVector3D() / pixel.w() : Rgb();
}

float luminanceOf(Rgb color)
{
    return Rgb::dotProduct(color, {0.2126f, 0.7152f, 0.0722f});
}

float smoothStep(float low, float high, float value)
{
    const float share = value <= low ? 0 : value >= high ? 1 : (value - low) / (high - low);
    return share * share * (3 - 2 * share);
}

Point directionOf(float radians)
{
    return {std::cos(radians), -std::sin(radians)};
}

float noiseAt(int x, int y, int channel)
{
    quint32 hash = quint32(x) * 0x9E3779B1u ^ quint32(y) * 0x85EBCA77u ^ quint32(channel + 1) * 0xC2B2AE3Du;
    for (const quint32 factor : {0x2C1B3C6Du, 0x297A2D39u})
        hash = (hash ^ hash >> 15) * factor;
    return float(hash >> 8) / (1 << 24);
}

} // namespace Filters

QImage QFFilter::outputImage() const
{
    using namespace Filters;
    const auto level = [](float value) { return qRound(std::min(std::max(0.0f, value), 1.0f) * 255); };
    const Picture picture = render(*this);
    QImage image(picture.size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const Pixel pixel = picture.at({x + 0.5f, y + 0.5f});
            const Rgb color = encoded(rgbOf(pixel));
            row[x] = qRgba(level(color.x()), level(color.y()), level(color.z()), level(pixel.w()));
        }
    }
    return image;
}
