#include "request/kept_search.h"

#include "network/network.h"

#include <memory>

namespace pavex {

RouteSearch& KeptRouteSearch(Network& network)
{
    RouteSearch* search = network.kept.Find<RouteSearch>();
    if (search == nullptr) {
        search = &network.kept.Keep(std::make_shared<RouteSearch>(network));
    }
    search->routes = {};
    search->departure = RouteEnd{};
    search->arrival = RouteEnd{};
    return *search;
}

}  // namespace pavex
