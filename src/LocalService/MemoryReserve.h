#pragma once

#include <optional>

/// Room that the service keeps for when the system denies it memory, as an address space bounded by `prlimit --as`
/// does; a cgroup's memory limit denies nothing, and its OOM killer acts instead. The first allocation that then fails
/// gives the room back and is tried again, so that what the service has begun can end: Asio allocates where a failure
/// would end the process. The room is had again piece by piece, as memory comes back: while some is kept, new
/// connections are taken and answered busy, and while none is, they wait in the listen queue.
namespace LocalService::MemoryReserve {

/// How much is kept: some hundred connections' worth, far more than a handful of their steps take.
inline constexpr long kBytes = 32L << 20;
/// How much is had again at once, so that some of the room comes back where less than all of it is free.
inline constexpr long kPieceBytes = 1L << 20;

/// Keeps the room, and has `operator new` give it back when memory is denied. Once, before other threads start.
void setUp();
/// Whether the room has been given back and not yet had again whole.
bool isSpent();
/// Has as much of the room again as memory allows. True when it is whole: what asks it takes on work.
bool restore();
/// Whether some of the room is kept, after `restore`: enough to take a connection and answer it busy.
bool isPartlyKept();

/// For tests: gives the room back, as memory denied does, and lets at most `mappable` bytes of it be had again
/// until called without a bound.
void spendForTests(std::optional<long> mappable);

} // namespace LocalService::MemoryReserve
