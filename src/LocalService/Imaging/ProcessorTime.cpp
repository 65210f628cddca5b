#include "LocalService/Imaging/ProcessorTime.h"

#include "LocalService/Imaging/Matrices.h"

#include <QScopeGuard>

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

struct Stopwatch {
    double start = threadTime();
    double seconds() const { return threadTime() - start; }
};

/// What a call gives each of its pieces.
struct Call {
    cv::parallel::ParallelForAPI::FN_parallel_for_body_cb_t body;
    void* data;
    TimeLimit* limit;

    static void run(int begin, int end, void* call)
    {
        const auto& self = *static_cast<const Call*>(call);
        // A piece that throws did its work for the task too.
        const Stopwatch piece;
        const auto charge = qScopeGuard([&] { self.limit->charge(piece.seconds()); });
        self.body(begin, end, self.data);
    }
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

ChargingPool::ChargingPool() : ChargingPool(std::make_shared<cv::parallel::tbb::ParallelForBackend>()) {}

ChargingPool::ChargingPool(std::shared_ptr<cv::parallel::ParallelForAPI> pool) : m_pool(std::move(pool)) {}

void ChargingPool::parallel_for(int pieces, FN_parallel_for_body_cb_t body, void* data)
{
    TimeLimit* const limit = TimeLimit::current();
    if (!limit)
        return m_pool->parallel_for(pieces, body, data);
    Call call{body, data, limit};
    // This thread's own pieces are charged as they end and counted again in its own time: take them out however the
    // call ends.
    const Stopwatch waited;
    const auto discount = qScopeGuard([&] { limit->discount(waited.seconds()); });
    m_pool->parallel_for(pieces, &Call::run, &call);
}

int ChargingPool::getThreadNum() const
{
    return m_pool->getThreadNum();
}

int ChargingPool::getNumThreads() const
{
    return m_pool->getNumThreads();
}

int ChargingPool::setNumThreads(int count)
{
    return m_pool->setNumThreads(count);
}

const char* ChargingPool::getName() const
{
    return "charging";
}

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
