#include "support/Pictures.h"

#include "Platform/Core/ImageCodec.h"

#include <QPainter>
#include <QRandomGenerator>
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
    painter.drawEllipse(bounds.isNull() ? QRect(QPoint(size.width() / 5, size.height() / 5), size * 0.6) : bounds);
    painter.end();
    return picture;
}

MATCHER_P2(IsNearColor, expected, tolerance,
           "is within " + std::to_string(tolerance) + " of " + expected.name(QColor::HexArgb).toStdString())
{
    *result_listener << "which is " << arg.name(QColor::HexArgb).toStdString();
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
    painter.fillRect(QRect({middle.x(), 0}, size), Qt::green);
    painter.fillRect(QRect({0, middle.y()}, size), Qt::blue);
    painter.fillRect(QRect(middle, size), Qt::yellow);
    painter.end();
    return picture;
}

QImage noisePicture(QSize size, quint32 seed)
{
    QImage picture(size, QImage::Format_RGB32);
    const std::span pixels(reinterpret_cast<QRgb*>(picture.bits()), picture.sizeInBytes() / sizeof(QRgb));
    QRandomGenerator(seed).fillRange(pixels.data(), qsizetype(pixels.size()));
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
        painter.setOpacity(kind == Blank::faintGrain ? 0.02 : 0.1);
        painter.drawImage(0, 0, noisePicture(size));
    }
    painter.end();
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
    return withEllipse(solidPicture(size, Qt::black).convertToFormat(QImage::Format_RGB32), subject, Qt::white);
}

QByteArray jpegWithOrientation(const QImage& stored, quint8 orientation)
{
    const QByteArray exif = QByteArray::fromHex("ffe1 0022 457869660000 4d4d002a00000008 0001 0112 0003 00000001 00") +
                            char(orientation) + QByteArray(6, '\0');
    return ImageCodec::encodeJpeg(stored, 0.95).insert(2, exif);
}

QByteArray jpegDeclaring(QSize size)
{
    QByteArray jpeg = ImageCodec::encodeJpeg(noisePicture({32, 32}), 0.9);
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(size.height(), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(size.width(), jpeg.data() + frame + 7);
    return jpeg;
}

int largestDifference(const QImage& first, const QImage& second)
{
    if (first.size() != second.size())
        return 256;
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
