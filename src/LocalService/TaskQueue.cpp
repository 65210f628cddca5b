#include "LocalService/TaskQueue.h"

namespace LocalService {

TaskQueue::TaskQueue(Limits limits) : m_limits(limits)
{
    m_workers.setMaxThreadCount(m_limits.workers);
}

void TaskQueue::add(Task task)
{
    task.bytes = std::clamp<qint64>(task.bytes, 0, m_limits.bytes);
    const std::lock_guard lock(m_mutex);
    if (m_isStopped)
        return;
    m_waiting.push_back(std::move(task));
    startWhatFits();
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
    }
    m_workers.waitForDone();
}

void TaskQueue::startWhatFits()
{
    for (auto task = m_waiting.begin(); task != m_waiting.end() && m_running < m_limits.workers;) {
        const auto owner = m_runningByOwner.find(task->owner);
        if (owner != m_runningByOwner.end() && owner->second >= m_limits.tasksPerOwner) {
            ++task;
            continue;
        }
        // Later tasks do not pass one that waits for room, or a stream of small ones could keep it waiting for ever.
        if (m_bytesRunning + task->bytes > m_limits.bytes)
            return;
        ++m_runningByOwner[task->owner];
        ++m_running;
        m_bytesRunning += task->bytes;
        m_workers.start([this, started = std::move(*task)] { run(started); });
        task = m_waiting.erase(task);
    }
}

void TaskQueue::run(const Task& task)
{
    try {
        task.work();
    } catch (const std::exception& error) {
        qWarning("A task failed: %s", error.what());
    }
    const std::lock_guard lock(m_mutex);
    if (--m_runningByOwner[task.owner] == 0)
        m_runningByOwner.erase(task.owner);
    --m_running;
    m_bytesRunning -= task.bytes;
    startWhatFits();
}

} // namespace LocalService
