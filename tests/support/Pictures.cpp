/*
 * Makes pictures and picture files for tests, and measures how far two pictures agree.
 * `pictureFile` writes GIF, run-length BMP and TIFF byte by byte, and lets Qt encode the other
 * formats before it patches the size in their headers, so a file can declare a size that its
 * pixels do not have. The painted pictures depend only on their arguments, noise included, which
 * comes from a seed. The measures at the end work on channel values, and the matchers turn the
 * largest difference into a pass or a failure.
 */
#include "support/Pictures.h"

#include "Platform/Core/ImageCodec.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QRandomGenerator>
#include <QWidget>
#include <QtEndian>

#include <span>

namespace {

QImage withEllipse(QImage picture, QRect bounds, const QColor& color)
{
    const QSize size = picture.size();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Without bounds, the ellipse is centred and takes three fifths of each side: in 100 x 50 it
    // starts at (20, 10) and measures 60 x 30.
    painter.drawEllipse(bounds.isNull() ? QRect(QPoint(size.width() / 5, size.height() / 5), size * 0.6) : bounds);
    // Ended by hand, because the painter's destructor would run only after the picture has been
    // moved into the return value.
    painter.end();
    return picture;
}

MATCHER_P2(IsNearColor, expected, tolerance,
           "is within " + std::to_string(tolerance) + " of " + expected.name(QColor::HexArgb).toStdString())
{
    *result_listener << "which is " << arg.name(QColor::HexArgb).toStdString();
    // The worst single channel decides, alpha included. At a tolerance of 3, (13, 7, 10) matches
    // (10, 10, 10), and (14, 10, 10) does not.
    return arg.isValid() &&
           std::max({std::abs(arg.red() - expected.red()), std::abs(arg.green() - expected.green()),
                     std::abs(arg.blue() - expected.blue()), std::abs(arg.alpha() - expected.alpha())}) <= tolerance;
}

MATCHER_P2(IsNearPicture, expected, tolerance,
           "is within " + std::to_string(tolerance) + " levels of " + testing::PrintToString(expected))
{
    const int difference = largestDifference(arg, expected);
    *result_listener << "which differs by " << difference;
    return difference <= tolerance;
}

/// The CRC of a PNG chunk.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // The cast matters where `char` is signed: a byte from 0x80 up would be widened with ones
        // and disturb the upper 24 bits.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

void appendLittleEndian(QByteArray& file, quint32 value, int bytes)
{
    // The lowest byte goes first, and what does not fit is dropped: 0x1234 in two bytes is 34 12,
    // and 70000 in two bytes becomes 4464.
    for (int i = 0; i < bytes; ++i)
        file.append(char(value >> 8 * i));
}

/// Red, green and blue in 3, 3 and 2 bits.
quint8 paletteIndex(QRgb pixel)
{
    // For (255, 128, 64) the parts are 7, 4 and 1, which gives 224 + 16 + 1 = 241.
    return quint8((qRed(pixel) >> 5) << 5 | (qGreen(pixel) >> 5) << 2 | qBlue(pixel) >> 6);
}

/// A GIF's colours are red, green, blue; a BMP's blue, green, red and a byte to spare.
QByteArray palette(bool isBmp)
{
    QByteArray colours;
    for (int i = 0; i < 256; ++i) {
        // The reverse of `paletteIndex`, with each part stretched to reach 255. Index 241 gives
        // (255, 145, 85), so a picture that goes through the palette comes back with slightly
        // different colours.
        const char red = char((i >> 5) * 255 / 7), green = char((i >> 2 & 7) * 255 / 7), blue = char((i & 3) * 255 / 3);
        colours.append(isBmp ? blue : red).append(green).append(isBmp ? red : blue);
        if (isBmp)
            colours.append('\0');
    }
    return colours;
}

/// Compressed as any encoder does it: codes grow from 9 to 12 bits, and the table is cleared when it is full.
QByteArray gifFile(const QImage& picture, QSize declared)
{
    QByteArray file("GIF89a");
    appendLittleEndian(file, declared.width(), 2);
    appendLittleEndian(file, declared.height(), 2);
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    file.append("\xF7\0\0", 3);
    file.append(palette(false));
    file.append(",\0\0\0\0", 5);
    appendLittleEndian(file, declared.width(), 2);
    appendLittleEndian(file, declared.height(), 2);
    file.append("\0\x08", 2);

    constexpr int kClear = 256;
    constexpr int kLargestCode = 4096;
    QByteArray codes;
    quint32 bits = 0;
    int heldBits = 0;
    int codeBits = 9;
    // Codes 0 to 255 stand for single pixels, 256 clears the table and 257 ends the data, so the
    // first string gets 258.
    int next = kClear + 2;
    QHash<quint32, int> table;
    const auto put = [&](int code) {
        // Codes are packed from the lowest bit up. Fewer than 8 bits are left over from the call
        // before, so 32 bits have ample room for a code of 12 more. With 256 and then 241 at 9
        // bits each, the bytes 0 and 227 go out and two bits stay.
        bits |= quint32(code) << heldBits;
        for (heldBits += codeBits; heldBits >= 8; heldBits -= 8, bits >>= 8)
            codes.append(char(bits));
    };
    // The reader adds each entry a code later than the writer, so a wider code begins one entry later.
    const auto add = [&](quint32 string) {
        table.insert(string, next++);
        // Entry 512 is the first to widen the codes to 10 bits. At 12 bits they stop growing, as
        // the table ends before 4096.
        if (next > 1 << codeBits && codeBits < 12)
            ++codeBits;
    };
    put(kClear);
    int current = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const quint8 pixel = paletteIndex(picture.pixel(x, y));
            // The key joins the code of the string so far with the next pixel: 300 and 241 give
            // 300 * 256 + 241 = 77041. Before the first pixel there is no string, and the test for
            // a negative `current` keeps the key from being used.
            const quint32 string = quint32(current) << 8 | pixel;
            if (current < 0 || table.contains(string)) {
                current = current < 0 ? pixel : table.value(string);
                continue;
            }
            // The longest string that the table knows is written. That string with the new pixel
            // becomes an entry, and the pixel alone starts the next string.
            put(current);
            if (next == kLargestCode) {
                // The clear code must still go out at the old width, since the reader changes its
                // own only after reading it. So the width is reset last.
                put(kClear);
                table.clear();
                next = kClear + 2;
                codeBits = 9;
            } else {
                add(string);
            }
            current = pixel;
        }
    put(current);
    // The reader makes an entry for this last code too, so the width has to keep pace before the
    // end code is written. The key cannot clash with a real one, as those stay below 4096 * 256.
    if (next < kLargestCode)
        add(UINT_MAX);
    put(kClear + 1);
    if (heldBits > 0)
        codes.append(char(bits));
    // Each block starts with its length in one byte, hence the limit of 255: 600 bytes become
    // blocks of 255, 255 and 90. The empty block after the loop ends the data.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        file.append(char(block.size())).append(block);
    }
    return file.append("\0;", 2);
}

