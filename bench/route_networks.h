#pragma once
// The networks and queries the route benchmarks run on.
#include "network/network.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace pavex::bench {

struct BenchNetwork {
    QString name;
    std::unique_ptr<Network> network;
    std::vector<std::pair<int, int>> queries;  // departure and arrival station
};

// The sample city, all ordered pairs of distinct stations.
BenchNetwork SampleCity();
// Generated near the limits of the model: 256 line records, 3000 stations, a dense web of
// changes and walking links; `queryCount` random pairs of served stations.
BenchNetwork LimitNetwork(int queryCount);
// The sample city tiled 25 times (250 line records), neighbouring copies joined on foot;
// `queryCount` random pairs.
BenchNetwork TiledCity(int queryCount);

// A network file; `queryCount` random pairs of served stations, or with 0 every ordered pair.
BenchNetwork FileNetwork(const QString& path, int queryCount);

// The metro of a large city as users get theirs: the generated GTFS feed (bench/
// gtfs_feed_generator.h) imported with the default options; `queryCount` random pairs of
// served stations, or with 0 every ordered pair.
BenchNetwork MetroNetwork(int queryCount);
// Every ordered pair of served stations with one end or both on the metro's island, which no
// route reaches from the rest.
std::vector<std::pair<int, int>> MetroIslandPairs(const Network& metro);

// A fresh copy of a network (the search rewrites line states and slots).
std::unique_ptr<Network> CopyOf(const Network& network);

}  // namespace pavex::bench
