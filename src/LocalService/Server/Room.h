#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>
#include <span>

// Whom to close when the bound of connections is full and a new client waits: a choice made on what each connection
// has done so far, apart from its socket.
namespace LocalService::Server {

using Steady = std::chrono::steady_clock;

/// What a connection is doing.
enum class Stage {
    /// The TLS handshake, from the connection on. Each of its steps, as the server takes it, is a move of no bytes.
    handshake,
    /// Waiting for the request's head.
    head,
    /// Being answered: its head admitted, or its request handed to the handler. None of these is closed to make room.
    answer,
    /// Reading the body.
    body,
    /// Writing the reply, as the client takes it.
    reply,
    /// After the reply, reading and dropping what the client still sends.
    linger,
};

/// How far a connection had got in its stage at a moment.
struct Mark {
    Steady::time_point at;
    qint64 moved = 0;
};

/// A connection as the choice sees it, at one moment.
struct Place {
    Stage stage = Stage::handshake;
    /// When its stage began.
    Steady::time_point since;
    /// The bytes that it has moved in its stage: of a body, a reply, or what a lingering close drops.
    qint64 moved = 0;
    /// When it last moved any.
    Steady::time_point lastMoved;
    /// Where it stood as its latest window of pace began, and the one before: its pace is reckoned since the later of
    /// the two that is at least `kPaceWindow` old, so that what filled the sockets' buffers at its start, or a pace
    /// it once had, soon counts no more. Each is at a move, which it counts.
    Mark latest;
    Mark earlier;
};

/// A connection is never closed to make room in the first second of its stage, while its bytes may be on their way,
/// nor a handshake in the second after any of its steps, as the server's own load may slow those, nor while its body
/// or reply moves at least `kHonestPace`, in bytes a second: an honest client's pace. A lingering close keeps nothing
/// that its client sends, so past its first second it may be closed at any pace, and goes before the others.
/// Its bytes move in bursts, as the client's TCP window opens: on the loopback interface half of its receive buffer at
/// a time (128 KiB of a buffer of 256), some 2 s apart at an honest pace. So its pace is reckoned over `kPaceWindow`
/// or more, a pace short of an honest one by less than `kPaceShortfall` is what such a window may miss of one, and
/// only one that has moved nothing for `kStillness`, a second past that, has stopped: a reader at 16 KiB/s, whose next
/// burst is 8 s away, may then be closed some 3.5 s into its reply.
inline constexpr auto kFirstMoment = std::chrono::seconds(1);
inline constexpr qint64 kHonestPace = 64 << 10;
inline constexpr auto kPaceWindow = std::chrono::seconds(2);
inline constexpr qint64 kPaceShortfall = kHonestPace / 4;
inline constexpr auto kStillness = std::chrono::seconds(3);

/// A place that enters `stage` at `now`.
Place placeIn(Stage stage, Steady::time_point now);
/// `place` once it has moved `bytes` more at `now`.
Place afterMove(Place place, Steady::time_point now, qint64 bytes);
/// Its pace, in bytes a second.
double paceOf(const Place& place, Steady::time_point now);

/// Whether `place` may be closed to make room: one being answered never; else one that has spent its first moment and
/// lingers, or waits for its head, or for a handshake that has taken no step for as long, or moves slower than an
/// honest pace, or has moved nothing for a while.
bool mayClose(const Place& place, Steady::time_point now);

/// Of `places`, the one to close to make room: of those that may be closed, a lingering one first, then the one of the
/// least pace, and of those alike the one longest in its stage. None while each is needed.
std::optional<size_t> leastNeeded(std::span<const Place> places, Steady::time_point now);

} // namespace LocalService::Server
