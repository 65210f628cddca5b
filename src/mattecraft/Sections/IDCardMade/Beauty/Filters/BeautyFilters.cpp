/*
 * Smooths the skin of a portrait and adjusts its colours, leaving the alpha as it is.
 * `SkinSmoothingFilter` asks `analyse` for a blurred copy and an edge map, lets `SkinBlendFilter`
 * mix them with the source, and passes the result to `colorAdjusted`. The pixel loops run through
 * `fillPixels` on several threads, so the function given to it may write nothing that is shared.
 * The row helpers assume 32-bit pixels, which is why pictures are converted to `Format_ARGB32`
 * first.
 */
#include "mattecraft/Sections/IDCardMade/Beauty/Filters/BeautyFilters.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <mutex>

namespace {

constexpr int kFull = 255;
constexpr int kRowsPerStripe = 64;

/// The greatest channel value that does not exceed a share of the range.
constexpr int level(double share)
{
    // The cast truncates: `level(0.3725)` is 94.98 and becomes 94.
    return int(share * kFull);
}

/// Pixels by row and column, for loops that several threads run.
template <typename Pixel>
struct Rows {
    Pixel* first;
    // Counted in pixels, not bytes, because it is added to a typed pointer.
    qsizetype stride;

    Pixel* operator[](int y) const { return first + y * stride; }
};

Rows<const QRgb> readRows(const QImage& image)
{
    return {reinterpret_cast<const QRgb*>(image.constBits()), image.bytesPerLine() / qsizetype(sizeof(QRgb))};
}

Rows<QRgb> writeRows(QImage& image)
{
    // `bits()` detaches an image that shares its pixels. It is called once, before the threads
    // start, so they all write to the same buffer.
    return {reinterpret_cast<QRgb*>(image.bits()), image.bytesPerLine() / qsizetype(sizeof(QRgb))};
}

/// Sets every pixel to `pixelAt(x, y)`, on all cores.
template <typename PixelAt>
void fillPixels(Rows<QRgb> rows, QSize size, PixelAt pixelAt)
{
    const auto stripe = [=](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y) {
            for (int x = 0, width = size.width(); x < width; ++x)
                rows[y][x] = pixelAt(x, y);
        }
    };
    // The added 1 keeps the count above zero for pictures lower than one stripe; 200 rows give 200
    // / 64 + 1 = 4 stripes.
    const int stripeCount = size.height() / kRowsPerStripe + 1;
    cv::parallel_for_({0, size.height()}, stripe, stripeCount);
}

