#include "LocalService/Server/Room.h"

namespace LocalService::Server {

namespace {

using namespace std::chrono_literals;

/// How long a connection may wait for its request or linger, or a body fall behind the least rate, before it may be
/// closed to make room for a new connection: less would close those whose bytes are on their way.
constexpr auto kPaceLeeway = 250ms;

} // namespace

Steady::time_point paced(const Place& place, qint64 rate)
{
    return place.since +
           std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(double(place.moved) / rate));
}

std::optional<std::pair<int, Steady::duration>> closability(const Place& place, Steady::time_point now, qint64 rate)
{
    const auto rank = [](int rank, Steady::duration behind) {
        return behind > kPaceLeeway ? std::optional(std::pair(rank, behind)) : std::nullopt;
    };
    switch (place.stage) {
    case Stage::request:
    case Stage::linger:
        return rank(1, now - place.since);
    case Stage::body:
        return rank(0, now - paced(place, rate));
    case Stage::answer:
        break;
    }
    return std::nullopt;
}

std::optional<size_t> leastNeeded(std::span<const Place> places, Steady::time_point now, qint64 rate)
{
    std::optional<size_t> chosen;
    std::optional<std::pair<int, Steady::duration>> most;
    for (size_t index = 0; index < places.size(); ++index) {
        const auto each = closability(places[index], now, rate);
        if (each && (!most || *each > *most)) {
            most = each;
            chosen = index;
        }
    }
    return chosen;
}

} // namespace LocalService::Server
