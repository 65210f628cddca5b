#include "QFCommonConst/ViewHelpers.h"

#include "Platform/Core/MainQueue.h"
#include "Platform/UI/Images.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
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

void setCornerAndShadow(QWidget* view, double corner, const QSizeF& shadowSize, const QColor& shadowColor)
{
    // Selected by a property, so that the rule spares the view's children.
    view->setProperty("hasShadow", true);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QString("[hasShadow=true] { background: %1; border: 1px solid white; border-radius: %2px }")
                            .arg(view->palette().color(view->backgroundRole()).name(QColor::HexArgb))
                            .arg(corner));

    QColor color = shadowColor;
    color.setAlphaF(color.alphaF() * kShadowOpacity);
    auto* shadow = new QGraphicsDropShadowEffect(view);
    shadow->setOffset(shadowSize.width(), shadowSize.height());
    shadow->setBlurRadius(kShadowBlur);
    shadow->setColor(color);
    view->setGraphicsEffect(shadow);
}

void circleImage(QLabel* imageView)
{
    QImage shown = blankImage(imageView->size());
    imageView->render(&shown, {}, {}, {});
    postToMain(imageView, [imageView, round = maskedByEllipse(shown, imageView->rect())] {
        imageView->setPixmap(QPixmap::fromImage(round));
    });
}

QImage isCircleImage(const QImage& image)
{
    if (image.isNull())
        return {};
    return maskedByEllipse(image, contentRect({1, 1}, {{}, image.deviceIndependentSize()}, ContentMode::aspectFit));
}
