#pragma once

#include <QColor>
#include <QImage>
#include <QImageIOHandler>

/// Merging, shrinking, compressing and composing of pictures. Any thread may call these; all sizes are in pixels.
/// A failure gives a null image or empty data.
namespace QFPhotoRenderTools {

/// The photo with the mask's red level as its alpha; the mask is stretched to the photo.
/// `needManualChangeAlphaValue` snaps levels below 128 to clear and those above 200 to opaque.
QImage mergedImage(const QImage& photo, const QImage& grayImage, bool needManualChangeAlphaValue = false);
/// The same, as PNG data.
QByteArray originalImage(const QImage& photo, const QImage& grayImage, bool needManualChangeAlphaValue = false);

/// The image itself when it fits, else a copy shrunk to fit.
QImage zipInputImage(const QImage& image, QSizeF maxImageSize);

/// JPEG data of at most `maxLength` bytes, if that can be reached: first the quality is lowered, then the size.
QByteArray inputImageCompressBySize(const QImage& image, qsizetype maxLength);

/// Decodes upright, shrinks to fit and compresses.
QByteArray dataImageFixOrientationWithImageData(const QByteArray& imageData, QSizeF maxImageSize, qsizetype maxLength);

/// Pixels that are stored with the given orientation, redrawn upright.
QImage fixOrientation(const QImage& image, QImageIOHandler::Transformations orientation);

/// Mirrors, then turns anticlockwise, on a canvas that holds the result. An opaque image gets black corners.
QImage rotateCGImage(const QImage& image, double radians, bool flipLeftToRight, bool flipTopToBottom);

QImage imageWithColor(const QColor& color);

// A watermark is centred, and enlarged to 70% of the canvas's width when it is narrower.

/// The image over a colour.
QImage inputPngImage(const QImage& image, const QColor& backgroundColor, const QImage& waterMarkImage = {});

/// The image, fitted and centred, over an opaque background.
QImage inputImage(const QImage& image, const QImage& backgroundImage, const QImage& waterMarkImage = {});

/// The image over the background, with its top left corner at that of `realRect`. Each side is drawn at the
/// rectangle's × the background's ÷ the image's. Move the background in to have it painted on without a copy.
QImage inputImage(const QImage& image, const QRectF& realRect, QImage backgroundImage,
                  const QImage& waterMarkImage = {});

QColor averageColor(const QImage& image);
bool isTheSameColor2(const QColor& color, const QColor& anotherColor);

} // namespace QFPhotoRenderTools