/// Every row in runs of one pixel, then the end of the row; the end of the bitmap after the last.
QByteArray runLengthBmp(const QImage& picture, QSize declared)
{
    QByteArray pixels;
    // Rows are stored from the bottom up, as a positive height in the header implies. Pixels 241
    // and 7 become the bytes 1, 241, 1, 7, and then two zeros close the row.
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width(); ++x)
            pixels.append(char(1)).append(char(paletteIndex(picture.pixel(x, y))));
        pixels.append(QByteArray(2, '\0'));
    }
    pixels.append("\0\1", 2);
    const QByteArray colours = palette(true);
    QByteArray file("BM");
    // The two headers written below take 14 and 40 bytes. The palette adds 256 * 4 = 1024, so the
    // pixels begin at 1078.
    appendLittleEndian(file, 54 + colours.size() + pixels.size(), 4);
    appendLittleEndian(file, 0, 4);
    appendLittleEndian(file, 54 + colours.size(), 4);
    for (const quint32 value : {40, declared.width(), declared.height()})
        appendLittleEndian(file, value, 4);
    appendLittleEndian(file, 1, 2);
    appendLittleEndian(file, 8, 2);
    for (const quint32 value : {1, int(pixels.size()), 2835, 2835, 256, 0})
        appendLittleEndian(file, value, 4);
    return file + colours + pixels;
}

/// One strip of RGB rows, compressed with zlib, after a directory of nine entries.
QByteArray tiffFile(const QImage& picture, QSize declared)
{
    QByteArray rows;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            rows.append(char(qRed(pixel))).append(char(qGreen(pixel))).append(char(qBlue(pixel)));
        }
    // Without the length that Qt puts first.
    const QByteArray strip = qCompress(rows).mid(4);
    constexpr int kEntries = 9;
    // Header, entry count, nine entries of 12 bytes and the closing offset come to 122, where the
    // three sample sizes lie. They take 6 bytes, so the strip begins at 128.
    constexpr quint32 kSamplesAt = 8 + 2 + kEntries * 12 + 4;
    constexpr quint32 kStripAt = kSamplesAt + 6;
    enum Type : quint16 { kShort = 3, kLong = 4 };
    // TIFF wants the entries in ascending order of their tags. A value of up to four bytes stands
    // in the entry itself; the three sample sizes need six, so that entry holds their offset
    // instead.
    const struct {
        quint16 tag;
        Type type;
        quint32 count;
        quint32 value;
    } entries[kEntries]{{256, kLong, 1, quint32(declared.width())},
                        {257, kLong, 1, quint32(declared.height())},
                        {258, kShort, 3, kSamplesAt},
                        {259, kShort, 1, 8},
                        {262, kShort, 1, 2},
                        {273, kLong, 1, kStripAt},
                        {277, kShort, 1, 3},
                        {278, kLong, 1, quint32(declared.height())},
                        {279, kLong, 1, quint32(strip.size())}};
    QByteArray file("II*\0\x08\0\0\0", 8);
    appendLittleEndian(file, kEntries, 2);
    for (const auto& entry : entries) {
        appendLittleEndian(file, entry.tag, 2);
        appendLittleEndian(file, entry.type, 2);
        appendLittleEndian(file, entry.count, 4);
        appendLittleEndian(file, entry.value, 4);
    }
    appendLittleEndian(file, 0, 4);
    for (int sample = 0; sample < 3; ++sample)
        appendLittleEndian(file, 8, 2);
    return file + strip;
}

} // namespace

