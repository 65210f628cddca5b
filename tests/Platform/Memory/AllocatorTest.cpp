#include "Platform/Memory/Allocator.h"
#include "Platform/Memory/LargeBlocks.h"

#include <QImage>
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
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

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// Writes every byte, in a way that the compiler cannot leave out with the block, as it may a block that nothing reads.
void* filled(void* block, size_t size, int value)
{
    std::memset(block, value, size);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

bool holds(const void* block, size_t size, unsigned char value)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    return std::all_of(bytes, bytes + size, [value](unsigned char byte) { return byte == value; });
}

} // namespace

// Four threads make blocks at once and free them, as a burst of work does; then the process is quiet.
TEST(AllocatorTest, WhatABurstLeftInTheHeapGoesBackOnceTheProcessIsQuiet)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    setUpAllocator();
    const struct {
        const char* name;
        size_t size;
        int count;
        /// A block made after the others and kept, so that no heap can shrink from its top.
        bool isLastKept;
    } cases[] = {
        // As connections' buffers are: smaller than glibc maps by itself, and freed below one still in use.
        {"small blocks below one kept", 64 << 10, 1024, true},
        // As a picture's buffers are, once one as large has been freed and glibc's threshold for mapped blocks would
        // have risen past them, leaving them at the tops of its heaps.
        {"pictures", 24 << 20, 3, false},
        {"12-megapixel pictures", 48 << 20, 2, false},
    };
    for (const auto& [name, size, count, isLastKept] : cases) {
        SCOPED_TRACE(name);
        std::free(filled(std::malloc(size), size, 1));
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
                    blocks.push_back(filled(std::malloc(size), size, 1));
                if (isLastKept)
                    kept[index] = filled(std::malloc(size), size, 1);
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

        const auto deadline = steady_clock::now() + 5s;
        while (residentBytes() - before > 100 * kMegabyte && steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        EXPECT_LT(residentBytes() - before, 100 * kMegabyte) << "of " << held / kMegabyte << " MB held";
        for (void* block : kept)
            std::free(block);
    }
}

// glibc maps each block past 32 MiB afresh, and a thread's heap holds none past 64 MiB, so each such picture was
// faulted in page by page again.
TEST(AllocatorTest, APictureMadeAgainWhileWorkGoesOnFindsItsPagesResident)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    setUpAllocator();
    ASSERT_TRUE(LargeBlocks::setUp()) << "The process's malloc is not the allocator's";
    const struct {
        const char* name;
        std::function<void()> make;
        long pages;
    } cases[] = {
        {"a 12-megapixel buffer", [] { std::free(filled(std::malloc(48 << 20), 48 << 20, 7)); }, (48 << 20) / 4096},
        {"a 4000 × 4000 picture",
         [] {
             QImage picture(4000, 4000, QImage::Format_ARGB32);
             picture.fill(Qt::gray);
             QImage copy = picture.copy();
         },
         2 * 64'000'000 / 4096},
        {"a 100 MB buffer on another thread",
         [] { std::jthread([] { std::free(filled(std::malloc(100 << 20), 100 << 20, 7)); }); }, (100 << 20) / 4096},
        {"a buffer grown from small to 64 MiB",
         [] {
             void* block = nullptr;
             for (size_t size = 1024; size <= 64 << 20; size *= 2)
                 block = filled(std::realloc(block, size), size, 1);
             std::free(block);
         },
         (128 << 20) / 4096},
    };
    for (const auto& [name, make, pages] : cases) {
        SCOPED_TRACE(name);
        make();
        const long before = pageFaults();
        make();
        // The faults that are left are the few small blocks around the picture's.
        EXPECT_LT(pageFaults() - before, pages / 50) << "of " << pages << " pages";
    }
}

// Blocks of every size keep malloc's contract, wherever they come from and go to.
TEST(AllocatorTest, LargeBlocksKeepTheirBytesThroughReallocAndComeZeroedFromCalloc)
{
    setUpAllocator();
    const LargeBlocks::Figures start = LargeBlocks::figures();
    // A block that leaves dirty pages behind for those after it.
    std::free(filled(std::malloc(64 << 20), 64 << 20, 0xa5));
    auto* zeroed = static_cast<unsigned char*>(std::calloc(16 << 20, 4));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(holds(zeroed, 64 << 20, 0));
    std::free(zeroed);

    // Up from a small block into the large ones, in place and moved, and down again.
    void* block = filled(std::malloc(1000), 1000, 3);
    size_t size = 1000;
    for (const size_t newSize :
         {size_t(300) << 10, size_t(1) << 20, size_t(96) << 20, size_t(512) << 10, size_t(100)}) {
        void* blocker = std::malloc(1 << 20);
        block = std::realloc(block, newSize);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(holds(block, std::min(size, newSize), 3)) << newSize;
        EXPECT_GE(malloc_usable_size(block), newSize);
        filled(block, newSize, 3);
        size = newSize;
        std::free(blocker);
    }
    std::free(block);

    for (const size_t alignment : {size_t(64), size_t(4096), size_t(65536)}) {
        void* aligned = nullptr;
        ASSERT_EQ(posix_memalign(&aligned, alignment, 3 << 20), 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % alignment, 0u) << alignment;
        std::free(filled(aligned, 3 << 20, 1));
        void* allocated = std::aligned_alloc(alignment, 3 << 20);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(allocated) % alignment, 0u) << alignment;
        std::free(allocated);
    }
    // Past what any allocator holds, from a variable so that the compiler does not refuse it. The sanitizers end the
    // process there.
    if (kIsHeapOurs) {
        volatile size_t tooLarge = SIZE_MAX / 2;
        EXPECT_EQ(std::calloc(tooLarge, 4), nullptr);
        EXPECT_EQ(std::malloc(tooLarge), nullptr);
    }
    EXPECT_EQ(LargeBlocks::figures().used, start.used);
}
