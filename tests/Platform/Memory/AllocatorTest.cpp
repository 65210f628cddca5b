#include "Platform/Memory/Allocator.h"
#include "Platform/Memory/LargeBlocks.h"

#include <QImage>
#include <gtest/gtest.h>

#include <csignal>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <latch>
#include <mutex>
#include <random>
#include <set>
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

/// The block, which the compiler cannot then leave out, as it may a block that nothing reads.
void* escaped(void* block)
{
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

/// Writes every byte, in a way that the compiler cannot leave out with the block.
void* filled(void* block, size_t size, int value)
{
    std::memset(block, value, size);
    return escaped(block);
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
        volatile size_t most = SIZE_MAX;
        void* const small = std::malloc(100);
        const struct {
            const char* name;
            std::function<void*()> make;
        } tooLarge[] = {
            {"calloc", [&] { return std::calloc(most / 2, 4); }},
            {"malloc", [&] { return std::malloc(most / 2); }},
            // Rounded up to whole pages, these sizes wrap to none.
            {"pvalloc", [&] { return pvalloc(most); }},
            {"pvalloc of a page less", [&] { return pvalloc(most - 4094); }},
            {"valloc", [&] { return valloc(most); }},
            {"memalign", [&] { return memalign(4096, most - 100); }},
            {"aligned_alloc", [&] { return std::aligned_alloc(4096, most & ~size_t(4095)); }},
            {"realloc", [&] { return std::realloc(small, most - 100); }},
        };
        for (const auto& [name, make] : tooLarge) {
            errno = 0;
            EXPECT_EQ(make(), nullptr) << name;
            EXPECT_EQ(errno, ENOMEM) << name;
        }
        std::free(small);
    }
    EXPECT_EQ(LargeBlocks::figures().used, start.used);
}

