/*
 * Reuses one route search across requests while the network's address and nonzero load number stay
 * the same.
 */
#include "request/kept_search.h"

#include "network/network.h"

namespace pavex {

bool KeptRouteSearch::Holds(const Network& network) const
{
    return search_ != nullptr && network_ == &network && network.loadNumber != 0 &&
           loadNumber_ == network.loadNumber;
}

RouteSearch& KeptRouteSearch::For(Network& network)
{
    if (!Holds(network)) {
        // Frees the old search before building the new one, so both never occupy memory together.
        search_.reset();
        search_ = std::make_unique<RouteSearch>(network);
        network_ = &network;
        loadNumber_ = network.loadNumber;
    }
    search_->routes = {};
    search_->departure = RouteEnd{};
    search_->arrival = RouteEnd{};
    return *search_;
}

}  // namespace pavex
