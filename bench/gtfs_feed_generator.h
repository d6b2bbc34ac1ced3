#pragma once
// A large synthetic GTFS feed for the import benchmark: many routes crossing at a few hubs,
// both directions, trips all day on weekdays and fewer at weekends.
#include <cstdint>
#include <string>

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

}  // namespace pavex::bench
