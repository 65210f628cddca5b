#pragma once

#include "QFRenderLib/QFFilter.h"

#include <optional>

/// Builds the filters for photo adjustments, numbered effects and transitions.
namespace QFAVFilterHandle {

QFFilter filterImageWithGamma(const QImage& image, float power);
QFFilter filterImageWithVibrance(const QImage& image, float amount);
QFFilter filterImageWithMonochrome(const QImage& image, float intensity);
QFFilter filterImageWithHue(const QImage& image, float radians);
QFFilter filterImageWithTint(const QImage& image, float warmth);
QFFilter filterImageWithVignette(const QImage& image, float intensity);
QFFilter filterImageWithDiscBlur(const QImage& image, float radius);
QFFilter filterImageWithExposure(const QImage& image, float stops);
QFFilter filterImageWithHighlight(const QImage& image, float highlight, float shadow);
QFFilter filterImageWithSharpness(const QImage& image, float sharpness, float noiseLevel);

/// Maps colours through a look-up picture: a PNG among the image resources, or an absolute path. It is a grid of 64
/// tiles of 64 × 64 pixels, in which red runs across a tile, green down it, and blue from tile to tile.
std::optional<QFFilter> filterImageWithImageName(const QImage& image, const QString& name);

/// Effects 1 to 26.
std::optional<QFFilter> filterImageWithType(const QImage& image, int type);
QFFilter oldFilmEffectWithCiimage(const QImage& image);

/// Transitions 1 to 6; `inputTime` runs from 0 (the input) to 1 (the target).
std::optional<QFFilter> transitionWithType(int type, const QImage& inputImage, const QImage& targetImage,
                                           double inputTime);

/// The image over the background, only where the background is.
QImage inputImage(const QImage& image, const QImage& backgroundImage);

/// Premultiplied red, green, blue and alpha bytes, top row first.
QByteArray createRGBABitmapFromImage(const QImage& image);

} // namespace QFAVFilterHandle
