#pragma once

#include "Platform/UI/ZoomView.h"

class Canvas;

/// Shows a photo with a canvas's painting over it. One finger paints; two zoom and move.
///
/// The canvas stays its owner's and stays hidden: this view, named "imageScrollView", draws its picture and hands it
/// the touches.
class QFImageScrollView : public ZoomView {
public:
    QFImageScrollView(QWidget* parent, const QImage& image, Canvas* canvas);

    /// Zooms to fit.
    void setImage(const QImage& image);
    /// Works the zoom limits out for the present size, and zooms to fit.
    void updateZoomScales();

    /// Points on the screen for one pixel of the photo: from what fits up to 5.
    double zoomScale() const;
    /// From the canvas's coordinates into this view's, which are also those of `contentFrame()` and of its children.
    QPointF mapFromCanvas(QPointF point) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Sheet;

    Sheet* m_sheet;
};
