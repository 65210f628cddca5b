#pragma once

#include "Platform/UI/View.h"

/// Two versions of a picture in one place: the earlier left of a divider that the user drags, the later right of it.
/// It is named "beforeAfter". Without the later version it shows only the earlier.
class BeforeAfterView : public QWidget {
public:
    explicit BeforeAfterView(QWidget* parent);

    void setBefore(const QImage& image);
    /// The divider sweeps in from the right to the middle.
    void setAfter(const QImage& image);

    Action didDrag;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF pictureRect() const;
    void rescale();
    void moveDivider(double share);
    void paintSide(QPainter& painter, const QImage& picture, const QRectF& side) const;
    /// In the top corner of its side, while the side has room for all of it.
    void paintCaption(QPainter& painter, const QString& caption, const QRectF& side, Qt::Alignment corner) const;
    void paintDivider(QPainter& painter, double x) const;

    QImage m_before;
    QImage m_after;
    QImage m_scaledBefore;
    QImage m_scaledAfter;
    /// The share of the width that shows the earlier version.
    double m_divider = 1;
    Animation m_sweep;
};
