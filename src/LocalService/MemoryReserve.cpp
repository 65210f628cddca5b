#include "LocalService/MemoryReserve.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <mutex>
#include <new>

namespace LocalService::MemoryReserve {

namespace {

constexpr int kPieces = int(kBytes / kPieceBytes);

/// The room, mapped but never touched: it counts against an address space's bound and the system's commit, not in
/// what is resident.
std::array<std::atomic<void*>, kPieces> g_pieces{};
std::atomic<bool> g_isSetUp{false};
std::mutex g_restoring;
/// Of the room, what tests let be mapped again; negative where they bound nothing.
std::atomic<long> g_mappableForTests{-1};

void* mapPiece(int kept)
{
    const long mappable = g_mappableForTests.load();
    if (mappable >= 0 && long(kept + 1) * kPieceBytes > mappable)
        return nullptr;
    void* piece = mmap(nullptr, kPieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return piece == MAP_FAILED ? nullptr : piece;
}

/// How many of the pieces are kept just now.
int keptPieces()
{
    int kept = 0;
    for (const std::atomic<void*>& piece : g_pieces)
        kept += piece.load() != nullptr;
    return kept;
}

/// Gives every piece back; false where none was kept. Allocates nothing, as it runs where memory is denied.
bool giveAllBack()
{
    bool isAnyGiven = false;
    for (std::atomic<void*>& piece : g_pieces) {
        if (void* kept = piece.exchange(nullptr)) {
            munmap(kept, kPieceBytes);
            isAnyGiven = true;
        }
    }
    return isAnyGiven;
}

/// `operator new` calls it when an allocation fails, and tries again once it returns.
void giveRoomBack()
{
    if (!giveAllBack())
        throw std::bad_alloc();
}

} // namespace

void setUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_isSetUp = true;
        restore();
        std::set_new_handler(giveRoomBack);
    });
}

bool isSpent()
{
    return g_isSetUp && keptPieces() < kPieces;
}

bool restore()
{
    if (!isSpent())
        return true;
    const std::lock_guard lock(g_restoring);
    int kept = keptPieces();
    for (std::atomic<void*>& piece : g_pieces) {
        if (piece.load())
            continue;
        void* mapped = mapPiece(kept);
        if (!mapped)
            return false;
        // Given back meanwhile, where an allocation failed: the piece just mapped is kept all the same.
        piece = mapped;
        ++kept;
    }
    return !isSpent();
}

bool isPartlyKept()
{
    return keptPieces() > 0;
}

void spendForTests(std::optional<long> mappable)
{
    g_mappableForTests = mappable.value_or(-1);
    if (mappable)
        giveAllBack();
}

} // namespace LocalService::MemoryReserve
