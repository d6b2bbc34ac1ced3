// Where the route search spends its work: per request of a benchmark network, the time and the
// statistics the search returns (calls, repeats, what refused the changes of the change loops),
// then their sums per depth over all requests.
//
//   route_profile [NAME [QUERIES]]   NAME: valmont, valmont-x25, limits (default), metro, the
//                                    name of a generated network of bench/route_check or the
//                                    path of a network file
#include "i18n/error_box.h"
#include "route/search.h"
#include "route_generated.h"
#include "route_networks.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

namespace {

using pavex::SearchStats;

// Depths are added index by index, the rest field by field. A statistic added to SearchStats needs
// a line here, or its total stays zero.
void Add(SearchStats& to, const SearchStats& from)
{
    for (size_t d = 0; d < to.calls.size(); ++d) {
        to.calls[d] += from.calls[d];
        to.repeats[d] += from.repeats[d];
    }
    to.changes += from.changes;
    to.boundCuts += from.boundCuts;
    to.raisingWrites += from.raisingWrites;
    to.pastLimitCuts += from.pastLimitCuts;
    to.finishesSkipped += from.finishesSkipped;
    to.marksOnly += from.marksOnly;
    to.walksSkipped += from.walksSkipped;
    to.marksLowered += from.marksLowered;
    to.routesRecorded += from.routesRecorded;
}

// The start value is a long long on purpose: accumulate sums in the type of its start value, and a
// plain 0 would add up in int.
long long Sum(const std::array<long long, pavex::kMaxDepth + 1>& values)
{
    return std::accumulate(values.begin(), values.end(), 0LL);
}

// Fixed names are tried first, then generated ones, and whatever remains is taken as a path. A
// file that is called "limits" therefore needs a path such as ./limits. The sample city ignores
// the query count and gets all its pairs.
pavex::bench::BenchNetwork Make(const std::string& name, int queries)
{
    using namespace pavex::bench;
    if (name == "valmont")
        return SampleCity();
    if (name == "valmont-x25")
        return TiledCity(queries);
    if (name == "limits")
        return LimitNetwork(queries);
    if (name == "metro")
        return MetroNetwork(queries);
    if (const int i = GeneratedNetworkIndex(name); i >= 0)
        return std::move(GeneratedNetwork(i, queries).network);
    return FileNetwork(QString::fromLocal8Bit(name.c_str()), queries);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace pavex;
    // Set before any network is made, so that messages sent to the sink while loading are dropped
    // as well.
    SetErrorSink([](const QString&) {});
    const std::string name = argc > 1 ? argv[1] : "limits";
    // Text that is not a number reads as 0. For the metro or a network file that means every
    // ordered pair; for limits and valmont-x25 it means no requests at all.
    const int queries = argc > 2 ? std::atoi(argv[2]) : 16;
    bench::BenchNetwork b = Make(name, queries);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    RouteSearch search(*b.network);
    // The day takes the low three bits and the hour those above: 10 << 3 | 0 is 80, Monday at
    // 10:00, the same moment as the default of CheckNetwork.
    search.period.dayHour = (10 << 3) | 0;
    ShowDayHour(search.period);
    search.marks = marks;

    SearchStats total;
    double slowest = 0;
    std::printf("%-12s %9s %11s %11s %12s %11s %8s %9s\n", "request", "ms", "calls", "repeats",
                "changes", "bound cuts", "raising", "lowered");
    for (const auto& [from, to] : b.queries) {
        // Only the search lies between the two clock readings; formatting, printing and adding up
        // stay outside the measured time.
        const auto t0 = std::chrono::steady_clock::now();
        (void)search.FindRoutesBetween(from, to);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        slowest = std::max(slowest, ms);
        const SearchStats& s = search.stats();
        const std::string request = std::to_string(from) + "->" + std::to_string(to);
        // The search counts explored calls and repeats apart, and the calls column shows their
        // sum: 70 explored and 30 repeated print as 100 calls and 30 repeats. The table per depth
        // does the same and adds the explored ones as its last column.
        std::printf("%-12s %9.1f %11lld %11lld %12lld %11lld %8lld %9lld\n", request.c_str(), ms,
                    Sum(s.calls) + Sum(s.repeats), Sum(s.repeats), s.changes, s.boundCuts,
                    s.raisingWrites, s.marksLowered);
        Add(total, s);
    }
    std::printf("\nslowest request %.1f ms\nper depth over all requests:\n%6s %12s %12s %12s\n",
                slowest, "depth", "calls", "repeats", "explored");
    // Depths that no request reached are left out.
    for (size_t d = 0; d < total.calls.size(); ++d) {
        if (total.calls[d] + total.repeats[d] == 0)
            continue;
        std::printf("%6zu %12lld %12lld %12lld\n", d, total.calls[d] + total.repeats[d],
                    total.repeats[d], total.calls[d]);
    }
    std::printf("changes %lld, bound cuts %lld, raising writes %lld\n", total.changes,
                total.boundCuts, total.raisingWrites);
    // These counters, like the skipped walks and the recorded routes below, appear only as totals
    // and have no column in the table of requests.
    std::printf(
        "calls past the limit not made (no offer could be taken) %lld, finishes not "
        "looked at %lld, calls at the limit that only wrote marks %lld\n",
        total.pastLimitCuts, total.finishesSkipped, total.marksOnly);
    std::printf("walks over a stop's changes not made, dominated by a kept walk: %lld\n",
                total.walksSkipped);
    std::printf("mark costs lowered %lld, routes recorded %lld\n", total.marksLowered,
                total.routesRecorded);
    return 0;
}
