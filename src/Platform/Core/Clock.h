#pragma once

#include "Platform/Core/MainQueue.h"

#include <QDateTime>
#include <QEasingCurve>

#include <chrono>
#include <optional>

using Duration = std::chrono::milliseconds;
using namespace std::chrono_literals;

/// The program's one source of time. Every timer and animation runs on it, so a test can drive them all by hand.
namespace Clock {

/// The wall-clock time. Any thread may ask.
QDateTime now();

/// Time since the program started; it never runs backwards. Any thread may ask.
Duration uptime();

/// Stops time at `moment`. From then on only `advance` moves it.
void freeze(const QDateTime& moment);

/// Moves frozen time on, firing the timers on the way in order. `afterEach` runs after each of them.
void advance(Duration duration, const Action& afterEach = {});

} // namespace Clock

/// A main-thread timer that stops when it is destroyed. Its action may stop, restart or destroy it.
class Timer {
public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { stop(); }

    void start(Duration delay, Action action);
    void startRepeating(Duration interval, Action action);
    void stop();
    bool isActive() const { return m_slot.has_value(); }

private:
    friend class Schedule;
    /// When it is due, and a serial number that orders timers due at the same moment.
    using Slot = std::pair<Duration, quint64>;

    std::optional<Slot> m_slot;
    std::optional<Duration> m_interval;
    Action m_action;
};

/// Runs `action` once after `delay`, unless `context` is gone by then. Main thread only.
void after(Duration delay, QObject* context, Action action);

/// Calls `step` with the eased progress from 0 to exactly 1, then `completion`. Stops when it is destroyed.
class Animation {
public:
    using Step = std::function<void(double progress)>;

    void start(Duration duration, Step step, Action completion = {},
               const QEasingCurve& curve = QEasingCurve::OutCubic);
    /// Jumps to the end and completes.
    void finish();
    /// Stays where it is and never completes.
    void stop();
    bool isRunning() const { return m_end.isActive(); }

private:
    void complete();

    Timer m_frames;
    Timer m_end;
    Step m_step;
    Action m_completion;
};

/// An animation that nobody needs to stop. It ends silently when `context` goes.
void animate(QObject* context, Duration duration, Animation::Step step, Action completion = {},
             const QEasingCurve& curve = QEasingCurve::OutCubic);
