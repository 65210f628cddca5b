#include "Platform/Core/WholePicture.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <span>

#include <jerror.h>
#include <jpeglib.h>
#include <tiffio.h>

namespace {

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

/// Counts the pixels that a GIF's codes stand for, keeping only the length of each entry of the code table.
class GifCodeCounter {
public:
    GifCodeCounter(int minimumBits, qint64 pixels)
        : m_clear(1 << minimumBits), m_minimumBits(minimumBits), m_left(pixels)
    {
        restart();
    }

    /// Takes the next byte of the codes; true once they stand for every pixel.
    bool take(quint8 byte)
    {
        if (m_hasEnded)
            return m_left <= 0;
        m_bits |= quint32(byte) << m_heldBits;
        m_heldBits += CHAR_BIT;
        while (!m_hasEnded && m_heldBits >= m_codeBits) {
            const int code = int(m_bits & ((1u << m_codeBits) - 1));
            m_bits >>= m_codeBits;
            m_heldBits -= m_codeBits;
            takeCode(code);
        }
        return m_left <= 0;
    }

    bool hasEnded() const { return m_hasEnded || m_left <= 0; }

private:
    static constexpr int kLargestCode = 4096;

    void restart()
    {
        m_codeBits = m_minimumBits + 1;
        m_next = m_clear + 2;
        m_previous = -1;
    }

    void takeCode(int code)
    {
        if (code == m_clear)
            return restart();
        // The end code, or one that the table does not hold yet: either way no more pixels follow.
        const bool isKnown = code < m_clear || (m_previous >= 0 && code > m_clear + 1 && code <= m_next);
        if (!isKnown) {
            m_hasEnded = true;
            return;
        }
        const int length = code < m_next ? m_lengths[code] : m_lengths[m_previous] + 1;
        if (m_previous >= 0 && m_next < kLargestCode) {
            m_lengths[m_next++] = quint16(m_lengths[m_previous] + 1);
            if (m_next == 1 << m_codeBits && m_codeBits < 12)
                ++m_codeBits;
        }
        m_previous = code;
        m_left -= length;
    }

