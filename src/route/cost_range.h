#pragma once
// The cost range: which calls of a request can reach no cost outside 16 bits on any path below
// them, so that the pruning, whose arguments reckon without wrapping, holds for them
// (docs/route-search.md, "Costs that stay in 16 bits").
#include "network/network.h"
#include "route/packed_links.h"
#include "route/search_stats.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pavex {

class CostRange {
public:
    // Per depth and line, over the links packed and numbered, for every request.
    void Build(const Network& net, const PackedLinks& packed);
    // For the request: whether its slots leave every cost in range whatever the path.
    void Start(const Network& net, const PackedLinks& packed);

    // Whether no cost on any path below a call at `depth` on `line` with `cost` leaves 16 bits.
    bool Holds(int depth, int line, int cost) const
    {
        return everywhere_ ||
               (cost <= highest_[size_t(depth)][size_t(line)] && cost >= lowest_[size_t(depth)]);
    }

private:
    // Every cost of the request stays in range, whatever the path.
    bool everywhere_ = false;
    // Per depth and line, the highest cost a call may start at (made by Build); per depth the
    // lowest.
    std::vector<std::array<int32_t, kMaxLines>> highest_;
    std::array<int32_t, kMaxDepth + 1> lowest_{};
};

}  // namespace pavex
