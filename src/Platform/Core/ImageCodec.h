#pragma once

#include <QImage>

/// Reads and writes picture files. Any thread may call these; a photo takes long enough to belong in the background.
///
/// A decoded picture is upright, whatever its EXIF orientation, and is `Format_ARGB32` or `Format_RGB32`. What is
/// truncated, whose data end before its picture does, absurdly large or no picture at all gives a null image.
namespace ImageCodec {

/// With a valid `box`, a larger picture is reduced while it is read: to fit in the box or, with
/// `Qt::KeepAspectRatioByExpanding`, to cover it. It is never enlarged.
QImage decode(const QByteArray& data, QSize box = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
QImage decodeFile(const QString& path, QSize box = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

/// The upright size, from the header alone; invalid for what is no picture, and for one too large to decode.
QSize sizeOf(const QByteArray& data);
QSize sizeOfFile(const QString& path);

/// Whether the header names a picture too large to decode: over 512 MB decoded, which is 134 million pixels, or half
/// that with 16-bit channels. The largest that the app draws, 100 million pixels, fits.
bool isTooLarge(const QByteArray& data);
bool isTooLargeFile(const QString& path);

/// Empty for a null image.
QByteArray encodePng(const QImage& image);
/// `quality` runs from 0 to 1. What is transparent comes out white. Empty for a null image.
QByteArray encodeJpeg(const QImage& image, double quality);

} // namespace ImageCodec
