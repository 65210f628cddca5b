#include "Filters/Picture.h"

#include <complex>

// Filters that look at a pixel's position or at its neighbours.
namespace Filters {
namespace {

using Offsets = std::vector<Point>;

/// Bounds the cost of a wide blur, which is then sampled more sparsely.
constexpr int kMostTaps = 96;

Picture averaged(const Picture& picture, const Offsets& offsets)
{
    return {picture.size, [source = picture.stored(), offsets](Point point) {
                Pixel sum;
                for (const Point offset : offsets)
                    sum += source.at(point + offset);
                return sum / float(offsets.size());
            }};
}

int tapsFor(float pixels)
{
    return int(std::min(std::max(1.0f, std::ceil(pixels)), float(kMostTaps)));
}

Offsets lineOf(Point reach)
{
    Offsets offsets(tapsFor(2 * reach.length()));
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = mix(-reach, reach, (i + 0.5f) / offsets.size());
    return offsets;
}

/// Evenly spread, like a sunflower's seeds.
Offsets discOf(float radius)
{
    constexpr float kGoldenAngle = 2.399963f;
    Offsets offsets(tapsFor(4 * radius * radius));
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = directionOf(i * kGoldenAngle) * radius * std::sqrt((i + 0.5f) / offsets.size());
    return offsets;
}

/// Each pixel comes from where `origin` says.
Picture warped(const Picture& source, const std::function<Point(Point)>& origin)
{
    return {source.size, [=](Point point) { return source.at(origin(point)); }};
}

Point cellCenterOf(Point point, float side)
{
    return Point(std::floor(point.x() / side) + 0.5f, std::floor(point.y() / side) + 0.5f) * side;
}

Picture boxBlur(const Inputs& inputs)
{
    const float radius = inputs.number("inputRadius", 10);
    return averaged(averaged(inputs.picture(), lineOf({radius, 0})), lineOf({0, radius}));
}

Picture motionBlur(const Inputs& inputs)
{
    return averaged(inputs.picture(),
                    lineOf(directionOf(inputs.number("inputAngle")) * inputs.number("inputRadius", 20)));
}

Picture discBlur(const Inputs& inputs)
{
    return averaged(inputs.picture(), discOf(std::max(0.0f, inputs.number("inputRadius", 8))));
}

Picture zoomBlur(const Inputs& inputs)
{
    constexpr int kTaps = 32;
    const Picture source = inputs.picture().stored();
    const Point center = inputs.point("inputCenter", source.center());
    return {source.size, [=, reach = inputs.number("inputAmount", 20) / 100](Point point) {
                Pixel sum;
                for (int i = 0; i < kTaps; ++i)
                    sum += source.at(mix(point, center, reach * i / kTaps));
                return sum / kTaps;
            }};
}

/// Differences from the surroundings below the noise level are smoothed away; larger ones are edges, and sharpened.
Picture noiseReduction(const Inputs& inputs)
{
    const Picture source = inputs.picture();
    return {source.size, [=, soft = averaged(source, discOf(2)), noise = inputs.number("inputNoiseLevel", 0.02f),
                          sharpness = inputs.number("inputSharpness", 0.4f)](Point point) {
                const Pixel pixel = source.at(point);
                const Rgb detail = rgbOf(pixel) - rgbOf(soft.at(point));
                const float gain = mix(-1.0f, sharpness, smoothStep(noise, 2 * noise, detail.length()));
                return pixel + Pixel(detail * gain * pixel.w(), 0);
            }};
}

Picture vignette(const Inputs& inputs)
{
    const Picture source = inputs.picture();
    const float reach = source.center().length() * std::max(inputs.number("inputRadius", 1), 0.01f);
    return {source.size, [=, intensity = inputs.number("inputIntensity")](Point point) {
                const float outward = smoothStep(0.3f, 1.1f, (point - source.center()).length() / reach);
                return source.at(point) * Pixel(Rgb(1, 1, 1) * std::exp2(-3 * intensity * outward), 1);
            }};
}

Picture dotScreen(const Inputs& inputs)
{
    const Picture source = inputs.picture();
    const float softness = (1 - inputs.number("inputSharpness", 0.7f)) / 2;
    return {source.size, [=, frequency = kFullTurn / inputs.number("inputWidth", 6)](Point point) {
                const Pixel pixel = source.at(point);
                const float screen = 0.5f + (std::cos(point.x() * frequency) + std::cos(point.y() * frequency)) / 4;
                const float paper = smoothStep(-softness, softness, luminanceOf(encoded(rgbOf(pixel))) - screen);
                return Pixel(decoded({paper, paper, paper}), 1) * pixel.w();
            }};
}

Picture pixellate(const Inputs& inputs)
{
    return warped(inputs.picture(),
                  [side = inputs.number("inputScale", 8)](Point point) { return cellCenterOf(point, side); });
}

/// Glass blocks: each tile shows more of its surroundings than it covers.
Picture opTile(const Inputs& inputs)
{
    return warped(inputs.picture(), [side = inputs.number("inputWidth", 65), scale = inputs.number("inputScale", 2.8f)](
                                        Point point) { return mix(cellCenterOf(point, side), point, scale); });
}

/// The circle's rim is drawn outwards, twisting as it goes.
Picture lightTunnel(const Inputs& inputs)
{
    const Picture source = inputs.picture();
    const Point center = inputs.point("inputCenter", source.center());
    return warped(source, [=, radius = inputs.number("inputRadius", 100),
                           twist = inputs.number("inputRotation")](Point point) {
        const Point ray = point - center;
        if (ray.length() <= radius)
            return point;
        return center + directionOf(std::atan2(-ray.y(), ray.x()) + twist * std::log(ray.length() / radius)) * radius;
    });
}

/// The frame around the inset repeats inside itself, along spirals.
Picture droste(const Inputs& inputs)
{
    using Complex = std::complex<float>;
    const Picture source = inputs.picture();
    const Point corner = inputs.point("inputInsetPoint0");
    const Point center = (corner + inputs.point("inputInsetPoint1")) / 2;
    const Point inset(std::max(1.0f, std::abs(center.x() - corner.x())),
                      std::max(1.0f, std::abs(center.y() - corner.y())));
    const Point room = source.center() / inset;
    const float period = std::log(std::max(std::min(room.x(), room.y()), 1.5f));
    const Complex spiral(inputs.number("inputPeriodicity", 1), -inputs.number("inputStrands", 1) * period / kFullTurn);
    const Complex shift(-std::log(std::max(inputs.number("inputZoom", 1), 0.01f)), inputs.number("inputRotation"));
    return warped(source, [=](Point point) {
        const Point ray = (point - center) / inset;
        const Complex turned = std::exp(std::log(Complex(ray.x(), ray.y())) * spiral + shift);
        const float depth = std::log(std::max(std::abs(turned.real()), std::abs(turned.imag())));
        return center + Point(turned.real(), turned.imag()) * inset * std::exp(-period * std::floor(depth / period));
    });
}

Picture randomGenerator(const Inputs&)
{
    return {{}, [](Point point) {
                const auto noise = [&](int channel) { return noiseAt(int(point.x()), int(point.y()), channel); };
                return Pixel(noise(0), noise(1), noise(2), noise(3));
            }};
}

Picture crop(const Inputs& inputs)
{
    const QRect rectangle = inputs.get<QRectF>("inputRectangle").toRect();
    return {rectangle.size(),
            warped(inputs.picture(), [=](Point point) { return point + Point(rectangle.topLeft()); }).at};
}

Picture affineTransform(const Inputs& inputs)
{
    const Picture source = inputs.picture();
    const auto transform = inputs.get<QTransform>("inputTransform");
    const QPointF farCorner = transform.mapRect(QRectF({}, source.size)).bottomRight();
    const auto origin = [back = transform.inverted()](Point point) { return Point(back.map(point.toPointF())); };
    return {QSizeF(farCorner.x(), farCorner.y()).toSize(), [=](Point point) { return source.within(origin(point)); }};
}

} // namespace

Catalog spatialFilters()
{
    return {
        {"CIAffineTransform", affineTransform},
        {"CIBoxBlur", boxBlur},
        {"CICrop", crop},
        {"CIDiscBlur", discBlur},
        {"CIDotScreen", dotScreen},
        {"CIDroste", droste},
        {"CILightTunnel", lightTunnel},
        {"CIMotionBlur", motionBlur},
        {"CINoiseReduction", noiseReduction},
        {"CIOpTile", opTile},
        {"CIPixellate", pixellate},
        {"CIRandomGenerator", randomGenerator},
        {"CIVignette", vignette},
        {"CIZoomBlur", zoomBlur},
    };
}

} // namespace Filters