QImage solidPicture(QSize size, const QColor& color)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(color);
    return picture;
}

QImage quadrantPicture(QSize size)
{
    QImage picture = solidPicture(size, Qt::red);
    const QPoint middle(size.width() / 2, size.height() / 2);
    QPainter painter(&picture);
    // The order counts, because each rectangle runs past the edge and is clipped. Green takes the
    // right half, blue then the lower half, and yellow the lower right corner, which leaves red
    // only at the upper left.
    painter.fillRect(QRect({middle.x(), 0}, size), Qt::green);
    painter.fillRect(QRect({0, middle.y()}, size), Qt::blue);
    painter.fillRect(QRect(middle, size), Qt::yellow);
    painter.end();
    return picture;
}

QImage noisePicture(QSize size, quint32 seed)
{
    QImage picture(size, QImage::Format_RGB32);
    // Rows of 32-bit pixels have no padding, so the whole buffer can be filled as one run.
    const std::span pixels(reinterpret_cast<QRgb*>(picture.bits()), picture.sizeInBytes() / sizeof(QRgb));
    QRandomGenerator(seed).fillRange(pixels.data(), qsizetype(pixels.size()));
    // The random bits reach the alpha byte too, which this format expects to be 0xFF.
    for (QRgb& pixel : pixels)
        pixel |= 0xFF000000;
    return picture;
}

QImage blankUpload(QSize size, Blank kind)
{
    QImage picture = solidPicture(size, kind == Blank::white ? Qt::white : QColor(128, 128, 128));
    QPainter painter(&picture);
    if (kind == Blank::ramp) {
        QLinearGradient ramp(0, 0, size.width(), size.height());
        ramp.setStops({{0, QColor(235, 235, 235)}, {1, QColor(150, 150, 150)}});
        painter.fillRect(picture.rect(), ramp);
    } else if (kind == Blank::faintGrain || kind == Blank::coarseGrain) {
        // Over the grey of 128, noise at 0.02 moves a channel by less than 3 levels, and at 0.1 by
        // up to about 13.
        painter.setOpacity(kind == Blank::faintGrain ? 0.02 : 0.1);
        painter.drawImage(0, 0, noisePicture(size));
    }
    painter.end();
    // Encoded and decoded again, so the picture carries the small errors of JPEG compression, even
    // where it was painted evenly.
    return ImageCodec::decode(ImageCodec::encodeJpeg(picture, 0.9));
}

QImage subjectPhoto(QSize size, QRect subject)
{
    QLinearGradient backdrop(0, 0, 0, size.height());
    backdrop.setStops({{0, QColor(232, 238, 245)}, {1, QColor(200, 212, 226)}});
    QImage photo(size, QImage::Format_RGB32);
    QPainter(&photo).fillRect(photo.rect(), backdrop);
    return withEllipse(std::move(photo), subject, kSubjectColor);
}

QImage subjectMask(QSize size, QRect subject)
{
    // Drawn by the same helper as `subjectPhoto`, so equal arguments give a mask that fits the
    // photo's ellipse. Its smoothed edge is grey, not just black or white.
    return withEllipse(solidPicture(size, Qt::black).convertToFormat(QImage::Format_RGB32), subject, Qt::white);
}

QByteArray jpegWithOrientation(const QImage& stored, quint8 orientation)
{
    // `fromHex` skips the spaces. The pixels are stored as given, and only the tag asks for a
    // turn. A change to these bytes has to keep the length 0x0022 right, which counts the 34 bytes
    // after the marker.
    const QByteArray exif = QByteArray::fromHex("ffe1 0022 457869660000 4d4d002a00000008 0001 0112 0003 00000001 00") +
                            char(orientation) + QByteArray(6, '\0');
    return ImageCodec::encodeJpeg(stored, 0.95).insert(2, exif);
}

