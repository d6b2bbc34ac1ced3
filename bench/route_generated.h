#pragma once
// Seeded networks of many shapes for checking the route search against its first version:
// crossings, walking links, one-way pairs, circular lines, through connections, closed and
// excluded lines, odd waits and change times, up to the limits of the model.
#include "route/route_types.h"
#include "route_networks.h"

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pavex::bench {

struct CheckNetwork {
    BenchNetwork network;  // with its single-station queries
    // Requests whose ends are station lists or contacts (up to five candidates each).
    std::vector<std::pair<RouteEnd, RouteEnd>> endQueries;
    uint8_t dayHour = (10 << 3) | 0;  // Monday, 10:00
};

// How many generated networks there are; each is built on demand, so that a caller can build
// and check them in parallel. `largeQueries` single-station queries on the large ones; the
// small ones get every ordered pair.
int GeneratedNetworkCount();
// The name of the network GeneratedNetwork(index) makes, without making it.
std::string GeneratedNetworkName(int index);
// The index of the generated network of this name; -1 if none has it.
int GeneratedNetworkIndex(const std::string& name);
CheckNetwork GeneratedNetwork(int index, int largeQueries);

// The names of a comma-separated list, in order; none for an empty one.
std::vector<std::string> SplitNames(const std::string& list);
// Whether the checks make a network of this name: the sample city, its tiled copy, the limits
// network, the metro or a generated one.
bool IsCheckNetworkName(const std::string& name);

}  // namespace pavex::bench
