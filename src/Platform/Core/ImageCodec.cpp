#include "Platform/Core/ImageCodec.h"

#include "Platform/Core/WholePicture.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <mutex>

namespace {

/// Room for the largest camera photos, and for the largest pictures that the app draws. A header that claims more is
/// not believed.
constexpr int kMaxMegabytes = 512;
constexpr qint64 kMaxBytes = qint64(kMaxMegabytes) << 20;

/// Qt maps this to zlib's level 1, which is several times faster than its default and hardly larger for photos.
constexpr int kFastPngQuality = 80;

bool isPictureFormat(const QByteArray& format)
{
    static const QByteArrayList formats{"jpeg", "png", "webp", "gif", "bmp", "tiff"};
    return formats.contains(format);
}

bool isStoredSideways(const QImageReader& reader)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

/// What the header tells of a picture.
struct Header {
    QSize upright;
    bool isTooLarge = false;
};

/// Qt allocates a picture in its own format, 8 bytes a pixel for 16-bit channels, and that is what its limit counts.
/// The result is kept at 4 bytes a pixel at least.
qint64 decodedBytes(QSize stored, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return qint64(stored.width()) * stored.height() * std::max(bits, 32) / 8;
}

Header headerOf(QImageReader& reader)
{
    if (!isPictureFormat(reader.format()))
        return {};
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return {};
    if (decodedBytes(stored, reader.imageFormat()) > kMaxBytes)
        return {.isTooLarge = true};
    return {isStoredSideways(reader) ? stored.transposed() : stored};
}

Header headerOf(QIODevice&& device)
{
    if (!device.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return headerOf(reader);
}

QImage normalised(QImage image)
{
    const bool isColored = image.depth() >= 32;
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (isColored && image.colorSpace().isValid())
        image.convertToColorSpace(QColorSpace::SRgb);
    image.setColorSpace({});
    return image;
}

QByteArray encode(const QImage& image, const char* format, int quality)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format, quality) ? buffer.data() : QByteArray();
}

} // namespace

QImage ImageCodec::decode(const QByteArray& data, QSize box, Qt::AspectRatioMode mode)
{
    static std::once_flag limitIsSet;
    std::call_once(limitIsSet, QImageReader::setAllocationLimit, kMaxMegabytes);

    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = headerOf(reader).upright;
    if (!size.isValid() || !isWholePicture(data, reader.format()))
        return {};

    const QSize reduced = box.isEmpty() ? size : size.scaled(box, mode).expandedTo({1, 1}).boundedTo(size);
    if (reduced != size)
        reader.setScaledSize(isStoredSideways(reader) ? reduced.transposed() : reduced);
    // A damaged GIF can come out far larger than the size that was checked above, and that `sizeOf` tells.
    QImage picture = reader.read();
    return picture.size() == reduced ? normalised(std::move(picture)) : QImage();
}

QImage ImageCodec::decodeFile(const QString& path, QSize box, Qt::AspectRatioMode mode)
{
    // The header is checked first, so that a film is not read whole only to be refused.
    QFile file(path);
    if (!sizeOfFile(path).isValid() || !file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll(), box, mode);
}

QSize ImageCodec::sizeOf(const QByteArray& data)
{
    QByteArray shared = data;
    return headerOf(QBuffer(&shared)).upright;
}

QSize ImageCodec::sizeOfFile(const QString& path)
{
    return path.isEmpty() ? QSize() : headerOf(QFile(path)).upright;
}

bool ImageCodec::isTooLarge(const QByteArray& data)
{
    QByteArray shared = data;
    return headerOf(QBuffer(&shared)).isTooLarge;
}

bool ImageCodec::isTooLargeFile(const QString& path)
{
    return !path.isEmpty() && headerOf(QFile(path)).isTooLarge;
}

QByteArray ImageCodec::encodePng(const QImage& image)
{
    return encode(image, "png", kFastPngQuality);
}

QByteArray ImageCodec::encodeJpeg(const QImage& image, double quality)
{
    const int percent = qRound(quality * 100);
    if (!image.hasAlphaChannel())
        return encode(image, "jpeg", percent);

    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(onWhite.rect(), image);
    return encode(onWhite, "jpeg", percent);
}
