/*
 * Searches for the route of least cost, with fewer connections breaking ties, in layers numbered
 * by ride. Find seeds layer 0 with the boardings near the departure; then, layer by layer, Ride
 * carries boardings along their lines, Find offers the results to the arrival, and Change turns
 * them into boardings of the next layer. The winner is rebuilt by following the layers back.
 * Layers and seen costs are flat arrays indexed through base_ and kept between calls, so one
 * object can serve one Find at a time.
 */
#include "route/exact_search.h"

#include "route/search_ends.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pavex {

namespace {

// Marks a slot that nothing has reached. It must be tested before anything is added to it, since
// INT32_MAX plus a positive time overflows.
constexpr int32_t kNone = INT32_MAX;

// Less cost, or as much with fewer connections.
bool Better(int32_t cost, int count, int32_t otherCost, int otherCount)
{
    // An unreached other side loses to anything, even to another kNone, so callers first make sure
    // that their own cost is a real one.
    return otherCost == kNone || cost < otherCost || (cost == otherCost && count < otherCount);
}

// At least one ride, and no more connections than a route record counts.
ExactRules Clamped(ExactRules rules)
{
    // The constructor makes one layer per ride and Find always uses layer 0, hence at least one.
    // The bound of 255 fits the uint8_t counts in the layers; 0 still allows through connections.
    rules.maxRides = std::max(1, rules.maxRides);
    rules.maxConnections = std::clamp(rules.maxConnections, 0, 255);
    return rules;
}

}  // namespace

ExactRouteSearch::ExactRouteSearch(const Network& network, ExactRules rules)
    : network_(network),
      rules_(Clamped(rules)),
      base_(size_t(network.lineCount) + 1, 0),
      layers_(size_t(rules_.maxRides)),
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
    // Arrays are allocated on the first use of a layer and reused by later searches. Their
    // contents start out undefined; Board gives a line's boardCost its first values.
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
    // Clearing a line when it is first boarded spares a pass over the whole network per layer.
    // Only the costs are reset, so the other boarding arrays mean something only where boardCost
    // is not kNone.
    layer.lineBoarded[size_t(line)] = 1;
    const int32_t first = base_[size_t(line)];
    std::fill(&layer.boardCost[size_t(first)],
              &layer.boardCost[size_t(first)] + network_.lines[line].positionCount, kNone);
}

// Finds the best ride to each position in one pass per direction instead of trying every pair of
// stops. The line must have been boarded in this layer, or boardCost would hold values of an
// earlier search.
void ExactRouteSearch::Ride(Layer& layer, int line) const
{
    const LineRecord& record = network_.lines[line];
    const int32_t base = base_[size_t(line)];
    const int n = record.positionCount;
    const bool anywhere = rules_.stationaryRides;
    // The best boarding behind, carried on to here, and the best of those boarded at another
    // station than it: a ride may only be left at a station other than its own boarding's.
    struct Boarding {
        int32_t cost = kNone;
        int count = 0;
        int position = 0;
        int station = -1;
        bool Beats(const Boarding& other) const
        {
            return cost != kNone && Better(cost, count, other.cost, other.count);
        }
    };
    struct Behind {
        Boarding best, other;
        void Carry(int stopTime)
        {
            for (Boarding* b : {&best, &other}) {
                if (b->cost != kNone) {
                    b->cost += stopTime;
                }
            }
        }
        void Take(const Boarding& here)
        {
            // best and other must stay at different stations. A boarding at best's station can
            // therefore only replace best, while a better one from elsewhere pushes the old best
            // down to other.
            if (here.station == best.station) {
                if (here.Beats(best)) {
                    best = here;
                }
            } else if (here.Beats(best)) {
                other = best;
                best = here;
            } else if (here.Beats(other)) {
                other = here;
            }
        }
        const Boarding& LeftAt(int station, bool anywhere) const
        {
            // With a stop time of 9, a boarding of 20 at position 0 and one of 25 at position 1,
            // position 1 has best 25 and other 29. Leaving there takes the 29, as best was boarded
            // at that very station; at position 2 best is free to be used at 34.
            return anywhere || best.station != station ? best : other;
        }
    };
    auto boardingAt = [&](int p) {
        const size_t i = size_t(base + p);
        return Boarding{layer.boardCost[i], layer.boardCount[i], p, record.positions[size_t(p)]};
    };
    // Towards higher positions.
    Behind up;
    for (int p = 0; p < n; ++p) {
        const size_t i = size_t(base + p);
        // Carrying comes before taking, so a boarding at p pays no stop time for p itself.
        up.Carry(record.stopTime);
        up.Take(boardingAt(p));
        const Boarding& ride = up.LeftAt(record.positions[size_t(p)], anywhere);
        layer.rideCost[i] = ride.cost;
        layer.rideCount[i] = uint8_t(ride.count);
        layer.rideBoard[i] = uint8_t(ride.position);
    }
    // One-way lines run towards higher positions only, so the first pass is their full result.
    if (IsOneWay(record)) {
        return;
    }
    Behind down;
    for (int p = n - 1; p >= 0; --p) {
        const size_t i = size_t(base + p);
        down.Carry(record.stopTime);
        down.Take(boardingAt(p));
        const Boarding& ride = down.LeftAt(record.positions[size_t(p)], anywhere);
        // The downward ride must be strictly better to replace the upward one found by the first
        // pass.
        if (ride.cost != kNone &&
            Better(ride.cost, ride.count, layer.rideCost[i], layer.rideCount[i])) {
            layer.rideCost[i] = ride.cost;
            layer.rideCount[i] = uint8_t(ride.count);
            layer.rideBoard[i] = uint8_t(ride.position);
        }
    }
}

