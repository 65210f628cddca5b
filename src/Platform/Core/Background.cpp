#include "Platform/Core/Background.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

/// Not Qt's global pool: image scaling and conversion wait for that one, and must not queue behind our jobs.
QThreadPool& pool()
{
    static auto* const pool = new QThreadPool(qApp);
    return *pool;
}

} // namespace

void detail::startBackgroundJob(Action work, Action done)
{
    pool().start([work = std::move(work), done = std::move(done), pending = PendingWork()]() mutable {
        work();
        // Handed over whole, so that what the completion captured is also released on the main thread.
        postToMain(std::exchange(done, {}));
    });
}

void LatestJob::cancel()
{
    m_waiting.reset();
    m_done = {};
}

void LatestJob::startNext()
{
    if (m_isRunning || !m_waiting)
        return;
    auto job = *std::exchange(m_waiting, std::nullopt);
    m_isRunning = true;
    m_done = std::move(job.second);
    runInBackground(this, std::move(job.first), [this] {
        m_isRunning = false;
        const Action done = std::exchange(m_done, {});
        startNext();
        notify(done);
    });
}
