#pragma once
// stop_times.txt, read as a stream and folded into one summary per trip: the trip's pattern of
// stations, its first departure and its running time. Rows are held only until their trip is
// complete. A file grouped by trip (the usual case) is read once; for one that is not, the
// trips are read in windows whose rows fit a fixed budget, one pass per window.
#include "netbuild/gtfs/feed.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace pavex::gtfs {

// The most stop times one trip may have. A line record holds 255 positions, so a real trip is
// far below; the bound keeps a table of one endless trip from filling memory.
constexpr uint32_t kMaxTripStopTimes = 100'000;

struct TripRun {
    int32_t pattern = -1;  // -1: the trip has no usable stop times (or is not kept)
    int32_t start = 0;     // departure from the first stop, seconds of the service day
    int32_t duration = 0;  // seconds from the first departure to the last arrival
};

struct Pattern {
    int32_t route;
    std::vector<int32_t> stations;  // stop indices of the stations, consecutive repeats folded
    // Seconds between each station and the next (half the stop at each end included), summed
    // over the trips that time every station (`timedTrips` of them), so that long hops are told
    // from short ones.
    std::vector<int64_t> hopSeconds;
    int64_t timedTrips = 0;
};

struct StopTimesResult {
    std::vector<TripRun> runs;  // one per trip of the feed
    std::vector<Pattern> patterns;
    int64_t rows = 0;
    int passes = 0;  // how many times the file was read
};

struct StopTimesOptions {
    // Rows held at once when the file is not grouped by trip.
    int64_t rowBudget = 4'000'000;
};

// The first problem otherwise, as "stop_times.txt, line N, field F: what" for a Malformed table;
// TooLarge past kMaxTripStopTimes.
Status<GtfsError> ReadStopTimes(const FeedFiles& files, const Feed& feed, StopTimesResult& result,
                                const ProgressFunction& progress = {},
                                const StopTimesOptions& options = {});

}  // namespace pavex::gtfs
