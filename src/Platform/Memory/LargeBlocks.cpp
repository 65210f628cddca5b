#include "Platform/Memory/LargeBlocks.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

// The sanitizers bring allocators of their own, which must see every block.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MATTECRAFT_OWN_LARGE_BLOCKS 0
#else
#define MATTECRAFT_OWN_LARGE_BLOCKS 1
#endif

#if MATTECRAFT_OWN_LARGE_BLOCKS

extern "C" {
// glibc's own entry points, which its malloc and the rest are aliases of.
void* __libc_malloc(size_t size) noexcept;
void __libc_free(void* block) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* block, size_t size) noexcept;
void* __libc_memalign(size_t alignment, size_t size) noexcept;
}

namespace LargeBlocks {

namespace {

constexpr size_t kPage = 4096;
/// Addresses, not memory: pages are mapped only when first used.
constexpr size_t kRange = size_t(64) << 30;
/// The range is made readable and writable this much at a time, as blocks first reach into it.
constexpr size_t kOpenedStep = size_t(64) << 20;
/// Blocks start this far into their first page, or as far as a larger alignment asks.
constexpr size_t kLeastOffset = 64;
constexpr uint32_t kInUse = 0x4c42'4b55;
/// Free runs of pages that can be told apart; a run beyond them is given back and its addresses left unused.
constexpr size_t kMostRuns = 8192;

/// Just before each block.
struct Header {
    /// The pages that the block holds, from the first, in bytes.
    size_t length;
    /// From the first page to the block.
    uint32_t offset;
    uint32_t mark;
};
static_assert(sizeof(Header) == 16);

/// Free pages, by their offset in the range.
struct Run {
    size_t start;
    size_t length;
    /// Whether its pages may be resident: used since they were mapped or last given back.
    bool isKept;
};

std::atomic<char*> g_base{nullptr};
/// No block is large while the range is not set up.
std::atomic<size_t> g_least{SIZE_MAX};

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
// Guarded by g_lock. The runs are in order of address, none adjoining another.
Run g_runs[kMostRuns];
size_t g_runCount = 0;
/// Nothing past it has been handed out.
size_t g_end = 0;
/// The range is readable and writable up to it.
size_t g_opened = 0;
Figures g_figures;

class Locked {
public:
    Locked() { pthread_mutex_lock(&g_lock); }
    ~Locked() { pthread_mutex_unlock(&g_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

size_t roundedToPages(size_t size)
{
    return (size + kPage - 1) & ~(kPage - 1);
}

bool isOurs(const void* block)
{
    const char* base = g_base.load(std::memory_order_acquire);
    return base && block >= base && static_cast<const char*>(block) < base + kRange;
}

Header& headerOf(void* block)
{
    return static_cast<Header*>(block)[-1];
}

[[noreturn]] void refuse(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

/// Marks a run's pages as kept, adding those that were not to the figures.
void keep(Run& run)
{
    if (!run.isKept)
        g_figures.kept += run.length;
    run.isKept = true;
}

/// The first free run that starts at `start` or after it. Needs the lock.
Run* runFrom(size_t start)
{
    return std::lower_bound(g_runs, g_runs + g_runCount, start,
                            [](const Run& run, size_t at) { return run.start < at; });
}

/// Takes `length` bytes from the front of a free run, and the run with them when they are all of it. Needs the lock.
void takeFront(Run* run, size_t length)
{
    if (run->isKept)
        g_figures.kept -= length;
    run->start += length;
    run->length -= length;
    if (run->length == 0) {
        std::copy(run + 1, g_runs + g_runCount, run);
        --g_runCount;
    }
}

/// Adds pages to the free runs, joined to those beside them. Needs the lock.
void addRun(size_t start, size_t length)
{
    g_figures.kept += length;
    Run* const end = g_runs + g_runCount;
    Run* next = runFrom(start);
    const bool joinsBefore = next != g_runs && next[-1].start + next[-1].length == start;
    const bool joinsAfter = next != end && start + length == next->start;
    if (joinsBefore && joinsAfter) {
        keep(next[-1]);
        keep(*next);
        next[-1].length += length + next->length;
        std::copy(next + 1, end, next);
        --g_runCount;
    } else if (joinsBefore) {
        keep(next[-1]);
        next[-1].length += length;
    } else if (joinsAfter) {
        keep(*next);
        next->start = start;
        next->length += length;
    } else if (g_runCount < kMostRuns) {
        std::copy_backward(next, end, end + 1);
        *next = {start, length, true};
        ++g_runCount;
    } else {
        g_figures.kept -= length;
        madvise(g_base.load(std::memory_order_relaxed) + start, length, MADV_DONTNEED);
    }
}

/// Hands out `length` bytes of pages past all that was handed out, opening the range as far as needed. Needs the lock.
std::optional<size_t> takeAtEnd(size_t length)
{
    if (length > kRange - g_end)
        return std::nullopt;
    if (g_end + length > g_opened) {
        const size_t opened = std::min(kRange, (g_end + length + kOpenedStep - 1) / kOpenedStep * kOpenedStep);
        if (mprotect(g_base.load(std::memory_order_relaxed) + g_opened, opened - g_opened, PROT_READ | PROT_WRITE) != 0)
            return std::nullopt;
        g_opened = opened;
    }
    return std::exchange(g_end, g_end + length);
}

/// Takes `length` bytes of pages: the first free run that holds them, else new ones at the end. Sets `isKept` to
/// whether they may hold old bytes. Needs the lock.
std::optional<size_t> takePages(size_t length, bool& isKept)
{
    Run* const end = g_runs + g_runCount;
    Run* const run = std::find_if(g_runs, end, [length](const Run& run) { return run.length >= length; });
    isKept = run != end && run->isKept;
    if (run == end)
        return takeAtEnd(length);
    const size_t start = run->start;
    takeFront(run, length);
    return start;
}

/// A large block, or null where the range has no room, for the caller to ask glibc.
void* take(size_t size, size_t alignment, bool isZeroed)
{
    const size_t offset = std::max(alignment, kLeastOffset);
    if (size > kRange)
        return nullptr;
    const size_t length = roundedToPages(size + offset);
    bool isKept = false;
    std::optional<size_t> start;
    {
        const Locked locked;
        start = takePages(length, isKept);
        if (!start)
            return nullptr;
        g_figures.used += length;
    }
    char* const block = g_base.load(std::memory_order_relaxed) + *start + offset;
    headerOf(block) = {length, uint32_t(offset), kInUse};
    if (isZeroed && isKept)
        std::memset(block, 0, size);
    return block;
}

Header& checkedHeaderOf(void* block)
{
    Header& header = headerOf(block);
    if (header.mark != kInUse || header.offset < kLeastOffset || header.offset > kPage ||
        (reinterpret_cast<uintptr_t>(block) - header.offset) % kPage != 0)
        refuse("free(): a large block that is not in use");
    return header;
}

size_t startOf(void* block, const Header& header)
{
    return size_t(static_cast<char*>(block) - header.offset - g_base.load(std::memory_order_relaxed));
}

void give(void* block)
{
    Header& header = checkedHeaderOf(block);
    const size_t start = startOf(block, header);
    const size_t length = header.length;
    header.mark = 0;
    const Locked locked;
    g_figures.used -= length;
    addRun(start, length);
}

size_t usableSize(void* block)
{
    const Header& header = headerOf(block);
    return header.length - header.offset;
}

/// Fits the block to `size` where it lies: its tail is freed, or the free run after it is taken. False where that run
/// is too short.
bool resizeInPlace(void* block, size_t size)
{
    Header& header = checkedHeaderOf(block);
    if (size > kRange)
        return false;
    const size_t start = startOf(block, header);
    const size_t length = roundedToPages(size + header.offset);
    const Locked locked;
    if (length < header.length) {
        g_figures.used -= header.length - length;
        addRun(start + length, header.length - length);
    } else if (length > header.length) {
        const size_t end = start + header.length;
        Run* const next = runFrom(end);
        const size_t more = length - header.length;
        if (next != g_runs + g_runCount && next->start == end && next->length >= more)
            takeFront(next, more);
        else if (end != g_end || !takeAtEnd(more))
            return false;
        g_figures.used += more;
    }
    header.length = length;
    return true;
}

bool isLarge(size_t size)
{
    return size >= g_least.load(std::memory_order_acquire);
}

bool isPowerOfTwo(size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

/// glibc's size of one of its own blocks.
size_t glibcUsableSize(void* block)
{
    using Function = size_t (*)(void*);
    static std::atomic<Function> function{nullptr};
    Function found = function.load(std::memory_order_acquire);
    if (!found) {
        found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "malloc_usable_size"));
        if (!found)
            refuse("malloc_usable_size(): glibc's cannot be found");
        function.store(found, std::memory_order_release);
    }
    return found(block);
}

void* alignedBlock(size_t alignment, size_t size)
{
    if (isLarge(size) && isPowerOfTwo(alignment) && alignment <= kPage)
        if (void* block = take(size, alignment, false))
            return block;
    return __libc_memalign(alignment, size);
}

} // namespace

} // namespace LargeBlocks

using namespace LargeBlocks;

extern "C" {

void* malloc(size_t size) noexcept
{
    if (isLarge(size))
        if (void* block = take(size, 0, false))
            return block;
    return __libc_malloc(size);
}

void free(void* block) noexcept
{
    if (isOurs(block))
        give(block);
    else
        __libc_free(block);
}

void* calloc(size_t count, size_t size) noexcept
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    if (isLarge(total))
        if (void* block = take(total, 0, true))
            return block;
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept
{
    if (!block)
        return malloc(size);
    if (!isOurs(block)) {
        if (!isLarge(size))
            return __libc_realloc(block, size);
        void* moved = take(size, 0, false);
        if (!moved)
            return __libc_realloc(block, size);
        std::memcpy(moved, block, std::min(size, glibcUsableSize(block)));
        __libc_free(block);
        return moved;
    }
    if (size == 0) {
        give(block);
        return nullptr;
    }
    if (isLarge(size) && resizeInPlace(block, size))
        return block;
    void* moved = malloc(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(size, usableSize(block)));
    give(block);
    return moved;
}

void* reallocarray(void* block, size_t count, size_t size) noexcept
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    return alignedBlock(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return alignedBlock(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || !isPowerOfTwo(alignment / sizeof(void*)))
        return EINVAL;
    void* block = alignedBlock(alignment, size);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) noexcept
{
    return alignedBlock(kPage, size);
}

void* pvalloc(size_t size) noexcept
{
    return alignedBlock(kPage, roundedToPages(size));
}

size_t malloc_usable_size(void* block) noexcept
{
    if (!block)
        return 0;
    return isOurs(block) ? usableSize(block) : glibcUsableSize(block);
}

} // extern "C"

namespace LargeBlocks {

bool setUp()
{
    static const bool isSetUp = [] {
        // The process's malloc must be the one of this library, where setUp lies.
        Dl_info found{};
        Dl_info ours{};
        if (!dladdr(dlsym(RTLD_DEFAULT, "malloc"), &found) || !dladdr(reinterpret_cast<void*>(&setUp), &ours) ||
            found.dli_fbase != ours.dli_fbase)
            return false;
        void* range = mmap(nullptr, kRange, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            return false;
        // A child of fork() must not find the lock held by a thread that it does not have.
        pthread_atfork([] { pthread_mutex_lock(&g_lock); }, [] { pthread_mutex_unlock(&g_lock); },
                       [] { pthread_mutex_unlock(&g_lock); });
        g_base.store(static_cast<char*>(range), std::memory_order_release);
        g_least.store(kLeast, std::memory_order_release);
        return true;
    }();
    return isSetUp;
}

Figures figures()
{
    const Locked locked;
    return g_figures;
}

void giveBack()
{
    char* const base = g_base.load(std::memory_order_acquire);
    if (!base)
        return;
    const Locked locked;
    for (Run& run : std::span(g_runs, g_runCount))
        if (std::exchange(run.isKept, false))
            madvise(base + run.start, run.length, MADV_DONTNEED);
    g_figures.kept = 0;
}

} // namespace LargeBlocks

#else

namespace LargeBlocks {

bool setUp()
{
    return false;
}

Figures figures()
{
    return {};
}

void giveBack() {}

} // namespace LargeBlocks

#endif
