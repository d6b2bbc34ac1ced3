#include "route/exact_search.h"

#include "route/search_ends.h"

#include <algorithm>
#include <climits>

namespace pavex {

namespace {

constexpr int32_t kNone = INT32_MAX;

// Less cost, or as much with fewer connections.
bool Better(int32_t cost, int count, int32_t otherCost, int otherCount)
{
    return otherCost == kNone || cost < otherCost || (cost == otherCost && count < otherCount);
}

}  // namespace

ExactRouteSearch::ExactRouteSearch(const Network& network, int maxRides, int maxConnections)
    : network_(network),
      maxRides_(std::max(1, maxRides)),
      maxConnections_(std::clamp(maxConnections, 0, 255)),
      base_(size_t(network.lineCount) + 1, 0),
      layers_(size_t(maxRides_)),
      lineState_(kMaxLines, 0),
      from_(kMaxLines),
      to_(kMaxLines)
{
    for (int l = 0; l < network.lineCount; ++l) {
        base_[size_t(l) + 1] = base_[size_t(l)] + network.lines[l].positionCount;
    }
    positions_ = base_[network.lineCount];
}

ExactRouteSearch::Layer& ExactRouteSearch::Prepared(int ride)
{
    Layer& layer = layers_[size_t(ride)];
    if (!layer.boardCost) {
        const size_t n = size_t(std::max(positions_, 1));
        layer.boardCost.reset(new int32_t[n]);
        layer.boardCount.reset(new uint8_t[n]);
        layer.fromLine.reset(new uint8_t[n]);
        layer.fromPosition.reset(new uint8_t[n]);
        layer.transfer.reset(new uint8_t[n]);
        layer.rideCost.reset(new int32_t[n]);
        layer.rideCount.reset(new uint8_t[n]);
        layer.rideBoard.reset(new uint8_t[n]);
        layer.lineBoarded.assign(size_t(network_.lineCount), 0);
    }
    return layer;
}

void ExactRouteSearch::Board(Layer& layer, int line) const
{
    if (layer.lineBoarded[size_t(line)] != 0) {
        return;
    }
    layer.lineBoarded[size_t(line)] = 1;
    const int32_t first = base_[size_t(line)];
    std::fill(&layer.boardCost[size_t(first)],
              &layer.boardCost[size_t(first)] + network_.lines[line].positionCount, kNone);
}

void ExactRouteSearch::Ride(Layer& layer, int line) const
{
    const LineRecord& record = network_.lines[line];
    const int32_t base = base_[size_t(line)];
    const int n = record.positionCount;
    // Towards higher positions: boarded here, or carried on from the position before.
    int32_t run = kNone;
    int count = 0;
    int board = 0;
    for (int p = 0; p < n; ++p) {
        const size_t i = size_t(base + p);
        if (run != kNone) {
            run += record.stopTime;
        }
        if (layer.boardCost[i] != kNone &&
            Better(layer.boardCost[i], layer.boardCount[i], run, count)) {
            run = layer.boardCost[i];
            count = layer.boardCount[i];
            board = p;
        }
        layer.rideCost[i] = run;
        layer.rideCount[i] = uint8_t(count);
        layer.rideBoard[i] = uint8_t(board);
    }
    if (IsOneWay(record)) {
        return;
    }
    run = kNone;
    for (int p = n - 1; p >= 0; --p) {
        const size_t i = size_t(base + p);
        if (run != kNone) {
            run += record.stopTime;
        }
        if (layer.boardCost[i] != kNone &&
            Better(layer.boardCost[i], layer.boardCount[i], run, count)) {
            run = layer.boardCost[i];
            count = layer.boardCount[i];
            board = p;
        }
        if (run != kNone && Better(run, count, layer.rideCost[i], layer.rideCount[i])) {
            layer.rideCost[i] = run;
            layer.rideCount[i] = uint8_t(count);
            layer.rideBoard[i] = uint8_t(board);
        }
    }
}

void ExactRouteSearch::Change(const Layer& layer, Layer& next) const
{
    const Network& net = network_;
    for (int l = 0; l < net.lineCount; ++l) {
        if (layer.lineBoarded[size_t(l)] == 0) {
            continue;
        }
        const LineRecord& line = net.lines[l];
        const int32_t base = base_[size_t(l)];
        for (int k = line.firstConnection; k < line.endConnection; ++k) {
            const Connection& c = net.connections[size_t(k)];
            if (c.positionOnLine >= line.positionCount ||
                lineState_[c.targetLine] != LINE_RUNNING) {
                continue;
            }
            const size_t i = size_t(base + c.positionOnLine);
            if (layer.rideCost[i] == kNone) {
                continue;
            }
            const LineRecord& target = net.lines[c.targetLine];
            if (c.positionOnTarget >= target.positionCount) {
                continue;
            }
            int32_t cost = layer.rideCost[i] + c.transferTime;
            int count = layer.rideCount[i];
            if (c.transferTime != 0) {
                if (count >= maxConnections_) {
                    continue;
                }
                cost += target.wait;
                ++count;
            } else if (target.wait > line.wait) {
                cost += target.wait - line.wait;
            }
            Board(next, c.targetLine);
            const size_t j = size_t(base_[c.targetLine] + c.positionOnTarget);
            if (!Better(cost, count, next.boardCost[j], next.boardCount[j])) {
                continue;
            }
            next.boardCost[j] = cost;
            next.boardCount[j] = uint8_t(count);
            next.fromLine[j] = uint8_t(l);
            next.fromPosition[j] = c.positionOnLine;
            next.transfer[j] = c.transferTime;
        }
    }
}

std::optional<Route> ExactRouteSearch::Find(const RouteEnd& departure, const RouteEnd& arrival,
                                            const PeriodSelection& period,
                                            const std::atomic<bool>* stop)
{
    const Network& net = network_;
    stopped_ = false;
    leastCost_.reset();
    std::copy(net.lineState.begin(), net.lineState.end(), lineState_.begin());
    const EndsReached ends =
        FindRouteEnds(net, departure, arrival, period, lineState_, from_, to_, {});
    if (!ends.departure || !ends.arrival) {
        return std::nullopt;
    }

    for (Layer& layer : layers_) {
        std::fill(layer.lineBoarded.begin(), layer.lineBoarded.end(), 0);
    }
    Layer& first = Prepared(0);
    for (int l = 0; l < net.lineCount; ++l) {
        const StopSlots& endStops = from_[size_t(l)];
        for (int s = 0; s < 2 && endStops.position[size_t(s)] != kEmptySlot; ++s) {
            const uint8_t p = endStops.position[size_t(s)];
            if (p >= net.lines[l].positionCount) {
                continue;
            }
            Board(first, l);
            const size_t i = size_t(base_[size_t(l)] + p);
            const int32_t cost = endStops.walk[size_t(s)] + net.lines[l].wait;
            if (Better(cost, 0, first.boardCost[i], first.boardCount[i])) {
                first.boardCost[i] = cost;
                first.boardCount[i] = 0;
                first.transfer[i] = endStops.walk[size_t(s)];
            }
        }
    }

    struct Best {
        int32_t cost = kNone;
        int count = 0;
        int ride = 0;
        int line = 0;
        int position = 0;
        uint8_t egress = 0;
    } best;
    for (int ride = 0; ride < maxRides_; ++ride) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            stopped_ = true;
            return std::nullopt;
        }
        Layer& layer = layers_[size_t(ride)];
        bool any = false;
        for (int l = 0; l < net.lineCount; ++l) {
            if (layer.lineBoarded[size_t(l)] == 0) {
                continue;
            }
            any = true;
            Ride(layer, l);
            const StopSlots& endStops = to_[size_t(l)];
            for (int s = 0; s < 2 && endStops.position[size_t(s)] != kEmptySlot; ++s) {
                const int a = endStops.position[size_t(s)];
                if (a >= net.lines[l].positionCount) {
                    continue;
                }
                const size_t i = size_t(base_[size_t(l)] + a);
                if (layer.rideCost[i] == kNone) {
                    continue;
                }
                const int32_t total = layer.rideCost[i] + endStops.walk[size_t(s)];
                // Ties keep the route found first: fewer rides, then lower lines and slots.
                if (Better(total, layer.rideCount[i], best.cost, best.count)) {
                    best = {total, layer.rideCount[i], ride, l, a, endStops.walk[size_t(s)]};
                }
            }
        }
        if (!any) {
            break;
        }
        if (ride + 1 < maxRides_) {
            Change(layer, Prepared(ride + 1));
        }
    }
    if (best.cost != kNone) {
        leastCost_ = best.cost;
        leastConnections_ = best.count;
    }
    if (best.cost == kNone || best.cost >= kNoRouteCost || best.cost < INT16_MIN ||
        best.ride >= kMaxRouteSteps) {
        return std::nullopt;
    }

    Route route;
    route.cost = int16_t(best.cost);
    route.connections = uint8_t(best.count);
    route.egress = best.egress;
    route.lastStep = uint8_t(best.ride);
    int line = best.line;
    int alight = best.position;
    for (int ride = best.ride; ride >= 0; --ride) {
        const Layer& layer = layers_[size_t(ride)];
        const int board = layer.rideBoard[size_t(base_[size_t(line)] + alight)];
        const size_t i = size_t(base_[size_t(line)] + board);
        route.steps[size_t(ride)] =
            RouteStep{uint8_t(line), uint8_t(board), uint8_t(alight), layer.transfer[i]};
        line = layer.fromLine[i];
        alight = layer.fromPosition[i];
    }
    return route;
}

}  // namespace pavex
