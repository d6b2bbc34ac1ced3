// The cost range: the whole request at once, else per depth and line, which calls reach no cost
// outside 16 bits.
#include "route/cost_range.h"

#include "route/route_types.h"

#include <algorithm>

namespace pavex {

namespace {

// What one step of a path can add at most: a link's change time and wait (a wait is one signed
// byte, a change adds at most 255 of it), an egress. A link takes off at most 127: a change
// takes at least one unit and a wait at least -128; a through link adds no less than nothing.
constexpr int32_t kMostALinkAdds = 255 + 255;
constexpr int32_t kMostAnEgress = 255;
constexpr int32_t kMostALinkTakesOff = 127;
// Above every cost reached, one below the cost that means no route (docs/route-search.md,
// "Costs that stay in 16 bits").
constexpr int32_t kHighestCost = kNoRouteCost - 1;
constexpr int32_t kLowestCost = -32768;

}  // namespace

void CostRange::Start(const Network& net, const PackedLinks& packed)
{
    // The positions each running line can be boarded or left at, whatever the path, and the
    // longest ride between them.
    std::array<int, kMaxLines> low = packed.linkLow, high = packed.linkHigh;
    SeeSlotPositions(net, [&](int l, int position) {
        low[size_t(l)] = std::min(low[size_t(l)], position);
        high[size_t(l)] = std::max(high[size_t(l)], position);
    });
    int32_t longestRide = 0;
    for (int l = 0; l < net.lineCount; ++l) {
        if (high[size_t(l)] > low[size_t(l)]) {
            longestRide =
                std::max(longestRide, net.lines[l].stopTime * (high[size_t(l)] - low[size_t(l)]));
        }
    }
    // Most requests are decided at once: a route has at most kMaxRouteSteps rides, and a cost
    // starts at a wait and an access (at least -128, at most 127 + 255), so when the longest
    // ride that many times with every link and the egress at their most stays below the
    // highest cost, so does every cost of the request.
    const int32_t most = 128 + 255 + kMaxRouteSteps * longestRide +
                         (kMaxRouteSteps - 1) * kMostALinkAdds + kMostAnEgress;
    everywhere_ = most <= kHighestCost;
}

void CostRange::Build(const Network& net, const PackedLinks& packed)
{
    const std::array<PackedLine, kMaxLines>& lines = *packed.lines;
    // The longest ride of each line over every position numbered on it, where the slots of
    // every request lie.
    std::array<int32_t, kMaxLines> ride{};
    for (int l = 0; l < net.lineCount; ++l) {
        ride[size_t(l)] = net.lines[l].stopTime * std::max(packed.rideSpan[size_t(l)] - 1, 0);
    }
    // Per depth and line, from the deepest call up: the most that a call adds on any path below
    // it, its own ride, then a finish (a link, the ride on the target, the egress) or a call
    // one ride deeper through a link. What a link takes off is left to the lowest cost.
    highest_.resize(kMaxDepth + 1);
    std::array<int32_t, kMaxLines> rise{};
    for (int depth = kMaxDepth; depth >= 0; --depth) {
        std::array<int32_t, kMaxLines> here{};
        for (int l = 0; l < net.lineCount; ++l) {
            const PackedLine& line = lines[size_t(l)];
            int32_t after = 0;
            for (int32_t k = line.firstLink; k < line.endLink; ++k) {
                const Link& c = packed.links[size_t(k)];
                const int32_t finish = ride[c.targetLine] + kMostAnEgress;
                const int32_t deeper = depth < kMaxDepth ? rise[c.targetLine] : 0;
                after = std::max(after, c.transferTime + c.waitAdded + std::max(finish, deeper));
            }
            here[size_t(l)] = ride[size_t(l)] + after;
            highest_[size_t(depth)][size_t(l)] = kHighestCost - here[size_t(l)];
        }
        rise = here;
        lowest_[size_t(depth)] = kLowestCost + kMostALinkTakesOff * (kMaxDepth + 1 - depth);
    }
}

}  // namespace pavex
