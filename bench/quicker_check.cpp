// Checks the exact search behind the quicker route and says what it adds. On the networks of
// bench/route_check (the sample city, its tiled copy, the generated shapes, the metro; the network
// at the limits when named) and on network files given by path, every request runs the route
// search, the exact search and the label-setting reference:
//   - the exact search's cost must equal the reference's, request by request, where the optimum
//     takes nine rides or fewer (the reference has no limit on rides; the exact search without
//     it must equal it on every request, but where its optimum takes more connections than the
//     reference counts, which are told apart); a difference is counted, and the run fails;
//   - its route, ridden step by step on the network (endStops, running lines, directions, the
//     connections of the table), must cost what it says, with the connections it says;
//   - how often it beats the shortest route of the search, and by how much (median, p90, max);
//   - the time the search takes and the time the exact search adds, made and run for the
//     request as a route request does, per request (median, p99).
//
//   quicker_check [QUERIES [NAMES [FILE.pdb...]]]  QUERIES random pairs on the large networks
//                                                  and the files (default 100); NAMES separated
//                                                  by commas, or "all" (the default: all but the
//                                                  network at the limits); "none" checks only the
//                                                  files
// QUICKER_CHECK_THREADS sets how many networks are checked at once (default 4).
#include "i18n/error_box.h"
#include "percentile.h"
#include "route/description.h"
#include "route/exact_search.h"
#include "route/search.h"
#include "route/search_ends.h"
#include "route_generated.h"
#include "route_networks.h"
#include "route_reference.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pavex::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Rides enough for every optimum of the networks checked, where through connections chain
// many rides without a counted connection.
constexpr int kUnlimitedRides = 256;

