#pragma once
// Generated GTFS feeds: a large synthetic one for the import benchmark (many routes crossing at
// a few hubs, both directions, trips all day on weekdays and fewer at weekends) and one shaped
// like the metro of a large city for the route benchmarks.
#include <cstdint>
#include <string>
#include <vector>

namespace pavex::bench {

struct SyntheticFeed {
    int routes = 100;
    int stopsPerRoute = 25;
    int tripsPerDirection = 200;  // per route and direction, weekdays
    // Rows of stop_times.txt grouped by trip (the usual export) or stop by stop across all
    // trips (the worst order for a reader).
    bool groupedByTrip = true;
};

struct GeneratedFeed {
    int64_t trips = 0;
    int64_t stopTimes = 0;
    int64_t stopTimesBytes = 0;
};

// Writes the feed's tables into `folder` (created if needed). Empty `error` on success.
GeneratedFeed WriteSyntheticFeed(const std::string& folder, const SyntheticFeed& shape,
                                 std::string& error);

// The metro: lines across the city that cross at interchanges of two to five lines (most
// stations in the centre are interchanges, and many lie a short walk from another), lines
// between outer districts, a circular line, lines that branch, a few stretches that two lines
// share, stations published as one parent station with platforms or as stops of one name (near
// enough to be one station, joined by transfers.txt, or a short walk apart), stops that trains
// call at one way only, short workings, and an island: a short line that no other reaches.
// Trips every few minutes from 05:30 to past midnight on weekdays and half as often at weekends.
// The same seed gives the same feed, byte for byte.
struct MetroFeed {
    int stations = 0;  // places where trains stop, before the importer merges any
    int stops = 0;     // rows of stops.txt
    int routes = 0;
    int64_t trips = 0;
    int64_t stopTimes = 0;
};

inline constexpr unsigned kMetroSeed = 20260105;  // the metro of the route benchmarks

// Writes the feed's tables into `folder` (created if needed). Empty `error` on success.
MetroFeed WriteMetroFeed(const std::string& folder, unsigned seed, std::string& error);

// The shapes that misplace riders when one line record stands for many trips, for the ride
// check (bench/gtfs_ride_check): a local line with short turns in the peaks, an express over
// it that stops at every third station (its hops twice and more the local's) and runs east in
// the morning and west in the evening, a crossing line with a night shuttle over its southern
// end, and a holiday in the first whole week (its Monday runs the Sunday service).
struct ShapesFeed {
    int stations = 0;
    int64_t trips = 0;
    int64_t stopTimes = 0;
};
ShapesFeed WriteShapesFeed(const std::string& folder, std::string& error);

// The stop names of the island line; the same whatever the seed.
std::vector<std::string> MetroIslandStationNames();

}  // namespace pavex::bench
