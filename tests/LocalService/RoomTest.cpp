/*
 * Checks the rules by which a connection may be closed to make room, and which one goes first.
 * Places are built by hand or by replaying moves through `afterMove`, and are then judged by
 * `mayClose`, `leastNeeded` and `paceOf` at a moment passed in, so nothing here sleeps or opens a
 * socket. Tables cover single places and choices among several; the last test follows places
 * through time, where bursts and pauses matter.
 */
#include "LocalService/Server/Room.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LocalService::Server;
using namespace std::chrono;

namespace {

// A fixed moment, so that ages are exact on every run. An hour in leaves room to subtract the
// longest age used here, a minute, without going below the clock's zero.
const Steady::time_point kNow(hours(1));

/// In `stage` for `age`, having moved `moved` bytes in it at a steady pace, up to now.
Place placeOf(Stage stage, milliseconds age, qint64 moved = 0)
{
    // Setting the stage's start back by `age` is what makes the place old.
    Place place = placeIn(stage, kNow - age);
    place.moved = moved;
    // With nothing moved, `lastMoved` stays as `placeIn` left it, so a silent place doesn't look
    // as if it had just made progress.
    if (moved > 0)
        place.lastMoved = kNow;
    return place;
}

} // namespace

TEST(RoomTest, AConnectionIsClosedOnlyPastItsFirstSecondAndBelowAnHonestPaceOrLingering)
{
    // The paces are bytes over age: 490 KiB in 10 s is 49 KiB/s and is kept, 470 KiB in 10 s is 47
    // KiB/s and may be closed, so the bound lies between the two. The handshakes built with
    // `afterMove` move 0 bytes: a step counts as progress by its time alone, and 300 ms since the
    // last one keeps a handshake that is 1.5 s old.
    const struct {
        const char* name;
        Place place;
        bool mayClose;
    } cases[] = {
        {"a handshake in its first second", placeOf(Stage::handshake, 900ms), false},
        {"a handshake past it", placeOf(Stage::handshake, 1100ms), true},
        {"a handshake past it whose hello the server took 0.3 s ago, late under load",
         afterMove(placeIn(Stage::handshake, kNow - 1500ms), kNow - 300ms, 0), false},
        {"a handshake whose last step was over a second ago",
         afterMove(placeIn(Stage::handshake, kNow - 3s), kNow - 1100ms, 0), true},
        {"a head 0.4 s after the handshake", placeOf(Stage::head, 400ms), false},
        {"a head that has not come in 5 s", placeOf(Stage::head, 5s), true},
        {"a request answered for a minute", placeOf(Stage::answer, 60s), false},
        {"a body at 64 KiB/s", placeOf(Stage::body, 10s, 640 << 10), false},
        {"a body at 49 KiB/s, of which a window may miss that much", placeOf(Stage::body, 10s, 490 << 10), false},
        {"a body at 47 KiB/s", placeOf(Stage::body, 10s, 470 << 10), true},
        {"a body that sent nothing in its first second", placeOf(Stage::body, 900ms), false},
        {"a body that drips 16 KiB every 5 s", placeOf(Stage::body, 20s, 64 << 10), true},
        {"a reply taken at 1 MiB/s", placeOf(Stage::reply, 5s, 5 << 20), false},
        {"a reply taken at 16 KiB/s", placeOf(Stage::reply, 5s, 80 << 10), true},
        {"a lingering close in its first second", placeOf(Stage::linger, 900ms, 1 << 20), false},
        {"a lingering close that drops a fast client's rest", placeOf(Stage::linger, 3s, 3 << 20), true},
        {"a lingering close that drops a KiB a second", placeOf(Stage::linger, 3s, 3 << 10), true},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(mayClose(each.place, kNow), each.mayClose) << each.name;
        // The two functions must agree: a place alone is chosen exactly when `mayClose` allows it,
        // and otherwise the answer is empty, not the index of the least bad.
        const std::optional<size_t> chosen = leastNeeded(std::span(&each.place, 1), kNow);
        EXPECT_EQ(chosen.has_value(), each.mayClose) << each.name << ", alone at the bound";
    }
}