template <typename PixelAt>
QImage generateLike(const QImage& model, PixelAt pixelAt)
{
    // The new image starts with undefined pixels, which is fine only because `fillPixels` writes
    // every one of them.
    QImage image(model.size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(model.devicePixelRatio());
    fillPixels(writeRows(image), image.size(), pixelAt);
    return image;
}

template <typename Change>
QImage changePixels(QImage image, Change change)
{
    image.convertTo(QImage::Format_ARGB32);
    const Rows<QRgb> rows = writeRows(image);
    // Reading and writing the same buffer works because each new pixel depends on nothing but its
    // own old value. A change that looked at neighbours would need `generateLike`.
    fillPixels(rows, image.size(), [=](int x, int y) { return change(rows[y][x]); });
    return image;
}

/// A function from 0…1 to 0…1, tabled for the colour channels.
class ToneCurve {
public:
    template <typename Function>
    explicit ToneCurve(Function function)
    {
        // The cast rounds and clamps, so a function that leaves the range, as a strong exposure
        // does, ends at 0 or 255 instead of wrapping round.
        for (int value = 0; value <= kFull; ++value)
            m_table[value] = cv::saturate_cast<uchar>(function(double(value) / kFull) * kFull);
    }

    QRgb operator()(QRgb pixel) const
    {
        return qRgba(m_table[qRed(pixel)], m_table[qGreen(pixel)], m_table[qBlue(pixel)], qAlpha(pixel));
    }

private:
    std::array<uchar, kFull + 1> m_table;
};

double linearFromSrgb(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double srgbFromLinear(double light)
{
    return light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
}

float grey(QRgb pixel)
{
    // The weights add up to 1, so a grey pixel yields its own value and `colorAdjusted` doesn't
    // shift it when only the saturation changes.
    return 0.2126F * float(qRed(pixel)) + 0.7152F * float(qGreen(pixel)) + 0.0722F * float(qBlue(pixel));
}

bool isSkin(QRgb pixel)
{
    // In whole channel values the limits are red above 94, green above 39, blue above 19, and more
    // than 14 between red and green. A pixel of 200, 150, 120 passes; one of 200, 190, 120 fails
    // on the last test.
    const int red = qRed(pixel);
    const int green = qGreen(pixel);
    const int blue = qBlue(pixel);
    // That red and green lie apart also means that the colour is no grey.
    return red > level(0.3725) && green > level(0.1568) && blue > level(0.0784) && red > blue &&
           std::abs(red - green) > level(0.0588);
}

/// One direction of a bilateral blur. A neighbour counts less the further its colour is, alpha included, and not at
/// all from a quarter of the range on: so neither features nor the cut-out's border bleed.
QImage bilateralPass(const QImage& picture, QPoint step)
{
    constexpr int kReach = 4;
    constexpr double kSigma = 2.4;
    // The likeness falls to 0 at a colour distance of 255 / 4 = 63.75. A neighbour that differs by
    // 30 in one channel keeps 1 - 30 * 4 / 255, about 0.53, of its distance weight.
    constexpr float kDistanceNormalizationFactor = 4.0F / kFull;
    std::array<float, kReach + 1> gaussian;
    for (int tap = 0; tap <= kReach; ++tap)
        gaussian[tap] = float(std::exp(-tap * tap / (2 * kSigma * kSigma)));

    const auto channels = [](QRgb pixel) { return cv::Vec4f(qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)); };
    const Rows<const QRgb> rows = readRows(picture);
    const QRect bounds = picture.rect();
    return generateLike(picture, [=](int x, int y) {
        const QRgb own = rows[y][x];
        // A fully transparent pixel has no visible colour to smooth, so it skips the loop.
        if (qAlpha(own) == 0)
            return own;
        const cv::Vec4f center = channels(own);
        cv::Vec4f shift;
        float total = 0;
        for (int tap = -kReach; tap <= kReach; ++tap) {
            // Taps beyond the border read the border pixel again.
            const int column = std::clamp(x + tap * step.x(), 0, bounds.right());
            const int row = std::clamp(y + tap * step.y(), 0, bounds.bottom());
            const cv::Vec4f difference = channels(rows[row][column]) - center;
            const float likeness = 1 - std::sqrt(difference.dot(difference)) * kDistanceNormalizationFactor;
            const float weight = gaussian[std::abs(tap)] * std::max(likeness, 0.0F);
            shift += difference * weight;
            total += weight;
        }
        // `total` is never 0: the middle tap compares the pixel with itself and adds a weight of
        // 1. The sum holds differences from the centre, so a pixel without similar neighbours
        // keeps its colour.
        const cv::Vec4f mean = center + shift / total;
        return qRgba(cvRound(mean[0]), cvRound(mean[1]), cvRound(mean[2]), qAlpha(own));
    });
}

QImage bilateralBlurred(const QImage& picture)
{
    // The taps spread with the picture, so that a small photo and a large one look alike.
    constexpr int kPixelsPerSpread = 500;
    // The division rounds to the nearest spread. A longer side of 1200 gives (1200 + 250) / 500 =
    // 2, so the taps reach 8 pixels; one of 400 gives 1.
    const int spread =
        std::max(1, (std::max(picture.width(), picture.height()) + kPixelsPerSpread / 2) / kPixelsPerSpread);
    // Two passes of 9 taps stand in for a square of 81. The second reads the result of the first.
    return bilateralPass(bilateralPass(picture, {spread, 0}), {0, spread});
}

/// The Sobel magnitude of the grey values.
QImage edgesOf(const QImage& picture)
{
    // The matrix borrows the image's memory without a copy. The cast is needed for the constructor
    // only; the pixels are just read.
    const cv::Mat colors(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                         picture.bytesPerLine());
    cv::Mat greys;
    cv::cvtColor(colors, greys, cv::COLOR_BGRA2GRAY);
    cv::Mat across;
    cv::Mat down;
    // Gradients can be negative, hence the float type. Repeating the border pixels keeps the
    // picture's frame from counting as an edge.
    cv::Sobel(greys, across, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
    cv::Sobel(greys, down, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
    cv::magnitude(across, down, across);

    QImage edges(picture.size(), QImage::Format_Grayscale8);
    // The target already has the right size and type, so OpenCV writes straight into the image's
    // memory instead of allocating its own. Magnitudes above 255 are clamped.
    across.convertTo(cv::Mat(edges.height(), edges.width(), CV_8UC1, edges.bits(), edges.bytesPerLine()), CV_8U);
    return edges;
}

struct Analysis {
    /// As it was handed in.
    QImage picture;
    QImage source;
    QImage blurred;
    QImage edges;
};

Analysis analyse(const QImage& picture)
{
    static std::mutex mutex;
    static Analysis last;
    // The lock is held during the computation too, so a second thread with the same picture waits
    // and then reuses the result. Different pictures take turns and replace each other, as only
    // one entry is kept.
    const std::scoped_lock lock(mutex);
    // Comparing images looks at the pixels but not at the device pixel ratio, which the results
    // inherit, so that is compared separately.
    if (last.picture != picture || last.picture.devicePixelRatio() != picture.devicePixelRatio()) {
        const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
        last = {picture, source, bilateralBlurred(source), edgesOf(source)};
    }
    return last;
}

} // namespace

QImage SkinBlendFilter::operator()(const QImage& blurred, const QImage& edges, const QImage& source) const
{
    constexpr int kEdgeLevel = level(0.2);
    constexpr int kWeightBits = 12;
    // The curve keeps 0 and 1 in place and raises what lies between: 128 becomes 134.
    const ToneCurve lift([](double value) { return std::log(1 + 0.2 * value) / std::log(1.2); });
    const int weight = cvRound(std::clamp(intensity, 0.0, 1.0) * (1 << kWeightBits));
    const auto mix = [weight](int from, int to) {
        // Fixed-point mixing, where 4096 stands for 1 and the added half rounds. At an intensity
        // of 0.5, from 100 to 110 gives 100 + ((10 * 2048 + 2048) >> 12) = 105. At full intensity
        // the result is exactly `to`.
        return from + (((to - from) * weight + (1 << (kWeightBits - 1))) >> kWeightBits);
    };

    const Rows<const QRgb> sourceRows = readRows(source);
    const Rows<const QRgb> blurredRows = readRows(blurred);
    const Rows<const uchar> edgeRows{edges.constBits(), edges.bytesPerLine()};
    return generateLike(source, [=](int x, int y) {
        const QRgb own = sourceRows[y][x];
        if (edgeRows[y][x] >= kEdgeLevel || !isSkin(own))
            return lift(own);
        const QRgb soft = blurredRows[y][x];
        return lift(qRgba(mix(qRed(own), qRed(soft)), mix(qGreen(own), qGreen(soft)), mix(qBlue(own), qBlue(soft)),
                          qAlpha(own)));
    });
}

QImage SkinSmoothingFilter::operator()(const QImage& picture) const
{
    if (picture.isNull())
        return {};
    const Analysis analysis = analyse(picture);
    return colorAdjusted(SkinBlendFilter{intensity}(analysis.blurred, analysis.edges, analysis.source), brightness,
                         saturation);
}

QImage colorAdjusted(QImage picture, double brightness, double saturation)
{
    // Neutral settings skip the pixel loop, but the promised format must still be produced.
    if (brightness == 1 && saturation == 1)
        return std::move(picture).convertToFormat(QImage::Format_ARGB32);
    return changePixels(std::move(picture), [gain = float(brightness), spread = float(saturation)](QRgb pixel) {
        const auto adjusted = [&, middle = grey(pixel)](int value) {
            // The distance from grey is scaled before the brightness. With a grey of 100, a
            // channel of 150 and a saturation of 2, the result is 200 at a brightness of 1.
            return cv::saturate_cast<uchar>((middle + (float(value) - middle) * spread) * gain);
        };
        return qRgba(adjusted(qRed(pixel)), adjusted(qGreen(pixel)), adjusted(qBlue(pixel)), qAlpha(pixel));
    });
}

QImage exposureAdjusted(QImage picture, double ev)
{
    // The gain applies to linear light, so the stored values don't simply double: with an `ev` of
    // 1, 128 becomes 176.
    const ToneCurve curve(
        [gain = std::exp2(ev)](double value) { return srgbFromLinear(linearFromSrgb(value) * gain); });
    return changePixels(std::move(picture), curve);
}
