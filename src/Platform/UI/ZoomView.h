#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/UI/View.h"

/// Shows one picture-like widget fitted and centred, and lets the user zoom it by pinch or wheel and drag it about.
class ZoomView : public View {
    Q_OBJECT

public:
    /// With `panFingers` 2, one finger is left to the content, as for a brush.
    explicit ZoomView(QWidget* parent = nullptr, int panFingers = 1);

    /// Takes the widget over, in place of the previous one, and resizes it as the zoom changes.
    void setContent(QWidget* content, const QSizeF& proportions);
    /// For content that now has another shape. Zooms out.
    void setProportions(const QSizeF& proportions);
    /// Zoom 1 fits the view. The range starts as 1 to 4.
    void setZoomRange(double minimum, double maximum);

    double zoom() const { return m_zoom; }
    /// The content at `anchor`, or at the view's centre, stays where it is as far as the edges allow.
    void setZoom(double zoom, std::optional<QPointF> anchor = {}, bool animated = false);
    QRectF contentFrame() const;

signals:
    /// The zoom or the position changed.
    void moved();
    /// A pinch is over.
    void zoomEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF contentSize() const;
    void zoomAround(double zoom, QPointF anchor);
    void place(QPointF shift);

    QPointer<QWidget> m_content;
    QSizeF m_proportions;
    double m_minimumZoom = 1;
    double m_maximumZoom = 4;
    double m_zoom = 1;
    /// From the view's centre to the content's.
    QPointF m_shift;
    Animation m_animation;
};
