#pragma once

#include "Platform/UI/View.h"

/// A round skip control: a fixed text inside a ring that shows how much of a countdown has passed.
/// Time is a count of ticks, so it stands still while the main thread does.
class QFCountdownRingView : public QWidget {
    Q_OBJECT
public:
    /// Throws `std::invalid_argument` unless the frame is square.
    explicit QFCountdownRingView(const QRect& frame, QWidget* parent = nullptr);

    /// Counts down from `startCount`, one step every `interval` seconds.
    void start(int startCount, double interval);
    void pause();
    void resume();
    /// These three stop the countdown and set the counter to 0. `reset` also empties the ring; `end` also reports.
    void reset();
    void end();
    void stop();

    /// In seconds.
    double totalTime() const { return m_startCount * m_interval; }
    double elapsedTime() const { return m_elapsedTime; }
    int currentCounterValue() const { return m_currentCounterValue; }

    double lineWidth = 2;
    /// The remaining part of the ring.
    QColor lineColor = Qt::black;
    QColor elapsedLineColor = QColor(170, 170, 170, 128);
    bool runsClockwise = true;
    /// Shown from the next change of the counter.
    QString text;
    /// Read once, when the text is first shown.
    std::optional<QFont> labelFont;
    std::optional<QColor> labelTextColor;
    /// Kept for the owner; the view reads none of these.
    bool isLabelHidden = false;
    bool showsMinutesAndSeconds = false;
    QString finishedText;

signals:
    void timerDidUpdateCounterValue(int newValue);
    void timerDidStart();
    void timerDidPause();
    void timerDidResume();
    void timerDidEnd(double elapsedTime);
    void timerDidTap();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startTicking();
    void tick();
    void setCounter(int value);
    Label& counterLabel();

    Timer m_timer;
    /// Running or paused.
    bool m_isCounting = false;
    int m_startCount = 1;
    double m_interval = 1;
    double m_elapsedTime = 0;
    int m_currentCounterValue = 0;
    Label* m_counterLabel = nullptr;
};