double Micros(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// The route ridden on the network as a traveller would: boarded where an end meets a line,
// each ride along a running line in a direction it may be ridden, each change by a connection
// of the table. Its cost, or -1 with the reason.
int RideCost(const Network& n, const RouteEnd& departure, const RouteEnd& arrival,
             const PeriodSelection& period, const Route& route, int& connections, std::string& why)
{
    std::vector<uint8_t> state(n.lineState.begin(), n.lineState.end());
    std::vector<StopSlots> from(kMaxLines), to(kMaxLines);
    FindRouteEnds(n, departure, arrival, period, state, from, to, {});
    auto fail = [&why](const char* reason) {
        why = reason;
        return -1;
    };
    if (route.lastStep >= kMaxRouteSteps)
        return fail("more than nine rides");
    // (Two walking links may put one position into both slots, with different walks.)
    auto inSlot = [](const StopSlots& endStops, int position, int walk) {
        for (int s = 0; s < 2 && endStops.position[size_t(s)] != kEmptySlot; ++s)
            if (endStops.position[size_t(s)] == position && endStops.walk[size_t(s)] == walk)
                return true;
        return false;
    };
    const RouteStep& first = route.steps[0];
    if (!inSlot(from[first.line], first.boardPosition, first.transferTime))
        return fail("not boarded where the departure meets the line, with its walk");
    int cost = first.transferTime + n.lines[first.line].wait;
    connections = 0;
    for (int i = 0; i <= route.lastStep; ++i) {
        const RouteStep& step = route.steps[size_t(i)];
        const LineRecord& line = n.lines[step.line];
        if (state[step.line] != kLineRunning)
            return fail("a ride on a line that does not run");
        if (step.boardPosition >= line.positionCount || step.alightPosition >= line.positionCount)
            return fail("a position off the line");
        if (IsOneWay(line) && step.boardPosition > step.alightPosition)
            return fail("a one-way line ridden backwards");
        if (route.lastStep > 0 &&
            line.positions[step.boardPosition] == line.positions[step.alightPosition])
            return fail("a ride left at the station where it was boarded");
        cost += line.stopTime * std::abs(step.alightPosition - step.boardPosition);
        if (i == 0)
            continue;
        const RouteStep& before = route.steps[size_t(i) - 1];
        const LineRecord& previous = n.lines[before.line];
        bool linked = false;
        for (int k = previous.firstConnection; k < previous.endConnection && !linked; ++k) {
            const Connection& c = n.connections[size_t(k)];
            linked = c.positionOnLine == before.alightPosition && c.targetLine == step.line &&
                     c.positionOnTarget == step.boardPosition &&
                     c.transferTime == step.transferTime;
        }
        if (!linked)
            return fail("a change that no connection of the table makes");
        cost += step.transferTime;
        if (step.transferTime != 0) {
            cost += line.wait;
            ++connections;
        } else {
            cost += std::max(0, line.wait - previous.wait);
        }
    }
    const RouteStep& last = route.steps[route.lastStep];
    if (!inSlot(to[last.line], last.alightPosition, route.egress))
        return fail("not left where the arrival meets the line, with its walk");
    return cost + route.egress;
}

// A change that costs less than nothing (its time and the wait of the line boarded): routes
// that change for its own sake get cheaper, which a label-setting search cannot follow, so the
// reference is no optimum on such a network (only riding checks the exact search there).
bool ChangesBelowZero(const Network& n)
{
    for (int l = 0; l < n.lineCount; ++l)
        for (int k = n.lines[l].firstConnection; k < n.lines[l].endConnection; ++k) {
            const Connection& c = n.connections[size_t(k)];
            if (c.transferTime != 0 && c.transferTime + n.lines[c.targetLine].wait < 0)
                return true;
        }
    return false;
}

struct Outcome {
    std::string text;
    long long requests = 0;
    int differences = 0;  // exact search against the reference
    int beyondNine = 0;   // requests whose optimum takes more than nine rides
    int beyondCount = 0;  // more connections than the reference counts: not compared
    int nowhere = 0;      // requests whose optimum has a ride left where it was boarded
    bool referenceExact = true;
    int rideFaults = 0;  // a route that does not cost what it says when ridden
    long long routed = 0;
    long long beaten = 0;
    // Of those, how many show as many minutes as the shortest or more (the shown time leaves
    // the waits out, which the cost counts).
    long long shownNoShorter = 0;
    std::vector<double> gainUnits, gainPercent, searchMicros, exactMicros;
};

Outcome Check(CheckNetwork& check)
{
    BenchNetwork& b = check.network;
    Network& n = *b.network;
    PeriodSelection period;
    period.dayHour = check.dayHour;
    ShowDayHour(period);
    std::vector<StationMark> marks(size_t(n.stationCount));
    RouteSearch search(n);
    search.period = period;
    search.marks = marks;
    // The plain optimum of the cost model, rides that go nowhere allowed: within nine rides, and
    // without a limit, as the reference has it.
    ExactRouteSearch anyNine(n, {.stationaryRides = true});
    ExactRouteSearch unlimited(n, {.maxRides = kUnlimitedRides, .stationaryRides = true});
    ReferenceSearch reference(n);
    Outcome out;
    out.referenceExact = !ChangesBelowZero(n);
    char line[640];

    auto one = [&](const char* what, int a, int z, const std::function<int()>& find) {
        ++out.requests;
        const auto t0 = Clock::now();
        const int found = find();
        const auto t1 = Clock::now();
        // Made for the request, as a route request makes it.
        ExactRouteSearch exact(n);
        const std::optional<Route> best = exact.Find(search.departure, search.arrival, period);
        const auto t2 = Clock::now();
        out.searchMicros.push_back(Micros(t0, t1));
        out.exactMicros.push_back(Micros(t1, t2));
        const ReferenceResult ref = reference.Run(search.departure, search.arrival, period);
        unlimited.Find(search.departure, search.arrival, period);
        anyNine.Find(search.departure, search.arrival, period);
        const std::optional<int> least = unlimited.leastCost();
        const std::optional<int> nine = anyNine.leastCost();
        const std::optional<int> shipped = exact.leastCost();
        // Without the limit on rides, the same as the reference (unless its optimum takes more
        // connections than the reference counts); within nine rides, the same unless the
        // optimum takes more; with rides that go somewhere, the same unless the optimum has one
        // that does not. Never below the looser rules.
        const bool sameUnlimited =
            least.has_value() == ref.found && (!least || *least == ref.bestCost);
        const bool uncounted = least &&
                               unlimited.leastConnections() > ReferenceSearch::kMaxCounted &&
                               (!ref.found || *least < ref.bestCost);
        out.beyondCount += uncounted ? 1 : 0;
        auto above = [](const std::optional<int>& tight, const std::optional<int>& loose) {
            return loose && (!tight || *tight > *loose);
        };
        auto below = [](const std::optional<int>& tight, const std::optional<int>& loose) {
            return tight && (!loose || *tight < *loose);
        };
        const bool longer = above(nine, least);
        const bool nowhere = above(shipped, nine);
        out.beyondNine += longer ? 1 : 0;
        out.nowhere += nowhere ? 1 : 0;
        const bool recordRight =
            best.has_value() == (shipped && *shipped < kNoRouteCost && *shipped >= INT16_MIN) &&
            (!best || best->cost == *shipped);
        if ((!sameUnlimited && !uncounted) || below(nine, least) || below(shipped, nine) ||
            !recordRight) {
            if (out.differences++ < 5 && out.referenceExact) {
                std::snprintf(line, sizeof line,
                              "  DIFFERENCE %s %s %d -> %d: exact %d, with rides that go nowhere "
                              "%d, and any number of rides %d, reference %d\n",
                              qPrintable(b.name), what, a, z, shipped ? *shipped : -1,
                              nine ? *nine : -1, least ? *least : -1,
                              ref.found ? ref.bestCost : -1);
                out.text += line;
            }
        }
        if (best) {
            std::string why;
            int connections = 0;
            const int ridden =
                RideCost(n, search.departure, search.arrival, period, *best, connections, why);
            if (ridden != best->cost || connections != best->connections) {
                if (out.rideFaults++ < 5) {
                    std::snprintf(line, sizeof line,
                                  "  RIDE %s %s %d -> %d: says %d (%d connections), ridden %d "
                                  "(%d) %s\n",
                                  qPrintable(b.name), what, a, z, best->cost, best->connections,
                                  ridden, connections, why.c_str());
                    out.text += line;
                }
            }
        }
        if (found == 1 && best) {
            ++out.routed;
            const int shortest = search.routes[0].cost;
            if (best->cost < shortest) {
                ++out.beaten;
                out.gainUnits.push_back(shortest - best->cost);
                out.shownNoShorter += MinutesOf(ComputeRouteTotals(n, *best).time) >=
                                      MinutesOf(ComputeRouteTotals(n, search.routes[0]).time);
                if (shortest > 0)
                    out.gainPercent.push_back(100.0 * (shortest - best->cost) / shortest);
            }
        }
    };
    for (const auto& [from, to] : b.queries)
        one("pair", from, to, [&] { return search.FindRoutesBetween(from, to).ok() ? 1 : 0; });
    for (size_t i = 0; i < check.endQueries.size(); ++i) {
        one("ends", int(i), int(i), [&] {
            search.departure = check.endQueries[i].first;
            search.arrival = check.endQueries[i].second;
            return search.FindRoutes().ok() ? 1 : 0;
        });
    }

    std::snprintf(line, sizeof line,
                  "%-18s %3d records %4d stations | %6lld requests | against the reference: %d "
                  "differences%s; optima with a ride that goes nowhere %d, of more than nine "
                  "rides %d, of more than %d connections (not compared) %d | ridden: %d faults\n",
                  qPrintable(b.name), n.lineCount, n.stationCount, out.requests, out.differences,
                  out.referenceExact ? "" : " (no optimum here: changes cost below zero)",
                  out.nowhere, out.beyondNine, ReferenceSearch::kMaxCounted, out.beyondCount,
                  out.rideFaults);
    out.text += line;
    std::snprintf(line, sizeof line,
                  "%-18s routed %lld | quicker than the shortest: %lld (%.2f%%), by median %.0f "
                  "p90 %.0f max %.0f units (%.1f%% %.1f%% %.1f%%), %lld of them showing no fewer "
                  "minutes | search median %.0f p99 %.0f us | exact adds median %.0f p99 %.0f us\n",
                  "", out.routed, out.beaten,
                  out.routed ? 100.0 * double(out.beaten) / double(out.routed) : 0.0,
                  Percentile(out.gainUnits, 0.5), Percentile(out.gainUnits, 0.9),
                  Percentile(out.gainUnits, 1.0), Percentile(out.gainPercent, 0.5),
                  Percentile(out.gainPercent, 0.9), Percentile(out.gainPercent, 1.0),
                  out.shownNoShorter, Percentile(out.searchMicros, 0.5),
                  Percentile(out.searchMicros, 0.99), Percentile(out.exactMicros, 0.5),
                  Percentile(out.exactMicros, 0.99));
    out.text += line;
    return out;
}

}  // namespace
}  // namespace pavex::bench

