// Checks the route search: on the benchmark networks and on many generated ones, the shipped
// search must give exactly the routes of its first version (bench/route_search_baseline), every
// route record whole, request after request (as shipped, and pruning from a request's first
// call on), and after a request that found a route the station marks as well. On
// the benchmark networks the reference also says how often the shortest route costs more than the
// optimum of the cost model.
//
//   route_check [QUERIES [NAMES]]  QUERIES random pairs on the large networks (default 100;
//                                  the metro always has 400, and every pair into and out of
//                                  its island); NAMES (separated by commas) checks only the
//                                  networks of those names (the network at the limits of
//                                  bench/route_bench only so)
// Networks are checked in parallel; ROUTE_CHECK_THREADS sets how many at once. ROUTE_CHECK_SEED=N
// checks other generated networks of the same shapes (N = 0, the default, are those above).
#include "i18n/error_box.h"
#include "route/search.h"
#include "route_generated.h"
#include "route_networks.h"
#include "route_reference.h"
#include "route_search_baseline.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pavex {

// Makes a search prune from the first call of every request on, so that the small requests
// check the pruning too.
struct RouteSearchCheck {
    static void PruneFromFirstCall(RouteSearch& search) { search.callsBeforePruning_ = 1; }
};

}  // namespace pavex

namespace pavex::bench {
namespace {

// The whole record: the steps past lastStep too, which hold what earlier routes left.
bool SameRoute(const Route& a, const Route& b)
{
    return a.cost == b.cost && a.connections == b.connections && a.egress == b.egress &&
           a.lastStep == b.lastStep && a.steps == b.steps;
}

// Every cut of the shipped search leaves out only work that writes no station mark, so after a
// request that explored, the marks are those of the first version too. (A request whose ends no
// chain of rides joins is not explored at all; only requests that found a route are compared.)
bool SameMarks(const std::vector<StationMark>& a, const std::vector<StationMark>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StationMark& x, const StationMark& y) {
                          return x.cost == y.cost && x.connections == y.connections;
                      });
}

struct Outcome {
    std::string text;
    long long records = 0;
    // Requests after which the station marks were compared too.
    long long markChecks = 0;
    int mismatches = 0;
};

Outcome Check(CheckNetwork& check, bool withReference)
{
    BenchNetwork& b = check.network;
    PeriodSelection period;
    period.dayHour = check.dayHour;
    ShowDayHour(period);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    std::vector<StationMark> baselineMarks(size_t(b.network->stationCount));
    RouteSearch search(*b.network);
    search.period = period;
    search.marks = marks;
    // The same search pruning from the first call of every request.
    std::vector<StationMark> eagerMarks(size_t(b.network->stationCount));
    RouteSearch eager(*b.network);
    eager.period = period;
    eager.marks = eagerMarks;
    RouteSearchCheck::PruneFromFirstCall(eager);
    baseline::RouteSearch before(*b.network);
    before.period = period;
    before.marks = baselineMarks;
    ReferenceSearch reference(*b.network);

    Outcome out;
    int found = 0, costlier = 0, cheaper = 0, moreConnections = 0, noRouteButReference = 0;
    long long extraCost = 0;
    double slowest = 0;
    char line[512];
    auto compare = [&](const char* what, int from, int to, int r0, int r1, int r2) {
        out.records += 4;
        const bool marksDiffer =
            r0 == 1 && (!SameMarks(baselineMarks, marks) || !SameMarks(baselineMarks, eagerMarks));
        out.markChecks += r0 == 1 ? 1 : 0;
        if (r0 != r1 || !SameRoute(before.routes[0], search.routes[0]) ||
            !SameRoute(before.routes[1], search.routes[1]) || r0 != r2 ||
            !SameRoute(before.routes[0], eager.routes[0]) ||
            !SameRoute(before.routes[1], eager.routes[1]) || marksDiffer) {
            if (out.mismatches++ < 5) {
                std::snprintf(line, sizeof line, "  MISMATCH %s %s %d -> %d%s\n",
                              qPrintable(b.name), what, from, to,
                              marksDiffer ? " (station marks)" : "");
                out.text += line;
            }
        }
    };
    for (const auto& [from, to] : b.queries) {
        const auto t0 = std::chrono::steady_clock::now();
        const int r0 = before.FindRoutesBetween(from, to);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - t0)
                                        .count());
        const int r1 = search.FindRoutesBetween(from, to).ok() ? 1 : 0;
        const int r2 = eager.FindRoutesBetween(from, to).ok() ? 1 : 0;
        compare("pair", from, to, r0, r1, r2);
        if (!withReference)
            continue;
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
    for (size_t i = 0; i < check.endQueries.size(); ++i) {
        const auto& [departure, arrival] = check.endQueries[i];
        before.departure = search.departure = eager.departure = departure;
        before.arrival = search.arrival = eager.arrival = arrival;
        const int r0 = before.FindRoutes();
        const int r1 = search.FindRoutes().ok() ? 1 : 0;
        const int r2 = eager.FindRoutes().ok() ? 1 : 0;
        compare("ends", int(i), int(i), r0, r1, r2);
    }

    const Network& n = *b.network;
    std::snprintf(line, sizeof line,
                  "%-18s %3d records %4d stations %5d connections (%4d walking) | %5zu pairs "
                  "%4zu end requests | %6lld records %s (%d mismatches) | slowest first "
                  "version %.1f ms\n",
                  qPrintable(b.name), n.lineCount, n.stationCount, n.connectionCount,
                  n.connectionCount - n.walkingLinksBegin(), b.queries.size(),
                  check.endQueries.size(), out.records, out.mismatches == 0 ? "same" : "DIFFER",
                  out.mismatches, slowest);
    out.text += line;
    if (withReference) {
        std::snprintf(line, sizeof line,
                      "%-18s routes %d | shortest costs more than the optimum: %d (%.2f%%, mean "
                      "excess %.1f units) | cheaper than the optimum: %d | more connections "
                      "than the fewest: %d | no route where the reference has one: %d\n",
                      "", found, costlier, found ? 100.0 * costlier / found : 0.0,
                      costlier ? double(extraCost) / costlier : 0.0, cheaper, moreConnections,
                      noRouteButReference);
        out.text += line;
    }
    return out;
}

}  // namespace
}  // namespace pavex::bench

