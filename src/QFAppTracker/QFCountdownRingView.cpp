/*
 * Counts a countdown in ticks of 10 ms and paints it as two arcs. `start` clears the elapsed time
 * and sets the timer going; each tick adds to that time, repaints and lowers the counter when a
 * step is complete. Once the time exceeds `totalTime()`, `end` stops the timer and reports.
 */
#include "QFAppTracker/QFCountdownRingView.h"

#include "Platform/UI/Gestures.h"

#include <QPainter>

#include <stdexcept>

namespace {

constexpr Duration kTick = 10ms;
constexpr double kTickSeconds = std::chrono::duration<double>(kTick).count();

// Qt measures arcs in sixteenths of a degree, anticlockwise from the right.
constexpr int kFullTurn = 360 * 16;
constexpr int kTop = 90 * 16;

} // namespace

QFCountdownRingView::QFCountdownRingView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    if (frame.width() != frame.height())
        throw std::invalid_argument("Please use a rectangle frame for QFCountdownRingView");
    setGeometry(frame);
    // The frame's own circle, as a phone clips to corners of half its width.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

void QFCountdownRingView::start(int startCount, double interval)
{
    m_startCount = startCount;
    m_interval = interval;
    m_elapsedTime = 0;
    setCounter(startCount);
    m_isCounting = true;
    startTicking();
    emit timerDidStart();
}

void QFCountdownRingView::pause()
{
    // `m_isCounting` stays true, which is how `resume` tells a pause from a countdown that was
    // stopped.
    m_timer.stop();
    emit timerDidPause();
}

void QFCountdownRingView::resume()
{
    if (m_isCounting) {
        // The first tick comes on the next pass of the event loop. The repeating timer is set
        // before `tick`, because `tick` may end the countdown and must then find the timer it has
        // to stop.
        m_timer.start(0ms, [this] {
            startTicking();
            tick();
        });
    }
    emit timerDidResume();
}

void QFCountdownRingView::reset()
{
    stop();
    m_elapsedTime = 0;
    update();
}

void QFCountdownRingView::end()
{
    // `stop` leaves `m_elapsedTime` alone, so the signal carries the time reached.
    stop();
    emit timerDidEnd(m_elapsedTime);
}

void QFCountdownRingView::stop()
{
    setCounter(0);
    m_isCounting = false;
    m_timer.stop();
}

void QFCountdownRingView::paintEvent(QPaintEvent*)
{
    // A total of 0 must not become a divisor, and the last tick overshoots the total, hence the
    // cap at 1.
    const double progress = totalTime() > 0 ? std::min(m_elapsedTime / totalTime(), 1.0) : 0;
    const int turn = runsClockwise ? -kFullTurn : kFullTurn;
    const int elapsed = qRound(progress * turn);
    const double inset = lineWidth / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lineColor, lineWidth, Qt::SolidLine, Qt::FlatCap));
    // A quarter of the way round clockwise, `turn` is -5760 and `elapsed` -1440: the remaining arc
    // starts at 0, on the right, and spans -4320.
    painter.drawArc(ring, kTop + elapsed, turn - elapsed);
    painter.setPen(QPen(elapsedLineColor, lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(ring, kTop, elapsed);
}

void QFCountdownRingView::startTicking()
{
    m_timer.startRepeating(kTick, [this] { tick(); });
}

void QFCountdownRingView::tick()
{
    m_elapsedTime += kTickSeconds;
    // An interval of 0 ends here on the first tick, before the division below.
    if (m_elapsedTime > totalTime())
        return end();
    update();
    // With `start(5, 1)`, 2.5 seconds give 5 - 2 = 3. The comparison limits the signal to one per
    // step instead of one per tick.
    if (const int value = m_startCount - int(m_elapsedTime / m_interval); value != m_currentCounterValue)
        setCounter(value);
}

void QFCountdownRingView::setCounter(int value)
{
    m_currentCounterValue = value;
    // The label shows the fixed `text`; the number goes out only in the signal.
    counterLabel().setText(text);
    emit timerDidUpdateCounterValue(value);
}

Label& QFCountdownRingView::counterLabel()
{
    if (!m_counterLabel) {
        m_counterLabel = named(new Label(this, {}, labelFont.value_or(systemFont(17)),
                                         labelTextColor.value_or(Qt::black), Qt::AlignCenter),
                               "counterLabel");
        m_counterLabel->setGeometry(rect());
        // Qt keeps a child hidden when it is added to a parent that is already visible.
        m_counterLabel->show();
        addTapGesture(m_counterLabel, [this] { emit timerDidTap(); });
    }
    return *m_counterLabel;
}
