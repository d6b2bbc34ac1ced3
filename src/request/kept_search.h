#pragma once
// The route search that the windows keep for the loaded network, so that every request after the
// first finds the network's lines and connections packed already.
#include "route/search.h"

namespace pavex {

// The search kept for `network` as it is loaded now: made on first use and dropped with the load
// (network.kept), so that a network loaded again gets a new one. Its routes and both ends are
// started as in a new search, so that nothing of an earlier request shows in the next; what else
// a request sets in it stays there, and each request sets all of it again.
RouteSearch& KeptRouteSearch(Network& network);

}  // namespace pavex
