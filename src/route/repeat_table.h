#pragma once
// The repeat table: calls of the search and walks over a stop's changes that ran to their end,
// kept so that a later call or walk that one of them dominates is pruned, and the write count
// that says how long each of them stands (docs/route-search.md, "Calls that only repeat an
// earlier one").
#include "network/network.h"
#include "route/packed_links.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace pavex {

// What a call or a walk began with, and whether no shortest route was recorded while it ran.
struct RunStart {
    int16_t cost = 0;
    uint8_t connections = 0;
    uint8_t depth = 0;
    bool tieSafe = false;

    // Whether it began no later, with no more connections and no deeper than a run at these
    // values.
    bool NoHigher(int16_t otherCost, uint8_t otherConnections, int otherDepth) const
    {
        return cost <= otherCost && connections <= otherConnections && depth <= otherDepth;
    }
    // Whether what ran from it dominates a later run of the same ride or stop at these values
    // (as long as no write since loosened a test it rests on): no higher, and if at the same cost
    // with as many connections, no shortest route was recorded during it; a run deeper by itself
    // makes the same offers again.
    bool Dominates(int16_t otherCost, uint8_t otherConnections, int otherDepth) const
    {
        return NoHigher(otherCost, otherConnections, otherDepth) &&
               (cost < otherCost || connections < otherConnections || tieSafe);
    }
    // Whether it dominates every run that the other one dominates.
    bool DominatesAll(const RunStart& other) const
    {
        return NoHigher(other.cost, other.connections, other.depth) && (tieSafe || !other.tieSafe);
    }
};

// Which mark writes end what a kept call stands for (docs/route-search.md, "Which writes end
// an entry"): every one that reaches its count; for a call on a line without through links only
// those at its own line's stations at its own count; for a call at the last depth that can
// change, only those.
enum class WriteScope : uint8_t { kAll, kOwnCount, kLine };

class RepeatTable {
public:
    // Levels of the write count: one per connection count.
    static constexpr int kLevels = 256;

    // Over the links packed and numbered: sizes the tables and indexes the lines that change
    // at each station; `stops` walks can be kept.
    void Build(const Network& net, const PackedLinks& packed, size_t stops);
    // A request starts; maxConnections is its limit. Nothing is looked up or kept before it
    // starts pruning, and then nothing kept for an earlier request stands any more.
    void StartRequest(uint8_t maxConnections)
    {
        topLevel_ = std::min<size_t>(size_t(maxConnections) + 1, kLevels - 1);
    }
    // The request starts pruning: the calls still running began while no write was watched,
    // and what was kept for earlier requests is of other rides, so nothing kept stands for
    // anything.
    void StartPruning();

    // A mark write at `station` that raised its connection count to `connections`: the tests
    // below that count that the mark refused now pass. False when the write count ran out.
    bool NoteRaisingWrite(int16_t station, uint8_t connections)
    {
        const bool counted = CountWrite(connections);
        const size_t levels = std::min<size_t>(connections, kLineLevels);
        for (int32_t k = stationLinesBegin_[size_t(station)];
             k < stationLinesBegin_[size_t(station) + 1]; ++k) {
            std::fill_n(lineRaisedAt_[size_t(stationLines_[size_t(k)])].begin(), levels,
                        writeCount_);
        }
        return counted;
    }
    // The last write count that ends what an entry of this scope stands for, for a call on
    // `line` with `connections` (docs/route-search.md, "Which writes end an entry").
    uint32_t ValidAfter(WriteScope scope, int line, uint8_t connections) const
    {
        const size_t level = connections;
        if (scope == WriteScope::kAll) {
            return raisedAt_[level];
        }
        const uint32_t ownLevel =
            lineRaisedAt_[size_t(line)][std::min<size_t>(level, kLineLevels - 1)];
        const size_t deeper =
            scope == WriteScope::kOwnCount ? std::min<size_t>(level + 1, kLevels - 1) : topLevel_;
        return std::max(ownLevel, raisedAt_[deeper]);
    }

