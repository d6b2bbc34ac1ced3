/*
 * Matches the two ends of a request to the lines in two passes. The first settles each line's
 * state for the period and records where a running line stops at a candidate. The second adds
 * positions reached by walking links; it has to come later because it reads the settled states and
 * takes only slots that direct stops left empty. Both passes report whether an end was reached at
 * all.
 */
#include "route/search_ends.h"

namespace pavex {

namespace {

// Slot 0 keeps the first position and slot 1 is overwritten by each later one, so matches at 2, 5
// and 9 leave 2 and 9. A position has to stay below kEmptySlot (255) to count as filled.
void FillSlot(StopSlots& stopSlots, uint8_t position)
{
    if (stopSlots.position[0] == kEmptySlot) {
        stopSlots.position[0] = position;
    } else {
        stopSlots.position[1] = position;
    }
}

// A station end reads candidates[0] alone; whatever the other entries hold is ignored.
int CandidateCount(const RouteEnd& end)
{
    return end.kind == kRouteEndStation ? 1 : kRouteEndCandidates;
}

}  // namespace

EndsReached FindRouteEnds(const Network& net, const RouteEnd& departure, const RouteEnd& arrival,
                          const PeriodSelection& period, std::span<uint8_t> lineState,
                          std::span<StopSlots> departureStops, std::span<StopSlots> arrivalStops,
                          std::span<StationMark> marks)
{
    auto markOf = [&](int station) -> StationMark* {
        if (station < 0 || station >= net.stationCount ||
            static_cast<size_t>(station) >= marks.size()) {
            return nullptr;
        }
        return &marks[static_cast<size_t>(station)];
    };
    EndsReached reached;
    const int departureCandidates = CandidateCount(departure);
    const int arrivalCandidates = CandidateCount(arrival);

    for (int l = 0; l < net.lineCount; ++l) {
        StopSlots& from = departureStops[static_cast<size_t>(l)];
        StopSlots& to = arrivalStops[static_cast<size_t>(l)];
        uint8_t& state = lineState[static_cast<size_t>(l)];
        from = StopSlots{};
        to = StopSlots{};
        if (departure.kind != kRouteEndStation) {
            from.walk = {kListEndWalk, kListEndWalk};
        }
        if (arrival.kind != kRouteEndStation) {
            to.walk = {kListEndWalk, kListEndWalk};
        }
        // Worked out afresh on each call, so a state left by an earlier period does not carry
        // over; only an exclusion survives.
        if (state != kLineExcluded) {
            state = LineRuns(net, l, period) ? kLineRunning : kLineNotRunning;
        }

        const LineRecord& line = net.lines[l];
        if (line.positionCount < 2 || state != kLineRunning) {
            continue;
        }
        for (int p = 0; p < line.positionCount; ++p) {
            const int16_t station = line.positions[p];
            for (int c = 0; c < departureCandidates; ++c) {
                if (departure.candidates[c] < 0 || departure.candidates[c] != station) {
                    continue;
                }
                FillSlot(from, static_cast<uint8_t>(p));
                reached.departure = true;
                if (StationMark* mark = markOf(station)) {
                    *mark = StationMark{0, from.walk[0]};
                }
            }
            for (int c = 0; c < arrivalCandidates; ++c) {
                if (arrival.candidates[c] < 0 || arrival.candidates[c] != station) {
                    continue;
                }
                FillSlot(to, static_cast<uint8_t>(p));
                reached.arrival = true;
            }
        }
    }

    // Walking links only serve a single station: a list or contact end already walks.
    for (int k = net.walkingLinksBegin(); k < net.connectionCount; ++k) {
        const Connection& link = net.connections[k];
        const ConnectionStations& stations = net.connectionStations[k];
        if (link.targetLine >= net.lineCount || lineState[link.targetLine] != kLineRunning) {
            continue;
        }
        if (departure.kind == kRouteEndStation && stations.fromStation == departure.candidates[0]) {
            StopSlots& stopSlots = departureStops[link.targetLine];
            // Slot 1 fills last, so while it is free there is room. A line with a direct stop at
            // position 4 and a link to position 7 with transferTime 6 ends with positions 4 and 7
            // and walk[1] = 6; further links are passed over.
            if (stopSlots.position[1] == kEmptySlot) {
                const int slot = stopSlots.position[0] == kEmptySlot ? 0 : 1;
                stopSlots.position[slot] = link.positionOnTarget;
                stopSlots.walk[slot] = link.transferTime;
                reached.departure = true;
                if (StationMark* mark = markOf(stations.toStation)) {
                    *mark = StationMark{0, link.transferTime};
                }
            }
        }
        // The arrival is matched on fromStation too, so the link is used backwards: the ride
        // alights at its target position and transferTime is the walk from there to the arrival.
        if (arrival.kind == kRouteEndStation && stations.fromStation == arrival.candidates[0]) {
            StopSlots& stopSlots = arrivalStops[link.targetLine];
            if (stopSlots.position[1] == kEmptySlot) {
                const int slot = stopSlots.position[0] == kEmptySlot ? 0 : 1;
                stopSlots.position[slot] = link.positionOnTarget;
                stopSlots.walk[slot] = link.transferTime;
                reached.arrival = true;
            }
        }
    }
    return reached;
}

}  // namespace pavex
