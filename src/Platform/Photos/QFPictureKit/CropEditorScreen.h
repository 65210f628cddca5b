#pragma once

#include "Platform/Photos/QFPictureKit/CropGeometry.h"
#include "Platform/UI/Controls.h"

struct Pan;

/// A picture under a frame that the user moves, and resizes by its edges, its corners or a pinch. It is named
/// "cropContent".
class CropContentView : public QWidget {
    Q_OBJECT
public:
    CropContentView(QWidget* parent, const QImage& picture, const QBrush& underlay);

    /// Starts again with the largest frame of that shape.
    void setCrop(const CropOption& option);
    const CropOption& cropOption() const { return m_option; }
    /// In the picture's pixels.
    QRect cropRect() const { return m_frame.pixelRect(); }

    /// Where the picture and the frame lie in the view.
    QRectF pictureFrame() const;
    QRectF cropFrame() const;

signals:
    void cropChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Drag {
        CropFrame start;
        Qt::Edges edges;
    };

    double pointsPerPixel() const;
    /// No edges inside the frame, and nothing away from it.
    std::optional<Qt::Edges> handleAt(QPointF point) const;
    void drag(const Pan& pan);
    void zoom(double factor);
    void drawFrame(QPainter& painter) const;

    const QImage m_picture;
    const QBrush m_underlay;
    QImage m_scaled;
    CropOption m_option;
    CropFrame m_frame;
    std::optional<Drag> m_drag;
};

/// The crop tool, to be laid over the screen that uses it; that screen supplies the presets and the done and cancel
/// buttons, and keeps room for them with `setContentsMargins`. Above the picture a button named "cropSize" shows the
/// output size as "width*height": the option's for a pixel size, else the frame's.
class CropEditorScreen : public View {
    Q_OBJECT
public:
    /// `underlay` shows through what is transparent.
    CropEditorScreen(QWidget* parent, const QImage& picture, const QBrush& underlay = Qt::white);

    void setCrop(const CropOption& option) { m_content->setCrop(option); }
    const CropOption& cropOption() const { return m_content->cropOption(); }
    /// In the picture's pixels.
    QRect cropRect() const { return m_content->cropRect(); }
    QSize outputSize() const;

signals:
    /// The user has tapped the size, to type another.
    void customSizeRequested();

private:
    void showSize();

    Button* m_sizeButton;
    CropContentView* m_content;
};
