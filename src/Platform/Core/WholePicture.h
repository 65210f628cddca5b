#pragma once

#include <QByteArray>

/// Whether a picture file holds all of the picture that its header declares, told without decoding it at that size:
/// from the format's own structure and library, or from the declared size against the bytes. `format` is the name
/// that `QImageReader` gives; what it reads as damaged by itself (PNG, WebP) passes here. `ImageCodec` asks it.
bool isWholePicture(const QByteArray& data, const QByteArray& format);
