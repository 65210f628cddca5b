#include "Filters/Picture.h"

#include <QQuaternion>
#include <QtMath>

// Filters in which a pixel's new colour depends on its old colour alone.
namespace Filters {
namespace {

constexpr Rgb kWhite(1, 1, 1);

using Recolor = std::function<Rgb(Rgb)>;

Picture recolored(const Inputs& inputs, const Recolor& recolor)
{
    const Picture source = inputs.picture();
    return {source.size, [=](Point point) {
                const Pixel pixel = source.at(point);
                return Pixel(recolor(rgbOf(pixel)) * pixel.w(), pixel.w());
            }};
}

/// The same on sRGB values, whose steps look even.
Picture recoloredAsSeen(const Inputs& inputs, const Recolor& recolor)
{
    return recolored(inputs, [=](Rgb color) { return decoded(recolor(encoded(color))); });
}

Rgb saturated(Rgb color, float saturation)
{
    return mix(kWhite * luminanceOf(color), color, saturation);
}

float lowestOf(Rgb color)
{
    return std::min({color.x(), color.y(), color.z()});
}

/// A film's character: its saturation, its S-curve, and the colours into which it turns black and white.
Catalog::mapped_type film(float saturation, float contrast, Rgb black = {}, Rgb white = kWhite)
{
    return [=](const Inputs& inputs) {
        return recoloredAsSeen(inputs, [=](Rgb color) {
            color = saturated(color, saturation);
            const Rgb steep(smoothStep(0, 1, color.x()), smoothStep(0, 1, color.y()), smoothStep(0, 1, color.z()));
            return black + (white - black) * mix(color, steep, contrast);
        });
    };
}

Picture gammaAdjust(const Inputs& inputs)
{
    const auto raise = [power = inputs.number("inputPower", 1)](float v) { return std::pow(std::max(v, 0.0f), power); };
    return recolored(inputs, [=](Rgb color) { return Rgb(raise(color.x()), raise(color.y()), raise(color.z())); });
}

/// Saturates dull colours more than vivid ones.
Picture vibrance(const Inputs& inputs)
{
    return recoloredAsSeen(inputs, [amount = std::clamp(inputs.number("inputAmount"), -1.0f, 1.0f)](Rgb color) {
        const float vividness = -lowestOf(-color) - lowestOf(color);
        return saturated(color, 1 + amount * (1 - vividness));
    });
}

Picture sepiaTone(const Inputs& inputs)
{
    return recolored(inputs, [intensity = inputs.number("inputIntensity", 1)](Rgb color) {
        return mix(color, luminanceOf(color) * Rgb(1.25f, 0.92f, 0.5f), intensity);
    });
}

Picture hueAdjust(const Inputs& inputs)
{
    const auto turn = QQuaternion::fromAxisAndAngle(kWhite, qRadiansToDegrees(inputs.number("inputAngle")));
    return recoloredAsSeen(inputs, [=](Rgb color) { return turn * color; });
}

/// The colour of a glowing body, by Wien's law at a red, a green and a blue wavelength.
Rgb glowAt(float kelvin)
{
    const auto radiance = [=](float micrometres) {
        return std::exp(-14388 / (micrometres * std::max(kelvin, 1500.0f)));
    };
    return {radiance(0.61f), radiance(0.55f), radiance(0.465f)};
}

Picture temperatureAndTint(const Inputs& inputs)
{
    const Point from = inputs.point("inputNeutral", {6500, 0});
    const Point to = inputs.point("inputTargetNeutral", {6500, 0});
    const Rgb gain = glowAt(to.x()) / glowAt(from.x()) * Rgb(1, std::exp2((from.y() - to.y()) / 200), 1);
    return recolored(inputs, [gain = gain / luminanceOf(gain)](Rgb color) { return color * gain; });
}

Picture exposureAdjust(const Inputs& inputs)
{
    return recolored(inputs, [gain = std::exp2(inputs.number("inputEV"))](Rgb color) { return color * gain; });
}

Picture highlightShadowAdjust(const Inputs& inputs)
{
    const float dimming = 1 - std::clamp(inputs.number("inputHighlightAmount", 1), 0.0f, 1.0f);
    const float lifting = std::clamp(inputs.number("inputShadowAmount"), -1.0f, 1.0f);
    return recolored(inputs, [=](Rgb color) {
        const float lightness = luminanceOf(encoded(color));
        return color *
               std::exp2(2 * lifting * (1 - smoothStep(0, 0.6f, lightness)) - dimming * smoothStep(0.4f, 1, lightness));
    });
}

Picture colorControls(const Inputs& inputs)
{
    return recolored(inputs,
                     [saturation = inputs.number("inputSaturation", 1), brightness = inputs.number("inputBrightness")](
                         Rgb color) { return saturated(color, saturation) + kWhite * brightness; });
}

Picture whitePointAdjust(const Inputs& inputs)
{
    return recolored(inputs, [white = rgbOf(inputs.color("inputColor"))](Rgb color) { return color * white; });
}

/// Prints in three inks on white paper, each where the picture is close to the colour that it replaces.
Picture spotColor(const Inputs& inputs)
{
    struct Spot {
        Rgb replaces;
        Rgb ink;
        float closeness;
    };
    static constexpr Spot kSpots[] = {{{0.92f, 0.7f, 0.55f}, {0.93f, 0.75f, 0.6f}, 0.3f},
                                      {{0.7f, 0.35f, 0.25f}, {0.85f, 0.4f, 0.35f}, 0.3f},
                                      {{0.08f, 0.06f, 0.07f}, {0.3f, 0.16f, 0.12f}, 0.45f}};
    return recoloredAsSeen(inputs, [](Rgb color) {
        Rgb print = kWhite;
        for (const Spot& spot : kSpots)
            print = mix(spot.ink, print, smoothStep(0.95f, 1.05f, (color - spot.replaces).length() / spot.closeness));
        return print;
    });
}

Picture colorCube(const Inputs& inputs)
{
    const auto cube = inputs.get<QByteArray>("inputCubeData");
    const qsizetype side = inputs.get<int>("inputCubeDimension");
    if (side < 2 || side > 256 || cube.size() != side * side * side * qsizetype(4 * sizeof(float)))
        return {};
    return recoloredAsSeen(inputs, [=](Rgb color) {
        Rgb blend;
        for (int corner = 0; corner < 8; ++corner) {
            qsizetype index = 0;
            float weight = 1;
            for (const int channel : {2, 1, 0}) {
                const float level = std::min(std::max(0.0f, color[channel]), 1.0f) * float(side - 1);
                const qsizetype step = std::min(qsizetype(level), side - 2) + (corner >> channel & 1);
                index = index * side + step;
                weight *= 1 - std::abs(level - float(step));
            }
            const float* entry = reinterpret_cast<const float*>(cube.data()) + index * 4;
            blend += Rgb(entry[0], entry[1], entry[2]) * weight;
        }
        return blend;
    });
}

Picture colorMatrix(const Inputs& inputs)
{
    const Picture source = inputs.picture();
    const std::array rows{inputs.get("inputRVector", Pixel(1, 0, 0, 0)), inputs.get("inputGVector", Pixel(0, 1, 0, 0)),
                          inputs.get("inputBVector", Pixel(0, 0, 1, 0)), inputs.get("inputAVector", Pixel(0, 0, 0, 1))};
    return {source.size, [=, bias = inputs.get<Pixel>("inputBiasVector")](Point point) {
                const Pixel pixel = source.at(point);
                Pixel result = bias;
                for (int channel = 0; channel < 4; ++channel)
                    result[channel] += Pixel::dotProduct(rows[channel], {rgbOf(pixel), pixel.w()});
                return Pixel(result.toVector3D() * result.w(), result.w());
            }};
}

Catalog::mapped_type fixed(const Recolor& recolor)
{
    return [=](const Inputs& inputs) { return recolored(inputs, recolor); };
}

} // namespace

Catalog colorFilters()
{
    return {
        {"CIColorControls", colorControls},
        {"CIColorCubeWithColorSpace", colorCube},
        {"CIColorInvert", fixed([](Rgb color) { return decoded(kWhite - encoded(color)); })},
        {"CIColorMatrix", colorMatrix},
        {"CIExposureAdjust", exposureAdjust},
        {"CIGammaAdjust", gammaAdjust},
        {"CIHighlightShadowAdjust", highlightShadowAdjust},
        {"CIHueAdjust", hueAdjust},
        {"CILinearToSRGBToneCurve", fixed(encoded)},
        {"CIMinimumComponent", fixed([](Rgb color) { return kWhite * std::min(lowestOf(color), 1.0f); })},
        {"CIPhotoEffectChrome", film(1.35f, 0.4f)},
        {"CIPhotoEffectFade", film(0.6f, 0, {0.13f, 0.13f, 0.14f}, {0.95f, 0.95f, 0.93f})},
        {"CIPhotoEffectInstant", film(0.8f, 0.2f, {0.16f, 0.12f, 0.18f}, {0.98f, 0.94f, 0.78f})},
        {"CIPhotoEffectMono", film(0, -0.25f, kWhite * 0.05f, kWhite * 0.95f)},
        {"CIPhotoEffectNoir", film(0, 1.2f, kWhite * -0.06f)},
        {"CIPhotoEffectProcess", film(0.9f, 0.45f, {0, 0.1f, 0.18f}, {0.88f, 0.98f, 1})},
        {"CIPhotoEffectTonal", film(0, 0.15f)},
        {"CIPhotoEffectTransfer", film(1.1f, 0.35f, {0.1f, 0.04f, 0.02f}, {1.04f, 0.94f, 0.8f})},
        {"CISRGBToneCurveToLinear", fixed(decoded)},
        {"CISepiaTone", sepiaTone},
        {"CISpotColor", spotColor},
        {"CITemperatureAndTint", temperatureAndTint},
        {"CIVibrance", vibrance},
        {"CIWhitePointAdjust", whitePointAdjust},
    };
}

} // namespace Filters
