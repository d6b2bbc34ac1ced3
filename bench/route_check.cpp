// Checks the route search on every benchmark network: the search as it is now must give exactly
// the routes of the search before the speed work, and the reference says how often the shortest
// route costs more than the optimum of the cost model.
#include "i18n/error_box.h"
#include "route/search.h"
#include "route_networks.h"
#include "route_reference.h"
#include "route_search_baseline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pavex::bench {
namespace {

// The whole record: the steps past lastStep too, which hold what earlier routes left.
bool SameRoute(const Route& a, const Route& b)
{
    return a.cost == b.cost && a.connections == b.connections && a.egress == b.egress &&
           a.lastStep == b.lastStep && a.steps == b.steps;
}

int Check(BenchNetwork b)
{
    PeriodSelection period;
    period.dayHour = (10 << 3) | 0;  // Monday, 10:00
    ShowDayHour(period);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    RouteSearch search(*b.network);
    search.period = period;
    search.marks = marks;
    baseline::RouteSearch before(*b.network);
    before.period = period;
    before.marks = marks;
    ReferenceSearch reference(*b.network);

    int mismatches = 0, found = 0, costlier = 0, cheaper = 0, moreConnections = 0,
        noRouteButReference = 0;
    long long extraCost = 0;
    const bool verbose = std::getenv("ROUTE_CHECK_VERBOSE") != nullptr;
    for (const auto& [from, to] : b.queries) {
        const auto t0 = std::chrono::steady_clock::now();
        const int r0 = before.FindRoutesBetween(from, to);
        const auto t1 = std::chrono::steady_clock::now();
        const int r1 = search.FindRoutesBetween(from, to);
        if (verbose)
            std::printf("  %d -> %d: %d, %.3f ms\n", from, to, r0,
                        std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (r0 != r1 || !SameRoute(before.routes[0], search.routes[0]) ||
            !SameRoute(before.routes[1], search.routes[1])) {
            if (mismatches++ < 5)
                std::printf("  MISMATCH %d -> %d\n", from, to);
        }
        const ReferenceResult ref = reference.Run(search.departure, search.arrival, period);
        if (r1 == 1) {
            ++found;
            if (search.routes[0].cost > ref.bestCost) {
                ++costlier;
                extraCost += search.routes[0].cost - ref.bestCost;
            }
            if (search.routes[0].cost < ref.bestCost)
                ++cheaper;
            if (search.routes[1].connections > ref.fewestConnections)
                ++moreConnections;
        } else if (ref.found) {
            ++noRouteButReference;
        }
    }
    const Network& n = *b.network;
    std::printf("%s: %d line records, %d stations, %d connections of which %d walking links\n",
                qPrintable(b.name), n.lineCount, n.stationCount, n.connectionCount,
                n.connectionCount - n.walkingLinksBegin());
    std::printf(
        "%-12s %6zu queries, %6d routes | same as before: %s (%d mismatches) | shortest costs more "
        "than "
        "the optimum: %d (%.2f%%, mean excess %.1f units) | cheaper than the optimum: %d | more "
        "connections than the fewest: %d | no route where the reference has one: %d\n",
        qPrintable(b.name), b.queries.size(), found, mismatches == 0 ? "yes" : "NO", mismatches,
        costlier, found ? 100.0 * costlier / found : 0.0,
        costlier ? double(extraCost) / costlier : 0.0, cheaper, moreConnections,
        noRouteButReference);
    return mismatches;
}

}  // namespace
}  // namespace pavex::bench

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    pavex::SetErrorSink([](const QString&) {});
    int queries = 300;
    if (argc > 1)
        queries = std::atoi(argv[1]);
    const char* only = argc > 2 ? argv[2] : "";
    auto wanted = [&](const char* name) { return !*only || std::strcmp(only, name) == 0; };
    int mismatches = 0;
    if (wanted("valmont"))
        mismatches += pavex::bench::Check(pavex::bench::SampleCity());
    if (wanted("valmont-x25"))
        mismatches += pavex::bench::Check(pavex::bench::TiledCity(queries));
    if (wanted("limits"))
        mismatches += pavex::bench::Check(pavex::bench::LimitNetwork(queries));
    return mismatches == 0 ? 0 : 1;
}
