#pragma once

#include <QColor>
#include <QImage>

#include <optional>

class ImageView;
class QWidget;

QImage flippedHorizontally(const QImage& image);
/// The image's shape in one colour.
QImage filled(const QImage& image, const QColor& color);
/// The colours from top to bottom, evenly spaced, at one pixel per point.
QImage gradientImage(const QList<QColor>& colors, const QRectF& frame);

/// What the view draws at that point, premultiplied by its alpha.
QColor colorOfPoint(QWidget* view, const QPointF& point);

/// The colour's short name in usage events.
QString eventName(const QColor& color);

/// Lets presses fall through the transparent parts of a picture.
namespace QFPointIsAlpha {

/// From the coordinates of the view's parent into the view's own.
QPointF getNewPoint(const QPointF& point, const ImageView& view);

/// The premultiplied colour of the image, stretched to `size`; none outside it.
std::optional<QColor> colorAtPixel(const QPointF& point, const QImage& image, const QSizeF& size);
std::optional<QColor> colorAtPixel(const QPointF& point, const ImageView& view);

/// Whether the picture is solid enough there to take a press.
bool isAplphaSetPoint(const QPointF& point, const QImage& image, const QSizeF& size);
bool isAplphaSetPoint(const QPointF& point, const ImageView& view);

} // namespace QFPointIsAlpha
