#include "mattecraft/Utils/CustomUI/AnimatedImageView.h"

AnimatedImageView::AnimatedImageView(QWidget* parent, const QString& name)
    : ImageView(parent, {}, ContentMode::fill), m_path(":/animations/" + name + ".gif"), m_reader(m_path)
{
    // The format has no soft edges, so the frames are opaque and the view rounds them.
    setBackdrop({{}, 12});
}

void AnimatedImageView::showEvent(QShowEvent*)
{
    showNextFrame();
}

void AnimatedImageView::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void AnimatedImageView::showNextFrame()
{
    if (!m_reader.canRead())
        m_reader.setFileName(m_path);
    setImage(m_reader.read());
    if (!image().isNull())
        m_timer.start(std::max(Duration(m_reader.nextImageDelay()), 20ms), [this] { showNextFrame(); });
}
