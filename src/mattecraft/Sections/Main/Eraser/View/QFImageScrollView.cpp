/*
 * Draws a photo and a canvas's painting as one sheet, both stretched to the sheet's size, so that
 * one mapping between canvas and sheet serves painting, repaint areas and touches. Touches on the
 * sheet are mapped back and handed to the canvas, whose change signal then repaints just the part
 * it names. A new photo or a new view size first sets the proportions and then works out the zoom
 * range, which depends on the fitted size.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFImageScrollView.h"

#include "Platform/UI/Gestures.h"
#include "QFCommonConst/ScreenMetrics.h"
#include "mattecraft/Painting/Canvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr double kMaximumZoomScale = 5;

/// Draws the part of the stretched picture that `area` shows, so that a brush move costs what it covers.
void drawStretched(QPainter& painter, const QImage& picture, const QSizeF& size, const QRect& area)
{
    // A null picture has no width to divide by.
    if (picture.isNull())
        return;
    const auto toWidget = QTransform::fromScale(size.width() / picture.width(), size.height() / picture.height());
    // Two extra pixels on each side give smooth scaling its neighbours at the edge. A picture 1000
    // wide on a sheet 500 wide, with an area at x 100 and 50 wide, gives a source at 200 and 100
    // wide, grown to 198 and 104.
    const QRect source =
        toWidget.inverted().mapRect(QRectF(area)).toAlignedRect().adjusted(-2, -2, 2, 2) & picture.rect();
    // The target comes from the rounded source, not from `area`, so a partial repaint puts each
    // pixel where a full one would.
    painter.drawImage(toWidget.mapRect(QRectF(source)), picture, source);
}

} // namespace

/// The zoomed photo and painting.
class QFImageScrollView::Sheet : public QWidget {
public:
    explicit Sheet(Canvas* canvas) : m_canvas(canvas)
    {
        setObjectName("paintingSheet");
        setCursor(Qt::CrossCursor);
        canvas->hide();
        // One pixel more on each side, because smooth scaling spreads a change into its
        // neighbours.
        connect(canvas, &Canvas::pictureChanged, this, [this](const QRect& pixels) {
            update(fromCanvas().mapRect(QRectF(pixels.adjusted(-1, -1, 1, 1))).toAlignedRect());
        });
        addPanGesture(this, [this](const Pan& pan) { forward(pan); }, {.beginsOnPress = [] { return true; }});
    }

    const QImage& image() const { return m_image; }

    void setImage(const QImage& image)
    {
        m_image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const QSize screen = kQFScreenSize() * qfScreenScale();
        const bool isLarge = image.width() > screen.width() || image.height() > screen.height();
        m_reduced = isLarge ? m_image.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation) : m_image;
        update();
    }

    QTransform fromCanvas() const
    {
        // Without a canvas, or with an empty one, the identity avoids a division by zero.
        if (!m_canvas || m_canvas->size().isEmpty())
            return {};
        return QTransform::fromScale(double(width()) / m_canvas->width(), double(height()) / m_canvas->height());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Once the sheet covers more device pixels than the reduced copy has, that copy would
        // blur, so the full photo is drawn.
        const bool isZoomedIn = width() * devicePixelRatio() > m_reduced.width();
        drawStretched(painter, isZoomedIn ? m_image : m_reduced, size(), event->rect());
        if (m_canvas)
            drawStretched(painter, m_canvas->picture(), size(), event->rect());
    }

private:
    void forward(const Pan& pan)
    {
        if (!m_canvas)
            return;
        const CanvasTouch touch{fromCanvas().inverted().map(pan.position)};
        switch (pan.phase) {
        case GesturePhase::began:
            return m_canvas->touchesBegan(touch);
        case GesturePhase::changed:
            return m_canvas->touchesMoved(touch);
        case GesturePhase::ended:
            return m_canvas->touchesEnded(touch);
        case GesturePhase::cancelled:
            return m_canvas->touchesCancelled();
        }
    }

    // Turns null when the owner deletes the canvas, hence the checks before each use.
    QPointer<Canvas> m_canvas;
    QImage m_image;
    /// Drawing straight from a much larger photo would look jagged.
    QImage m_reduced;
};

QFImageScrollView::QFImageScrollView(QWidget* parent, const QImage& image, Canvas* canvas)
    : ZoomView(parent, 2), m_sheet(new Sheet(canvas))
{
    setObjectName("imageScrollView");
    setContent(m_sheet, image.size());
    setImage(image);
}

void QFImageScrollView::setImage(const QImage& image)
{
    m_sheet->setImage(image);
    updateZoomScales();
}

void QFImageScrollView::updateZoomScales()
{
    setProportions(m_sheet->image().size());
    // The range counts from the fitted size, but the limit is in points per photo pixel. A photo
    // 1000 wide that fits at 250 has scale 0.25, so it may grow 5 / 0.25 = 20 times.
    setZoomRange(1, kMaximumZoomScale / zoomScale());
}

double QFImageScrollView::zoomScale() const
{
    const double shownWidth = contentFrame().width();
    // Falls back to 1 with no photo or no width, which keeps the division in updateZoomScales()
    // defined.
    return m_sheet->image().isNull() || shownWidth <= 0 ? 1 : shownWidth / m_sheet->image().width();
}

QPointF QFImageScrollView::mapFromCanvas(QPointF point) const
{
    return m_sheet->fromCanvas().map(point) + m_sheet->pos();
}

void QFImageScrollView::resizeEvent(QResizeEvent* event)
{
    ZoomView::resizeEvent(event);
    updateZoomScales();
}
