#pragma once

/// Room that the service keeps for when the system denies it memory, as an address space bounded by `prlimit --as`
/// or a container does. The first allocation that then fails gives the room back and is tried again, so that what
/// the service has begun can end: Asio allocates where a failure would end the process. The listener takes no new
/// connection while the room is spent, and has it again once memory is there.
namespace LocalService::MemoryReserve {

/// How much is kept: some hundred connections' worth, far more than a handful of their steps take.
inline constexpr long kBytes = 32L << 20;

/// Keeps the room, and has `operator new` give it back when memory is denied. Once, before other threads start.
void setUp();
/// Whether the room has been given back and not yet had again.
bool isSpent();
/// Has the room again where it is spent and memory is there. True when it is kept: what asks it takes on work.
bool restore();

} // namespace LocalService::MemoryReserve
