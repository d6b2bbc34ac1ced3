// gtfs_feed_generator FOLDER [--interleaved] [--routes N] [--trips N]: writes the synthetic feed
// of the import benchmark, to time `pavex-cli import-gtfs` on it from the shell.
// gtfs_feed_generator FOLDER --metro [--seed N]: writes the metro of the route benchmarks.
#include "gtfs_feed_generator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reports a failed write on stderr and returns the process exit code: 1 for a feed that could not
// be written, 0 otherwise. The counts are printed after the error check, so a partly written feed
// is not announced as finished.
int WriteMetro(const char* folder, unsigned seed)
{
    std::string error;
    const auto feed = pavex::bench::WriteMetroFeed(folder, seed, error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%d routes, %d stations in %d rows of stops.txt, %lld trips, %lld stop times\n",
                feed.routes, feed.stations, feed.stops, (long long)feed.trips,
                (long long)feed.stopTimes);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 stands for a wrong command line, 1 for a feed that could not be written.
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: gtfs_feed_generator FOLDER [--interleaved] [--routes N] [--trips N]\n"
                     "       gtfs_feed_generator FOLDER --metro [--seed N]\n"
                     "       gtfs_feed_generator FOLDER --shapes\n");
        return 2;
    }
    pavex::bench::SyntheticFeed shape;
    bool metro = false;
    unsigned seed = pavex::bench::kMetroSeed;
    // Options start at argv[2], because argv[1] is taken as the folder. An option that needs a
    // value moves `i` past it; when it comes last, it falls through to the unknown argument
    // branch.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--interleaved") == 0) {
            shape.groupedByTrip = false;
        } else if (std::strcmp(argv[i], "--routes") == 0 && i + 1 < argc) {
            shape.routes = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--trips") == 0 && i + 1 < argc) {
            shape.tripsPerDirection = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--metro") == 0) {
            metro = true;
        } else if (std::strcmp(argv[i], "--shapes") == 0) {
            // This feed is written on the spot and the program returns, so arguments after
            // --shapes are not read.
            std::string error;
            const auto feed = pavex::bench::WriteShapesFeed(argv[1], error);
            if (!error.empty()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            std::printf("%d stations, %lld trips, %lld stop times\n", feed.stations,
                        (long long)feed.trips, (long long)feed.stopTimes);
            return 0;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // The metro takes nothing but a seed, so it branches off before the limits on --routes and
    // --trips are checked.
    if (metro) {
        return WriteMetro(argv[1], seed);
    }
    // atoi gives 0 for text that is no number, which is refused here too. With the default 25
    // stops a route, 120 routes come to 3000 stops.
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
