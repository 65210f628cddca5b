#include "LocalService/Allocator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

using namespace std::chrono;

namespace {

/// The sanitizers bring allocators of their own, which keep freed memory as they see fit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kIsHeapOurs = false;
#else
constexpr bool kIsHeapOurs = true;
#endif

constexpr long kMegabyte = 1'000'000;

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

// Four threads make blocks at once and free them, as a burst of work does; then the process is quiet.
TEST(AllocatorTest, WhatABurstLeftInTheHeapGoesBackOnceTheProcessIsQuiet)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    LocalService::setUpAllocator();
    const struct {
        const char* name;
        size_t size;
        int count;
        /// A block made after the others and kept, so that no heap can shrink from its top.
        bool isLastKept;
    } cases[] = {
        // As connections' buffers are: smaller than glibc maps by itself, and freed below one still in use.
        {"small blocks below one kept", 64 << 10, 1024, true},
        // As a picture's buffers are, once one as large has been freed and the threshold for mapped blocks has
        // risen past them: each heap's free top is then kept.
        {"pictures at the top of the heaps", 24 << 20, 3, false},
    };
    for (const auto& [name, size, count, isLastKept] : cases) {
        SCOPED_TRACE(name);
        std::free(std::memset(std::malloc(size), 1, size));
        const long before = residentBytes();
        constexpr int kThreads = 4;
        std::latch made(kThreads + 1);
        std::latch freeing(1);
        std::vector<void*> kept(kThreads);
        std::vector<std::jthread> threads;
        for (int index = 0; index < kThreads; ++index)
            threads.emplace_back([&, index] {
                std::vector<void*> blocks;
                for (int block = 0; block < count; ++block)
                    blocks.push_back(std::memset(std::malloc(size), 1, size));
                if (isLastKept)
                    kept[index] = std::memset(std::malloc(size), 1, size);
                made.arrive_and_wait();
                freeing.wait();
                for (void* block : blocks)
                    std::free(block);
            });
        made.arrive_and_wait();
        const long held = residentBytes() - before;
        freeing.count_down();
        threads.clear();
        ASSERT_GT(held, 200 * kMegabyte);

        // One heap's free top may stay: see `setUpAllocator`.
        const auto deadline = steady_clock::now() + 5s;
        while (residentBytes() - before > 100 * kMegabyte && steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        EXPECT_LT(residentBytes() - before, 100 * kMegabyte) << "of " << held / kMegabyte << " MB held";
        for (void* block : kept)
            std::free(block);
    }
}
