/*
 * Fills its area with a repeated 28-pixel tile of four 14-pixel squares, white on one diagonal and
 * grey on the other; the tile is painted once, on first use.
 */
#include "mattecraft/Utils/CustomUI/QFAlphaBackgroundView.h"

#include "QFCommonConst/Colors.h"

#include <QPainter>

QBrush QFAlphaBackgroundView::brush()
{
    static const QImage tile = [] {
        constexpr int kSide = 14;
        QImage image(2 * kSide, 2 * kSide, QImage::Format_RGB32);
        image.fill(QFRGBHexColor(0xD1D1D1));
        QPainter painter(&image);
        painter.fillRect(0, 0, kSide, kSide, Qt::white);
        painter.fillRect(kSide, kSide, kSide, kSide, Qt::white);
        return image;
    }();
    return tile;
}

void QFAlphaBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), brush());
}
