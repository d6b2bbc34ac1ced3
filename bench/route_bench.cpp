// Route search speed: the shipped search (now and before the speed work) beside a
// label-setting reference, over the same queries on the sample city, its tiled copy, the
// network at the limits and the metro imported from a GTFS feed. Each benchmark runs every
// query of its set once per pass and reports queries per second and the median and 99th
// percentile of one query.
#include "i18n/error_box.h"
#include "request/kept_search.h"
#include "route/search.h"
#include "route_generated.h"
#include "route_networks.h"
#include "route_reference.h"
#include "route_search_baseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

namespace pavex::bench {
namespace {

PeriodSelection Monday10()
{
    PeriodSelection period;
    period.dayHour = (10 << 3) | 0;
    ShowDayHour(period);
    return period;
}

BenchNetwork& Networks(const std::string& name)
{
    static std::map<std::string, BenchNetwork> networks;
    auto it = networks.find(name);
    if (it == networks.end()) {
        SetErrorSink([](const QString&) {});
        const char* pairs = std::getenv("ROUTE_BENCH_PAIRS");
        if (const int i = GeneratedNetworkIndex(name); i >= 0) {
            return networks.emplace(name, std::move(GeneratedNetwork(i, 100).network))
                .first->second;
        }
        BenchNetwork b = name == "valmont"       ? SampleCity()
                         : name == "valmont-x25" ? TiledCity(400)
                         : name == "metro"       ? MetroNetwork(0)
                         : name == "metro-300"   ? MetroNetwork(300)
                         : name == "file"
                             ? FileNetwork(QString::fromLocal8Bit(std::getenv("ROUTE_BENCH_FILE")),
                                           pairs ? std::atoi(pairs) : 0)
                             : LimitNetwork(16);
        it = networks.emplace(name, std::move(b)).first;
    }
    return it->second;
}

template <typename Query>
void RunQueries(benchmark::State& state, const BenchNetwork& b, Query&& query)
{
    std::vector<double> times;
    times.reserve(b.queries.size() * 4);
    long long done = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : b.queries) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(query(from, to));
            times.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
            ++done;
        }
    }
    std::sort(times.begin(), times.end());
    state.SetItemsProcessed(done);
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["max_us"] = times.back();
    state.counters["queries"] = double(b.queries.size());
}

void Shipped(benchmark::State& state, const std::string& name)
{
    BenchNetwork& b = Networks(name);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    RouteSearch search(*b.network);
    search.period = Monday10();
    search.marks = marks;
    RunQueries(state, b, [&](int from, int to) { return search.FindRoutesBetween(from, to).ok(); });
}

// As pavex-cli runs a request: a search made for it, then the request.
void ShippedPerRequest(benchmark::State& state, const std::string& name)
{
    BenchNetwork& b = Networks(name);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    RunQueries(state, b, [&](int from, int to) {
        RouteSearch search(*b.network);
        search.period = Monday10();
        search.marks = marks;
        return search.FindRoutesBetween(from, to).ok();
    });
}

// As the windows run a request: the search kept for the loaded network (its routes and ends
// start afresh), marks made for the request, then the request.
void WindowsPerRequest(benchmark::State& state, const std::string& name)
{
    BenchNetwork& b = Networks(name);
    KeptRouteSearch kept;
    RunQueries(state, b, [&](int from, int to) {
        RouteSearch& search = kept.For(*b.network);
        search.period = Monday10();
        std::vector<StationMark> marks(size_t(b.network->stationCount));
        search.marks = marks;
        const bool found = search.FindRoutesBetween(from, to).ok();
        search.marks = {};
        return found;
    });
}

void BeforeSpeedWorkPerRequest(benchmark::State& state, const std::string& name)
{
    BenchNetwork& b = Networks(name);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    RunQueries(state, b, [&](int from, int to) {
        baseline::RouteSearch search(*b.network);
        search.period = Monday10();
        search.marks = marks;
        return search.FindRoutesBetween(from, to);
    });
}

void BeforeSpeedWork(benchmark::State& state, const std::string& name)
{
    BenchNetwork& b = Networks(name);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    baseline::RouteSearch search(*b.network);
    search.period = Monday10();
    search.marks = marks;
    RunQueries(state, b, [&](int from, int to) { return search.FindRoutesBetween(from, to); });
}

void Reference(benchmark::State& state, const std::string& name)
{
    BenchNetwork& b = Networks(name);
    ReferenceSearch reference(*b.network);
    const PeriodSelection period = Monday10();
    RunQueries(state, b, [&](int from, int to) {
        RouteEnd departure, arrival;
        departure.candidates[0] = int16_t(from);
        arrival.candidates[0] = int16_t(to);
        return reference.Run(departure, arrival, period).bestCost;
    });
}

void Register()
{
    // The metro on every ordered pair of its served stations, and on 300 random pairs for the
    // first version too (every pair would take it over an hour). ROUTE_BENCH_FILE=PATH adds a
    // network file ("file": every ordered pair of served stations, or ROUTE_BENCH_PAIRS random
    // ones). The first version is left out where every pair of a large network is asked.
    // The generated networks at the limits of the model (those of bench/route_check, 100
    // random pairs each) for the shipped search and the reference only: the first version
    // takes up to a quarter of a second per request there.
    std::vector<std::string> names = {"valmont", "valmont-x25", "limits", "metro", "metro-300"};
    if (std::getenv("ROUTE_BENCH_FILE")) {
        names.push_back("file");
    }
    for (int i = 0; i < GeneratedNetworkCount(); ++i) {
        if (GeneratedNetworkName(i).rfind("limits-", 0) == 0) {
            names.push_back(GeneratedNetworkName(i));
        }
    }
    for (const std::string& name : names) {
        const int passes = name == "valmont" ? 5 : 1;
        const bool firstVersion =
            name != "file" && name != "metro" && name.rfind("limits-", 0) != 0;
        benchmark::RegisterBenchmark(("Shipped/" + name).c_str(), Shipped, name)
            ->Iterations(passes)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (name == "valmont") {
            benchmark::RegisterBenchmark(("ShippedPerRequest/" + name).c_str(), ShippedPerRequest,
                                         name)
                ->Iterations(passes)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("WindowsPerRequest/" + name).c_str(), WindowsPerRequest,
                                         name)
                ->Iterations(passes)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BeforeSpeedWorkPerRequest/" + name).c_str(),
                                         BeforeSpeedWorkPerRequest, name)
                ->Iterations(passes)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        if (firstVersion) {
            benchmark::RegisterBenchmark(("BeforeSpeedWork/" + name).c_str(), BeforeSpeedWork, name)
                ->Iterations(passes)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(("Reference/" + name).c_str(), Reference, name)
            ->Iterations(passes)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace
}  // namespace pavex::bench

int main(int argc, char** argv)
{
    pavex::bench::Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
