#pragma once

#include <QColor>
#include <QImage>

class ImageView;
class QWidget;
class View;

// Each of these changes one measure of a view's frame and keeps the rest.

void setX(QWidget* view, int x);
void setY(QWidget* view, int y);
void setWidth(QWidget* view, int width);
void setHeight(QWidget* view, int height);
void setCenterX(QWidget* view, double x);
void setCenterY(QWidget* view, double y);
double centerX(const QWidget* view);
double centerY(const QWidget* view);

/// Gives the view rounded corners, a thin white border and a soft shadow.
void setCornerAndShadow(View* view, double corner, const QSizeF& shadowSize, const QColor& shadowColor);

/// Replaces the view's picture, on a later turn of the main loop, by what it shows inside the ellipse that fills it.
void circleImage(ImageView* imageView);
/// A copy that is transparent outside the largest centred circle.
QImage isCircleImage(const QImage& image);
