// gtfs_feed_generator FOLDER [--interleaved] [--routes N] [--trips N]: writes the synthetic feed
// of the import benchmark, to time `pavex-cli import-gtfs` on it from the shell.
#include "gtfs_feed_generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(
            stderr, "usage: gtfs_feed_generator FOLDER [--interleaved] [--routes N] [--trips N]\n");
        return 2;
    }
    pavex::bench::SyntheticFeed shape;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--interleaved") == 0) {
            shape.groupedByTrip = false;
        } else if (std::strcmp(argv[i], "--routes") == 0 && i + 1 < argc) {
            shape.routes = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--trips") == 0 && i + 1 < argc) {
            shape.tripsPerDirection = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (shape.routes < 1 || shape.routes > 120 || shape.tripsPerDirection < 1) {
        std::fprintf(
            stderr,
            "--routes takes 1 to 120 (the network holds 3000 stations), --trips at least 1\n");
        return 2;
    }
    std::string error;
    const auto feed = pavex::bench::WriteSyntheticFeed(argv[1], shape, error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%lld trips, %lld stop times, stop_times.txt %lld bytes\n", (long long)feed.trips,
                (long long)feed.stopTimes, (long long)feed.stopTimesBytes);
    return 0;
}
