#pragma once

#include <QImage>

// Any thread may run these filters. Each keeps the picture's alpha, gives `Format_ARGB32`, and gives a null image for
// a null one.

/// Mixes skin that lies away from edges towards its blurred colour, then lifts the middle tones of everything.
struct SkinBlendFilter {
    /// From 0, the source, to 1, the blurred picture.
    double intensity = 0.5;

    /// The pictures are of one size: `edges` is `Format_Grayscale8`, the others `Format_ARGB32`.
    QImage operator()(const QImage& blurred, const QImage& edges, const QImage& source) const;
};

/// Smooths skin and then adjusts the colours. The blurred and the edge picture don't depend on the settings, so those
/// of the last picture are kept, for all filters together and also for a copy with the same pixels.
struct SkinSmoothingFilter {
    double intensity = 0.5;
    double brightness = 1;
    double saturation = 1;

    QImage operator()(const QImage& picture) const;
};

/// Multiplies the colours by `brightness`, and their distance from grey by `saturation`.
QImage colorAdjusted(QImage picture, double brightness, double saturation);

/// Multiplies the light by 2 to the power of `ev`. Move the picture in to have it changed without a copy.
QImage exposureAdjusted(QImage picture, double ev);
