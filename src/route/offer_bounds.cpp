// The offer bounds: worked out per ride for the request's arrival.
#include "route/offer_bounds.h"

#include <algorithm>
#include <cstdlib>

namespace pavex {

void OfferBounds::Compute(const Network& net, const PackedLinks& packed)
{
    const std::array<PackedLine, kMaxLines>& lines = *packed.lines;
    pastLimit_.assign(packed.rideCount, kNoOffer);
    std::array<int32_t, kPositions> best{};
    std::array<int32_t, kPositions> bound{};
    // A through link keeps the count, so past it the bound is the target's at the far end. Each
    // pass lets one more through link into the chains; a route has fewer rides than passes.
    for (int pass = 0; pass < kMaxRouteSteps; ++pass) {
        bool changed = false;
        for (int l = 0; l < net.lineCount; ++l) {
            const PackedLine& ride = lines[size_t(l)];
            if (net.lineState[l] != kLineRunning || (pass > 0 && ride.WithoutThrough())) {
                continue;
            }
            const int span = packed.rideSpan[size_t(l)];
            std::fill_n(best.begin(), span, kNoOffer);
            auto exitAt = [&](int position, int32_t value) {
                best[size_t(position)] = std::min(best[size_t(position)], value);
            };
            // The finishes of the first phase, each as the least it adds after the ride to it.
            for (int32_t k = ride.firstFinishing; k < ride.endFinishing; ++k) {
                const Link& c = packed.finishing[size_t(k)];
                const PackedLine& target = lines[c.targetLine];
                for (int as = 0; as < 2 && target.arrivalPosition[as] != kEmptySlot; ++as) {
                    const uint8_t a = target.arrivalPosition[as];
                    if (c.toStation == target.arrivalStation[as] ||
                        (target.oneWay && c.positionOnTarget > a)) {
                        continue;
                    }
                    exitAt(c.positionOnLine,
                           c.transferTime + c.waitAdded +
                               target.stopTime * std::abs(a - c.positionOnTarget) +
                               target.arrivalWalk[as]);
                }
            }
            for (int32_t k = ride.firstThrough; k < ride.endThrough; ++k) {
                const Link& c = packed.through[size_t(k)];
                const int32_t beyond = pastLimit_[c.boardRide];
                if (beyond < kNoOffer) {
                    exitAt(c.positionOnLine, c.waitAdded + beyond);
                }
            }
            RideToExits(ride, span, best, bound);
            int32_t* const stored = &pastLimit_[packed.rideBase[size_t(l)]];
            if (!std::equal(bound.begin(), bound.begin() + span, stored)) {
                std::copy_n(bound.begin(), span, stored);
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
    }
    // The least that a change past the limit from a ride at the limit leads to.
    atLimit_.assign(packed.rideCount, kNoOffer);
    for (int l = 0; l < net.lineCount; ++l) {
        const PackedLine& ride = lines[size_t(l)];
        if (net.lineState[l] != kLineRunning) {
            continue;
        }
        const int span = packed.rideSpan[size_t(l)];
        std::fill_n(best.begin(), span, kNoOffer);
        bool any = false;
        for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
            const Link& c = packed.links[size_t(k)];
            const int32_t beyond = pastLimit_[c.boardRide];
            if (c.transferTime != 0 && beyond < kNoOffer) {
                int32_t& b = best[c.positionOnLine];
                b = std::min(b, c.transferTime + c.waitAdded + beyond);
                any = true;
            }
        }
        if (any) {
            RideToExits(ride, span, best, bound);
            std::copy_n(bound.begin(), span, &atLimit_[packed.rideBase[size_t(l)]]);
        }
    }
}

void OfferBounds::RideToExits(const PackedLine& line, int span,
                              const std::array<int32_t, kPositions>& exits,
                              std::array<int32_t, kPositions>& bound)
{
    // The ride to an exit costs stopTime per position: the least over the exits ahead (and, on
    // a line ridden both ways, behind) in two sweeps.
    const int32_t step = line.stopTime;
    int32_t run = kNoOffer;
    for (int p = span - 1; p >= 0; --p) {
        run = std::min(run < kNoOffer ? run + step : run, exits[size_t(p)]);
        bound[size_t(p)] = run;
    }
    if (!line.oneWay) {
        run = kNoOffer;
        for (int p = 0; p < span; ++p) {
            run = std::min(run < kNoOffer ? run + step : run, exits[size_t(p)]);
            bound[size_t(p)] = std::min(bound[size_t(p)], run);
        }
    }
}

}  // namespace pavex