TEST(RoomTest, OfThoseThatMayBeClosedTheOneThatGivesLeastGoesFirst)
{
    const Place youngHandshake = placeOf(Stage::handshake, 500ms);
    // 64 KiB in 20 s is 3.2 KiB/s, against 16 KiB/s for the slow reader below, so the drip gives
    // less and goes first when the two meet.
    const Place drip = placeOf(Stage::body, 20s, 64 << 10);
    const Place slowReader = placeOf(Stage::reply, 5s, 80 << 10);
    const struct {
        const char* name;
        std::vector<Place> places;
        // An index into `places`, or empty where none may be closed. The expected place is put at
        // a different index from the first, so that an answer of 0 by default fails.
        std::optional<size_t> closed;
    } cases[] = {
        {"none may be",
         {youngHandshake, placeOf(Stage::answer, 30s), placeOf(Stage::body, 10s, 10 << 20)},
         std::nullopt},
        {"nothing sent goes before a drip, however much younger", {drip, placeOf(Stage::head, 1500ms)}, 1},
        {"of those that sent nothing, the one longest in its stage",
         {placeOf(Stage::head, 2s), placeOf(Stage::linger, 3s), placeOf(Stage::handshake, 1500ms)},
         1},
        {"a drip before a slow reader", {slowReader, drip}, 1},
        {"one in its first second is passed over though it gave nothing", {youngHandshake, slowReader}, 1},
        {"a lingering close before any other, whatever its pace",
         {drip, placeOf(Stage::head, 5s), placeOf(Stage::linger, 2s, 6 << 20), slowReader},
         2},
    };
    for (const auto& each : cases)
        EXPECT_EQ(leastNeeded(each.places, kNow), each.closed) << each.name;
}

TEST(RoomTest, APaceIsReckonedOverTheLastTwoSecondsOrMoreSoThatABurstAtTheStartSoonCountsNoMore)
{
    // A reply that fills the sockets' buffers at once, then is taken at 16 KiB a second.
    const Steady::time_point start = kNow - seconds(60);
    // Moves are replayed in the order of time, each call returning the place as it stands after
    // that move.
    Place slow = afterMove(placeIn(Stage::reply, start), start, 160 << 10);
    slow = afterMove(slow, start + 1s, 16 << 10);
    // 176 KiB in 1.5 s is about 117 KiB/s, well above the bound.
    EXPECT_FALSE(mayClose(slow, start + 1500ms)) << "In its first seconds, its burst counts";
    for (seconds at = 2s; at <= 10s; ++at)
        slow = afterMove(slow, start + at, 16 << 10);
    EXPECT_TRUE(mayClose(slow, start + 10500ms));
    // Twice the real 16 KiB/s leaves slack for a move that falls at the edge of the window.
    EXPECT_LT(paceOf(slow, start + 10500ms), 2 * (16 << 10)) << "Its burst still counts";

    // One taken at 64 KiB a second is never below the pace, whether its bytes move a record every quarter second or
    // as its TCP window opens, half of its buffer at a time once the first burst filled all of it: 128 KiB every 2 s,
    // or 176 KiB every 2.75 s, of a buffer larger than clients keep unless they ask for it.
    const struct {
        // Bytes moved at the very start, before the regular bursts. In the two cases with long
        // gaps it is twice a burst, as when a whole buffer fills at once and then drains by
        // halves.
        qint64 first;
        qint64 burst;
        milliseconds every;
    } honest[] = {{16 << 10, 16 << 10, 250ms}, {256 << 10, 128 << 10, 2s}, {352 << 10, 176 << 10, 2750ms}};
    // Each case averages 64 KiB/s: 16 KiB per 0.25 s, 128 KiB per 2 s, 176 KiB per 2.75 s.
    for (const auto& each : honest) {
        Place steady = afterMove(placeIn(Stage::reply, start), start, each.first);
        for (milliseconds at = 0ms; at < 20s; at += each.every) {
            // Looks every 50 ms up to just before the next burst, since the pace seems lowest at
            // the end of a gap: 2.7 s of silence in the longest case.
            for (milliseconds look = 0ms; look < each.every; look += 50ms)
                ASSERT_FALSE(mayClose(steady, start + at + look))
                    << (at + look).count() << " ms in, bursts of " << each.burst << " bytes";
            steady = afterMove(steady, start + at + each.every, each.burst);
        }
    }

    // A body that came fast and then all but stopped, however much it gave before.
    Place stopped = afterMove(placeIn(Stage::body, start), start + 100ms, 8 << 20);
    // The last move was at 100 ms, so this is 2.9 s of stillness and the next check 3.1 s. The
    // limit between them has to stay above the 2.75 s gap that an honest reader may show.
    EXPECT_FALSE(mayClose(stopped, start + 3000ms)) << "Still for less than the time between two bursts";
    EXPECT_TRUE(mayClose(stopped, start + 3200ms)) << "Still for longer";
    // Single bytes end the stillness: at 5.3 s the last move is only 300 ms old, so it is the pace
    // that must condemn this place, with the early 8 MiB no longer counted in it.
    stopped = afterMove(stopped, start + 3200ms, 1);
    stopped = afterMove(stopped, start + 5000ms, 1);
    EXPECT_TRUE(mayClose(stopped, start + 5300ms)) << "Next to nothing over the window";
}
