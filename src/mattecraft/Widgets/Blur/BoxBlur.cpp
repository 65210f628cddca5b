/*
 * Runs a box average over a picture several times, which comes close to a Gaussian blur, then
 * paints the optional tint over the result.
 */
#include "mattecraft/Widgets/Blur/BoxBlur.h"

#include <opencv2/imgproc.hpp>

QImage boxBlurred(const QImage& image, int boxSize, const BlurOptions& options)
{
    if (image.isNull())
        return {};
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage spare = result.copy();
    const auto pixels = [](QImage& buffer) {
        // Calling `bits()` detaches the buffer from shared data, so the caller's picture stays
        // untouched even when the conversion had nothing to convert.
        return cv::Mat(buffer.height(), buffer.width(), CV_8UC4, buffer.bits(), buffer.bytesPerLine());
    };
    for (int pass = 0; pass < options.iterations; ++pass) {
        cv::blur(pixels(result), pixels(spare), {boxSize, boxSize}, {-1, -1}, cv::BORDER_REPLICATE);
        result.swap(spare);
    }
    if (options.blendColor) {
        QPainter painter(&result);
        painter.setCompositionMode(options.blendMode);
        painter.fillRect(QRectF({}, result.deviceIndependentSize()), *options.blendColor);
    }
    return result;
}

QImage liveBlurred(const QImage& image, double radius, double ratio, const BlurOptions& options)
{
    // Wider than any screen, and the sums of a box still fit in 32 bits.
    constexpr double kLargestBox = 2047;
    if (radius <= 0)
        return image;
    const int boxSize = int(std::min(kLargestBox, std::max(1.0, image.devicePixelRatio() * radius * ratio)));
    // Setting the lowest bit makes the box odd, so it has a middle pixel: 10 points at scale 2
    // give 20, then 21.
    return boxBlurred(image, boxSize | 1, options);
}
