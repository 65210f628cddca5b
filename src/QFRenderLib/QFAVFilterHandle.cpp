/*
 * Describes photo effects as QFFilter values, a name plus a parameter map, and leaves the pixel
 * work to outputImage. The builders store their picture under inputImage, and outputOf wraps one
 * filter as the input of another, so the highlight and old film effects can be chains. Numbered
 * effects and transitions are picked by position or case, and a number outside the range gives
 * nullopt. A colour table, by contrast, is decoded, checked and unpacked while its filter is being
 * built. inputImage is the one function here that renders at once.
 */
#include "QFRenderLib/QFAVFilterHandle.h"

#include "Platform/Core/ImageCodec.h"
#include "QFRenderLib/QFImageConvert.h"

#include <QColorSpace>
#include <QDir>
#include <QVector4D>

#include <numbers>

namespace QFAVFilterHandle {
namespace {

using std::numbers::pi;

// Entries along each axis of the colour cube, so a table holds 64 × 64 × 64 = 262144 colours.
constexpr int kCubeSide = 64;

QVariant outputOf(const QFFilter& filter)
{
    return QVariant::fromValue(filter);
}

// The input is stored last, so it replaces an inputImage already among the parameters. The map is
// taken by value, which leaves the caller's own map as it was.
QFFilter applied(const QString& name, const QVariant& input, QVariantMap parameters = {})
{
    parameters["inputImage"] = input;
    return {name, parameters};
}

QPointF centerOf(const QImage& image)
{
    // Floating point keeps the true middle: a 4 × 4 image gives (2, 2), where the integer
    // QRect::center would give (1, 1).
    return QRectF(image.rect()).center();
}

// Accepts every grid with exactly 64 whole tiles: 512 × 512 has 8 × 8 and 64 × 4096 has 1 × 64. An
// empty picture has no tiles and fails, so cubeOf never divides by a zero tile count.
bool isLookUpTable(QSize size)
{
    return size.width() % kCubeSide == 0 && size.height() % kCubeSide == 0 &&
           (size.width() / kCubeSide) * (size.height() / kCubeSide) == kCubeSide;
}

/// Four floats for each entry; red varies fastest and blue slowest.
QByteArray cubeOf(const QByteArray& bitmap, int width)
{
    QByteArray cube(bitmap.size() * qsizetype(sizeof(float)), Qt::Uninitialized);
    auto* entry = reinterpret_cast<float*>(cube.data());
    const int tilesPerRow = width / kCubeSide;
    for (int blue = 0; blue < kCubeSide; ++blue) {
        for (int green = 0; green < kCubeSide; ++green) {
            // Tiles are laid out row by row. In a table 512 wide, blue 10 and green 3 lie in tile
            // row 1, tile column 2: y = 64 + 3 = 67 and the run starts at x = 128. The offset
            // needs rows without padding, which four-byte pixels have.
            const int y = blue / tilesPerRow * kCubeSide + green;
            const char* bytes = bitmap.data() + (y * width + blue % tilesPerRow * kCubeSide) * 4;
            // One run of 64 pixels covers all reds for this green and blue. The uchar parameter
            // matters because char may be signed, and a byte of 255 would then become -1 instead
            // of 1.0.
            entry = std::transform(bytes, bytes + kCubeSide * 4, entry, [](uchar byte) { return byte / 255.0f; });
        }
    }
    return cube;
}

QFFilter noiseOver(const QImage& image)
{
    // The generator has no bounds of its own; the crop gives it a size that can be rendered.
    return applied("CICrop", outputOf({"CIRandomGenerator"}), {{"inputRectangle", QRectF(image.rect())}});
}

// Sets only what differs between the types. The result lacks its pictures and its time until
// transitionWithType adds them.
std::optional<QFFilter> transitionOfType(int type, const QImage& input, const QImage& target)
{
    const QRectF extent = input.rect();
    switch (type) {
    case 1:
        return QFFilter{"CIDissolveTransition"};
    case 2:
        return QFFilter{"CICopyMachineTransition",
                        {{"inputExtent", extent},
                         {"inputColor", QColor::fromRgbF(0.6f, 1, 0.8f)},
                         {"inputAngle", 0.0},
                         {"inputWidth", 20.0},
                         {"inputOpacity", 1.0}}};
    case 3:
        return QFFilter{"CIPageCurlTransition", {{"inputShadingImage", target}, {"inputAngle", -pi / 4}}};
    case 4:
        return QFFilter{"CIFlashTransition",
                        {{"inputCenter", centerOf(input)},
                         {"inputExtent", extent},
                         {"inputColor", QColor::fromRgbF(1, 0.8f, 0.6f)},
                         {"inputMaxStriationRadius", 2.58},
                         {"inputStriationStrength", 0.5},
                         {"inputStriationContrast", 1.38},
                         {"inputFadeThreshold", 0.85}}};
    case 5:
        return QFFilter{"CIModTransition",
                        {{"inputCenter", centerOf(input)},
                         {"inputAngle", pi / 10},
                         {"inputRadius", 30.0},
                         {"inputCompression", 10.0}}};
    case 6:
        return QFFilter{"CISwipeTransition",
                        {{"inputExtent", extent},
                         {"inputColor", QColor(0, 0, 0, 0)},
                         {"inputAngle", 0.3 * pi},
                         {"inputWidth", 80.0},
                         {"inputOpacity", 0.0}}};
    default:
        return std::nullopt;
    }
}

} // namespace

QFFilter filterImageWithGamma(const QImage& image, float power)
{
    return applied("CIGammaAdjust", image, {{"inputPower", power}});
}

QFFilter filterImageWithVibrance(const QImage& image, float amount)
{
    return applied("CIVibrance", image, {{"inputAmount", amount}});
}

QFFilter filterImageWithMonochrome(const QImage& image, float intensity)
{
    return applied("CISepiaTone", image, {{"inputIntensity", intensity}});
}

QFFilter filterImageWithHue(const QImage& image, float radians)
{
    // The sign is turned, so positive radians rotate the hue against the filter's own direction.
    return applied("CIHueAdjust", image, {{"inputAngle", -radians}});
}

QFFilter filterImageWithTint(const QImage& image, float warmth)
{
    // Warmth 0 makes both neutrals equal and changes nothing; 1 moves the target to 3500 and -1 to
    // 9500.
    return applied("CITemperatureAndTint", image,
                   {{"inputNeutral", QPointF(6500, 0)}, {"inputTargetNeutral", QPointF(6500 - 3000 * warmth, 0)}});
}

QFFilter filterImageWithVignette(const QImage& image, float intensity)
{
    return applied("CIVignette", image, {{"inputRadius", 1.0}, {"inputIntensity", intensity}});
}

QFFilter filterImageWithDiscBlur(const QImage& image, float radius)
{
    return applied("CIDiscBlur", image, {{"inputRadius", radius}});
}

QFFilter filterImageWithExposure(const QImage& image, float stops)
{
    return applied("CIExposureAdjust", image, {{"inputEV", stops}});
}

QFFilter filterImageWithHighlight(const QImage& image, float highlight, float shadow)
{
    // Brightening is tripled, darkening is not: 0.5 becomes a lift of 1.5 and an amount of 2.5,
    // while -0.4 gives an amount of 0.6.
    const float lift = highlight > 0 ? 3 * highlight : highlight;
    const QFFilter tones =
        applied("CIHighlightShadowAdjust", image, {{"inputHighlightAmount", lift + 1}, {"inputShadowAmount", shadow}});
    if (highlight <= 0)
        return tones;
    // Only brightening gets this second stage, which takes the first as its input. For a highlight
    // of 0.5 it adds 0.45 brightness and cuts saturation to 0.55.
    return applied("CIColorControls", outputOf(tones),
                   {{"inputBrightness", 0.3f * lift}, {"inputSaturation", 1 - 0.3f * lift}});
}

QFFilter filterImageWithSharpness(const QImage& image, float sharpness, float noiseLevel)
{
    return applied("CINoiseReduction", image, {{"inputSharpness", sharpness}, {"inputNoiseLevel", noiseLevel}});
}

std::optional<QFFilter> filterImageWithImageName(const QImage& image, const QString& name)
{
    // The suffix test is case-sensitive, so "a" and "a.png" name the same file but "a.PNG" becomes
    // "a.PNG.png". QDir::filePath returns an absolute path unchanged.
    const QImage table =
        ImageCodec::decodeFile(QDir(":/images").filePath(name.endsWith(".png") ? name : name + ".png"));
    // This check must come before the conversion to a cube, whose indexing assumes 64 complete
    // tiles.
    if (!isLookUpTable(table.size())) {
        qWarning("Invalid colorLUT");
        return std::nullopt;
    }
    const QByteArray bitmap = createRGBABitmapFromImage(table);
    if (bitmap.isEmpty())
        return std::nullopt;
    return applied("CIColorCubeWithColorSpace", image,
                   {{"inputCubeData", cubeOf(bitmap, table.width())},
                    {"inputCubeDimension", kCubeSide},
                    {"inputColorSpace", QVariant::fromValue(QColorSpace(QColorSpace::SRgb))}});
}

std::optional<QFFilter> filterImageWithType(const QImage& image, int type)
{
    const QPointF center = centerOf(image);
    // The position in this list is the public number, starting at 1, so inserting or reordering
    // entries changes what existing numbers mean. The whole list is built on each call, which is
    // cheap because the entries are mere descriptions.
    const QFFilter effects[] = {
        {"CIPhotoEffectProcess"},
        {"CIPhotoEffectFade"},
        {"CIPhotoEffectMono"},
        {"CIBoxBlur"},
        {"CIMotionBlur"},
        {"CIZoomBlur"},
        {"CILinearToSRGBToneCurve"},
        {"CISRGBToneCurveToLinear"},
        {"CIColorInvert"},
        {"CIDotScreen"},
        {"CIPixellate"},
        {"CISpotColor"},
        {"CIOpTile"},
        {"CIPhotoEffectChrome"},
        {"CIPhotoEffectInstant"},
        {"CIPhotoEffectNoir"},
        {"CIPhotoEffectTransfer"},
        {"CIPhotoEffectTonal"},
        oldFilmEffectWithCiimage(image),
        {"CIDiscBlur"},
        {"CIWhitePointAdjust", {{"inputColor", QColor(Qt::red)}}},
        {"CIWhitePointAdjust", {{"inputColor", QColor(Qt::blue)}}},
        {"CIWhitePointAdjust", {{"inputColor", QColor(Qt::green)}}},
        {"CILightTunnel", {{"inputCenter", center}}},
        {"CILightTunnel", {{"inputCenter", center}, {"inputRotation", 40.0}, {"inputRadius", 15.0}}},
        {"CIDroste",
         {{"inputInsetPoint0", center - QPointF(100, 100)},
          {"inputInsetPoint1", center + QPointF(100, 100)},
          {"inputStrands", 2.0},
          {"inputPeriodicity", 3.0},
          {"inputZoom", 2.0},
          {"inputRotation", 0.0}}},
    };
    if (type < 1 || type > std::ssize(effects))
        return std::nullopt;
    // Most entries have no input yet and receive the image. The old film effect, number 19,
    // already carries a chain as its input, and replacing that with the plain image would drop
    // every stage but the last.
    const QFFilter& effect = effects[type - 1];
    return applied(effect.name, effect.parameters.value("inputImage", image), effect.parameters);
}

QFFilter oldFilmEffectWithCiimage(const QImage& image)
{
    const QVector4D none;
    const QVector4D green(0, 1, 0, 0);
    const QFFilter specks =
        applied("CIColorMatrix", outputOf(noiseOver(image)),
                {{"inputRVector", green}, {"inputGVector", green}, {"inputBVector", green}, {"inputAVector", none}});
    const QFFilter speckled = applied("CISourceOverCompositing", outputOf(filterImageWithMonochrome(image, 0.8f)),
                                      {{"inputBackgroundImage", outputOf(specks)}});

    // Stretching the noise 25 times in height but 1.5 times in width turns its dots into tall
    // streaks.
    const QFFilter streaks =
        applied("CIAffineTransform", outputOf(noiseOver(image)), {{"inputTransform", QTransform::fromScale(1.5, 25)}});
    // Red becomes four times the noise's red, while the bias sets green, blue and alpha to 1. A
    // red of 0.1 gives 0.4, and from 0.25 upwards the pixel is white.
    const QFFilter cyanStreaks = applied("CIColorMatrix", outputOf(streaks),
                                         {{"inputRVector", QVector4D(4, 0, 0, 0)},
                                          {"inputGVector", none},
                                          {"inputBVector", none},
                                          {"inputAVector", none},
                                          {"inputBiasVector", QVector4D(0, 1, 1, 1)}});
    // The smallest component is the red one wherever it is below 1, so the cyan pixels turn into
    // dark grey streaks on white. Multiplying by white then leaves the picture alone, and the
    // streaks darken it.
    const QFFilter scratches = applied("CIMinimumComponent", outputOf(cyanStreaks));
    return applied("CIMultiplyCompositing", outputOf(speckled), {{"inputBackgroundImage", outputOf(scratches)}});
}

std::optional<QFFilter> transitionWithType(int type, const QImage& inputImage, const QImage& targetImage,
                                           double inputTime)
{
    std::optional<QFFilter> transition = transitionOfType(type, inputImage, targetImage);
    // The insertion merges into the map, so the settings chosen for the type are kept.
    if (transition)
        transition->parameters.insert(
            {{"inputImage", inputImage}, {"inputTargetImage", targetImage}, {"inputTime", inputTime}});
    return transition;
}

QImage inputImage(const QImage& image, const QImage& backgroundImage)
{
    // Calling outputImage runs the filter here, so the caller gets finished pixels instead of a
    // description.
    return applied("CISourceAtopCompositing", image, {{"inputBackgroundImage", backgroundImage}}).outputImage();
}

QByteArray createRGBABitmapFromImage(const QImage& image)
{
    const QImage bitmap = QFImageConvert::convertUIImageToBitmapRGBA8(image);
    // The array copies the bytes, as the bitmap is gone once this returns. A null image gives an
    // empty array, which filterImageWithImageName tests for.
    return {reinterpret_cast<const char*>(bitmap.constBits()), bitmap.sizeInBytes()};
}

} // namespace QFAVFilterHandle
