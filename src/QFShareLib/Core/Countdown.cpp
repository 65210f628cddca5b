/*
 * Counts down by a repeating one-second timer and tells the listener about each change.
 */
#include "QFShareLib/Core/Countdown.h"

Countdown::Range Countdown::forCode(ScreenSet set)
{
    return set == ScreenSet::classic ? Range{59, 0} : Range{59, 1};
}

Countdown::Range Countdown::forGuest(ScreenSet set)
{
    return set == ScreenSet::classic ? Range{29, 1} : Range{30, 2};
}

void Countdown::start()
{
    m_seconds = m_range.first;
    m_timer.startRepeating(1s, [this] { tick(); });
    notify(m_changed);
}

// The timer stops first, so the listener already finds isRunning() false.
void Countdown::stop()
{
    m_timer.stop();
    notify(m_changed);
}

// With {59, 1}, the 58th tick shows 1 and the 59th stops: 59 seconds in all.
void Countdown::tick()
{
    if (m_seconds == m_range.last)
        return stop();
    --m_seconds;
    notify(m_changed);
}
