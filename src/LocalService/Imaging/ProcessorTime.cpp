#include "LocalService/Imaging/Matrices.h"

// The pool's headers use Qt's keyword as a name.
#pragma push_macro("emit")
#undef emit
#include <opencv2/core/parallel/backend/parallel_for.tbb.hpp>
#pragma pop_macro("emit")

#include <ctime>

namespace Imaging {
namespace {

thread_local TimeLimit* currentLimit = nullptr;

/// In seconds.
double threadTime()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

/// OpenCV's own pool, with each piece of a call charged to the task that made the call, on whichever thread it runs.
class ChargingPool : public cv::parallel::ParallelForAPI {
public:
    void parallel_for(int pieces, FN_parallel_for_body_cb_t body, void* data) override
    {
        TimeLimit* const limit = TimeLimit::current();
        if (!limit)
            return m_pool.parallel_for(pieces, body, data);
        Call call{body, data, limit};
        const Stopwatch waited;
        m_pool.parallel_for(pieces, &Call::run, &call);
        limit->discount(waited.seconds());
    }

    int getThreadNum() const override { return m_pool.getThreadNum(); }
    int getNumThreads() const override { return m_pool.getNumThreads(); }
    int setNumThreads(int count) override { return m_pool.setNumThreads(count); }
    const char* getName() const override { return "charging tbb"; }

private:
    struct Stopwatch {
        double start = threadTime();
        double seconds() const { return threadTime() - start; }
    };

    struct Call {
        FN_parallel_for_body_cb_t body;
        void* data;
        TimeLimit* limit;

        static void run(int begin, int end, void* call)
        {
            const auto& self = *static_cast<const Call*>(call);
            const Stopwatch piece;
            self.body(begin, end, self.data);
            self.limit->charge(piece.seconds());
        }
    };

    cv::parallel::tbb::ParallelForBackend m_pool;
};

// Before any thread, as OpenCV asks of a change of its pool.
const bool isPoolCharging = [] {
    cv::parallel::setParallelForBackend(std::make_shared<ChargingPool>());
    return true;
}();

qint64 nanosecondsOf(double seconds)
{
    return qint64(seconds * 1e9);
}

} // namespace

TimeLimit::TimeLimit(Allowance allowance, cv::Size picture) : m_start(threadTime()), m_outer(currentLimit)
{
    constexpr double kUsualPixels = 12e6;
    constexpr double kLeastShare = 0.25;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The allowances are measured without the sanitizers, which make our own loops several times slower; the bound
    // is only for pathological work.
    constexpr double kBuildSlowness = 4;
#else
    constexpr double kBuildSlowness = 1;
#endif
    m_allowed = kBuildSlowness * allowance * std::max(kLeastShare, double(picture.area()) / kUsualPixels);
    currentLimit = this;
}

TimeLimit::~TimeLimit()
{
    currentLimit = m_outer;
}

void TimeLimit::check() const
{
    if (used() > m_allowed)
        throw OutOfTime("The picture took longer than its share of processor time");
}

double TimeLimit::used() const
{
    return threadTime() - m_start + double(m_chargedNanoseconds) * 1e-9;
}

TimeLimit* TimeLimit::current()
{
    return currentLimit;
}

void TimeLimit::charge(double seconds)
{
    m_chargedNanoseconds += nanosecondsOf(seconds);
}

void TimeLimit::discount(double seconds)
{
    m_chargedNanoseconds -= nanosecondsOf(seconds);
}

} // namespace Imaging
