#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>
#include <span>

// Whom to close when the bound of connections is full and a new client waits: a choice made on what the connections
// have done, apart from their sockets.
namespace LocalService::Server {

using Steady = std::chrono::steady_clock;

/// What a connection waits for.
enum class Stage { request, answer, body, linger };

/// A connection as the choice sees it, at one moment.
struct Place {
    Stage stage = Stage::request;
    /// When its stage began.
    Steady::time_point since;
    /// Of a body, what has come so far.
    qint64 moved = 0;
};

/// When a body's bytes so far would have come at `rate` since it began.
Steady::time_point paced(const Place& place, qint64 rate);

/// Whether `place` may be closed to make room, and if so how soon, by rank and then by how long it has waited for what
/// it owes or been behind the least `rate` of bodies: first those that have waited for their request or lingered,
/// then bodies behind, in both cases by more than a leeway, as those that have only just begun to wait are most likely
/// being served that moment. None while it is being answered.
std::optional<std::pair<int, Steady::duration>> closability(const Place& place, Steady::time_point now, qint64 rate);

/// Of `places`, the one to close to make room; none while each is needed.
std::optional<size_t> leastNeeded(std::span<const Place> places, Steady::time_point now, qint64 rate);

} // namespace LocalService::Server
