#pragma once
// What one request of the route search did: the calls it made and cut per depth, and what
// refused the changes it looked at. Filled by every request; bench/route_profile prints it.
#include "network/limits.h"

#include <array>

namespace pavex {

// The deepest call of the search: its finishes are the last ride a route can have, and it makes
// no change.
inline constexpr int kMaxDepth = kMaxRouteSteps - 2;

struct SearchStats {
    std::array<long long, kMaxDepth + 1> calls{};    // calls made
    std::array<long long, kMaxDepth + 1> repeats{};  // calls not made: a kept call dominates them
    // Changes in the ranges of the change loops that go link by link (with the rest of each run
    // that a mark refused, which is passed over); the walks over change stops are not counted.
    long long changes = 0;
    long long boundCuts = 0;        // changes refused by the bound of the two best routes
    long long raisingWrites = 0;    // mark writes that raised a mark's connection count
    long long pastLimitCuts = 0;    // calls past the connection limit not made: none could offer
    long long finishesSkipped = 0;  // calls whose finishes were not looked at: none is taken
    long long marksOnly = 0;        // calls at the limit that only wrote their marks
    long long walksSkipped = 0;     // walks over a stop's changes not made: a kept walk dominates
    long long marksLowered = 0;
    long long routesRecorded = 0;
};

}  // namespace pavex
