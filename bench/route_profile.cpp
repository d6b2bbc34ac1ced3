// Where the route search spends its work: per request of a benchmark network, the calls of the
// exploration per depth, how many of them ended at once as repeats of an earlier call, and what
// refused the connections of the change loop. Built with the search's counters switched on.
//
//   route_profile [NAME [QUERIES]]   NAME: valmont, valmont-x25, limits (default) or the path of a
//                                    network file
#include "i18n/error_box.h"
#include "route/search.h"
#include "route_networks.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using namespace pavex;
    using namespace pavex::bench;
    SetErrorSink([](const QString&) {});
    const std::string name = argc > 1 ? argv[1] : "limits";
    const int queries = argc > 2 ? std::atoi(argv[2]) : 16;
    BenchNetwork b = name == "valmont"       ? SampleCity()
                     : name == "valmont-x25" ? TiledCity(queries)
                     : name == "limits"
                         ? LimitNetwork(queries)
                         : FileNetwork(QString::fromLocal8Bit(name.c_str()), queries);
    std::vector<StationMark> marks(size_t(b.network->stationCount));
    RouteSearch search(*b.network);
    search.period.dayHour = (10 << 3) | 0;
    ShowDayHour(search.period);
    search.marks = marks;

    SearchCounters& counters = RouteSearchCounters();
    SearchCounters total;
    auto add = [](SearchCounters& to, const SearchCounters& from) {
        for (size_t d = 0; d < to.calls.size(); ++d) {
            to.calls[d] += from.calls[d];
            to.repeats[d] += from.repeats[d];
        }
        to.links += from.links;
        to.markCuts += from.markCuts;
        to.runSkips += from.runSkips;
        to.boundCuts += from.boundCuts;
        to.raises += from.raises;
        to.hopeless += from.hopeless;
        to.finishesSkipped += from.finishesSkipped;
        to.marksOnly += from.marksOnly;
        to.stopRepeats += from.stopRepeats;
        to.effects += from.effects;
        for (size_t d = 0; d < to.idle.size(); ++d) {
            to.idle[d] += from.idle[d];
        }
    };
    auto sum = [](const std::array<long long, 9>& a) {
        long long s = 0;
        for (long long v : a)
            s += v;
        return s;
    };
    std::printf("%-12s %9s %11s %11s %12s %11s %11s %11s %8s %9s\n", "request", "ms", "calls",
                "repeats", "links", "mark cuts", "run skips", "bound cuts", "raises", "lowered");
    for (const auto& [from, to] : b.queries) {
        counters = SearchCounters{};
        const auto t0 = std::chrono::steady_clock::now();
        search.FindRoutesBetween(from, to);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        const std::string request = std::to_string(from) + "->" + std::to_string(to);
        std::printf("%-12s %9.1f %11lld %11lld %12lld %11lld %11lld %11lld %8lld %9lld\n",
                    request.c_str(), ms, sum(counters.calls), sum(counters.repeats), counters.links,
                    counters.markCuts, counters.runSkips, counters.boundCuts, counters.raises,
                    counters.effects);
        add(total, counters);
    }
    std::printf(
        "\nper depth over all requests (idle: explored, and neither it nor a call below it "
        "lowered a mark or recorded a route):\n%6s %12s %12s %12s %12s\n",
        "depth", "calls", "repeats", "explored", "idle");
    for (size_t d = 0; d < total.calls.size(); ++d) {
        if (total.calls[d] == 0)
            continue;
        std::printf("%6zu %12lld %12lld %12lld %12lld\n", d, total.calls[d], total.repeats[d],
                    total.calls[d] - total.repeats[d], total.idle[d]);
    }
    std::printf("links %lld, mark cuts %lld, run skips %lld, bound cuts %lld, raises %lld\n",
                total.links, total.markCuts, total.runSkips, total.boundCuts, total.raises);
    std::printf(
        "calls past the limit not made (no offer could be taken) %lld, finishes not looked "
        "at %lld, calls at the limit that only wrote marks %lld\n",
        total.hopeless, total.finishesSkipped, total.marksOnly);
    std::printf("stops whose changes were not looked at, stood for by an earlier walk: %lld\n",
                total.stopRepeats);
    std::printf("mark costs lowered and routes recorded (lowered): %lld\n", total.effects);
    return 0;
}
