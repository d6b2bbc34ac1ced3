#pragma once
// What the two best routes so far would still take: the one acceptance test that recording an
// offer, the bound of the search and the cuts on offers that cannot be taken all ask.
#include "route/route_types.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pavex {

// Above every cost the search reaches in 32 bits: no offer (as a bound), or no limit.
inline constexpr int32_t kNoOffer = 1 << 24;

// routes[0] the shortest route, routes[1] the one with fewest connections.
using BestRoutes = std::array<Route, 2>;

// The shortest route takes a lower cost, or an equal cost with no more connections: among equal
// candidates the last one found.
inline bool ShortestTakes(const BestRoutes& routes, int connections, int cost)
{
    const Route& shortest = routes[0];
    return cost < shortest.cost || (cost == shortest.cost && connections <= shortest.connections);
}
// The fewest-connections route takes fewer connections, or as many at a lower cost: among equal
// candidates the first one found.
inline bool FewestTakes(const BestRoutes& routes, int connections, int cost)
{
    const Route& fewest = routes[1];
    return connections < fewest.connections ||
           (connections == fewest.connections && cost < fewest.cost);
}
// Whether either route takes an offer. When neither does, neither takes any offer with at least
// as many connections and at least that cost (the offer dominates them all), now or later: both
// routes only tighten.
inline bool EitherTakes(const BestRoutes& routes, int connections, int cost)
{
    return FewestTakes(routes, connections, cost) || ShortestTakes(routes, connections, cost);
}
// Whether no offer of a call with `connections` at `cost`, whose offers add at least `adds` to
// it (kNoOffer: it offers nothing), can be taken.
inline bool OffersPruned(const BestRoutes& routes, int connections, int cost, int32_t adds)
{
    return adds >= kNoOffer || !EitherTakes(routes, connections, cost + adds);
}

// The bound of the search: the highest cost at which a change that leads to `connections` goes
// one ride deeper (kNoOffer: any). It is looser than EitherTakes (an equal cost with as many
// connections as the fewest passes) and decides which calls are made, so it stays as it is.
inline int32_t BoundLimit(const BestRoutes& routes, int connections)
{
    const Route& fewest = routes[1];
    if (connections < fewest.connections) {
        return kNoOffer;
    }
    const int32_t shortest = routes[0].cost;
    return connections == fewest.connections ? std::max<int32_t>(shortest, fewest.cost) : shortest;
}
// The same test, as the change loops ask it.
inline bool WithinBound(const BestRoutes& routes, int connections, int cost)
{
    return cost <= routes[0].cost || connections < routes[1].connections ||
           (connections == routes[1].connections && cost <= routes[1].cost);
}

}  // namespace pavex
