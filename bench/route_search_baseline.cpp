/*
 * Searches a network depth first over lines and their connections, keeping the cheapest route and
 * the one with fewest connections. FindRoutes resets the results and marks, has both ends resolved
 * into stops per line, then tries each departure stop as a direct ride and as the start of
 * ExtendRoute. ExtendRoute calls itself with steps_ as the one shared path, which deeper levels
 * overwrite, so OfferRoute copies the path when it accepts a candidate. Station marks and the two
 * stored routes cut off hopeless branches as the walk goes on.
 */
#include "route_search_baseline.h"

#include "i18n/error_box.h"
#include "network/network.h"
#include "route/search_ends.h"

#include <cstdlib>

namespace pavex::baseline {

namespace {

// The deepest level ExtendRoute reaches. Its first phase still writes steps_[8] there, so steps_
// needs at least nine entries.
constexpr int kMaxDepth = 7;

// Costs live in signed 16 bits and wrap there, as the stored routes always have.
inline int16_t Wrap16(int value)
{
    // Keeps the low 16 bits: 40000 becomes -25536, and later comparisons see that value.
    return static_cast<int16_t>(value);
}
inline int16_t RideTime(uint8_t stopTime, int from, int to)
{
    // One time per stop holds for the whole line, in both directions: 3 per stop from position 9
    // to 4 gives 15.
    return Wrap16(stopTime * std::abs(to - from));
}
// Restores the cursor on each way out of the scope. It holds a reference, so the function object
// must outlive it.
struct CursorScope {
    const std::function<void()>& restore;
    ~CursorScope()
    {
        if (restore)
            restore();
    }
};

}  // namespace

StationMark* RouteSearch::MarkOf(int station)
{
    // The marks span may be shorter than the station count, so both are checked. On null the
    // caller goes on without pruning by mark.
    if (station < 0 || station >= network_.stationCount ||
        static_cast<size_t>(station) >= marks.size())
        return nullptr;
    return &marks[static_cast<size_t>(station)];
}

int RouteSearch::FindRoutesBetween(int departureIndex, int arrivalIndex)
{
    if (departureIndex >= 0) {
        departure.kind = kRouteEndStation;
        departure.candidates[0] = static_cast<int16_t>(departureIndex);
    }
    if (arrivalIndex >= 0) {
        arrival.kind = kRouteEndStation;
        arrival.candidates[0] = static_cast<int16_t>(arrivalIndex);
    }
    return FindRoutes();
}

int RouteSearch::FindRoutes()
{
    Network& net = network_;
    for (Route& route : routes) {
        route.cost = kNoRouteCost;
        route.connections = kNoRouteConnections;
    }
    for (StationMark& mark : marks)
        mark = StationMark{};

    const EndsReached reached = FindRouteEnds(net, departure, arrival, period, net.lineState,
                                              net.departureStops, net.arrivalStops, marks);
    if (!reached.departure) {
        ReportError(kNoPathTitleText, LookupText(kStationClosedText),
                    LookupText(kDepartureWordText));
        return 0;
    }
    if (!reached.arrival) {
        ReportError(kNoPathTitleText, LookupText(kStationClosedText), LookupText(kArrivalWordText));
        return 0;
    }

    if (showWaitCursor)
        showWaitCursor();
    // Lives until FindRoutes returns, so the describe calls below run before the cursor is
    // restored.
    CursorScope cursor{restoreCursor};

    for (int l = 0; l < net.lineCount; ++l) {
        const LineRecord& line = net.lines[l];
        const StopSlots& from = net.departureStops[l];
        const StopSlots& to = net.arrivalStops[l];
        // An empty slot ends the list, so the second slot is read only when the first is filled.
        for (int ds = 0; ds < 2 && from.position[ds] != kEmptySlot; ++ds) {
            const uint8_t d = from.position[ds];
            const uint8_t access = from.walk[ds];
            for (int as = 0; as < 2 && to.position[as] != kEmptySlot; ++as) {
                const uint8_t a = to.position[as];
                const uint8_t egress = to.walk[as];
                // A one-way line runs only towards higher positions.
                if (IsOneWay(line) && d > a)
                    continue;
                steps_[0] = RouteStep{static_cast<uint8_t>(l), d, a, access};
                // With 2 per stop, positions 3 to 8, access 4, wait 5 and egress 1, the cost is 10
                // + 4 + 5 + 1 = 20.
                OfferRoute(0, 0,
                           Wrap16(RideTime(line.stopTime, d, a) + access + line.wait + egress),
                           egress);
            }
            // Set again because the loop above does not run for a line without arrival stops. The
            // alighting position is filled in by ExtendRoute.
            steps_[0].line = static_cast<uint8_t>(l);
            steps_[0].boardPosition = d;
            steps_[0].transferTime = access;
            // The ride is left out of this cost, because its length is known only once a
            // connection is chosen.
            ExtendRoute(line.positions[d], 0, 0, Wrap16(line.wait + access));
        }
    }

    if (routes[0].cost == kNoRouteCost) {
        ReportError(kNoPathTitleText, QString(), QString());
        return 0;
    }
    if (describe) {
        describe(0);
        describe(1);
    }
    return 1;
}

// Expects line, boarding position and transfer time of steps_[depth] to be set. The cost passed in
// covers everything up to boarding, including the wait, but not the ride on this line.
void RouteSearch::ExtendRoute(int16_t boardStation, uint8_t connections, int depth, int16_t cost)
{
    const Network& net = network_;
    const int l = steps_[depth].line;
    const LineRecord& line = net.lines[l];
    const int b = steps_[depth].boardPosition;
    const bool lineOneWay = IsOneWay(line);

    // Phase A: finish through one connection onto a line that serves the arrival.
    for (int k = line.firstConnection; k < line.endConnection; ++k) {
        const Connection& c = net.connections[k];
        const ConnectionStations& s = net.connectionStations[k];
        const StopSlots& to = net.arrivalStops[c.targetLine];
        // A connection leaving from the boarding station would mean a ride of no length, so both
        // phases skip it.
        if (to.position[0] == kEmptySlot || s.fromStation == boardStation)
            continue;
        const LineRecord& target = net.lines[c.targetLine];
        steps_[depth].alightPosition = c.positionOnLine;
        steps_[depth + 1].line = c.targetLine;
        steps_[depth + 1].boardPosition = c.positionOnTarget;
        steps_[depth + 1].transferTime = c.transferTime;
        for (int as = 0; as < 2 && to.position[as] != kEmptySlot; ++as) {
            const uint8_t a = to.position[as];
            const uint8_t egress = to.walk[as];
            steps_[depth + 1].alightPosition = a;
            if (s.toStation == target.positions[a])
                continue;
            if (lineOneWay && b > c.positionOnLine)
                continue;
            if (IsOneWay(target) && c.positionOnTarget > a)
                continue;
            int16_t total = Wrap16(RideTime(target.stopTime, c.positionOnTarget, a) +
                                   RideTime(line.stopTime, b, c.positionOnLine) + egress +
                                   c.transferTime + cost);
            uint8_t n = connections;
            // A transfer time of zero counts as no connection, and only a longer wait is charged:
            // waits of 4 and then 6 add 2, 4 and then 3 add nothing. Otherwise the full wait is
            // added and the count rises by one.
            if (c.transferTime != 0) {
                total = Wrap16(total + target.wait);
                ++n;
            } else if (target.wait > line.wait) {
                total = Wrap16(total + target.wait - line.wait);
            }
            OfferRoute(n, static_cast<uint8_t>(depth + 1), total, egress);
        }
    }

    if (depth > kMaxDepth - 1)
        return;

    // Phase B: change onto another line and go one ride deeper.
    for (int k = line.firstConnection; k < line.endConnection; ++k) {
        const Connection& c = net.connections[k];
        const ConnectionStations& s = net.connectionStations[k];
        if (net.lineState[c.targetLine] != kLineRunning || s.fromStation == boardStation ||
            (lineOneWay && b > c.positionOnLine))
            continue;
        const LineRecord& target = net.lines[c.targetLine];
        int16_t here = Wrap16(cost + RideTime(line.stopTime, b, c.positionOnLine));
        uint8_t n = connections;
        if (c.transferTime != 0) {
            if (n > net.maxConnections())
                continue;
            // Gives up when the station was reached at lower cost with no more connections. With a
            // mark of cost 30 and 1 connection, arriving at 35 with 1 stops, 35 with 0 goes on and
            // leaves the mark, and 28 with 2 goes on and replaces it. The comparison precedes the
            // target's wait and transfer time, so it does not depend on the line taken next.
            if (StationMark* mark = MarkOf(s.fromStation)) {
                if (here > mark->cost && n >= mark->connections)
                    continue;
                if (here < mark->cost)
                    *mark = StationMark{n, here};
            }
            here = Wrap16(here + target.wait);
            ++n;
        } else if (target.wait > line.wait) {
            here = Wrap16(here + target.wait - line.wait);
        }
        here = Wrap16(here + c.transferTime);
        // Goes on only while the path could still match or beat a stored route. With a cheapest
        // cost of 40 and a fewest-connections route of 1 at cost 50, a path at 45 with 1
        // connection stays, one at 55 with 1 is dropped.
        if (!(here <= routes[0].cost || n < routes[1].connections ||
              (n == routes[1].connections && here <= routes[1].cost)))
            continue;
        steps_[depth].alightPosition = c.positionOnLine;
        steps_[depth + 1].line = c.targetLine;
        steps_[depth + 1].boardPosition = c.positionOnTarget;
        steps_[depth + 1].transferTime = c.transferTime;
        ExtendRoute(s.toStation, n, depth + 1, here);
    }
}

void RouteSearch::OfferRoute(uint8_t connections, uint8_t lastStep, int16_t cost, uint8_t egress)
{
    auto record = [&](Route& route) {
        // Entries after lastStep keep whatever an earlier route left there, so readers must stop
        // at lastStep.
        for (int i = 0; i <= lastStep; ++i)
            route.steps[i] = steps_[i];
        route.cost = cost;
        route.egress = egress;
        route.connections = connections;
        route.lastStep = lastStep;
    };
    // Among equal candidates the fewest-connections record keeps the first, the shortest the last.
    if (connections < routes[1].connections ||
        (connections == routes[1].connections && cost < routes[1].cost))
        record(routes[1]);
    // Tested independently of the record above, so one candidate can fill both.
    if (cost < routes[0].cost || (cost == routes[0].cost && connections <= routes[0].connections))
        record(routes[0]);
}

}  // namespace pavex::baseline
