#pragma once
// The offer bounds: per ride, the least that a call on it past the connection limit adds to its
// cost in any offer, and for a call at the limit the least over the changes it can make, so that
// calls none of whose offers could be taken are pruned without writing fewer marks
// (docs/route-search.md, "Offers that cannot be taken").
#include "network/network.h"
#include "route/best_routes.h"
#include "route/packed_links.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pavex {

class OfferBounds {
public:
    static constexpr int kPositions = 256;

    // Works them out for the request's arrival over the links packed and numbered.
    void Compute(const Network& net, const PackedLinks& packed);

    // Past the connection limit, per ride number.
    int32_t PastLimit(uint16_t ride) const { return pastLimit_[ride]; }
    // At the limit, over the changes (each leads past it), on lines without through links.
    int32_t AtLimit(uint16_t ride) const { return atLimit_[ride]; }

private:
    // Per position, the least of stopTime per position ridden plus the value of an exit reached.
    static void RideToExits(const PackedLine& line, int span,
                            const std::array<int32_t, kPositions>& exits,
                            std::array<int32_t, kPositions>& bound);

    std::vector<int32_t> pastLimit_;
    std::vector<int32_t> atLimit_;
};

}  // namespace pavex
