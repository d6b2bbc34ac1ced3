#pragma once
// The route search exactly as it was before the speed work, kept to check that the faster one
// gives the same routes on every benchmark network.
// The route search: an exhaustive depth-first search over lines and connections that keeps the
// route of least cost (routes[0]) and the route with fewest connections (routes[1]).
#include "route/period.h"
#include "route/route_types.h"

#include <functional>
#include <span>

namespace pavex {
struct Network;
}

namespace pavex::baseline {

using pavex::Network;

class RouteSearch {
public:
    explicit RouteSearch(Network& network) : network_(network) {}

    // Request input, filled by the caller before FindRoutes.
    RouteEnd departure;
    RouteEnd arrival;
    // One mark per station, allocated by the caller for the request (stationCount entries).
    std::span<StationMark> marks;
    PeriodSelection period;

    // Called for DescribeRoute(0) and DescribeRoute(1) after a successful search.
    std::function<void(int routeIndex)> describe;
    // Wait cursor around the exploration; restore puts back what was shown before.
    std::function<void()> showWaitCursor;
    std::function<void()> restoreCursor;

    // The two routes of the last request: [0] shortest, [1] fewest connections.
    std::array<Route, 2> routes{};

    // 1 when a route was found and described, 0 after a failure was reported.
    int FindRoutes();
    // A non-negative index makes that end one station; a negative one keeps the end as filled.
    int FindRoutesBetween(int departureIndex, int arrivalIndex);

    Network& network() { return network_; }
    const Network& network() const { return network_; }

private:
    void ExtendRoute(int16_t boardStation, uint8_t connections, int depth, int16_t cost);
    void OfferRoute(uint8_t connections, uint8_t lastStep, int16_t cost, uint8_t egress);
    StationMark* MarkOf(int station);

    Network& network_;
    std::array<RouteStep, kMaxRouteSteps> steps_{};
};

}  // namespace pavex::baseline
