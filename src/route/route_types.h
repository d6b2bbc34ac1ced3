#pragma once
// The input and output records of one route request.
#include "network/limits.h"
#include "settings/settings.h"  // OptionFlags and its bits

#include <array>
#include <cstdint>

namespace pavex {

inline constexpr int16_t kNoRouteCost = 32767;
inline constexpr uint8_t kNoRouteConnections = 127;

// RouteEnd kinds: one station, a typed list, or 10 + k for the contact in row k.
inline constexpr int16_t kRouteEndStation = -1;
inline constexpr int16_t kRouteEndList = 0;
inline constexpr int16_t kRouteEndContactBase = 10;

struct RouteEnd {
    int16_t kind = kRouteEndStation;
    std::array<int16_t, kRouteEndCandidates> candidates{-1, -1, -1, -1, -1};
};

struct RouteStep {
    uint8_t line = 0;
    uint8_t boardPosition = 0;
    uint8_t alightPosition = 0;
    uint8_t transferTime = 0;  // access time for step 0, else that of the connection into it
    bool operator==(const RouteStep&) const = default;
};

struct Route {
    std::array<RouteStep, kMaxRouteSteps> steps{};
    int16_t cost = kNoRouteCost;
    uint8_t egress = 0;
    uint8_t connections = kNoRouteConnections;
    uint8_t lastStep = 0;
};

// The route index of the quicker route, listed after the shortest and the fewest-connections
// routes (0 and 1).
inline constexpr int kQuickerRouteIndex = 2;

// Best known arrival at a station on a ride that ends there.
struct StationMark {
    uint8_t connections = kNoRouteConnections;
    int16_t cost = kNoRouteCost;
};

// Kinds of route items.
enum RouteItemKind : int {
    kRouteItemTitle = 0,
    kRouteItemSummary = 1,
    kRouteItemStation = 2,
    kRouteItemLine = 3,
    kRouteItemDirection = 4,
    kRouteItemWalk = 5,
    kRouteItemPlace = 6,
    kRouteItemContact = 7,
};

}  // namespace pavex
