/*
 * Composes, resizes and compresses pictures in memory, with no state kept between calls.
 * Composition starts from a premultiplied canvas, draws through one helper that handles strong
 * shrinking, and adds the watermark last so that it lies on top. Compression encodes repeatedly
 * until the data fits or stops changing. The pixel loops for masks and average colours first bring
 * their pictures to a 32-bit format, because they read rows as QRgb values.
 */
#include "QFRenderLib/QFPhotoRenderTools.h"

#include "Platform/Core/ImageCodec.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <span>

namespace {

constexpr QImage::Format kCanvasFormat = QImage::Format_ARGB32_Premultiplied;
// The limits themselves are not snapped: 127 becomes 0, 128 and 200 stay, and 201 becomes 255.
constexpr int kSnapToClearBelow = 128;
constexpr int kSnapToOpaqueAbove = 200;
constexpr double kWatermarkShare = 0.7;

// Valid for 32-bit formats only, and only while the image lives. On a const image scanLine does
// not detach, so no copy is made.
std::span<const QRgb> pixelsOfRow(const QImage& image, int y)
{
    return {reinterpret_cast<const QRgb*>(image.scanLine(y)), size_t(image.width())};
}

/// Premultiplied 32-bit pixels; an opaque picture already has them.
QImage premultiplied(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(kCanvasFormat);
}

QImage stretched(const QImage& image, QSize size)
{
    // At least one pixel is kept on each side, since a long thin picture could otherwise round to
    // an empty one.
    QImage result = image.scaled(size.expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(1);
    return result;
}

QImage canvasOf(QSize size, const QColor& color)
{
    QImage canvas(size, kCanvasFormat);
    canvas.fill(color);
    return canvas;
}

void draw(QImage& canvas, const QImage& image, const QRectF& target)
{
    if (canvas.isNull() || image.isNull() || target.isEmpty())
        return;
    // The painter samples four neighbours only, which leaves jagged edges below half size.
    const bool shrinksMuch = target.width() * 2 < image.width() || target.height() * 2 < image.height();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The first pass only shrinks and the painter does any enlarging. Drawing 1000 × 100 at 200 ×
    // 400 goes through 200 × 100.
    painter.drawImage(target, shrinksMuch ? stretched(image, target.size().boundedTo(image.size()).toSize()) : image);
}

void drawCentered(QImage& canvas, const QImage& image, QSizeF size)
{
    // A picture larger than the canvas gets negative margins and is cropped evenly on both sides.
    const QSizeF margins = (QSizeF(canvas.size()) - size) / 2;
    draw(canvas, image, {{margins.width(), margins.height()}, size});
}

QImage withWatermark(QImage canvas, const QImage& watermark)
{
    if (!watermark.isNull()) {
        // One factor serves both sides, so proportions hold. On a canvas 1000 wide a watermark of
        // 350 is doubled to 700, while one of 900 keeps its size.
        const double scale = std::max(1.0, kWatermarkShare * canvas.width() / watermark.width());
        drawCentered(canvas, watermark, QSizeF(watermark.size()) * scale);
    }
    return canvas;
}

QByteArray lowerQualityToFit(const QImage& image, qsizetype maxLength)
{
    QByteArray data = ImageCodec::encodeJpeg(image, 1.0);
    double quality = 0.9;
    // Tries quality 1.0, then 0.63, 0.441 and so on. Two equal sizes in a row mean that lowering
    // it further no longer helps, so the result may still be too long; -1 cannot match a first
    // size.
    for (qsizetype previous = -1; data.size() > maxLength && data.size() != previous;) {
        previous = data.size();
        quality *= 0.7;
        data = ImageCodec::encodeJpeg(image, quality);
    }
    return data;
}

} // namespace

QImage QFPhotoRenderTools::mergedImage(const QImage& photo, const QImage& grayImage, bool needManualChangeAlphaValue)
{
    if (photo.isNull() || grayImage.isNull())
        return {};
    const QImage colors = premultiplied(photo);
    // Premultiplying before the stretch keeps the colour of clear pixels from bleeding into their
    // neighbours. The second call ensures a format that pixelsOfRow can read.
    const QImage mask = premultiplied(stretched(premultiplied(grayImage), photo.size()));
    QImage merged(photo.size(), QImage::Format_ARGB32);
    if (colors.isNull() || mask.isNull() || merged.isNull())
        return {};

    // The snapping is worked out once per level, so the pixel loop needs just a look-up.
    std::array<QRgb, 256> alphaBits;
    for (int level = 0; level < 256; ++level) {
        const int snapped = level < kSnapToClearBelow ? 0 : level > kSnapToOpaqueAbove ? 255 : level;
        alphaBits[level] = qRgba(0, 0, 0, needManualChangeAlphaValue ? snapped : level);
    }
    const auto merge = [&](QRgb color, QRgb gray) {
        const int opacity = qAlpha(gray);
        // Undoes the premultiplication: red 64 at opacity 128 is level 127. A clear mask pixel
        // counts as 0, which also avoids dividing by zero.
        const uchar level = opacity == 255 ? qRed(gray) : opacity == 0 ? 0 : qRed(gray) * 255 / opacity;
        // The photo's own alpha is dropped and replaced by the mask's level, not combined with it.
        return (color & RGB_MASK) | alphaBits[level];
    };
    for (int y = 0; y < merged.height(); ++y)
        std::ranges::transform(pixelsOfRow(colors, y), pixelsOfRow(mask, y),
                               reinterpret_cast<QRgb*>(merged.scanLine(y)), merge);
    return merged;
}

QByteArray QFPhotoRenderTools::originalImage(const QImage& photo, const QImage& grayImage,
                                             bool needManualChangeAlphaValue)
{
    return ImageCodec::encodePng(mergedImage(photo, grayImage, needManualChangeAlphaValue));
}

QImage QFPhotoRenderTools::zipInputImage(const QImage& image, QSizeF maxImageSize)
{
    if (image.width() <= maxImageSize.width() && image.height() <= maxImageSize.height())
        return image;
    // 4000 × 3000 with a limit of 1000 × 1000 becomes 1000 × 750.
    return stretched(image, QSizeF(image.size()).scaled(maxImageSize, Qt::KeepAspectRatio).toSize());
}

QByteArray QFPhotoRenderTools::inputImageCompressBySize(const QImage& image, qsizetype maxLength)
{
    QByteArray data = lowerQualityToFit(image, maxLength);
    QSize size = image.size();
    for (qsizetype previous = 0; data.size() > maxLength && data.size() != previous;) {
        previous = data.size();
        // Data length grows roughly with area, so each side shrinks by the square root: 4 MB
        // against a limit of 1 MB halves both. The lower bound keeps a negative limit from giving
        // a root of a negative number.
        const float factor = std::sqrt(std::max(0.0f, float(maxLength) / float(previous)));
        size = QSize(int(size.width() * factor), int(size.height() * factor));
        // Each round scales the original again, so losses do not add up, and returns to full
        // quality. Once the size is stuck at one pixel the length repeats and the loop ends.
        data = ImageCodec::encodeJpeg(stretched(image, size), 1.0);
    }
    return data;
}

QByteArray QFPhotoRenderTools::dataImageFixOrientationWithImageData(const QByteArray& imageData, QSizeF maxImageSize,
                                                                    qsizetype maxLength)
{
    // Shrinking comes first, so the repeated encoding handles fewer pixels and has less quality to
    // give up.
    return inputImageCompressBySize(zipInputImage(ImageCodec::decode(imageData), maxImageSize), maxLength);
}

QImage QFPhotoRenderTools::fixOrientation(const QImage& image, QImageIOHandler::Transformations orientation)
{
    // Mirroring must precede the quarter turn, as the orientation flags are defined in that order.
    // A turn of 270 degrees is stored as both mirrorings plus 90.
    const QImage mirrored = image.mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
                                           orientation.testFlag(QImageIOHandler::TransformationFlip));
    const bool isSideways = orientation.testFlag(QImageIOHandler::TransformationRotate90);
    return isSideways ? mirrored.transformed(QTransform().rotate(90)) : mirrored;
}

