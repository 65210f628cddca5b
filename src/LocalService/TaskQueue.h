#pragma once

#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace LocalService {

/// Runs slow work on worker threads in the order given, but holds a task back while its owner already has as many
/// running as it may, so that one user's queue never delays another's, and while the memory that it takes does not
/// fit beside that of the tasks running. A task that waits for memory goes before the later ones once there is room.
class TaskQueue {
public:
    struct Limits {
        // Enough that a second user finds a worker beside one at its limit, even on a small machine.
        int workers = std::max(QThread::idealThreadCount(), 4);
        int tasksPerOwner = 2;
        /// What the tasks running at once may take together. A task that needs more runs alone.
        qint64 bytes = mostBytesAtOnce();
    };

    /// 2 GiB, or where the address space is bounded, half of what it leaves beside what is mapped now, as the tasks
    /// make and free their pictures in it.
    static qint64 mostBytesAtOnce();

    struct Task {
        QString owner;
        /// What it takes at its peak.
        qint64 bytes = 0;
        std::function<void()> work;
    };

    explicit TaskQueue(Limits limits);
    ~TaskQueue() { stop(); }

    void add(Task task);
    /// Those that wait and those that run.
    int count() const;
    /// Drops the tasks that wait, and waits for those that run.
    void stop();

private:
    void serve();
    /// The first task that may start, counted as running. With `m_mutex` held.
    std::optional<Task> takeStartable();

    const Limits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_waiting;
    std::map<QString, int> m_runningByOwner;
    int m_running = 0;
    qint64 m_bytesRunning = 0;
    bool m_isStopped = false;
    std::vector<std::thread> m_workers;
};

} // namespace LocalService