    // Whether a call on `line` (ride number `ride`) is dominated by one that ran to its end.
    bool Dominated(uint16_t ride, int line, int16_t boardStation, uint8_t connections, int depth,
                   int16_t cost) const
    {
        for (const Explored& e : explored_[ride]) {
            if (e.boardStation == boardStation && e.start.Dominates(cost, connections, depth) &&
                ValidAfter(e.scope, line, connections) <= e.writeCount) {
                return true;
            }
        }
        return false;
    }
    // Keeps a call that ran to its end, begun at `writeCount`: in place of a stale entry or one
    // that it dominates, else of one in turn.
    void Keep(uint16_t ride, int16_t boardStation, const RunStart& start, WriteScope scope,
              uint32_t writeCount)
    {
        ExploredWays& ways = explored_[ride];
        Explored* slot = nullptr;
        for (Explored& e : ways) {
            if (raisedAt_[topLevel_] > e.writeCount ||
                (e.boardStation == boardStation &&
                 start.NoHigher(e.start.cost, e.start.connections, e.start.depth))) {
                slot = &e;
                break;
            }
        }
        if (slot == nullptr) {
            slot = &ways[size_t(nextWay_++ % kWays)];
        }
        *slot = Explored{boardStation, start, scope, writeCount};
    }

    // The level of the write count that the changes of a call with `connections` test at.
    static size_t ChangeLevel(uint8_t connections)
    {
        return std::min<size_t>(size_t(connections) + 1, kLevels - 1);
    }
    // Whether the walk kept for stop `stop` dominates a walk with these values (docs/
    // route-search.md, "Walks over a stop's changes"): it stands while no write since it began
    // loosened a test at the count of its changes, one more than the walk's.
    bool WalkDominated(size_t stop, size_t changeLevel, int16_t arrive, uint8_t connections,
                       int depth) const
    {
        const KeptWalk& kept = walks_[stop];
        return kept.writeCount >= raisedAt_[changeLevel] &&
               kept.start.Dominates(arrive, connections, depth);
    }
    // Keeps a walk over the stop's changes, begun at `writeCount`, in place of the one kept when
    // that is stale or the new one dominates all it dominates.
    void KeepWalk(size_t stop, size_t changeLevel, const RunStart& start, uint32_t writeCount)
    {
        KeptWalk& kept = walks_[stop];
        if (kept.writeCount < raisedAt_[changeLevel] || start.DominatesAll(kept.start)) {
            kept = KeptWalk{writeCount, start};
        }
    }

    // Counts the mark writes that raise a mark's connection count, and the requests.
    uint32_t writeCount() const { return writeCount_; }
    // The level above the connection limit: no mark is tested there.
    size_t topLevel() const { return topLevel_; }

private:
    // A call that ran to its end.
    struct Explored {
        int16_t boardStation = -1;
        RunStart start;
        WriteScope scope = WriteScope::kAll;
        uint32_t writeCount = 0;
    };
    static constexpr int kWays = 2;
    // (Two rides to a cache line.)
    struct alignas(32) ExploredWays : std::array<Explored, kWays> {};
    // The last walk over a stop's changes.
    struct KeptWalk {
        uint32_t writeCount = 0;
        RunStart start{0, 0, 0, true};
    };
    // Counts from kLineLevels - 1 on share the last entry of a line.
    static constexpr int kLineLevels = 8;

    // Advances the write count; the tests at counts below `levels` were loosened by it. False
    // when the count has run out: then nothing may be pruned as a repeat for the request.
    bool CountWrite(int levels)
    {
        if (writeCount_ == UINT32_MAX) {
            return false;
        }
        ++writeCount_;
        std::fill(raisedAt_.begin(), raisedAt_.begin() + std::min(levels, kLevels), writeCount_);
        return true;
    }

    // Per ride that a call can be made on, calls that ran to their end; rides are numbered
    // line after line, so that the entries of one line lie close together.
    std::vector<ExploredWays> explored_;
    std::vector<KeptWalk> walks_;
    uint32_t writeCount_ = 0;
    // Per connection count k, the write count after the last write that lets through a change
    // made with k or more connections which the mark cut before. An entry stands for a later
    // call with k connections only if it began after that write.
    std::array<uint32_t, kLevels> raisedAt_{};
    // The same per line, for writes at the stations where the line changes.
    std::vector<std::array<uint32_t, kLineLevels>> lineRaisedAt_;
    // Per station the running lines that change there, each once.
    std::vector<int32_t> stationLinesBegin_;
    std::vector<uint8_t> stationLines_;
    std::vector<int16_t> stationLastLine_;
    size_t topLevel_ = 1;
    uint32_t nextWay_ = 0;
};

}  // namespace pavex
