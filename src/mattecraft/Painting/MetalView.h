#pragma once

#include "mattecraft/Painting/RenderTarget.h"

#include <QWidget>

/// A see-through view of a render target. A host that zooms it can leave it hidden, draw `picture()` itself and
/// repaint on `pictureChanged`.
class MetalView : public QWidget {
    Q_OBJECT

public:
    explicit MetalView(QSize size, QWidget* parent = nullptr);

    RenderTarget& screenTarget() { return m_screenTarget; }
    const RenderTarget& screenTarget() const { return m_screenTarget; }
    /// The painting, premultiplied. Don't keep a copy while the user paints: the next stamp would copy it all.
    const QImage& picture() const { return m_screenTarget.texture(); }

    /// What lies under the painting; transparent at first.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    /// Empties the picture.
    virtual void clear(bool display = true);

signals:
    void pictureChanged(const QRect& pixels);

protected:
    void resetScreenTarget();
    void drawScreen(QPainter& painter, const QRect& area) const;
    void paintEvent(QPaintEvent* event) override;

private:
    RenderTarget m_screenTarget{QSize()};
    QColor m_backgroundColor = Qt::transparent;
};
