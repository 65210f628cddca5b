#pragma once

#include <QImage>

#include <functional>

/// To and from RGBA8 bitmaps: bytes in the order red, green, blue, alpha, premultiplied, rows width × 4 bytes apart.
/// A failure gives a null image.
namespace QFImageConvert {

using LayoutHandler = std::function<void(qsizetype bytesPerRow, int height, int width)>;

QImage convertUIImageToBitmapRGBA8(const QImage& image, const LayoutHandler& argumentBlock = {});

/// A clear bitmap of the image's size, to paint on.
QImage newBitmapRGBA8ContextFromImage(const QImage& image);

/// A copy of the buffer, which stays the caller's.
QImage convertBitmapToDestinationWithPionter(const uchar* bitmap, int width, int height);

} // namespace QFImageConvert