int main(int argc, char** argv)
{
    using namespace pavex::bench;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    pavex::SetErrorSink([](const QString&) {});
    const int queries = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string names = argc > 2 ? argv[2] : "all";
    const std::vector<std::string> only = SplitNames(names == "all" ? "" : names);
    const bool none = names == "none";
    auto named = [&](const std::string& name) {
        return !none && (only.empty() || std::find(only.begin(), only.end(), name) != only.end());
    };
    for (const std::string& name : only) {
        if (name != "none" && !IsCheckNetworkName(name)) {
            std::fprintf(stderr, "quicker_check: no network is named %s\n", name.c_str());
            return 2;
        }
    }

    auto plain = [](BenchNetwork b) {
        CheckNetwork c;
        c.network = std::move(b);
        return c;
    };
    std::vector<std::function<CheckNetwork()>> jobs;
    if (named("valmont"))
        jobs.push_back([&] { return plain(SampleCity()); });
    if (named("valmont-x25"))
        jobs.push_back([&] { return plain(TiledCity(queries)); });
    if (!only.empty() && named("limits"))
        jobs.push_back([&] { return plain(LimitNetwork(queries)); });
    for (int i = 0; i < GeneratedNetworkCount(); ++i)
        if (named(GeneratedNetworkName(i)))
            jobs.push_back([i, queries] { return GeneratedNetwork(i, queries); });
    if (named("metro"))
        jobs.push_back([&] {
            CheckNetwork c = plain(MetroNetwork(queries));
            for (const auto& pair : MetroIslandPairs(*c.network.network))
                c.network.queries.push_back(pair);
            return c;
        });
    for (int a = 3; a < argc; ++a) {
        const QString path = QString::fromLocal8Bit(argv[a]);
        jobs.push_back([path, queries, plain] { return plain(FileNetwork(path, queries)); });
    }

    std::vector<Outcome> outcomes(jobs.size());
    std::atomic<size_t> next{0};
    std::mutex printing;
    const char* threadsText = std::getenv("QUICKER_CHECK_THREADS");
    const unsigned threads = threadsText ? unsigned(std::max(1, std::atoi(threadsText))) : 4u;
    auto work = [&] {
        for (size_t k; (k = next++) < jobs.size();) {
            const size_t i = jobs.size() - 1 - k;  // the large ones are listed last
            CheckNetwork network = jobs[i]();
            Outcome outcome = Check(network);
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

    long long requests = 0, routed = 0, beaten = 0;
    int differences = 0, faults = 0, unchecked = 0, uncheckedDifferences = 0, beyondNine = 0,
        beyondCount = 0, nowhere = 0;
    for (const Outcome& o : outcomes) {
        requests += o.requests;
        faults += o.rideFaults;
        if (o.referenceExact) {
            routed += o.routed;
            beaten += o.beaten;
            differences += o.differences;
            beyondNine += o.beyondNine;
            beyondCount += o.beyondCount;
            nowhere += o.nowhere;
        } else {
            ++unchecked;
            uncheckedDifferences += o.differences;
        }
    }
    std::printf(
        "%zu networks, %lld requests: %d differences from the reference (optima with a "
        "ride that goes nowhere %d, of more than nine rides %d, of more connections than "
        "it counts %d), %d routes that do not cost what they say; %lld of %lld routed "
        "requests (%.2f%%) have a quicker route (left out of both: %d networks where "
        "changes cost below zero, with %d differences)\n",
        jobs.size(), requests, differences, nowhere, beyondNine, beyondCount, faults, beaten,
        routed, routed ? 100.0 * double(beaten) / double(routed) : 0.0, unchecked,
        uncheckedDifferences);
    return differences == 0 && faults == 0 ? 0 : 1;
}
