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
inline constexpr int16_t ROUTE_END_STATION = -1;
inline constexpr int16_t ROUTE_END_LIST = 0;
inline constexpr int16_t ROUTE_END_CONTACT_BASE = 10;

struct RouteEnd {
    int16_t kind = ROUTE_END_STATION;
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
    ROUTE_ITEM_TITLE = 0,
    ROUTE_ITEM_SUMMARY = 1,
    ROUTE_ITEM_STATION = 2,
    ROUTE_ITEM_LINE = 3,
    ROUTE_ITEM_DIRECTION = 4,
    ROUTE_ITEM_WALK = 5,
    ROUTE_ITEM_PLACE = 6,
    ROUTE_ITEM_CONTACT = 7,
};

}  // namespace pavex
