#pragma once
// The least-cost route of a request under the route search's own rules of travel: the same
// running lines and exclusions, the same ends and walking links at them, the same costs, at most
// nine rides, and no ride that is left at the station where it was boarded (unless the whole
// route is that one ride: departure and arrival meet). Where the route search keeps its faithful
// routes, this one is the optimum that they sometimes miss, offered beside them as the quicker
// route.
#include "network/network.h"
#include "route/period.h"
#include "route/route_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pavex {

// What a route may be. Beyond the defaults only checks of the cost model go: a route of more
// than nine rides fits no record (leastCost() still tells its cost).
struct ExactRules {
    int maxRides = kMaxRouteSteps;
    int maxConnections = 255;
    // Rides may be left, or changed from, at the station they were boarded at: the plain optimum
    // of the cost model, as the label-setting reference of the benchmarks has it.
    bool stationaryRides = false;
};

class ExactRouteSearch {
public:
    // Made for one loaded network; its lines and connections must stay as they are while the
    // search lives. Line states are read at each request and never written.
    explicit ExactRouteSearch(const Network& network, ExactRules rules = {});

    // The route of least cost from `departure` to `arrival` in `period`, and among those of
    // equal cost the one with fewest connections, then fewest rides. None when no chain of at
    // most nine rides joins the ends, when its cost does not fit a route record, or when `stop`
    // was set before the search ended (stopped() then tells so).
    std::optional<Route> Find(const RouteEnd& departure, const RouteEnd& arrival,
                              const PeriodSelection& period,
                              const std::atomic<bool>* stop = nullptr);
    bool stopped() const { return stopped_; }
    // The least cost the last request found, whether or not its route fits a record.
    std::optional<int> leastCost() const { return leastCost_; }
    int leastConnections() const { return leastConnections_; }

private:
    // One ride of the route, by its number (0 for the first): per position of every line, the
    // best boarding there (how it was reached) and the best way of being on the line there.
    // Only the lines boarded in the request hold values: a line's entries are set when it is
    // first boarded, so that nothing is cleared or even touched for the others (the tables are
    // made when a request first reaches the ride, and left uninitialised).
    struct Layer {
        std::unique_ptr<int32_t[]> boardCost;
        std::unique_ptr<uint8_t[]> boardCount;
        std::unique_ptr<uint8_t[]> fromLine;      // the ride before: its line and where it was
        std::unique_ptr<uint8_t[]> fromPosition;  // left (for ride 0: unused)
        std::unique_ptr<uint8_t[]> transfer;      // access for ride 0, else the connection's time
        std::unique_ptr<int32_t[]> rideCost;
        std::unique_ptr<uint8_t[]> rideCount;
        std::unique_ptr<uint8_t[]> rideBoard;  // the position the ride was boarded at
        std::vector<uint8_t> lineBoarded;      // per line: some position was boarded
    };

    Layer& Prepared(int ride);
    // Marks the line boarded in the layer, its boardings none yet if it was not.
    void Board(Layer& layer, int line) const;
    // Being on the line at every position, from the boardings of the layer.
    void Ride(Layer& layer, int line) const;
    // Boardings of `next` by the connections of every line ridden in `layer`.
    void Change(const Layer& layer, Layer& next);
    // Whether a boarding at entry `j` of `line` with `cost` and `count` is no better than one
    // of an earlier ride (or of this one) at the same place, which has as many rides left or
    // more; else it is remembered as seen.
    bool SeenAsGood(int line, size_t j, int32_t cost, int count);

    const Network& network_;
    ExactRules rules_;
    std::optional<int> leastCost_;
    int leastConnections_ = 0;
    std::vector<int32_t> base_;  // per line: its first entry in the layers' tables
    int32_t positions_ = 0;
    std::vector<Layer> layers_;
    // Per position, the best boarding of the request so far, whatever the ride (lineSeen_: the
    // line's entries hold values).
    std::unique_ptr<int32_t[]> seenCost_;
    std::unique_ptr<uint8_t[]> seenCount_;
    std::vector<uint8_t> lineSeen_;
    std::vector<uint8_t> lineState_;
    std::vector<StopSlots> from_, to_;
    bool stopped_ = false;
};

}  // namespace pavex
