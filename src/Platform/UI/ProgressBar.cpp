/*
 * Draws a line whose shown length moves towards the set progress, while a separate alpha fades the
 * track and the line together. Growth and fade run as animations of their own and meet only in the
 * paint.
 */
#include "Platform/UI/ProgressBar.h"

#include <QPainter>

#include <cmath>

ProgressBar::ProgressBar(QWidget* parent, const QColor& color) : View(parent), m_color(color)
{
    setObjectName("progressBar");
    setFixedHeight(2);
}

void ProgressBar::setProgress(double progress, bool animated)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    // Grows from the length now on screen, not from the last goal, so a new value amid a growth
    // causes no jump.
    m_growth.start(200ms, [this, from = m_shownProgress](double step) {
        m_shownProgress = std::lerp(from, m_progress, step);
        update();
    });
    if (!animated)
        m_growth.finish();
}

void ProgressBar::setAlpha(double alpha)
{
    m_fadeDelay.stop();
    m_fade.stop();
    m_alpha = alpha;
    setVisible(alpha > 0);
    update();
}

void ProgressBar::fadeOut(Duration duration, Duration delay)
{
    const auto step = [this, from = m_alpha](double progress) {
        m_alpha = from * (1 - progress);
        update();
    };
    // Hidden at the end, since a page's surface next to it may keep the last faint frame on screen otherwise.
    m_fadeDelay.start(delay, [=, this] {
        m_fade.start(duration, step, [this] {
            // Neither this nor a later setProgress shows the line again; that takes setAlpha with
            // a value above 0.
            setProgress(0);
            hide();
        });
    });
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    backdrop().paint(painter, rect());
    Backdrop{m_color, backdrop().cornerRadius}.paint(painter, QRectF(0, 0, width() * m_shownProgress, height()));
}
