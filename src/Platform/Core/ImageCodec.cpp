#include "Platform/Core/ImageCodec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <mutex>
#include <span>

#include <jerror.h>
#include <jpeglib.h>

namespace {

/// Room for the largest camera photos. A header that claims more is not believed.
constexpr int kMaxMegabytes = 512;
constexpr qint64 kMaxPixels = qint64(kMaxMegabytes) * 1024 * 1024 / 4;

/// Qt maps this to zlib's level 1, which is several times faster than its default and hardly larger for photos.
constexpr int kFastPngQuality = 80;

bool isPictureFormat(const QByteArray& format)
{
    static const QByteArrayList formats{"jpeg", "png", "webp", "gif", "bmp", "tiff"};
    return formats.contains(format);
}

struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf exit;
    bool hasEndedEarly = false;
};

[[noreturn]] void leaveJpeg(j_common_ptr info)
{
    std::longjmp(static_cast<JpegErrors*>(info->err)->exit, 1);
}

void noteJpegMessage(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF))
        static_cast<JpegErrors*>(info->err)->hasEndedEarly = true;
}

/// Qt paints what a JPEG lacks grey and reports success, so libjpeg reads the scans once more, at an eighth of the
/// size, and tells whether their data end before the picture does. A header that declares more blocks than the bytes
/// can hold at a bit each is refused before that, or a small damaged progressive file would claim the memory of its
/// declared size.
bool isWholeJpeg(const QByteArray& data)
{
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = leaveJpeg;
    errors.emit_message = noteJpegMessage;
    // Nothing in this frame has a destructor that the jump back would skip.
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
    jpeg_read_header(&info, TRUE);
    qint64 blocks = 0;
    for (const jpeg_component_info& component : std::span(info.comp_info, info.num_components))
        blocks += qint64(component.width_in_blocks) * component.height_in_blocks;
    // Arithmetic coding can spend less than a bit on a block.
    if (!info.arith_code && blocks > qint64(CHAR_BIT) * data.size()) {
        jpeg_destroy_decompress(&info);
        return false;
    }

    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height && !errors.hasEndedEarly)
        jpeg_read_scanlines(&info, row, 1);
    if (!errors.hasEndedEarly)
        jpeg_finish_decompress(&info);
    const bool isWhole = !errors.hasEndedEarly;
    jpeg_destroy_decompress(&info);
    return isWhole;
}

bool isStoredSideways(const QImageReader& reader)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

QSize uprightSize(QImageReader& reader)
{
    if (!isPictureFormat(reader.format()))
        return {};
    const QSize stored = reader.size();
    if (stored.isEmpty() || qint64(stored.width()) * stored.height() > kMaxPixels)
        return {};
    return isStoredSideways(reader) ? stored.transposed() : stored;
}

QSize uprightSize(QIODevice&& device)
{
    if (!device.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return uprightSize(reader);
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
    const QSize size = uprightSize(reader);
    if (!size.isValid() || (reader.format() == "jpeg" && !isWholeJpeg(data)))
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
    return uprightSize(QBuffer(&shared));
}

QSize ImageCodec::sizeOfFile(const QString& path)
{
    return path.isEmpty() ? QSize() : uprightSize(QFile(path));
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
