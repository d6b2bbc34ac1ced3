#include "request/kept_search.h"

#include "network/network.h"

#include <memory>

namespace pavex {

RouteSearch& KeptRouteSearch(Network& network)
{
    if (RouteSearch* kept = network.kept.Find<RouteSearch>()) {
        return *kept;
    }
    return network.kept.Keep(std::make_shared<RouteSearch>(network));
}

}  // namespace pavex
