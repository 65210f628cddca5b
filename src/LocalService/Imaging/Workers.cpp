#include "LocalService/Imaging/Workers.h"

#include <QThreadPool>

// The pool's headers use Qt's keyword as a name.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#pragma pop_macro("emit")

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono;

namespace Imaging {
namespace {

/// A thread that fails to start is not told of, so one that has not arrived by then is taken for lost.
constexpr auto kPatience = 10s;

/// Holds each arriving thread until `count` have come, or the patience ends. True where all came.
class Gathering {
public:
    explicit Gathering(int count) : m_count(count) {}

    bool arrive()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        return m_changed.wait_for(lock, kPatience, [this] { return m_isOver || m_arrived >= m_count; }) &&
               m_arrived >= m_count;
    }

    /// Once every thread that came has gone on, so that nothing waits on what the caller lets go of.
    bool end()
    {
        std::unique_lock lock(m_mutex);
        const bool isWhole =
            m_changed.wait_for(lock, kPatience, [this] { return m_arrived >= m_count; }) && m_arrived >= m_count;
        m_isOver = true;
        m_changed.notify_all();
        return isWhole;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_count;
    int m_arrived = 0;
    bool m_isOver = false;
};

/// Qt's pool converts, scales and draws large pictures in pieces.
bool keepQtWorkers()
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setExpiryTimeout(-1);
    const int count = pool.maxThreadCount();
    // Shared, as a thread that never started keeps its runnable, and a thread that came late still arrives.
    const auto gathering = std::make_shared<Gathering>(count);
    for (int i = 0; i < count; ++i)
        pool.start([gathering] { gathering->arrive(); });
    return gathering->end();
}

/// OpenCV's, through TBB, filters in pieces. Its workers belong to every arena, and last while one does.
bool keepOpenCvWorkers()
{
    static tbb::task_arena arena;
    const int count = arena.max_concurrency();
    Gathering gathering(count);
    std::atomic<bool> isWhole = true;
    try {
        arena.execute([&] {
            tbb::parallel_for(
                0, count,
                [&](int) {
                    if (!gathering.arrive())
                        isWhole = false;
                },
                tbb::simple_partitioner());
        });
    } catch (const std::exception&) {
        return false;
    }
    return isWhole;
}

} // namespace

bool keepWorkers()
{
    static const bool isKept = keepQtWorkers() && keepOpenCvWorkers();
    return isKept;
}

} // namespace Imaging
