/*
 * Shows a render target in a widget: a change in the target emits `pictureChanged`, which
 * schedules a repaint of just that area.
 */
#include "mattecraft/Painting/MetalView.h"

#include <QPaintEvent>
#include <QPainter>

MetalView::MetalView(QSize size, QWidget* parent) : QWidget(parent)
{
    resize(size);
    connect(this, &MetalView::pictureChanged, this, qOverload<const QRect&>(&QWidget::update));
    resetScreenTarget();
}

void MetalView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void MetalView::clear(bool display)
{
    m_screenTarget.clear();
    // Without `display` the emptied target is not committed here.
    if (display)
        m_screenTarget.commitCommands();
}

void MetalView::resetScreenTarget()
{
    m_screenTarget = RenderTarget(size());
    // The handler goes with the replaced target, so each new one needs it again, before its first
    // commit.
    m_screenTarget.onChanged = [this](const QRect& pixels) { emit pictureChanged(pixels); };
    m_screenTarget.commitCommands();
}

void MetalView::drawScreen(QPainter& painter, const QRect& area) const
{
    painter.fillRect(area, m_backgroundColor);
    // Source and destination are the same rectangle, so the picture is drawn unscaled.
    painter.drawImage(area, picture(), area);
}

void MetalView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawScreen(painter, event->rect());
}
