#pragma once
// Where the two ends of a request meet the lines: the boarding and alighting slots of every
// line, the line states for the selected period and the marks of the departure stations. The
// route search, its first version kept in bench/ and the reference search there all start
// from this one function, so that they cannot drift apart.
#include "network/network.h"
#include "route/period.h"
#include "route/route_types.h"

#include <cstdint>
#include <span>

namespace pavex {

inline constexpr uint8_t kEmptySlot = 255;

struct EndsReached {
    bool departure = false;
    bool arrival = false;
};

// For every line in index order: empties both slots (list and contact ends walk
// kListEndWalk), rewrites a state that is not kLineExcluded to kLineRunning or kLineNotRunning
// for `period`, and on a running line of two or more positions fills the slots of the
// candidates it stops at, marking each departure candidate (connections 0, its first walk).
// Then the walking links from a single-station end to running lines fill the first empty slot
// while slot 1 is free; one from the departure marks its station with the walk.
// `lineState`, `departureStops` and `arrivalStops` hold one entry per line; a station outside
// `marks` is not marked.
EndsReached FindRouteEnds(const Network& network, const RouteEnd& departure,
                          const RouteEnd& arrival, const PeriodSelection& period,
                          std::span<uint8_t> lineState, std::span<StopSlots> departureStops,
                          std::span<StopSlots> arrivalStops, std::span<StationMark> marks);

}  // namespace pavex
