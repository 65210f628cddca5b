/*
 * Limits a run by checking its age on a repeating timer. A new `start` resets the age, and `stop`
 * ends the checks but leaves the start time for `elapsed`.
 */
#include "mattecraft/Sections/Main/Eraser/Client/Watchdog.h"

#include "Platform/Core/ImageDownloader.h"
#include "QFCommonTools/QFOSSManager.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Network/QFEraserNetwork.h"

namespace {

constexpr Duration kTimeLimit = 50s;
constexpr Duration kTick = 1s;

} // namespace

Watchdog& Watchdog::shared()
{
    static Watchdog watchdog;
    return watchdog;
}

void Watchdog::start(Action timedOut)
{
    m_cutoutStartTime = Clock::uptime();
    m_watchdogTimer.startRepeating(kTick, [this, timedOut = std::move(timedOut)] {
        // Exactly 50 s is still within the limit, so the time-out comes at the first tick after
        // it, at about 51 s.
        if (elapsed() <= kTimeLimit)
            return;
        stop();
        QFOSSManager::stopAllTasks();
        QFEraserNetwork::shared().ossPut.cancel();
        ImageDownloader::shared().cancelAll();
        timedOut();
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::removeFail_isTimeout);
    });
}
