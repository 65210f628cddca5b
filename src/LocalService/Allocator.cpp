#include "LocalService/Allocator.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

namespace LocalService {

namespace {

using namespace std::chrono_literals;

constexpr auto kLookEvery = 1s;
/// A second in which the process used less processor time than this is quiet: an idle service, or connections that
/// only wait, spend less.
constexpr double kQuietSeconds = 0.25;
/// Free memory in the heap worth the walk that gives it back.
constexpr size_t kWorthGivingBack = 16 << 20;

double processorSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

/// Giving memory back while work goes on would cost what keeping it saves, as each freed page is faulted in again,
/// so it waits for a quiet second. Then what was freed since, or all that is free after a busy spell, goes back.
[[noreturn]] void giveBackWhenQuiet()
{
    pthread_setname_np(pthread_self(), "give-back");
    double used = processorSeconds();
    bool wasBusy = false;
    // Nothing has been given back yet.
    size_t leastFree = 0;
    for (;;) {
        std::this_thread::sleep_for(kLookEvery);
        const double before = std::exchange(used, processorSeconds());
        if (used - before >= kQuietSeconds) {
            wasBusy = true;
            continue;
        }
        // Free blocks count whether or not their pages are still resident; that is why a busy spell, in which they
        // may have been used and freed again, counts as a rise.
        const size_t free = mallinfo2().fordblks;
        leastFree = std::min(leastFree, free);
        if ((wasBusy && free >= kWorthGivingBack) || free >= leastFree + kWorthGivingBack) {
            malloc_trim(0);
            leastFree = mallinfo2().fordblks;
        }
        wasBusy = false;
    }
}

} // namespace

void setUpAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Two heaps for all threads. A trim gives back the free blocks of every heap but the free top of the main
        // one alone, and each other heap keeps a free top of up to twice the largest block freed there (64 MiB at
        // most), as pictures' buffers leave it. One heap would keep nothing, but its threads would wait on one lock.
        // glibc's moving threshold, which keeps such blocks in the heap, stays.
        mallopt(M_ARENA_MAX, 2);
        std::thread(giveBackWhenQuiet).detach();
    });
}

} // namespace LocalService
