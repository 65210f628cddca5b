#include "LocalService/Server/Room.h"

namespace LocalService::Server {

Place placeIn(Stage stage, Steady::time_point now)
{
    return {.stage = stage, .since = now, .lastMoved = now, .latest = {.at = now}, .earlier = {.at = now}};
}

Place afterMove(Place place, Steady::time_point now, qint64 bytes)
{
    if (now - place.latest.at >= kPaceWindow) {
        place.earlier = place.latest;
        place.latest = {.at = now, .moved = place.moved};
    }
    place.moved += bytes;
    place.lastMoved = now;
    return place;
}

double paceOf(const Place& place, Steady::time_point now)
{
    const Mark& mark = now - place.latest.at >= kPaceWindow ? place.latest : place.earlier;
    const double seconds = std::chrono::duration<double>(now - mark.at).count();
    return seconds > 0 ? double(place.moved - mark.moved) / seconds : 0;
}

bool mayClose(const Place& place, Steady::time_point now)
{
    if (now - place.since < kFirstMoment)
        return false;
    switch (place.stage) {
    case Stage::handshake:
        return now - place.lastMoved >= kFirstMoment;
    case Stage::head:
        return true;
    case Stage::linger:
        return true;
    case Stage::body:
    case Stage::reply:
        return now - place.lastMoved >= kStillness || paceOf(place, now) < double(kHonestPace - kPaceShortfall);
    case Stage::answer:
        break;
    }
    return false;
}

std::optional<size_t> leastNeeded(std::span<const Place> places, Steady::time_point now)
{
    std::optional<size_t> chosen;
    for (size_t index = 0; index < places.size(); ++index) {
        const Place& place = places[index];
        if (!mayClose(place, now))
            continue;
        const auto isBefore = [now](const Place& one, const Place& other) {
            const bool isLingering = one.stage == Stage::linger;
            if (isLingering != (other.stage == Stage::linger))
                return isLingering;
            const double pace = paceOf(one, now);
            const double otherPace = paceOf(other, now);
            return pace < otherPace || (pace == otherPace && one.since < other.since);
        };
        if (!chosen || isBefore(place, places[*chosen]))
            chosen = index;
    }
    return chosen;
}

} // namespace LocalService::Server
