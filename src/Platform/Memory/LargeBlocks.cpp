#include "Platform/Memory/LargeBlocks.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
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
/// An address space bounded below this leaves the range out.
constexpr size_t kLeastBoundForRange = 4 * kRange;
/// Parts of the range, each with its lock.
constexpr size_t kShards = 8;
constexpr size_t kShardRange = kRange / kShards;

/// Just before each block.
struct Header {
    /// The pages that the block holds, from the first, in bytes.
    size_t length;
    /// From the first page to the block.
    uint32_t offset;
    uint32_t mark;
};
static_assert(sizeof(Header) == 16);

/// Free pages, by their offset in their part of the range.
struct Run {
    size_t start;
    size_t length;
    /// Whether its pages may be resident: used since they were mapped or last given back.
    bool isKept;

    size_t end() const { return start + length; }
};

/// Each run holds a page at least, so a part never has more. The table's addresses are reserved for that many, and
/// opened as the runs need them.
constexpr size_t kRunsOpenedStep = 64 << 10;
constexpr size_t kRunsReserved =
    (kShardRange / kPage * sizeof(Run) + kRunsOpenedStep - 1) / kRunsOpenedStep * kRunsOpenedStep;

/// Where a block's kept pages lie, which `calloc` zeroes; pages that were given back read as zero already.
struct KeptPieces {
    static constexpr int kMost = 4;
    struct Piece {
        size_t from;
        size_t length;
    } pieces[kMost];
    int count = 0;
    /// More pieces than it notes: the whole block is zeroed.
    bool isAll = false;

    void add(size_t from, size_t length)
    {
        if (count < kMost)
            pieces[count++] = {from, length};
        else
            isAll = true;
    }
};

std::atomic<char*> g_base{nullptr};
/// No block is large while the range is not set up.
std::atomic<size_t> g_least{SIZE_MAX};

/// Set on a thread that forks while it holds every part's lock, until the child and the parent go on: fork handlers
/// registered before the range was set up run then, and a large block that they take must not wait for a lock that
/// their own thread holds.
thread_local __attribute__((tls_model("initial-exec"))) bool t_holdsAllLocks = false;

void lock(pthread_mutex_t& mutex)
{
    if (!t_holdsAllLocks)
        pthread_mutex_lock(&mutex);
}

bool tryLock(pthread_mutex_t& mutex)
{
    return t_holdsAllLocks || pthread_mutex_trylock(&mutex) == 0;
}

void unlock(pthread_mutex_t& mutex)
{
    if (!t_holdsAllLocks)
        pthread_mutex_unlock(&mutex);
}