int main(int argc, char** argv)
{
    using namespace pavex::bench;
    constexpr int kMetroQueries = 400;
    constexpr int kMetroParts = 4;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The failures the searches report are part of what they do, not of this check.
    pavex::SetErrorSink([](const QString&) {});
    const int queries = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::vector<std::string> only = SplitNames(argc > 2 ? argv[2] : "");
    auto named = [&](const std::string& name) {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };
    // A name that is no network's would check nothing and pass.
    for (const std::string& name : only) {
        if (!IsCheckNetworkName(name)) {
            std::fprintf(stderr, "route_check: no network is named %s\n", name.c_str());
            return 2;
        }
    }

    struct Job {
        std::string name;
        bool reference;
        std::function<CheckNetwork()> make;
    };
    std::vector<Job> jobs;
    auto plain = [](BenchNetwork b) {
        CheckNetwork c;
        c.network = std::move(b);
        return c;
    };
    // (A network that is not named is not even made, where its name is known beforehand.)
    if (named("valmont"))
        jobs.push_back({"valmont", true, [&] { return plain(SampleCity()); }});
    if (named("valmont-x25"))
        jobs.push_back({"valmont-x25", true, [&] { return plain(TiledCity(queries)); }});
    // On the limits network the first version takes seconds to minutes per request: it is
    // checked only when named.
    if (!only.empty() && named("limits"))
        jobs.push_back({"limits", true, [&] { return plain(LimitNetwork(queries)); }});
    else
        std::puts(
            "limits: not checked (the first version takes minutes there; name it to "
            "check it: route_check QUERIES limits)");
    for (int i = 0; i < GeneratedNetworkCount(); ++i)
        if (named(GeneratedNetworkName(i)))
            jobs.push_back({"", false, [i, queries] { return GeneratedNetwork(i, queries); }});
    // The metro last, to be started first: the first version is slow there, slowest to find
    // that no route leads onto the island (near a second for most such pairs). Its pairs are
    // checked in parts at once, the random pairs in the first.
    for (int part = 0; part < kMetroParts && named("metro"); ++part) {
        jobs.push_back({"metro", true, [&, part] {
                            CheckNetwork c = plain(MetroNetwork(part == 0 ? kMetroQueries : 1));
                            if (part > 0) {
                                c.network.queries.clear();
                            }
                            const auto island = MetroIslandPairs(*c.network.network);
                            for (size_t i = size_t(part); i < island.size(); i += kMetroParts) {
                                c.network.queries.push_back(island[i]);
                            }
                            return c;
                        }});
    }

    std::vector<Outcome> outcomes(jobs.size());
    std::atomic<size_t> next{0};
    std::mutex printing;
    const char* threadsText = std::getenv("ROUTE_CHECK_THREADS");
    const unsigned threads = threadsText ? unsigned(std::max(1, std::atoi(threadsText)))
                                         : std::max(1u, std::thread::hardware_concurrency());
    // The slowest jobs (the large networks) are listed last but started first.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = order.size() - 1 - i;
    auto work = [&] {
        for (size_t k; (k = next++) < order.size();) {
            const size_t i = order[k];
            const auto start = std::chrono::steady_clock::now();
            CheckNetwork network = jobs[i].make();
            Outcome outcome;
            if (named(qPrintable(network.network.name)))
                outcome = Check(network, jobs[i].reference);
            if (std::getenv("ROUTE_CHECK_PROGRESS"))
                std::fprintf(stderr, "%s: %.1f s\n", qPrintable(network.network.name),
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                 .count());
            std::lock_guard lock(printing);
            std::fputs(outcome.text.c_str(), stdout);
            outcomes[i] = std::move(outcome);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::min<size_t>(threads, jobs.size()); ++t)
        pool.emplace_back(work);
    for (std::thread& t : pool)
        t.join();

    long long records = 0, markChecks = 0;
    int mismatches = 0, networks = 0;
    for (const Outcome& o : outcomes) {
        records += o.records;
        markChecks += o.markChecks;
        mismatches += o.mismatches;
        networks += o.records > 0;
    }
    std::printf(
        "%d networks, %lld route records compared, station marks compared after %lld "
        "requests, %d mismatches\n",
        networks, records, markChecks, mismatches);
    return mismatches == 0 ? 0 : 1;
}