// Tells whether this slot was already boarded, in this layer or an earlier one, at no more cost
// and no more connections. Such a boarding has used no more rides, so the new one has nothing to
// offer over it. The call also records what it is given, so a second call with the same values
// returns true.
bool ExactRouteSearch::SeenAsGood(int line, size_t j, int32_t cost, int count)
{
    if (lineSeen_[size_t(line)] == 0) {
        lineSeen_[size_t(line)] = 1;
        const int32_t first = base_[size_t(line)];
        std::fill(&seenCost_[size_t(first)],
                  &seenCost_[size_t(first)] + network_.lines[line].positionCount, kNone);
    }
    if (seenCost_[j] != kNone && seenCost_[j] <= cost && seenCount_[j] <= count) {
        return true;
    }
    // One pair is kept per slot, the cheaper first. After 50 with 2 connections, 55 with 1 is let
    // through for its fewer connections but not recorded.
    if (Better(cost, count, seenCost_[j], seenCount_[j])) {
        seenCost_[j] = cost;
        seenCount_[j] = uint8_t(count);
    }
    return false;
}

void ExactRouteSearch::Change(const Layer& layer, Layer& next)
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
            // Slots of all lines share one array, so a position past its line's end would land on
            // another line's slot. The target position is checked below for the same reason.
            if (c.positionOnLine >= line.positionCount ||
                lineState_[c.targetLine] != kLineRunning) {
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
            // A real change pays the transfer and the target's full wait, and counts as a
            // connection. A through connection pays only the extra wait of the target: from a wait
            // of 6 to one of 10 adds 4, from 10 to 6 adds nothing. It is also still open once the
            // connections are used up.
            if (c.transferTime != 0) {
                if (count >= rules_.maxConnections) {
                    continue;
                }
                cost += target.wait;
                ++count;
            } else if (target.wait > line.wait) {
                cost += target.wait - line.wait;
            }
            const size_t j = size_t(base_[c.targetLine] + c.positionOnTarget);
            if (SeenAsGood(c.targetLine, j, cost, count)) {
                continue;
            }
            // Boarding must precede the comparison below, which reads the slot. It comes after the
            // seen test so that a line with nothing new stays unboarded and the search can end
            // sooner.
            Board(next, c.targetLine);
            if (!Better(cost, count, next.boardCost[j], next.boardCount[j])) {
                continue;
            }
            next.boardCost[j] = cost;
            next.boardCount[j] = uint8_t(count);
            // The line and position left, with the transfer, are what Find needs to trace the
            // route back from this boarding.
            next.fromLine[j] = uint8_t(l);
            next.fromPosition[j] = c.positionOnLine;
            next.transfer[j] = c.transferTime;
        }
    }
}

