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

// Blocks smaller than glibc maps by themselves, as connections' buffers are, made on threads of their own and freed
// below one that each thread keeps, so that no heap can shrink from its top: only a trim gives their pages back.
TEST(AllocatorTest, WhatABurstLeftInTheHeapGoesBackOnceTheProcessIsQuiet)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    LocalService::setUpAllocator();
    constexpr int kThreads = 4;
    constexpr size_t kBlock = 64 << 10;
    constexpr int kBlocks = 1024;
    const long before = residentBytes();

    std::latch made(kThreads + 1);
    std::latch freeing(1);
    std::vector<void*> kept(kThreads);
    std::vector<std::jthread> threads;
    for (int index = 0; index < kThreads; ++index)
        threads.emplace_back([&, index] {
            std::vector<void*> blocks;
            for (int block = 0; block < kBlocks; ++block)
                blocks.push_back(std::memset(std::malloc(kBlock), 1, kBlock));
            kept[index] = std::memset(std::malloc(kBlock), 1, kBlock);
            made.arrive_and_wait();
            freeing.wait();
            for (void* block : blocks)
                std::free(block);
        });
    made.arrive_and_wait();
    const long held = residentBytes();
    freeing.count_down();
    threads.clear();
    ASSERT_GT(held - before, 200 * kMegabyte);

    const auto deadline = steady_clock::now() + 5s;
    while (residentBytes() - before > 50 * kMegabyte && steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_LT(residentBytes() - before, 50 * kMegabyte) << "of " << held / kMegabyte << " MB held";
    for (void* block : kept)
        std::free(block);
}
