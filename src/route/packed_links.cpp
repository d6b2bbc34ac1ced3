// The packed links: packed per request from the connections of running lines, their runs, the
// ride numbers, and the chain of rides that joins the ends.
#include "route/packed_links.h"

namespace pavex {

PackedLinks::PackedLinks(size_t connections)
    : lines(std::make_unique<std::array<PackedLine, kMaxLines>>())
{
    links.reserve(connections);
    finishing.reserve(connections);
    through.reserve(connections);
}

bool PackedLinks::Pack(const Network& net)
{
    finishing.clear();
    std::array<PackedLine, kMaxLines>& packed = *lines;
    for (int l = 0; l < net.lineCount; ++l) {
        const LineRecord& line = net.lines[l];
        PackedLine& ride = packed[l];
        ride.stopTime = line.stopTime;
        ride.oneWay = IsOneWay(line);
        const StopSlots& to = net.arrivalStops[l];
        ride.arrivalPosition = to.position;
        ride.arrivalWalk = to.walk;
        for (int slot = 0; slot < 2; ++slot) {
            ride.arrivalStation[slot] =
                to.position[slot] != kEmptySlot ? line.positions[to.position[slot]] : -1;
        }
    }
    // The links depend only on the network and on which lines run: a request for the same
    // period of the same network uses those of the one before. The finishing links depend on
    // the arrival, and are picked out for each request.
    // (Compared where they lie, so that a request copies nothing when they are the same.)
    const bool repacked = packedFor_.connections != net.connections.data() ||
                          packedFor_.connectionCount != net.connections.size() ||
                          packedFor_.stations != net.connectionStations.data() ||
                          packedFor_.lineCount != net.lineCount ||
                          packedFor_.lineState != net.lineState;
    if (repacked) {
        PackLinks(net);
        packedFor_ = PackedFor{net.connections.data(), net.connections.size(),
                               net.connectionStations.data(), net.lineCount, net.lineState};
    }
    for (int l = 0; l < net.lineCount; ++l) {
        PackedLine& ride = packed[l];
        ride.firstFinishing = static_cast<int32_t>(finishing.size());
        for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
            const Link& link = links[size_t(k)];
            if (net.arrivalStops[link.targetLine].position[0] != kEmptySlot) {
                finishing.push_back(link);
            }
        }
        ride.endFinishing = static_cast<int32_t>(finishing.size());
    }
    return repacked;
}

void PackedLinks::PackLinks(const Network& net)
{
    std::array<PackedLine, kMaxLines>& packed = *lines;
    links.clear();
    through.clear();
    for (int l = 0; l < net.lineCount; ++l) {
        const LineRecord& line = net.lines[l];
        PackedLine& ride = packed[l];
        ride.firstLink = static_cast<int32_t>(links.size());
        ride.firstThrough = static_cast<int32_t>(through.size());
        // A line that does not run is never ridden, so its links are never read.
        if (net.lineState[l] == kLineRunning) {
            for (int k = line.firstConnection; k < line.endConnection; ++k) {
                const Connection& c = net.connections[k];
                // Links to lines that do not run are skipped by both phases; leaving them out
                // changes no route.
                if (net.lineState[c.targetLine] != kLineRunning) {
                    continue;
                }
                const LineRecord& target = net.lines[c.targetLine];
                int16_t waitAdded = 0;
                if (c.transferTime != 0) {
                    waitAdded = target.wait;
                } else if (target.wait > line.wait) {
                    waitAdded = static_cast<int16_t>(target.wait - line.wait);
                }
                const ConnectionStations& s = net.connectionStations[k];
                const Link link{c.targetLine,  c.positionOnLine, c.positionOnTarget, c.transferTime,
                                s.fromStation, s.toStation,      waitAdded,          0,
                                kNoRide};
                links.push_back(link);
                if (c.transferTime == 0) {
                    through.push_back(link);
                }
            }
        }
        ride.endLink = static_cast<int32_t>(links.size());
        bool inOrder = true;
        for (int32_t k = ride.endLink - 2; k >= ride.firstLink; --k) {
            Link& link = links[static_cast<size_t>(k)];
            const Link& next = links[static_cast<size_t>(k) + 1];
            inOrder = inOrder && link.positionOnLine <= next.positionOnLine;
            if (link.transferTime != 0 && next.transferTime != 0 &&
                link.positionOnLine == next.positionOnLine &&
                link.fromStation == next.fromStation) {
                link.runRest = static_cast<uint16_t>(next.runRest + 1);
            }
        }
        ride.linksInOrder = inOrder;
        ride.endThrough = static_cast<int32_t>(through.size());
    }
}