QImage QFPhotoRenderTools::rotateCGImage(const QImage& image, double radians, bool flipLeftToRight,
                                         bool flipTopToBottom)
{
    // The picture is placed around the origin, so mirroring and turning happen about its middle;
    // the later translation moves that to the canvas's middle.
    const QRectF centered(QPointF(-image.width(), -image.height()) / 2, image.size());
    // QTransform applies the last call first, so the mirroring precedes the turn. The angle is
    // negated because positive angles turn clockwise where y points down.
    const QTransform turn =
        QTransform().rotateRadians(-radians).scale(flipLeftToRight ? -1 : 1, flipTopToBottom ? -1 : 1);
    // Without the slack, rounding in a quarter turn could cost a whole row.
    const QSizeF bounds = turn.mapRect(centered).size() + QSizeF(1e-6, 1e-6);
    QImage canvas =
        canvasOf({int(bounds.width()), int(bounds.height())}, image.hasAlphaChannel() ? Qt::transparent : Qt::black);
    if (canvas.isNull())
        return {};

    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(turn * QTransform::fromTranslate(canvas.width() / 2.0, canvas.height() / 2.0));
    painter.drawImage(centered, image);
    // The painter must let go of the canvas before it is handed back.
    painter.end();
    return canvas;
}

QImage QFPhotoRenderTools::imageWithColor(const QColor& color)
{
    return canvasOf({1, 1}, color);
}