// A fork handler registered before the range was set up runs while the forking thread holds the range's locks.
TEST(AllocatorTest, AForkWhoseEarlierHandlersTakeLargeBlocksGoesOn)
{
    static const auto takeLargeBlock = [] { std::free(filled(std::malloc(1 << 20), 1 << 20, 1)); };
    pthread_atfork(takeLargeBlock, takeLargeBlock, takeLargeBlock);
    setUpAllocator();
    auto forked = std::async(std::launch::async, [] {
        const pid_t child = fork();
        if (child == 0) {
            takeLargeBlock();
            _exit(0);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return status;
    });
    if (forked.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "fork() has waited 10 s for a lock of the large blocks";
        std::_Exit(1);
    }
    EXPECT_EQ(forked.get(), 0);
}

// A program whose room for memory denied is spent has a handler that throws, and the exception needs memory too.
TEST(AllocatorTest, AThrowingNewHandlerMeetsMemoryDeniedEvenForItsException)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    setUpAllocator();
    const pid_t child = fork();
    if (child == 0) {
        std::set_new_handler([] { throw std::bad_alloc(); });
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlimit nothingMore{rlim_t(pages * sysconf(_SC_PAGESIZE)), RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &nothingMore);
        // Until no block is left in the heap that an exception would fit in: freed blocks are kept by their size, and
        // an exception takes some 140 bytes.
        for (const size_t size : {64 << 10, 1 << 10, 128, 16})
            while (escaped(std::malloc(size))) {
            }
        const bool isDenied = errno == ENOMEM;
        bool isThrown = false;
        try {
            escaped(new char[16]);
        } catch (const std::bad_alloc&) {
            isThrown = true;
        }
        _exit(isDenied && isThrown ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by " << strsignal(WTERMSIG(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Given-back pages read as zero, so calloc zeroes only the pages of a block that were kept since.
TEST(AllocatorTest, ACallocBesideGivenBackPagesZeroesOnlyThoseThatWereKept)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    ASSERT_TRUE(LargeBlocks::setUp());
    std::free(escaped(std::malloc(600 << 20)));
    LargeBlocks::giveBack();
    // Kept, at the front of the pages just given back.
    std::free(filled(std::malloc(1 << 20), 1 << 20, 0xa5));

    const long before = residentBytes();
    auto* const zeroed = static_cast<unsigned char*>(std::calloc(512 << 20, 1));
    const long grown = residentBytes() - before;
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(holds(zeroed, 2 << 20, 0));
    EXPECT_LT(grown, 16 * kMegabyte);
    std::free(zeroed);
}

// Giving a part's pages back takes long with many of them, and a block that a thread takes meanwhile must not wait.
TEST(AllocatorTest, ABlockTakenWhilePagesGoBackDoesNotWaitForThem)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    ASSERT_TRUE(LargeBlocks::setUp());
    // In this thread's part, where its next block is taken first.
    constexpr size_t kKept = size_t(1) << 30;
    std::free(filled(std::malloc(kKept), kKept, 1));
    // The first run's pages wait to go back until this thread has taken a block of the part, or for long.
    static std::mutex mutex;
    static std::condition_variable changed;
    static bool isGivingBack = false;
    static bool isTaken = false;
    static bool wasTakenMeanwhile = false;
    LargeBlocks::setGivingBackProbe([] {
        std::unique_lock lock(mutex);
        if (std::exchange(isGivingBack, true))
            return;
        changed.notify_all();
        wasTakenMeanwhile = changed.wait_for(lock, 10s, [] { return isTaken; });
    });
    std::jthread giver([] { LargeBlocks::giveBack(); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [] { return isGivingBack; });
    }
    void* const block = filled(std::malloc(1 << 20), 1 << 20, 1);
    {
        const std::lock_guard lock(mutex);
        isTaken = true;
    }
    changed.notify_all();
    giver.join();
    LargeBlocks::setGivingBackProbe(nullptr);
    std::free(block);
    EXPECT_TRUE(wasTakenMeanwhile) << "The block waited for the pages to go back";
}

// A part tells apart as many free runs as it has, however many, and takes its blocks from them first.
TEST(AllocatorTest, FreedAddressesAreTakenAgainHoweverManyRunsAreFree)
{
    if (!kIsHeapOurs)
        GTEST_SKIP() << "The sanitizer's allocator is not the service's";
    ASSERT_TRUE(LargeBlocks::setUp());
    constexpr size_t kSize = LargeBlocks::kLeast;
    std::vector<void*> blocks(10'000);
    for (void*& block : blocks)
        block = escaped(std::malloc(kSize));
    // Every other one, so that each leaves a run of its own between two in use.
    std::set<void*> freed;
    for (size_t index = 0; index < blocks.size(); index += 2) {
        std::free(blocks[index]);
        freed.insert(std::exchange(blocks[index], nullptr));
    }
    size_t taken = 0;
    for (void*& block : blocks)
        if (!block)
            taken += freed.contains(block = std::malloc(kSize));
    EXPECT_EQ(taken, freed.size());
    for (void* block : blocks)
        std::free(block);
}

// Threads take, grow, shrink and free blocks on both sides of the large blocks' least size, hand some to each other
// to free, and check each block's bytes; meanwhile one forks, whose children take blocks of their own, and another
// gives the kept pages back, as the quiet-time thread does.
TEST(AllocatorTest, ThreadsForksAndGivingBackLeaveEveryBlockWhole)
{
    setUpAllocator();
    const LargeBlocks::Figures start = LargeBlocks::figures();
    const auto until = steady_clock::now() + 3s;
    std::atomic<int> faults = 0;
    const auto check = [&faults](bool isWhole) {
        if (!isWhole)
            ++faults;
    };
    // Blocks that one thread made and the next frees.
    std::mutex handedMutex;
    std::vector<std::pair<void*, size_t>> handed;
    const auto work = [&](unsigned seed) {
        std::minstd_rand random(seed);
        const auto size = [&random] { return size_t(std::uniform_int_distribution<int>(1 << 10, 6 << 20)(random)); };
        const auto value = static_cast<unsigned char>(seed);
        while (steady_clock::now() < until) {
            // A chain of reallocs, each keeping what the block held.
            size_t held = size();
            void* block = filled(std::malloc(held), held, value);
            for (int step = 0; step < 6; ++step) {
                const size_t next = size();
                block = std::realloc(block, next);
                check(block && holds(block, std::min(held, next), value));
                held = next;
                filled(block, held, value);
            }
            const size_t zeroedSize = size();
            void* zeroed = std::calloc(zeroedSize, 1);
            check(zeroed && holds(zeroed, zeroedSize, 0));
            std::free(filled(zeroed, zeroedSize, 0xee));
            const std::lock_guard lock(handedMutex);
            if (!handed.empty()) {
                const auto [other, otherSize] = handed.back();
                handed.pop_back();
                const auto otherValue = *static_cast<unsigned char*>(other);
                check(holds(other, otherSize, otherValue));
                std::free(other);
            }
            handed.emplace_back(block, held);
        }
    };
    int forks = 0;
    std::atomic<int> failedChildren = 0;
    {
        std::vector<std::jthread> threads;
        for (unsigned seed = 1; seed <= 6; ++seed)
            threads.emplace_back(work, seed);
        threads.emplace_back([&] {
            while (steady_clock::now() < until) {
                std::this_thread::sleep_for(20ms);
                LargeBlocks::giveBack();
            }
        });
        threads.emplace_back([&] {
            for (; steady_clock::now() < until; ++forks) {
                const pid_t child = fork();
                if (child == 0) {
                    void* zeroed = std::calloc(8 << 20, 1);
                    const bool isWhole = zeroed && holds(zeroed, 8 << 20, 0);
                    std::free(filled(zeroed, 8 << 20, 1));
                    _exit(isWhole ? 0 : 1);
                }
                int status = -1;
                const auto deadline = steady_clock::now() + 10s;
                while (waitpid(child, &status, WNOHANG) == 0 && steady_clock::now() < deadline)
                    std::this_thread::sleep_for(1ms);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    ++failedChildren;
                    kill(child, SIGKILL);
                    waitpid(child, &status, 0);
                }
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    for (const auto& [block, size] : handed)
        std::free(block);
    EXPECT_EQ(faults, 0);
    EXPECT_GT(forks, 10);
    EXPECT_EQ(failedChildren, 0) << "of " << forks;
    EXPECT_EQ(LargeBlocks::figures().used, start.used);
}
