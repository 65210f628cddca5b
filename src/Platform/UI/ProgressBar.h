#pragma once

#include "Platform/UI/View.h"

/// A thin line that fills from the left. Its backdrop is the track.
class ProgressBar : public View {
public:
    explicit ProgressBar(QWidget* parent, const QColor& color = Theme::current().accent);

    /// From 0 to 1.
    double progress() const { return m_progress; }
    void setProgress(double progress, bool animated = false);

    double alpha() const { return m_alpha; }
    /// Also calls off a fade.
    void setAlpha(double alpha);
    /// Fades away, and then goes back to 0.
    void fadeOut(Duration duration, Duration delay = 0ms);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_progress = 0;
    double m_shownProgress = 0;
    double m_alpha = 1;
    Animation m_growth;
    Timer m_fadeDelay;
    Animation m_fade;
};
