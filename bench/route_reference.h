#pragma once
// A reference for the route search: label-setting search (Dijkstra) over line positions with the
// same costs, keeping per position the Pareto set of cost and counted connections. It has no
// depth or connection limit, so its least cost is the true optimum of the cost model.
#include "network/network.h"
#include "route/period.h"
#include "route/route_types.h"

#include <cstdint>
#include <vector>

namespace pavex::bench {

struct ReferenceResult {
    bool found = false;
    int bestCost = 0;  // least cost, with the fewest connections among those
    int bestCostConnections = 0;
    int fewestConnections = 0;  // fewest connections, with the least cost among those
    int fewestCost = 0;
};

class ReferenceSearch {
public:
    static constexpr int kMaxCounted = 15;

    explicit ReferenceSearch(const Network& network);
    // Line states and end slots are derived as the shipped search derives them.
    ReferenceResult Run(const RouteEnd& departure, const RouteEnd& arrival,
                        const PeriodSelection& period);

private:
    struct Label {
        int32_t cost;
        uint8_t counted;
        uint16_t line;
        uint8_t position;
        bool operator>(const Label& other) const { return cost > other.cost; }
    };
    int StateOf(int line, int position) const { return line * 256 + position; }
    bool Dominated(int state, int cost, int counted) const;
    void Push(int line, int position, int cost, int counted);

    const Network& network_;
    std::vector<int> byPositionStart_;  // per state: first entry in byPosition_
    std::vector<int> byPosition_;       // connection indices grouped by (line, position)
    std::vector<int32_t> best_;         // per state and count
    std::vector<uint32_t> stamp_;
    uint32_t query_ = 0;
    std::vector<Label> heap_;
    std::vector<uint8_t> running_;
    std::vector<uint8_t> lineState_;
    std::vector<StopSlots> from_, to_;
};

}  // namespace pavex::bench
