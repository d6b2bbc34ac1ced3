// The repeat table: its tables sized for the links packed, and the write count started again.
#include "route/repeat_table.h"

namespace pavex {

void RepeatTable::Build(const Network& net, const PackedLinks& packed, size_t stops)
{
    // Entries of earlier requests are left in place: they are older than the request's start.
    if (explored_.size() < packed.rideCount) {
        explored_.resize(packed.rideCount);
    }
    walks_.assign(stops, KeptWalk{});
    if (lineRaisedAt_.empty()) {
        lineRaisedAt_.resize(kMaxLines);
    }
    // Per station the running lines that change there, each once: those whose calls test its
    // mark. (Over every station, whatever the marks of a request hold: a raising write is only
    // noted for stations that have a mark.)
    const uint32_t stations = uint32_t(std::max<int>(net.stationCount, 0));
    std::vector<int16_t>& lastLine = stationLastLine_;
    const int lines = net.lineCount;
    GroupByStation(stations, stationLinesBegin_, stationLines_, [&](auto&& take) {
        lastLine.assign(stations, -1);
        for (int l = 0; l < lines; ++l) {
            const PackedLine& ride = (*packed.lines)[size_t(l)];
            for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
                const Link& link = packed.links[size_t(k)];
                if (link.transferTime == 0 || uint32_t(link.fromStation) >= stations ||
                    lastLine[size_t(link.fromStation)] == l) {
                    continue;
                }
                lastLine[size_t(link.fromStation)] = int16_t(l);
                take(size_t(link.fromStation), uint8_t(l));
            }
        }
    });
}

void RepeatTable::StartPruning()
{
    // Long before the write count runs out, the table starts again. A request then cannot run it
    // out: each raising write lowers a mark's cost, which a request can do at most 65,535 times
    // per station.
    if (writeCount_ > UINT32_MAX / 2) {
        std::fill(explored_.begin(), explored_.end(), ExploredWays{});
        writeCount_ = 0;
        raisedAt_.fill(0);
        std::fill(walks_.begin(), walks_.end(), KeptWalk{});
        for (std::array<uint32_t, kLineLevels>& levels : lineRaisedAt_) {
            levels.fill(0);
        }
    }
    CountWrite(kLevels);
}

}  // namespace pavex