bool PackedLinks::NumberRides(const Network& net)
{
    // Per line the positions that a call can board at or a link can leave from: those of its
    // links, and on a running line every position, where the slots of any request lie.
    std::array<int, kMaxLines> span{};
    linkLow.fill(255);
    linkHigh.fill(0);
    auto see = [&](int line, int position) {
        span[size_t(line)] = std::max(span[size_t(line)], position + 1);
        linkLow[size_t(line)] = std::min(linkLow[size_t(line)], position);
        linkHigh[size_t(line)] = std::max(linkHigh[size_t(line)], position);
    };
    for (int l = 0; l < net.lineCount; ++l) {
        const PackedLine& ride = (*lines)[size_t(l)];
        for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
            const Link& link = links[size_t(k)];
            see(l, link.positionOnLine);
            see(link.targetLine, link.positionOnTarget);
        }
    }
    for (int l = 0; l < net.lineCount; ++l) {
        if (net.lineState[l] == kLineRunning) {
            span[size_t(l)] = std::max<int>(span[size_t(l)], net.lines[l].positionCount);
        }
    }
    uint32_t total = 0;
    for (int l = 0; l < net.lineCount; ++l) {
        rideBase[size_t(l)] = total;
        rideSpan[size_t(l)] = span[size_t(l)];
        total += uint32_t(span[size_t(l)]);
    }
    if (total >= kNoRide) {
        return false;
    }
    rideCount = total;
    for (std::vector<Link>* packed : {&links, &through}) {
        for (Link& link : *packed) {
            link.boardRide = Ride(link.targetLine, link.positionOnTarget);
        }
    }
    return true;
}

bool PackedLinks::SlotsNumbered(const Network& net) const
{
    bool numbered = true;
    SeeSlotPositions(
        net, [&](int l, int position) { numbered = numbered && position < rideSpan[size_t(l)]; });
    return numbered;
}

bool PackedLinks::JoinsEnds(const Network& net) const
{
    const std::array<PackedLine, kMaxLines>& packed = *lines;
    // Breadth first over the running lines: a ride at depth d is line d+1 of its route.
    std::array<uint8_t, kMaxLines> seen{};
    // Only what the loops wrote is read; one more, as each link writes before it is counted.
    std::array<uint8_t, kMaxLines + 1> queue;
    int head = 0, tail = 0;
    for (int l = 0; l < net.lineCount; ++l) {
        if (net.departureStops[l].position[0] == kEmptySlot) {
            continue;
        }
        seen[l] = 1;
        queue[tail++] = static_cast<uint8_t>(l);
    }
    for (int ridesTaken = 1; head < tail && ridesTaken <= kMaxRouteSteps; ++ridesTaken) {
        const int levelEnd = tail;
        for (; head < levelEnd; ++head) {
            const PackedLine& ride = packed[queue[head]];
            if (ride.arrivalPosition[0] != kEmptySlot) {
                return true;
            }
            // Without a branch: most links lead to a line seen already, in no order that a
            // branch would learn.
            for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
                const uint8_t target = links[static_cast<size_t>(k)].targetLine;
                queue[size_t(tail)] = target;
                tail += 1 - seen[target];
                seen[target] = 1;
            }
        }
    }
    return false;
}

}  // namespace pavex
