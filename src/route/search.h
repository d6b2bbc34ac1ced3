#pragma once
// The route search: an exhaustive depth-first search over lines and connections that keeps the
// route of least cost (routes[0]) and the route with fewest connections (routes[1]).
#include "network/network.h"
#include "route/period.h"
#include "route/route_types.h"

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pavex {

class RouteSearch {
public:
    explicit RouteSearch(Network& network);
    ~RouteSearch();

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

    // Runs the exploration of the request, which may take long on a large network: the
    // application hands it to another thread and keeps its window alive meanwhile. Without it
    // the exploration runs on the calling thread. Nothing else touches the search until the
    // runner returns.
    std::function<void(const std::function<void()>& explore)> runExploration;
    // Set from any thread to end the exploration early. The request then ends without a route
    // and without an error box, and stopped() tells so.
    const std::atomic<bool>* stop = nullptr;
    bool stopped() const { return stopped_; }

    // The two routes of the last request: [0] shortest, [1] fewest connections.
    std::array<Route, 2> routes{};

    // 1 when a route was found and described, 0 after a failure was reported.
    int FindRoutes();
    // A non-negative index makes that end one station; a negative one keeps the end as filled.
    int FindRoutesBetween(int departureIndex, int arrivalIndex);

    Network& network() { return network_; }
    const Network& network() const { return network_; }

private:
    // What the exploration reads, packed per request so that each step touches few cache lines:
    // the connections of every line whose target runs, in table order, with their wait
    // adjustment worked out once; per line its ride data and the arrival slots.
    struct Link {
        uint8_t targetLine;
        uint8_t positionOnLine;
        uint8_t positionOnTarget;
        uint8_t transferTime;
        int16_t fromStation;
        int16_t toStation;
        int16_t waitAdded;  // the target's wait after a change, else only its excess over ours
        // Changes right after this one that leave from the same position and station: they
        // meet the same mark with the same cost and count.
        uint16_t runRest;
    };
    struct Ride {
        // Ranges in links_ (every link), finishing_ (links onto lines that serve the arrival)
        // and through_ (links without a change, all that is left once no more changes count).
        int32_t firstLink = 0;
        int32_t endLink = 0;
        int32_t firstFinishing = 0;
        int32_t endFinishing = 0;
        int32_t firstThrough = 0;
        int32_t endThrough = 0;
        uint8_t stopTime = 0;
        bool oneWay = false;
        std::array<uint8_t, 2> arrivalPosition{255, 255};
        std::array<uint8_t, 2> arrivalWalk{0, 0};
        std::array<int16_t, 2> arrivalStation{-1, -1};
    };

    void PackRequest();
    void Explore();
    // Whether some chain of at most nine rides on running lines leads from a line that serves
    // the departure to one that serves the arrival.
    bool ArrivalReachable();
    void ExtendRoute(int16_t boardStation, uint8_t connections, int depth, int16_t cost);
    void OfferRoute(uint8_t connections, uint8_t lastStep, int16_t cost, uint8_t egress);

    Network& network_;
    std::array<RouteStep, kMaxRouteSteps> steps_{};
    // Each with room for a full connection table, reserved once.
    std::vector<Link> links_;
    std::vector<Link> finishing_;
    std::vector<Link> through_;
    std::unique_ptr<std::array<Ride, kMaxLines>> rides_;
    StationMark* markTable_ = nullptr;
    uint32_t markCount_ = 0;
    uint8_t maxConnections_ = 0;
    bool stopped_ = false;
};

}  // namespace pavex
