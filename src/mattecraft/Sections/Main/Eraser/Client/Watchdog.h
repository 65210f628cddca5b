#pragma once

#include "Platform/Core/Clock.h"

/// Bounds a cut-out in time. There is one for the process, so it watches only the run that started last.
class Watchdog {
public:
    static Watchdog& shared();

    /// After more than 50 s it stops all uploads and image downloads, and calls `timedOut`.
    void start(Action timedOut);
    void stop() { m_watchdogTimer.stop(); }

    /// Since the last start, whether or not it has been stopped.
    Duration elapsed() const { return Clock::uptime() - m_cutoutStartTime; }

private:
    Timer m_watchdogTimer;
    Duration m_cutoutStartTime = 0ms;
};
