#pragma once
// Change stops: the changes of a ride that leave from one position and station, grouped, and
// blocks of stops with bounds that let a change loop pass over stops whose changes cannot write
// a mark or pass the bound (docs/route-search.md, "Change stops").
#include "network/network.h"
#include "route/best_routes.h"
#include "route/packed_links.h"

#include <cstdint>
#include <vector>

namespace pavex {

// Changes one after another in table order that leave from one position and station: all meet
// the same mark with the same cost and count.
struct ChangeStop {
    int32_t firstLink;
    int32_t endLink;
    int16_t station;
    uint8_t position;
    // What the least of its changes adds after the ride to it, with the ride's time from
    // position 0 added (towards higher positions) or taken off (towards lower).
    int32_t addsUp;
    int32_t addsDown;
};

class ChangeStops {
public:
    static constexpr int32_t kBlock = 4;

    // Groups the changes of every line that qualifies into stops and blocks (over the links
    // packed and numbered).
    void Build(const Network& net, PackedLinks& packed);
    // What depends on the request: its marks, the blocks' bounds from them, and where each ride
    // starts in its finishing links.
    void Start(const Network& net, const PackedLinks& packed, StationMark* marks,
               uint32_t markCount, const BestRoutes& routes);
    // A mark write at `station` that raised its count to `connections`: the blocks of its
    // stops let more through.
    void NoteRaisingWrite(int16_t station, uint8_t connections)
    {
        for (int32_t k = stationStopsBegin_[size_t(station)];
             k < stationStopsBegin_[size_t(station) + 1]; ++k) {
            uint8_t& blockConnections =
                blocks_[size_t(stationStops_[size_t(k)] / kBlock)].connections;
            blockConnections = std::max(blockConnections, connections);
        }
    }

    // Calls visit(stop) for each stop of the ride on `line` that a call boarding at `board`
    // with `cost` and `connections` meets, in table order, whose changes could write a mark or
    // pass both the mark and the bound (only writes when kWritesOnly); the others would change
    // nothing.
    template <bool kWritesOnly, typename Visit>
    void ForEach(const PackedLine& ride, uint16_t rideNumber, int board, int16_t cost,
                 uint8_t connections, int16_t boardStation, Visit&& visit);

    size_t Index(const ChangeStop& stop) const { return size_t(&stop - stops_.data()); }
    size_t size() const { return stops_.size(); }
    // Where a call on a ride starts in its finishing links.
    int32_t FinishAhead(uint16_t ride) const { return finishAhead_[ride]; }

private:
    // Per block of kBlock stops of a ride, in order: bounds that let a loop pass over the whole
    // block. keyUp, keyDown and connections are never below the largest that its stops' marks
    // give now (they may be stale on the high side); addsUp and addsDown are the least of its
    // stops'.
    struct Block {
        int32_t keyUp;
        int32_t keyDown;
        int32_t addsUp;
        int32_t addsDown;
        uint8_t connections;
    };

    // The same for the stops from `from` to `end`, ridden up or down, for a call at `origin`
    // (its cost less stopTime per position from 0 when ridden up, plus it when ridden down).
    template <bool kWritesOnly, typename Visit>
    void ForEachIn(const PackedLine& ride, int32_t from, int32_t end, bool up, int32_t origin,
                   uint8_t connections, int16_t boardStation, Visit& visit);
    // Makes a block's mark bounds exact again.
    void RefreshBlock(const PackedLine& ride, int32_t block);

    std::vector<ChangeStop> stops_;
    std::vector<Block> blocks_;
    // Per station the stops it is the station of, so that a mark write that raises the count
    // reaches their blocks.
    std::vector<int32_t> stationStopsBegin_;
    std::vector<int32_t> stationStops_;
    // Per ride number, its first stop at or ahead of its position, and the first finishing link
    // that a call boarding there looks at.
    std::vector<int32_t> stopAhead_;
    std::vector<int32_t> finishAhead_;
    StationMark* marks_ = nullptr;
    uint32_t markCount_ = 0;
    const BestRoutes* routes_ = nullptr;
};

template <bool kWritesOnly, typename Visit>
inline void ChangeStops::ForEach(const PackedLine& ride, uint16_t rideNumber, int board,
                                 int16_t cost, uint8_t connections, int16_t boardStation,
                                 Visit&& visit)
{
    // On a line ridden both ways the stops behind the boarding position come first, as in table
    // order; the cost is reckoned from position 0 (ridden up) or taken back to it (down).
    const int32_t split = stopAhead_[rideNumber];
    const int32_t st = ride.stopTime;
    if (!ride.oneWay) {
        ForEachIn<kWritesOnly>(ride, ride.firstStop, split, false, cost + st * board, connections,
                               boardStation, visit);
    }
    ForEachIn<kWritesOnly>(ride, split, ride.endStop, true, cost - st * board, connections,
                           boardStation, visit);
}

template <bool kWritesOnly, typename Visit>
inline void ChangeStops::ForEachIn(const PackedLine& ride, int32_t from, int32_t end, bool up,
                                   int32_t origin, uint8_t connections, int16_t boardStation,
                                   Visit& visit)
{
    // The most that a change may add to the ride's cost and still pass the bound, as the two
    // best routes stand now: a change counts, so the bound sees one connection more.
    auto limitNow = [&] {
        if (kWritesOnly) {
            return -kNoOffer;
        }
        if (connections + 1 < (*routes_)[1].connections) {
            return kNoOffer;
        }
        return int32_t(BoundLimit(*routes_, connections + 1) - origin);
    };
    int32_t limit = limitNow();
    const int32_t st = ride.stopTime;
    // Whether every stop of the current block so far was passed over: then its bounds are made
    // exact again at its end.
    bool clean = false;
    for (int32_t i = from; i < end; ++i) {
        if (i % kBlock == 0) {
            const Block& b = blocks_[size_t(i / kBlock)];
            const int32_t key = up ? b.keyUp : b.keyDown;
            if (!(key > origin || ((key >= origin || b.connections > connections) &&
                                   (up ? b.addsUp : b.addsDown) <= limit))) {
                i += kBlock - 1;
                continue;
            }
            clean = true;
        }
        const ChangeStop& at = stops_[size_t(i)];
        bool acts = false;
        if (at.station != boardStation) {
            const int32_t adds = up ? at.addsUp : at.addsDown;
            if (uint32_t(at.station) >= markCount_) {
                acts = adds <= limit;
            } else {
                const StationMark& mark = marks_[at.station];
                const int32_t key =
                    up ? mark.cost - st * at.position : mark.cost + st * at.position;
                acts = key > origin ||
                       ((key >= origin || mark.connections > connections) && adds <= limit);
            }
        }
        if (acts) {
            clean = false;
            visit(at);
            limit = limitNow();
        } else if (clean && (i + 1 == ride.endStop || (i + 1) % kBlock == 0)) {
            RefreshBlock(ride, i / kBlock);
        }
    }
}

}  // namespace pavex