QByteArray jpegDeclaring(QSize size)
{
    return pictureFile(noisePicture({32, 32}), "jpeg", size);
}

QByteArray pictureFile(const QImage& picture, const QByteArray& format, QSize declared)
{
    // A default `QSize` is invalid and stands for the picture's true size, whereas 0 x 0 is valid
    // and is declared as such.
    const QSize size = declared.isValid() ? declared : picture.size();
    if (format == "gif")
        return gifFile(picture, size);
    if (format == "bmp-rle")
        return runLengthBmp(picture, size);
    if (format == "tiff")
        return tiffFile(picture, size);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, format == "jpeg" ? 90 : -1);
    QByteArray file = buffer.data();
    if (format == "jpeg") {
        // In a JPEG's frame header, the marker, the length and the precision take 5 bytes. Then
        // come the height and the width, in that order and with 16 bits each.
        const qsizetype frame = file.indexOf("\xFF\xC0");
        qToBigEndian<quint16>(size.height(), file.data() + frame + 5);
        qToBigEndian<quint16>(size.width(), file.data() + frame + 7);
    } else if (format == "png") {
        qToBigEndian<quint32>(size.width(), file.data() + 16);
        qToBigEndian<quint32>(size.height(), file.data() + 20);
        // The checksum covers the chunk's type and its 13 bytes of data, 17 in all from byte 12,
        // and follows them at 29. It has to be computed after both sizes are in place, or a reader
        // would reject the chunk.
        qToBigEndian<quint32>(crc32(file.mid(12, 17)), file.data() + 29);
    } else if (format == "bmp") {
        qToLittleEndian<qint32>(size.width(), file.data() + 18);
        qToLittleEndian<qint32>(size.height(), file.data() + 22);
    } else if (format == "webp" && file.mid(12, 4) == "VP8 ") {
        qToLittleEndian<quint16>(size.width(), file.data() + 26);
        qToLittleEndian<quint16>(size.height(), file.data() + 28);
    } else if (format == "webp") {
        // Lossless WebP packs both sides, less one, into 14 bits each. The mask keeps the top 4
        // bits as they were. For 100 x 50, the value put in is 99 + 49 * 16384 = 802915.
        const quint32 header = qFromLittleEndian<quint32>(file.constData() + 21) & ~((1u << 28) - 1);
        qToLittleEndian<quint32>(header | (size.width() - 1) | (size.height() - 1) << 14, file.data() + 21);
    }
    return file;
}

double inkCentre(QWidget* widget, const QColor& ink)
{
    constexpr int kFarthest = 0xBF;
    const QImage picture = widget->grab().toImage();
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const int difference = std::max({std::abs(pixel.red() - ink.red()), std::abs(pixel.green() - ink.green()),
                                             std::abs(pixel.blue() - ink.blue())});
            // Weighs a pixel by how near it is to the ink: 1 for the very colour, 0 from a
            // difference of 191 on. Smoothed edges thus count in part. Equal ink in columns 4 and
            // 5 gives 5.0, which is 2.5 at a ratio of 2.
            const double likeness = std::max(0, kFarthest - difference) / double(kFarthest);
            sum += (x + 0.5) * likeness;
            weight += likeness;
        }
    }
    return sum / weight / picture.devicePixelRatio();
}

int largestDifference(const QImage& first, const QImage& second)
{
    // One more than two channels can differ by, so pictures of unequal size fail at every
    // tolerance up to 255.
    if (first.size() != second.size())
        return 256;
    // One shared format lets the bytes be compared directly. With premultiplied alpha, fully
    // transparent pixels are equal whatever colour they held.
    const QImage a = first.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* rowA = a.scanLine(y);
        const uchar* rowB = b.scanLine(y);
        for (int i = 0, end = a.width() * 4; i < end; ++i)
            largest = std::max(largest, std::abs(rowA[i] - rowB[i]));
    }
    return largest;
}

double maskOverlap(const QImage& first, const QImage& second)
{
    if (first.size() != second.size())
        return 0;
    int both = 0;
    int either = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const bool inFirst = qRed(first.pixel(x, y)) >= 128;
            const bool inSecond = qRed(second.pixel(x, y)) >= 128;
            both += inFirst && inSecond;
            either += inFirst || inSecond;
        }
    }
    // The shared area over the joint area: two masks of 100 pixels with 50 in common give 50 /
    // 150, about 0.33. Two empty masks give 0, not 1.
    return either == 0 ? 0 : double(both) / either;
}

testing::Matcher<QColor> IsColor(const QColor& expected, int tolerance)
{
    return IsNearColor(expected, tolerance);
}

testing::Matcher<QImage> LooksLike(const QImage& expected, int tolerance)
{
    return IsNearPicture(expected, tolerance);
}