QImage QFPhotoRenderTools::inputPngImage(const QImage& image, const QColor& backgroundColor,
                                         const QImage& waterMarkImage)
{
    QImage canvas = canvasOf(image.size(), backgroundColor);
    draw(canvas, image, canvas.rect());
    return withWatermark(std::move(canvas), waterMarkImage);
}

QImage QFPhotoRenderTools::inputImage(const QImage& image, const QImage& backgroundImage, const QImage& waterMarkImage)
{
    QImage canvas = inputPngImage(backgroundImage, Qt::black);
    // Small pictures are enlarged too: 200 × 200 on a 1000 × 500 canvas is drawn at 500 × 500,
    // with 250 free on either side.
    drawCentered(canvas, image, QSizeF(image.size()).scaled(canvas.size(), Qt::KeepAspectRatio));
    return withWatermark(std::move(canvas), waterMarkImage);
}

QImage QFPhotoRenderTools::inputImage(const QImage& image, const QRectF& realRect, QImage backgroundImage,
                                      const QImage& waterMarkImage)
{
    QImage canvas = std::move(backgroundImage).convertToFormat(kCanvasFormat);
    canvas.setDevicePixelRatio(1);
    // The test also guards the divisions by the image's size. A rectangle 100 wide, a canvas of
    // 1000 and an image of 500 give a drawn width of 200.
    if (!image.isNull()) {
        const QSizeF size(realRect.width() * canvas.width() / image.width(),
                          realRect.height() * canvas.height() / image.height());
        draw(canvas, image, {realRect.topLeft(), size});
    }
    return withWatermark(std::move(canvas), waterMarkImage);
}

QColor QFPhotoRenderTools::averageColor(const QImage& image)
{
    // Premultiplied sums weight each colour by its opacity, so clear pixels do not tint the mean.
    // One opaque red and one clear pixel average to full red with alpha 128.
    const QImage pixels = premultiplied(image);
    double red = 0, green = 0, blue = 0, alpha = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (const QRgb pixel : pixelsOfRow(pixels, y)) {
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            alpha += qAlpha(pixel);
        }
    }
    const int meanAlpha = alpha == 0 ? 0 : qRound(alpha / pixels.width() / pixels.height());
    // Covers empty and fully clear pictures, for which the division by the alpha sum below would
    // fail, and those whose mean alpha rounds to 0.
    if (meanAlpha == 0)
        return Qt::transparent;
    const auto level = [&](double sum) { return std::min(255, qRound(255 * sum / alpha)); };
    return {level(red), level(green), level(blue), meanAlpha};
}

bool QFPhotoRenderTools::isTheSameColor2(const QColor& color, const QColor& anotherColor)
{
    // The comparison is exact and includes alpha and the colour model, so the same shade held as
    // RGB and as HSV counts as different.
    return color == anotherColor;
}
