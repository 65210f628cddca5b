/*
 * Makes and samples small pictures, and decides whether a press hits the solid part of one. The
 * hit test maps a point onto a pixel of the stretched image, reads its colour and compares the
 * alpha with a fixed limit; the overloads that take a view pass on its image and size. They expect
 * points in the view's own coordinates, which `getNewPoint` works out from the parent's.
 */
#include "mattecraft/Utils/Extensions/ImageExtension.h"

#include "Platform/UI/View.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kSolidAlpha = 0.3;

} // namespace

QImage flippedHorizontally(const QImage& image)
{
    return image.mirrored(true, false);
}

QImage filled(const QImage& image, const QColor& color)
{
    return image.isNull() ? QImage() : tinted(image, color);
}

QImage gradientImage(const QList<QColor>& colors, const QRectF& frame)
{
    QImage image(qCeil(frame.width()), qCeil(frame.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (image.isNull() || colors.isEmpty())
        return image;
    QLinearGradient gradient(0, 0, 0, image.height());
    // Three colours land at 0, 0.5 and 1. A single one lands at 0, where the divisor of at least 1
    // avoids 0 / 0.
    for (qsizetype index = 0; index < colors.size(); ++index)
        gradient.setColorAt(double(index) / double(std::max<qsizetype>(1, colors.size() - 1)), colors[index]);
    QPainter(&image).fillRect(image.rect(), gradient);
    return image;
}

QColor colorOfPoint(QWidget* view, const QPointF& point)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    // Flooring sends -0.5 to -1, which is outside, where truncation would give 0.
    if (const QPoint place(qFloor(point.x()), qFloor(point.y())); view->rect().contains(place))
        view->render(&pixel, {}, QRect(place, pixel.size()), QWidget::DrawChildren);
    // Read raw, because `pixelColor` would divide the alpha out again.
    return QColor::fromRgba(*reinterpret_cast<const QRgb*>(pixel.constBits()));
}

QString eventName(const QColor& color)
{
    static const QHash<QRgb, QString> kNames{
        {0xFFFFFFFF, "白"}, {0xFF000000, "黑"}, {0xFFE50B1A, "红"}, {0xFF2388FF, "蓝"}, {0x00000000, "透明"}};
    return color.isValid() ? kNames.value(color.rgba(), "其他") : "其他";
}

QPointF QFPointIsAlpha::getNewPoint(const QPointF& point, const ImageView& view)
{
    return point - view.pos();
}

std::optional<QColor> QFPointIsAlpha::colorAtPixel(const QPointF& point, const QImage& image, const QSizeF& size)
{
    // Written as a negation so that NaN coordinates also count as outside.
    if (!(point.x() >= 0 && point.y() >= 0 && point.x() < size.width() && point.y() < size.height()))
        return std::nullopt;
    if (image.isNull())
        return QColor(0, 0, 0, 0);
    // Samples the middle of a point: 3.7 of 10 points on 20 pixels gives 3.5 / 10 * 20, pixel 7.
    // With 10.5 points, position 10.2 would reach 21, so the result is capped at 19.
    const auto stretched = [](double position, double points, int pixels) {
        return std::min(pixels - 1, int((std::trunc(position) + 0.5) / std::max(1.0, std::trunc(points)) * pixels));
    };
    const QColor color = image.pixelColor(stretched(point.x(), size.width(), image.width()),
                                          stretched(point.y(), size.height(), image.height()));
    return QColor::fromRgba(qPremultiply(color.rgba()));
}

std::optional<QColor> QFPointIsAlpha::colorAtPixel(const QPointF& point, const ImageView& view)
{
    return colorAtPixel(point, view.image(), view.size());
}

bool QFPointIsAlpha::isAplphaSetPoint(const QPointF& point, const QImage& image, const QSizeF& size)
{
    qDebug("point: %f", point.y());
    const std::optional<QColor> color = colorAtPixel(point, image, size);
    if (!color)
        return false;
    qDebug("Red: %f Green: %f Blue: %f alpha: %f", color->redF(), color->greenF(), color->blueF(), color->alphaF());
    // An 8-bit alpha of 77 passes (0.302) and 76 does not (0.298).
    return color->alphaF() >= kSolidAlpha;
}

bool QFPointIsAlpha::isAplphaSetPoint(const QPointF& point, const ImageView& view)
{
    return isAplphaSetPoint(point, view.image(), view.size());
}