// An empty result can mean that the search was stopped, that an end was not reached, that no route
// was found, or that the best one does not fit a Route. stopped_ marks the first, and leastCost_
// is set even in the last.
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
        // Clearing the flags is enough, because Board resets the costs of a line before they are
        // used. Layers not yet prepared have no flags to clear.
        std::fill(layer.lineBoarded.begin(), layer.lineBoarded.end(), 0);
    }
    if (!seenCost_) {
        seenCost_.reset(new int32_t[size_t(std::max(positions_, 1))]);
        seenCount_.reset(new uint8_t[size_t(std::max(positions_, 1))]);
        lineSeen_.assign(size_t(net.lineCount), 0);
    }
    std::fill(lineSeen_.begin(), lineSeen_.end(), 0);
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
            // A route starts with the walk to the stop and the line's wait, and no connection. The
            // walk is kept as the transfer of the first step, where ComputeRouteTotals picks it
            // up.
            const int32_t cost = endStops.walk[size_t(s)] + net.lines[l].wait;
            if (!SeenAsGood(l, i, cost, 0) &&
                Better(cost, 0, first.boardCost[i], first.boardCount[i])) {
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
        int board = 0;
        uint8_t egress = 0;
    } best;
    for (int ride = 0; ride < rules_.maxRides; ++ride) {
        // The flag is polled once per layer, so a stop takes effect after the layer in progress.
        // Relaxed order suffices because no other data is passed along with it.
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
            // Ride has to run first: both the offers below and Change read the ride costs it fills
            // in.
            Ride(layer, l);
            const StopSlots& endStops = to_[size_t(l)];
            for (int s = 0; s < 2 && endStops.position[size_t(s)] != kEmptySlot; ++s) {
                const int a = endStops.position[size_t(s)];
                const LineRecord& record = net.lines[l];
                if (a >= record.positionCount) {
                    continue;
                }
                const uint8_t egress = endStops.walk[size_t(s)];
                // Ties keep the route found first: fewer rides, then lower lines and slots.
                auto offer = [&](int32_t cost, int count, int board) {
                    if (cost != kNone && Better(cost + egress, count, best.cost, best.count)) {
                        best = {cost + egress, count, ride, l, a, board, egress};
                    }
                };
                const size_t i = size_t(base_[size_t(l)] + a);
                offer(layer.rideCost[i], layer.rideCount[i], layer.rideBoard[i]);
                // A route of one ride may end where it starts: departure and arrival meet.
                if (ride == 0 && !rules_.stationaryRides) {
                    const StopSlots& starts = from_[size_t(l)];
                    for (int d = 0; d < 2 && starts.position[size_t(d)] != kEmptySlot; ++d) {
                        const int b = starts.position[size_t(d)];
                        if (b < record.positionCount &&
                            record.positions[size_t(b)] == record.positions[size_t(a)] &&
                            !(IsOneWay(record) && b > a)) {
                            const size_t j = size_t(base_[size_t(l)] + b);
                            offer(layer.boardCost[j] == kNone
                                      ? kNone
                                      : layer.boardCost[j] + record.stopTime * std::abs(a - b),
                                  0, b);
                        }
                    }
                }
            }
        }
        // Without a boarding in this layer no later layer could get one.
        if (!any) {
            break;
        }
        if (ride + 1 < rules_.maxRides) {
            Change(layer, Prepared(ride + 1));
        }
    }
    // Recorded ahead of the limits below, so the least cost is known even when no Route can hold
    // it.
    if (best.cost != kNone) {
        leastCost_ = best.cost;
        leastConnections_ = best.count;
    }
    // A Route stores a 16-bit cost below kNoRouteCost and kMaxRouteSteps steps, while the search
    // reckons in 32 bits and may be allowed more rides.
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
    // Works from the last ride to the first. Change writes to the next layer only, so the
    // boardings followed here are unchanged since their ride was made. The last ride takes its
    // boarding from best, because a ride that ends at its own station is not in rideBoard.
    for (int ride = best.ride; ride >= 0; --ride) {
        const Layer& layer = layers_[size_t(ride)];
        const int board =
            ride == best.ride ? best.board : layer.rideBoard[size_t(base_[size_t(line)] + alight)];
        const size_t i = size_t(base_[size_t(line)] + board);
        route.steps[size_t(ride)] =
            RouteStep{uint8_t(line), uint8_t(board), uint8_t(alight), layer.transfer[i]};
        line = layer.fromLine[i];
        alight = layer.fromPosition[i];
    }
    return route;
}

}  // namespace pavex
