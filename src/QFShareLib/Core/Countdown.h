#pragma once

#include "Platform/Core/Clock.h"
#include "QFShareLib/Core/ScreenSet.h"

/// Shows each number from `first` down to `last` for one second.
class Countdown {
public:
    struct Range {
        int first;
        int last;
    };

    /// The wait between two verification codes.
    static Range forCode(ScreenSet set);
    /// The wait before a guest login.
    static Range forGuest(ScreenSet set);

    /// `changed` hears the start, every step and the end.
    Countdown(Range range, Action changed) : m_range(range), m_changed(std::move(changed)) {}

    /// From the top, even while it runs.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    int seconds() const { return m_seconds; }

private:
    void tick();

    const Range m_range;
    const Action m_changed;
    Timer m_timer;
    int m_seconds = 0;
};
