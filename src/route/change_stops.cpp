// Change stops: grouping a line's changes into stops and blocks, and the blocks' bounds from
// the marks.
#include "route/change_stops.h"

#include <algorithm>

namespace pavex {

// Needs the links already packed and numbered, and writes byStops, firstStop and endStop back into
// the packed lines. Nothing here depends on marks, so the blocks' keys and connection counts stay
// zero until Start fills them.
void ChangeStops::Build(const Network& net, PackedLinks& packed)
{
    std::array<PackedLine, kMaxLines>& lines = *packed.lines;
    const std::vector<Link>& links = packed.links;
    stops_.clear();
    for (int l = 0; l < net.lineCount; ++l) {
        PackedLine& ride = lines[size_t(l)];
        // Only the lines whose changes are all counted and in the order of their positions.
        ride.byStops = net.lineState[l] == kLineRunning && ride.linksInOrder &&
                       ride.WithoutThrough() && ride.endLink > ride.firstLink;
        // An empty stop range, with byStops false, keeps the later loops off this line.
        if (!ride.byStops) {
            ride.firstStop = ride.endStop = 0;
            continue;
        }
        // Each line's stops start a block.
        stops_.resize((stops_.size() + kBlock - 1) / kBlock * kBlock,
                      ChangeStop{0, 0, -1, 0, kNoOffer, kNoOffer});
        // If 6 stops came before, this line starts at index 8. Indexes 6 and 7 are fillers without
        // links, so no block mixes two lines.
        ride.firstStop = int32_t(stops_.size());
        const int32_t st = ride.stopTime;
        // The link at k always matches itself, so e ends past k and each link of the line falls
        // into exactly one stop.
        for (int32_t k = ride.firstLink; k < ride.endLink;) {
            const Link& first = links[size_t(k)];
            int32_t least = kNoOffer;
            int32_t e = k;
            for (; e < ride.endLink && links[size_t(e)].positionOnLine == first.positionOnLine &&
                   links[size_t(e)].fromStation == first.fromStation;
                 ++e) {
                const Link& c = links[size_t(e)];
                least = std::min<int32_t>(least, c.waitAdded + c.transferTime);
            }
            // With st 2, position 5 and least 4, addsUp is 14 and addsDown is -6. A call boarding
            // at position 3 with cost 20 has origin 20 - 6 = 14, and 14 + 14 = 28 equals 20 plus
            // two positions of riding plus 4. The boarding position thus drops out of the stored
            // values.
            stops_.push_back(ChangeStop{k, e, first.fromStation, first.positionOnLine,
                                        least + st * first.positionOnLine,
                                        least - st * first.positionOnLine});
            k = e;
        }
        ride.endStop = int32_t(stops_.size());
    }
    // Per ride number, the first stop at or ahead of its position.
    stopAhead_.assign(packed.rideCount, 0);
    for (int l = 0; l < net.lineCount; ++l) {
        const PackedLine& ride = lines[size_t(l)];
        int32_t i = ride.firstStop;
        // Positions and p both rise, so i never moves back. With stops at 2 and 5, p 0 to 2 gives
        // the first, 3 to 5 the second, and from 6 on endStop, meaning none ahead.
        for (int p = 0; ride.byStops && p < packed.rideSpan[size_t(l)]; ++p) {
            while (i < ride.endStop && stops_[size_t(i)].position < p) {
                ++i;
            }
            stopAhead_[packed.Ride(l, p)] = i;
        }
    }
    blocks_.assign((stops_.size() + kBlock - 1) / kBlock, Block{});
    for (int l = 0; l < net.lineCount; ++l) {
        const PackedLine& ride = lines[size_t(l)];
        for (int32_t block = ride.firstStop / kBlock; ride.byStops && block * kBlock < ride.endStop;
             ++block) {
            Block& b = blocks_[size_t(block)];
            // The least of the block's stops is kept: when even that exceeds a call's limit, no
            // stop in the block can pass the bound.
            b.addsUp = b.addsDown = kNoOffer;
            // Clamping to the line's own range leaves out the fillers after its last stop.
            for (int32_t i = std::max(block * kBlock, ride.firstStop);
                 i < std::min((block + 1) * kBlock, ride.endStop); ++i) {
                b.addsUp = std::min(b.addsUp, stops_[size_t(i)].addsUp);
                b.addsDown = std::min(b.addsDown, stops_[size_t(i)].addsDown);
            }
        }
    }
    // Per station the stops at it, for the writes that raise its count.
    const uint32_t stations = uint32_t(std::max<int>(net.stationCount, 0));
    GroupByStation(stations, stationStopsBegin_, stationStops_, [&](auto&& take) {
        for (size_t i = 0; i < stops_.size(); ++i) {
            const ChangeStop& at = stops_[i];
            // Fillers have no links and are skipped. The unsigned cast also turns a negative
            // station into a huge number, which fails the range test.
            if (at.firstLink < at.endLink && uint32_t(at.station) < stations) {
                take(size_t(at.station), int32_t(i));
            }
        }
    });
}

// Call after Build, once per request. It keeps the pointers to the marks and the routes rather
// than copies, so both must stay alive while ForEach is used.
void ChangeStops::Start(const Network& net, const PackedLinks& packed, StationMark* marks,
                        uint32_t markCount, const BestRoutes& routes)
{
    marks_ = marks;
    markCount_ = markCount;
    routes_ = &routes;
    const std::array<PackedLine, kMaxLines>& lines = *packed.lines;
    // Where each ride starts in the finishing links, which the first phase looks at.
    finishAhead_.assign(packed.rideCount, 0);
    for (int l = 0; l < net.lineCount; ++l) {
        const PackedLine& ride = lines[size_t(l)];
        const Link* const first = packed.finishing.data() + ride.firstFinishing;
        const Link* const end = packed.finishing.data() + ride.endFinishing;
        for (int p = 0; p < packed.rideSpan[size_t(l)]; ++p) {
            // Stored as an index into the whole finishing array, not relative to the line, and for
            // every line whether it has stops or not.
            finishAhead_[packed.Ride(l, p)] =
                int32_t(PackedLinks::Ahead(ride, p, first, end) - packed.finishing.data());
        }
    }
    // The blocks' bounds from the request's marks.
    for (int l = 0; l < net.lineCount; ++l) {
        const PackedLine& ride = lines[size_t(l)];
        for (int32_t block = ride.firstStop / kBlock; ride.byStops && block * kBlock < ride.endStop;
             ++block) {
            // Reads marks_ and markCount_, so they have to be set before this loop.
            RefreshBlock(ride, block);
        }
    }
}

// Recomputes the bounds from the marks as they stand. Start uses it for all blocks of stops, and
// ForEachIn for a block it has just passed over entirely. A bound that is too high only costs a
// look into the block, while one that is too low would hide stops that could still act.
void ChangeStops::RefreshBlock(const PackedLine& ride, int32_t block)
{
    // A station without a mark lets every change through: its block is always looked into.
    constexpr int32_t kAlways = 1 << 28;
    Block& b = blocks_[size_t(block)];
    b.keyUp = b.keyDown = -kAlways;
    b.connections = 0;
    const int32_t st = ride.stopTime;
    for (int32_t i = std::max(block * kBlock, ride.firstStop);
         i < std::min((block + 1) * kBlock, ride.endStop); ++i) {
        const ChangeStop& at = stops_[size_t(i)];
        if (uint32_t(at.station) >= markCount_) {
            b.keyUp = b.keyDown = kAlways;
            b.connections = 255;
            continue;
        }
        const StationMark& mark = marks_[at.station];
        // A mark of cost 30 at position 5 with st 2 gives key 20. A call with origin 14 reaches
        // that position at 24, below 30, just as 20 is above 14. The largest key therefore answers
        // for the whole block.
        b.keyUp = std::max(b.keyUp, mark.cost - st * at.position);
        b.keyDown = std::max(b.keyDown, mark.cost + st * at.position);
        b.connections = std::max(b.connections, mark.connections);
    }
}

}  // namespace pavex
