#include "LocalService/MemoryReserve.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <new>

namespace LocalService::MemoryReserve {

namespace {

/// The room, mapped but never touched: it counts against an address space's bound and the system's commit, not in
/// what is resident.
std::atomic<void*> g_room{nullptr};
std::atomic<bool> g_isSetUp{false};
std::mutex g_restoring;

void* mapRoom()
{
    void* room = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return room == MAP_FAILED ? nullptr : room;
}

/// `operator new` calls it when an allocation fails, and tries again once it returns.
void giveRoomBack()
{
    if (void* room = g_room.exchange(nullptr)) {
        munmap(room, kBytes);
        return;
    }
    throw std::bad_alloc();
}

} // namespace

void setUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_room = mapRoom();
        g_isSetUp = true;
        std::set_new_handler(giveRoomBack);
    });
}

bool isSpent()
{
    return g_isSetUp && !g_room.load();
}

bool restore()
{
    if (!isSpent())
        return true;
    const std::lock_guard lock(g_restoring);
    if (g_room.load())
        return true;
    void* room = mapRoom();
    g_room = room;
    return room != nullptr;
}

} // namespace LocalService::MemoryReserve
