/*
 * Shows a snapshot of another widget around one point, at its natural size, and goes empty while
 * the widget or the point is missing.
 */
#include "mattecraft/Sections/Main/Eraser/View/MagnifierView.h"

MagnifierView::MagnifierView(QWidget* parent, const QRect& frame) : ImageView(parent, {}, ContentMode::fill)
{
    setObjectName("magnifier");
    setGeometry(frame);
    setBackdrop({QColor(0xAAAAAA), 10, Qt::white, 2});
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MagnifierView::refresh()
{
    if (!renderView || !renderPoint)
        return setImage({});
    const QRect region(renderPoint->toPoint() - QPoint(width() / 2, height() / 2), size());
    // Near an edge only part is drawn, at an offset: if the region starts at x = -30, the widget's
    // column 0 lands 30 pixels in.
    const QRect inside = region & renderView->rect();
    QImage picture = blankImage(size());
    // An empty region would stand for the whole view.
    if (!inside.isEmpty())
        renderView->render(&picture, inside.topLeft() - region.topLeft(), inside, QWidget::DrawChildren);
    setImage(picture);
}
