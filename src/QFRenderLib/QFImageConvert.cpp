/*
 * Converts pictures to and from one fixed bitmap format and logs a warning when a result could not
 * be made from a usable source.
 */
#include "QFRenderLib/QFImageConvert.h"

namespace {

constexpr QImage::Format kRGBA8 = QImage::Format_RGBA8888_Premultiplied;

QImage reportingFailure(QImage bitmap, const QImage& source, const char* line = "Error allocating memory for bitmap")
{
    // A null source is passed through quietly; the warning is for a real picture whose bitmap
    // failed.
    if (bitmap.isNull() && !source.isNull())
        qWarning("%s", line);
    return bitmap;
}

} // namespace

QImage QFImageConvert::convertUIImageToBitmapRGBA8(const QImage& image, const LayoutHandler& argumentBlock)
{
    QImage bitmap = reportingFailure(image.convertToFormat(kRGBA8), image);
    if (argumentBlock && !bitmap.isNull())
        argumentBlock(bitmap.bytesPerLine(), bitmap.height(), bitmap.width());
    return bitmap;
}

QImage QFImageConvert::newBitmapRGBA8ContextFromImage(const QImage& image)
{
    QImage bitmap = reportingFailure(QImage(image.size(), kRGBA8), image);
    // A new QImage holds uninitialised memory, so it must be cleared before anyone paints on it.
    bitmap.fill(Qt::transparent);
    return bitmap;
}

QImage QFImageConvert::convertBitmapToDestinationWithPionter(const uchar* bitmap, int width, int height)
{
    // This image merely points at the buffer, which must hold width × height × 4 bytes. The deep
    // copy lets the result outlive it.
    const QImage borrowed(bitmap, width, height, kRGBA8);
    return reportingFailure(borrowed.copy(), borrowed, "Error: Memory not allocated for bitmap");
}
