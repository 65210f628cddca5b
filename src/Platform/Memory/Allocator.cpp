#include "Platform/Memory/Allocator.h"

#include "Platform/Memory/LargeBlocks.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;

constexpr auto kLookEvery = 1s;
/// A second in which the process used less processor time than this is quiet: an idle service, or connections that
/// only wait, spend less.
constexpr double kQuietSeconds = 0.25;
/// Free memory worth the walk that gives it back.
constexpr size_t kWorthGivingBack = 16 << 20;
/// glibc's heaps where the address space is bounded, as the service had them before its large blocks.
constexpr int kHeapsInBoundedSpace = 2;

double processorSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

/// What the heaps hold free, resident or not, and the large blocks' kept pages.
size_t freeBytes()
{
    return mallinfo2().fordblks + LargeBlocks::figures().kept;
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
        const size_t free = freeBytes();
        leastFree = std::min(leastFree, free);
        if ((wasBusy && free >= kWorthGivingBack) || free >= leastFree + kWorthGivingBack) {
            malloc_trim(0);
            LargeBlocks::giveBack();
            leastFree = freeBytes();
        }
        wasBusy = false;
    }
}

} // namespace

void setUpAllocator()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each heap of glibc's reserves 64 MiB of addresses, and it makes one for each thread that allocates, up to
        // eight for each core: in a bounded address space they would take a gigabyte before any work.
        if (rlimit limit{}; getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            mallopt(M_ARENA_MAX, kHeapsInBoundedSpace);
        // Large blocks keep their pages while work goes on: see LargeBlocks.h. Without them (under a sanitizer, or
        // where their range does not fit), glibc's moving threshold keeps blocks up to 32 MiB in the heaps.
        LargeBlocks::setUp();
        std::thread(giveBackWhenQuiet).detach();
    });
}
