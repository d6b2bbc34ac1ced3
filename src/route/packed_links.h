#pragma once
// The links the search rides on: the connections of every running line to running lines, packed
// in table order so that each step touches few cache lines, with the finishing and through links
// picked out of them, per line what a ride on it reads, and the numbers of the rides (a line and
// a boarding position) that a call can be made on.
#include "network/network.h"
#include "route/search_ends.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pavex {

inline constexpr uint16_t kNoRide = 0xFFFF;

struct Link {
    uint8_t targetLine;
    uint8_t positionOnLine;
    uint8_t positionOnTarget;
    uint8_t transferTime;
    int16_t fromStation;
    int16_t toStation;
    int16_t waitAdded;  // the target's wait after a change, else only its excess over ours
    // Changes right after this one that leave from the same position and station: they meet the
    // same mark with the same cost and count.
    uint16_t runRest;
    // The ride it boards (set once the rides are numbered).
    uint16_t boardRide;
};

// What a ride on one line reads.
struct PackedLine {
    // Ranges in links (every link), finishing (links onto lines that serve the arrival) and
    // through (links without a change, all that is left once no more changes count).
    int32_t firstLink = 0;
    int32_t endLink = 0;
    int32_t firstFinishing = 0;
    int32_t endFinishing = 0;
    int32_t firstThrough = 0;
    int32_t endThrough = 0;
    uint8_t stopTime = 0;
    bool oneWay = false;
    // Its links are in the order of their positions on it (so are the finishing and through
    // ones, taken from them in order).
    bool linksInOrder = false;
    std::array<uint8_t, 2> arrivalPosition{255, 255};
    std::array<uint8_t, 2> arrivalWalk{0, 0};
    std::array<int16_t, 2> arrivalStation{-1, -1};
    // Its change stops in ChangeStops, [firstStop, endStop), where byStops.
    int32_t firstStop = 0;
    int32_t endStop = 0;
    bool byStops = false;

    bool WithoutThrough() const { return firstThrough == endThrough; }
};

// Calls see(line, position) for every position where a ride of the request can be boarded or
// left by the slots of its ends.
template <typename See>
void SeeSlotPositions(const Network& net, See&& see)
{
    for (int l = 0; l < net.lineCount; ++l) {
        for (int slot = 0; slot < 2; ++slot) {
            if (net.departureStops[l].position[slot] != kEmptySlot) {
                see(l, net.departureStops[l].position[slot]);
            }
            if (net.arrivalStops[l].position[slot] != kEmptySlot) {
                see(l, net.arrivalStops[l].position[slot]);
            }
        }
    }
}

// Groups items by station: those of station s are items[begin[s]] to items[begin[s + 1] - 1],
// in the order each(take) hands them over with take(station, item); it is called twice.
template <typename Item, typename Each>
void GroupByStation(uint32_t stations, std::vector<int32_t>& begin, std::vector<Item>& items,
                    Each&& each)
{
    begin.assign(size_t(stations) + 1, 0);
    each([&](size_t station, Item) { ++begin[station + 1]; });
    for (size_t s = 1; s < begin.size(); ++s) {
        begin[s] += begin[s - 1];
    }
    items.resize(size_t(begin.back()));
    std::vector<int32_t> fill(begin.begin(), begin.end() - 1);
    each([&](size_t station, Item item) { items[size_t(fill[station]++)] = item; });
}

class PackedLinks {
public:
    // With room for the network's connections, reserved once, so that a request allocates
    // nothing.
    explicit PackedLinks(size_t connections);

    // Packs for the request: the links only when the connections or the line states changed
    // since the last request (then true: what was worked out for the links is stale), per line
    // its ride data and the finishing links, which depend on the arrival, always.
    bool Pack(const Network& net);
    // Numbers the rides that a call can be made on: per line every position of a running line
    // and those that its links name, line after line; false when there are too many for a
    // ride's number.
    bool NumberRides(const Network& net);
    // Whether every slot of the request lies on a numbered ride.
    bool SlotsNumbered(const Network& net) const;
    // Whether some chain of at most kMaxRouteSteps rides on running lines leads from a line that
    // serves the departure to one that serves the arrival.
    bool JoinsEnds(const Network& net) const;

    uint16_t Ride(int line, int position) const
    {
        return uint16_t(rideBase[size_t(line)] + uint32_t(position));
    }
    // The first of the links from `first` to `end` that a call boarding at `boardPosition` may
    // take, as far as can be told without looking at each: on a line ridden one way, the links
    // behind the boarding position are passed over by every loop.
    static const Link* Ahead(const PackedLine& line, int boardPosition, const Link* first,
                             const Link* end)
    {
        if (!line.oneWay || !line.linksInOrder) {
            return first;
        }
        return std::lower_bound(first, end, boardPosition, [](const Link& link, int position) {
            return link.positionOnLine < position;
        });
    }

    std::vector<Link> links;
    std::vector<Link> finishing;
    std::vector<Link> through;
    std::unique_ptr<std::array<PackedLine, kMaxLines>> lines;
    // The ride numbers: rideBase, the number of a line's position 0; rideSpan, its positions.
    std::array<uint32_t, kMaxLines> rideBase{};
    std::array<int, kMaxLines> rideSpan{};
    uint32_t rideCount = 0;
    // Per line the lowest and highest position that its links name (at either end).
    std::array<int, kMaxLines> linkLow{};
    std::array<int, kMaxLines> linkHigh{};

private:
    void PackLinks(const Network& net);

    // What the links were packed for.
    struct PackedFor {
        const Connection* connections = nullptr;
        size_t connectionCount = 0;
        const ConnectionStations* stations = nullptr;
        int lineCount = -1;
        std::array<uint8_t, kMaxLines> lineState{};
    };
    PackedFor packedFor_;
};

}  // namespace pavex
