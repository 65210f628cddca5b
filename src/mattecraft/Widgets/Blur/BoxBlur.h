#pragma once

#include <QImage>
#include <QPainter>

#include <optional>

struct BlurOptions {
    int iterations = 3;
    /// Laid over the blurred picture.
    std::optional<QColor> blendColor;
    QPainter::CompositionMode blendMode = QPainter::CompositionMode_Plus;
};

/// Averages all channels over a square of `boxSize` pixels, which is odd; the borders repeat outwards.
/// Null for a null image. Any thread may call it.
QImage boxBlurred(const QImage& image, int boxSize, const BlurOptions& options = {});

/// The same with a radius in points. Without a positive radius the image comes back as it is, and untinted.
QImage liveBlurred(const QImage& image, double radius, double ratio = 1, const BlurOptions& options = {});
