#pragma once
// The route search that a window keeps for the loaded network, so that every request after the
// first finds the network's lines and connections packed already.
#include "route/search.h"

#include <cstdint>
#include <memory>

namespace pavex {

class KeptRouteSearch {
public:
    // The search for `network` as loaded now: made on first use and made again for another
    // network or another load of it (Network::loadNumber), so that nothing packed for one load
    // meets the tables of another, wherever their memory lands; a network that no load made
    // gets a new search each time. Its routes and both ends are started as in a new search, so
    // that nothing of an earlier request shows in the next; what else a request sets in it
    // stays there, and each request sets all of it again.
    RouteSearch& For(Network& network);
    // Whether a search is kept for `network` as loaded now.
    bool Holds(const Network& network) const;

private:
    std::unique_ptr<RouteSearch> search_;
    const Network* network_ = nullptr;
    uint64_t loadNumber_ = 0;
};

}  // namespace pavex
