/*
 * Worker threads loop in `serve`, which gets a task from `takeStartable`, runs it with the lock
 * released and then gives back what was counted for it. One mutex guards the waiting list, the
 * running counts and the stop flag, and one condition variable wakes the workers when a task is
 * added, a task ends or the queue stops. A task's owner and bytes are counted in the same locked
 * step that takes it, so two workers cannot both claim the last place.
 */
#include "LocalService/TaskQueue.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace LocalService {

qint64 TaskQueue::mostBytesAtOnce()
{
    constexpr qint64 kMost = 2LL << 30;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMost;
    qint64 mappedPages = 0;
    std::ifstream("/proc/self/statm") >> mappedPages;
    // With a limit of 3 GiB and 1 GiB mapped, 2 GiB are left and the answer is 1 GiB. The cap
    // keeps a huge limit from overflowing the signed type.
    const qint64 left = qint64(std::min<rlim_t>(limit.rlim_cur, kMost * 4)) - mappedPages * sysconf(_SC_PAGESIZE);
    return std::clamp<qint64>(left / 2, 0, kMost);
}

TaskQueue::TaskQueue(Limits limits) : m_limits(limits)
{
    // A worker that cannot start, as where memory is denied, fails the queue, once those started have ended.
    try {
        for (int i = 0; i < m_limits.workers; ++i)
            m_workers.emplace_back(&TaskQueue::serve, this);
    } catch (...) {
        stop();
        throw;
    }
}

void TaskQueue::add(Task task)
{
    // A task above the limit counts as exactly the limit, so it starts once the bytes running are
    // 0; unclipped, it would never fit.
    task.bytes = std::clamp<qint64>(task.bytes, 0, m_limits.bytes);
    const std::lock_guard lock(m_mutex);
    if (m_isStopped)
        return;
    m_waiting.push_back(std::move(task));
    m_changed.notify_all();
}

int TaskQueue::count() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_waiting.size()) + m_running;
}

void TaskQueue::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_isStopped = true;
        m_waiting.clear();
        m_changed.notify_all();
    }
    // Joined with the mutex released, since a worker needs it to finish. A second call, as from
    // the destructor, finds nothing joinable.
    for (std::thread& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
}

void TaskQueue::serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::optional<Task> task;
        // The condition itself takes the task, under the lock. Once stopped it takes none, so
        // `task` stays empty and the worker ends.
        m_changed.wait(lock, [&] { return m_isStopped || (task = takeStartable()); });
        if (!task)
            return;
        lock.unlock();
        try {
            task->work();
        } catch (const std::exception& error) {
            qWarning("A task failed: %s", error.what());
        }
        lock.lock();
        if (--m_runningByOwner[task->owner] == 0)
            m_runningByOwner.erase(task->owner);
        --m_running;
        m_bytesRunning -= task->bytes;
        m_changed.notify_all();
    }
}

std::optional<TaskQueue::Task> TaskQueue::takeStartable()
{
    for (auto task = m_waiting.begin(); task != m_waiting.end(); ++task) {
        const auto owner = m_runningByOwner.find(task->owner);
        if (owner != m_runningByOwner.end() && owner->second >= m_limits.tasksPerOwner)
            continue;
        // Later tasks do not pass one that waits for room, or a stream of small ones could keep it waiting for ever.
        if (m_bytesRunning + task->bytes > m_limits.bytes)
            return std::nullopt;
        ++m_runningByOwner[task->owner];
        ++m_running;
        m_bytesRunning += task->bytes;
        Task taken = std::move(*task);
        m_waiting.erase(task);
        return taken;
    }
    return std::nullopt;
}

} // namespace LocalService