    const int m_clear;
    const int m_minimumBits;
    qint64 m_left;
    int m_codeBits = 0;
    int m_next = 0;
    int m_previous = -1;
    quint32 m_bits = 0;
    int m_heldBits = 0;
    bool m_hasEnded = false;
    std::array<quint16, kLargestCode> m_lengths = [] {
        std::array<quint16, kLargestCode> lengths{};
        lengths.fill(1);
        return lengths;
    }();
};

/// Qt hands out a GIF's first frame whose codes end early as a whole one, with the rest in the backdrop's colour. So
/// the codes are counted against the frame's declared size before it is decoded.
bool isWholeGif(const QByteArray& data)
{
    const std::span bytes(reinterpret_cast<const quint8*>(data.constData()), size_t(data.size()));
    const auto colourTable = [](quint8 flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; };
    if (bytes.size() < 13)
        return false;
    size_t at = 13 + colourTable(bytes[10]);
    // Extensions, such as the one that times an animation, come before the frame.
    while (at + 1 < bytes.size() && bytes[at] == 0x21) {
        at += 2;
        while (at < bytes.size() && bytes[at] != 0)
            at += bytes[at] + 1;
        ++at;
    }
    if (at + 11 > bytes.size() || bytes[at] != 0x2C)
        return false;
    const qint64 pixels =
        qint64(qFromLittleEndian<quint16>(&bytes[at + 5])) * qFromLittleEndian<quint16>(&bytes[at + 7]);
    at += 10 + colourTable(bytes[at + 9]);
    if (at >= bytes.size() || bytes[at] < 1 || bytes[at] > 11)
        return false;
    GifCodeCounter counter(bytes[at++], pixels);
    // The codes come in blocks of at most 255 bytes, each after its length, up to an empty one.
    while (at < bytes.size() && bytes[at] != 0 && !counter.hasEnded()) {
        const size_t end = std::min(bytes.size(), at + 1 + bytes[at]);
        for (++at; at < end; ++at)
            if (counter.take(bytes[at]))
                return true;
    }
    return pixels == 0;
}

/// Run-length rows end with a code of their own, and the bitmap with another. Qt leaves the rows after that black, so
/// a bitmap that ends, or whose file ends, before its last row is not whole.
bool isWholeRunLengthBmp(std::span<const quint8> bytes, size_t at, qint64 rows, bool isFourBit)
{
    qint64 row = 0;
    while (at + 1 < bytes.size() && row < rows) {
        const quint8 count = bytes[at];
        const quint8 value = bytes[at + 1];
        at += 2;
        if (count > 0)
            continue;
        if (value == 0) {
            ++row;
        } else if (value == 1) {
            // The end of the bitmap, which is whole only on its last row.
            return row >= rows - 1;
        } else if (value == 2) {
            // A jump across and up, which leaves the pixels on the way unset.
            if (at + 1 >= bytes.size())
                return false;
            row += bytes[at + 1];
            at += 2;
        } else {
            // Pixels as they are, padded to an even number of bytes.
            at += ((isFourBit ? (value + 1) / 2 : value) + 1) & ~1;
        }
    }
    return row >= rows;
}

/// Qt fills the rows of a BMP that its data lack with whatever lay in memory. Plain rows have a fixed length, so the
/// bytes that they need are known from the header.
bool isWholeBmp(const QByteArray& data)
{
    const std::span bytes(reinterpret_cast<const quint8*>(data.constData()), size_t(data.size()));
    if (bytes.size() < 26)
        return false;
    const quint32 headerSize = qFromLittleEndian<quint32>(&bytes[14]);
    const bool isOld = headerSize == 12;
    if (!isOld && bytes.size() < 34)
        return false;
    const qint64 width = isOld ? qFromLittleEndian<quint16>(&bytes[18]) : qFromLittleEndian<qint32>(&bytes[18]);
    const qint64 height = isOld ? qFromLittleEndian<quint16>(&bytes[20]) : qFromLittleEndian<qint32>(&bytes[22]);
    const int bitsPerPixel = qFromLittleEndian<quint16>(&bytes[isOld ? 24 : 28]);
    const quint32 compression = isOld ? 0 : qFromLittleEndian<quint32>(&bytes[30]);
    // Qt starts at the declared offset of the pixels unless that points back into the headers.
    const qint64 start = std::max<qint64>(qFromLittleEndian<quint32>(&bytes[10]), 14 + qint64(headerSize));
    enum : quint32 { kPlain = 0, kRunLength8 = 1, kRunLength4 = 2, kMasked = 3, kMaskedWithAlpha = 6 };
    switch (compression) {
    case kPlain:
    case kMasked:
    case kMaskedWithAlpha: {
        const qint64 rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
        const qint64 room = qint64(bytes.size()) - start;
        return room >= 0 && (rowBytes == 0 || std::abs(height) <= room / rowBytes);
    }
    case kRunLength8:
    case kRunLength4:
        return start < qint64(bytes.size()) &&
               isWholeRunLengthBmp(bytes, size_t(start), std::abs(height), compression == kRunLength4);
    default:
        // Qt's reader refuses the others by itself.
        return true;
    }
}

struct TiffSource {
    const QByteArray& data;
    toff_t at = 0;
};

tmsize_t readTiff(thandle_t handle, void* buffer, tmsize_t size)
{
    auto& source = *static_cast<TiffSource*>(handle);
    const auto count = std::clamp<qint64>(source.data.size() - qint64(source.at), 0, size);
    std::memcpy(buffer, source.data.constData() + source.at, size_t(count));
    source.at += count;
    return count;
}

tmsize_t writeTiff(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t seekTiff(thandle_t handle, toff_t offset, int whence)
{
    auto& source = *static_cast<TiffSource*>(handle);
    const toff_t base = whence == SEEK_CUR ? source.at : whence == SEEK_END ? toff_t(source.data.size()) : 0;
    source.at = std::min(base + offset, toff_t(source.data.size()));
    return source.at;
}

int closeTiff(thandle_t)
{
    return 0;
}

toff_t sizeOfTiff(thandle_t handle)
{
    return toff_t(static_cast<TiffSource*>(handle)->data.size());
}

int mapTiff(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapTiff(thandle_t, void*, toff_t) {}

int ignoreTiffMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

/// How many bytes of pixels one byte of data can become at most, under each compression; 0 where none is known.
qint64 largestTiffExpansion(quint16 compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
        // A code of 9 bits or more stands for at most 4096 bytes.
        return 4096 * CHAR_BIT / 9;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    default:
        return 0;
    }
}

/// libtiff refuses a TIFF whose strips end early, but fills what a compressed strip lacks with zeros, which would
/// take the memory of its declared size. A header that declares more than the bytes can hold is refused before that.
bool isWholeTiff(const QByteArray& data)
{
    TiffSource source{data};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, ignoreTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreTiffMessage, nullptr);
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &source, readTiff, writeTiff, seekTiff, closeTiff, sizeOfTiff,
                                   mapTiff, unmapTiff, options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return false;
    quint16 compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    // In floating point, since a hostile header can declare more than 64 bits can count.
    const double declared = TIFFIsTiled(tiff) ? double(TIFFTileSize64(tiff)) * TIFFNumberOfTiles(tiff)
                                              : double(TIFFStripSize64(tiff)) * TIFFNumberOfStrips(tiff);
    TIFFClose(tiff);
    const qint64 expansion = largestTiffExpansion(compression);
    return expansion == 0 || declared <= double(expansion) * double(data.size());
}

} // namespace

bool isWholePicture(const QByteArray& data, const QByteArray& format)
{
    if (format == "jpeg")
        return isWholeJpeg(data);
    if (format == "gif")
        return isWholeGif(data);
    if (format == "bmp")
        return isWholeBmp(data);
    if (format == "tiff")
        return isWholeTiff(data);
    return true;
}