class Locked {
public:
    explicit Locked(pthread_mutex_t& mutex) : m_lock(mutex) { lock(m_lock); }
    ~Locked() { unlock(m_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pthread_mutex_t& m_lock;
};

size_t roundedToPages(size_t size)
{
    return (size + kPage - 1) & ~(kPage - 1);
}

/// A part of the range with a lock of its own, as glibc gives threads heaps of their own: with one lock for all, the
/// service's threads on 15 cores queued for it. Offsets are from the part's own start; all but `start` and `runs`
/// are guarded by `lock`.
struct Shard {
    /// Adds pages to the free runs, joined to those beside them that are as kept as they are: a run is kept or given
    /// back as a whole, and freed pages beside given-back ones would else count those as kept, for `calloc` to zero.
    void addRun(size_t from, size_t length, bool isKept)
    {
        Run* const last = runs + runCount;
        Run* next = runFrom(from);
        const bool joinsBefore = next != runs && next[-1].end() == from && next[-1].isKept == isKept;
        const bool joinsAfter = next != last && from + length == next->start && next->isKept == isKept;
        if (joinsBefore && joinsAfter) {
            next[-1].length += length + next->length;
            erase(next, 1);
        } else if (joinsBefore) {
            next[-1].length += length;
        } else if (joinsAfter) {
            next->start = from;
            next->length += length;
        } else if (!insert(next, {from, length, isKept})) {
            // The system denied the table its memory: the pages go back, and their addresses stay unused.
            if (isKept)
                madvise(start + from, length, MADV_DONTNEED);
            return;
        }
        if (isKept)
            figures.kept += length;
    }

    /// Takes `length` bytes of pages from the first free ones that hold them, over runs that adjoin. Notes in `kept`
    /// those that may hold old bytes.
    std::optional<size_t> takeRun(size_t length, KeptPieces& kept)
    {
        Run* const last = runs + runCount;
        Run* first = runs;
        size_t together = 0;
        for (Run* run = runs; run != last; ++run) {
            if (run == runs || run[-1].end() != run->start) {
                first = run;
                together = 0;
            }
            together += run->length;
            if (together >= length) {
                const size_t from = first->start;
                takeFrom(first, length, &kept);
                return from;
            }
        }
        return std::nullopt;
    }

    /// Hands out `length` bytes of pages past all that was handed out, opening the part as far as needed.
    std::optional<size_t> takeAtEnd(size_t length)
    {
        if (length > kShardRange - end)
            return std::nullopt;
        if (end + length > opened) {
            const size_t newOpened =
                std::min(kShardRange, (end + length + kOpenedStep - 1) / kOpenedStep * kOpenedStep);
            if (mprotect(start + opened, newOpened - opened, PROT_READ | PROT_WRITE) != 0)
                return std::nullopt;
            opened = newOpened;
        }
        return std::exchange(end, end + length);
    }

    /// Fits a block at `from` of `length` bytes to `newLength`: its tail is freed, or the free pages after it are
    /// taken. False where they are too few.
    bool resize(size_t from, size_t length, size_t newLength)
    {
        if (newLength < length) {
            figures.used -= length - newLength;
            addRun(from + newLength, length - newLength, true);
        } else if (newLength > length) {
            const size_t blockEnd = from + length;
            Run* const next = runFrom(blockEnd);
            const size_t more = newLength - length;
            if (next != runs + runCount && next->start == blockEnd && adjoiningFrom(next, more) >= more)
                takeFrom(next, more, nullptr);
            else if (blockEnd != end || !takeAtEnd(more))
                return false;
            figures.used += more;
        }
        return true;
    }

    /// Takes the first kept run at `from` or after it out of the free runs, so that its pages can be given back
    /// without the lock.
    std::optional<Run> takeKeptRun(size_t from)
    {
        Run* const last = runs + runCount;
        Run* const run = std::find_if(runFrom(from), last, [](const Run& run) { return run.isKept; });
        if (run == last)
            return std::nullopt;
        const Run taken = *run;
        figures.kept -= taken.length;
        erase(run, 1);
        return taken;
    }

    char* start = nullptr;
    pthread_mutex_t lock = PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP;
    /// In order of address; two adjoin only where one is kept and the other not. Reserved for `kRunsReserved` bytes.
    Run* runs = nullptr;
    size_t runCount = 0;
    /// The table of runs is readable and writable for this many bytes.
    size_t runsOpened = 0;
    /// Nothing past it has been handed out.
    size_t end = 0;
    /// The part is readable and writable up to it.
    size_t opened = 0;
    Figures figures;

private:
    /// The first free run that starts at `from` or after it.
    Run* runFrom(size_t from)
    {
        return std::lower_bound(runs, runs + runCount, from, [](const Run& run, size_t at) { return run.start < at; });
    }

    /// The bytes of the runs that adjoin from `run` on, counted until they reach `enough`.
    size_t adjoiningFrom(const Run* run, size_t enough) const
    {
        const Run* const last = runs + runCount;
        size_t together = run->length;
        for (; together < enough && run + 1 != last && run->end() == run[1].start; ++run)
            together += run[1].length;
        return together;
    }

    /// Takes `length` bytes from the front of the runs that adjoin from `run` on, which hold them, and the runs
    /// with them that are all taken.
    void takeFrom(Run* run, size_t length, KeptPieces* kept)
    {
        Run* const first = run;
        while (length > 0) {
            const size_t part = std::min(length, run->length);
            if (run->isKept) {
                figures.kept -= part;
                if (kept)
                    kept->add(run->start, part);
            }
            length -= part;
            if (part == run->length) {
                ++run;
            } else {
                run->start += part;
                run->length -= part;
            }
        }
        erase(first, size_t(run - first));
    }

    void erase(Run* at, size_t count)
    {
        std::copy(at + count, runs + runCount, at);
        runCount -= count;
    }

    /// False where the table cannot be opened further.
    bool insert(Run* at, Run run)
    {
        if ((runCount + 1) * sizeof(Run) > runsOpened) {
            auto* const table = reinterpret_cast<char*>(runs);
            if (runsOpened == kRunsReserved ||
                mprotect(table + runsOpened, kRunsOpenedStep, PROT_READ | PROT_WRITE) != 0)
                return false;
            runsOpened += kRunsOpenedStep;
        }
        std::copy_backward(at, runs + runCount, runs + runCount + 1);
        *at = run;
        ++runCount;
        return true;
    }
};

Shard g_shards[kShards];
std::atomic<unsigned> g_nextShard{0};

/// The thread's own part, given in turn as threads first take a large block.
Shard& ownShard()
{
    static thread_local __attribute__((tls_model("initial-exec"))) unsigned own = UINT_MAX;
    if (own == UINT_MAX)
        own = g_nextShard.fetch_add(1, std::memory_order_relaxed) % kShards;
    return g_shards[own];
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

/// Places a block in pages that a part handed out.
void* blockAt(Shard& shard, size_t from, size_t length, size_t offset)
{
    char* const block = shard.start + from + offset;
    headerOf(block) = {length, uint32_t(offset), kInUse};
    return block;
}

/// Zeroes what the kept pieces of a block's pages hold of the block.
void zeroKept(const Shard& shard, const KeptPieces& kept, char* block, size_t size)
{
    if (kept.isAll) {
        std::memset(block, 0, size);
        return;
    }
    for (const KeptPieces::Piece& piece : std::span(kept.pieces, size_t(kept.count))) {
        char* const from = std::max(shard.start + piece.from, block);
        char* const to = std::min(shard.start + piece.from + piece.length, block + size);
        if (from < to)
            std::memset(from, 0, size_t(to - from));
    }
}

/// A large block, or null where no part has room, for the caller to ask glibc. Freed pages come first, the thread's
/// own part's and then those of parts not busy at the moment, as a thread may free what another made; only then new
/// pages, which are faulted in.
void* take(size_t size, size_t alignment, bool isZeroed)
{
    const size_t offset = std::max(alignment, kLeastOffset);
    if (size > kShardRange)
        return nullptr;
    const size_t length = roundedToPages(size + offset);
    Shard& own = ownShard();
    const auto inTurn = [&own](size_t turn) -> Shard& { return g_shards[(size_t(&own - g_shards) + turn) % kShards]; };
    for (size_t turn = 0; turn < kShards; ++turn) {
        Shard& shard = inTurn(turn);
        if (turn == 0)
            lock(shard.lock);
        else if (!tryLock(shard.lock))
            continue;
        KeptPieces kept;
        const std::optional<size_t> from = shard.takeRun(length, kept);
        if (from)
            shard.figures.used += length;
        unlock(shard.lock);
        if (from) {
            void* block = blockAt(shard, *from, length, offset);
            if (isZeroed)
                zeroKept(shard, kept, static_cast<char*>(block), size);
            return block;
        }
    }
    for (size_t turn = 0; turn < kShards; ++turn) {
        Shard& shard = inTurn(turn);
        const Locked locked(shard.lock);
        if (const std::optional<size_t> from = shard.takeAtEnd(length)) {
            shard.figures.used += length;
            return blockAt(shard, *from, length, offset);
        }
    }
    return nullptr;
}

Header& checkedHeaderOf(void* block)
{
    Header& header = headerOf(block);
    if (header.mark != kInUse || header.offset < kLeastOffset || header.offset > kPage ||
        (reinterpret_cast<uintptr_t>(block) - header.offset) % kPage != 0)
        refuse("free(): a large block that is not in use");
    return header;
}

/// The part that a block lies in, and where its pages start in it.
std::pair<Shard&, size_t> placeOf(void* block, const Header& header)
{
    const size_t offset = size_t(static_cast<char*>(block) - header.offset - g_base.load(std::memory_order_relaxed));
    return {g_shards[offset / kShardRange], offset % kShardRange};
}

void give(void* block)
{
    Header& header = checkedHeaderOf(block);
    const auto [shard, from] = placeOf(block, header);
    const size_t length = header.length;
    header.mark = 0;
    const Locked locked(shard.lock);
    shard.figures.used -= length;
    shard.addRun(from, length, true);
}

size_t usableSize(void* block)
{
    const Header& header = headerOf(block);
    return header.length - header.offset;
}

/// Fits the block to `size` where it lies. False where it cannot grow there.
bool resizeInPlace(void* block, size_t size)
{
    Header& header = checkedHeaderOf(block);
    if (size > kShardRange)
        return false;
    const auto [shard, from] = placeOf(block, header);
    const size_t length = roundedToPages(size + header.offset);
    const Locked locked(shard.lock);
    if (!shard.resize(from, header.length, length))
        return false;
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

/// Whether this thread is inside the new-handler that `withRoomAsked` called.
thread_local __attribute__((tls_model("initial-exec"))) bool t_asksRoom = false;

/// Where memory is denied, asks the process's new-handler for room and tries once more, as `operator new` does: a
/// program that keeps room for that case then has it for C's allocations too, which are most of a library's.
template <typename Make>
void* withRoomAsked(size_t size, const Make& make)
{
    if (void* block = make())
        return block;
    const std::new_handler handler = std::get_new_handler();
    // A handler that throws allocates its exception, and where that fails too, asking again would recurse until the
    // stack is gone: the runtime takes the exception from its emergency pool when this gives null.
    if (!handler || size == 0 || size > size_t(PTRDIFF_MAX) || t_asksRoom)
        return nullptr;
    t_asksRoom = true;
    try {
        handler();
    } catch (...) {
        t_asksRoom = false;
        errno = ENOMEM;
        return nullptr;
    }
    t_asksRoom = false;
    return make();
}

void* alignedBlock(size_t alignment, size_t size)
{
    return withRoomAsked(size, [=] {
        if (isLarge(size) && isPowerOfTwo(alignment) && alignment <= kPage)
            if (void* block = take(size, alignment, false))
                return block;
        return __libc_memalign(alignment, size);
    });
}

void* block(size_t size)
{
    if (isLarge(size))
        if (void* block = take(size, 0, false))
            return block;
    return __libc_malloc(size);
}

void* zeroedBlock(size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return withRoomAsked(total, [=] {
        if (isLarge(total))
            if (void* block = take(total, 0, true))
                return block;
        return __libc_calloc(count, size);
    });
}

void* resized(void* block, size_t size)
{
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
    if (isLarge(size) && resizeInPlace(block, size))
        return block;
    void* moved = LargeBlocks::block(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, std::min(size, usableSize(block)));
    give(block);
    return moved;
}

} // namespace

} // namespace LargeBlocks

using namespace LargeBlocks;

extern "C" {

void* malloc(size_t size) noexcept
{
    return withRoomAsked(size, [=] { return LargeBlocks::block(size); });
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
    return zeroedBlock(count, size);
}

void* realloc(void* block, size_t size) noexcept
{
    if (!block)
        return malloc(size);
    if (size == 0 && isOurs(block)) {
        give(block);
        return nullptr;
    }
    return withRoomAsked(size, [=] { return resized(block, size); });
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
    // Rounded up to whole pages, the size would wrap to none.
    if (size > SIZE_MAX - kPage + 1) {
        errno = ENOMEM;
        return nullptr;
    }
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
        // Addresses count against a bounded address space whether used or not: the range would take what the heaps
        // need.
        if (rlimit limit{}; getrlimit(RLIMIT_AS, &limit) != 0 ||
                            (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < kLeastBoundForRange))
            return false;
        void* range = mmap(nullptr, kRange, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            return false;
        void* tables =
            mmap(nullptr, kShards * kRunsReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (tables == MAP_FAILED) {
            munmap(range, kRange);
            return false;
        }
        // A child of fork() must not find a lock held by a thread that it does not have. The forking thread holds
        // them all from here on, and takes blocks without them, as fork handlers registered before these may.
        const auto unlockAll = [] {
            t_holdsAllLocks = false;
            for (Shard& shard : g_shards)
                pthread_mutex_unlock(&shard.lock);
        };
        pthread_atfork(
            [] {
                for (Shard& shard : g_shards)
                    pthread_mutex_lock(&shard.lock);
                t_holdsAllLocks = true;
            },
            unlockAll, unlockAll);
        for (size_t index = 0; index < kShards; ++index) {
            g_shards[index].start = static_cast<char*>(range) + index * kShardRange;
            g_shards[index].runs = reinterpret_cast<Run*>(static_cast<char*>(tables) + index * kRunsReserved);
        }
        g_base.store(static_cast<char*>(range), std::memory_order_release);
        g_least.store(kLeast, std::memory_order_release);
        return true;
    }();
    return isSetUp;
}

Figures figures()
{
    Figures all;
    for (Shard& shard : g_shards) {
        const Locked locked(shard.lock);
        all.used += shard.figures.used;
        all.kept += shard.figures.kept;
    }
    return all;
}

namespace {
// A plain function, as the allocator must not allocate to call it.
std::atomic<void (*)()> g_givingBackProbe{nullptr};
} // namespace

void setGivingBackProbe(void (*probe)())
{
    g_givingBackProbe = probe;
}

void giveBack()
{
    if (!g_base.load(std::memory_order_acquire))
        return;
    // A run at a time, each out of the free runs while its pages go back, so that no lock is held meanwhile: with a
    // gigabyte kept, that takes a tenth of a second, for which every block of the part would wait.
    for (Shard& shard : g_shards) {
        for (size_t from = 0;;) {
            std::optional<Run> run;
            {
                const Locked locked(shard.lock);
                run = shard.takeKeptRun(from);
            }
            if (!run)
                break;
            if (const auto probe = g_givingBackProbe.load())
                probe();
            madvise(shard.start + run->start, run->length, MADV_DONTNEED);
            const Locked locked(shard.lock);
            shard.addRun(run->start, run->length, false);
            from = run->end();
        }
    }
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

void setGivingBackProbe(void (*)()) {}

} // namespace LargeBlocks

#endif
