#include "QFCommonConst/ViewHelpers.h"

#include "Platform/Core/MainQueue.h"
#include "Platform/UI/View.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

namespace {

constexpr float kShadowOpacity = 0.3F;
/// Qt measures a blur across its whole width.
constexpr double kShadowBlur = 2 * 3;

/// Filled as a shape, since a clip would leave a jagged edge.
QImage maskedByEllipse(const QImage& content, const QRectF& ellipse)
{
    QImage result = blankImage(content.deviceIndependentSize());
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(ellipse);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(QPointF(), content.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return result;
}

} // namespace

void setX(QWidget* view, int x)
{
    view->move(x, view->y());
}

void setY(QWidget* view, int y)
{
    view->move(view->x(), y);
}

void setWidth(QWidget* view, int width)
{
    view->resize(width, view->height());
}

void setHeight(QWidget* view, int height)
{
    view->resize(view->width(), height);
}

void setCenterX(QWidget* view, double x)
{
    setX(view, qRound(x - view->width() / 2.0));
}

void setCenterY(QWidget* view, double y)
{
    setY(view, qRound(y - view->height() / 2.0));
}

double centerX(const QWidget* view)
{
    return QRectF(view->geometry()).center().x();
}

double centerY(const QWidget* view)
{
    return QRectF(view->geometry()).center().y();
}

void setCornerAndShadow(View* view, double corner, const QSizeF& shadowSize, const QColor& shadowColor)
{
    view->setBackdrop({view->backdrop().fill, corner, Qt::white, 1});

    QColor color = shadowColor;
    color.setAlphaF(color.alphaF() * kShadowOpacity);
    auto* shadow = new QGraphicsDropShadowEffect(view);
    shadow->setOffset(shadowSize.width(), shadowSize.height());
    shadow->setBlurRadius(kShadowBlur);
    shadow->setColor(color);
    view->setGraphicsEffect(shadow);
}

void circleImage(ImageView* imageView)
{
    QImage shown = blankImage(imageView->size());
    imageView->render(&shown, {}, {}, {});
    postToMain(imageView,
               [imageView, round = maskedByEllipse(shown, imageView->rect())] { imageView->setImage(round); });
}

QImage isCircleImage(const QImage& image)
{
    if (image.isNull())
        return {};
    return maskedByEllipse(image, contentRect({1, 1}, {{}, image.deviceIndependentSize()}, ContentMode::aspectFit));
}
