#pragma once
// The route search: the request API and an exhaustive depth-first search over lines and
// connections that keeps the route of least cost (routes[0]) and the route with fewest
// connections (routes[1]), pruning only what changes no route and no station mark
// (docs/route-search.md).
#include "network/network.h"
#include "route/change_stops.h"
#include "route/cost_range.h"
#include "route/offer_bounds.h"
#include "route/packed_links.h"
#include "route/period.h"
#include "route/repeat_table.h"
#include "route/route_types.h"
#include "route/search_stats.h"

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pavex {

// Why a request ended without a route. Each but Stopped carries its box.
enum class SearchError {
    None,
    DepartureClosed,  // no line stops at the departure in the period
    ArrivalClosed,    // the same for the arrival
    Stopped,          // told to stop: no box
    NoRoute,          // no route joins the two ends
};
using SearchStatus = Status<SearchError>;

class RouteSearch {
public:
    // A search is made for one loaded network: its lines and connections must stay as they are
    // while the search lives (a search keeps what it packed of them from one request to the
    // next); the line states, the ends and the period may change between requests.
    explicit RouteSearch(Network& network);
    ~RouteSearch();

    // Request input, filled by the caller before FindRoutes.
    RouteEnd departure;
    RouteEnd arrival;
    // One mark per station, allocated by the caller for the request (stationCount entries).
    std::span<StationMark> marks;
    PeriodSelection period;

    // Called for DescribeRoute(0) and DescribeRoute(1) after a successful search.
    std::function<void(int routeIndex)> describe;
    // Wait cursor around the exploration; restore puts back what was shown before.
    std::function<void()> showWaitCursor;
    std::function<void()> restoreCursor;

    // Runs the exploration of the request, which may take long on a large network: the
    // application hands it to another thread and keeps its window alive meanwhile. Without it
    // the exploration runs on the calling thread. Nothing else touches the search until the
    // runner returns.
    std::function<void(const std::function<void()>& explore)> runExploration;
    // Set from any thread to end the exploration early. The request then ends without a route
    // and without an error box, and stopped() tells so.
    const std::atomic<bool>* stop = nullptr;
    bool stopped() const { return stopped_; }

    // The two routes of the last request: [0] shortest, [1] fewest connections.
    BestRoutes routes{};

    // Ok when a route was found and described; else why not, with the box to show.
    SearchStatus FindRoutes();
    // A non-negative index makes that end one station; a negative one keeps the end as filled.
    SearchStatus FindRoutesBetween(int departureIndex, int arrivalIndex);

    // What the last request that was explored did.
    const SearchStats& stats() const { return stats_; }

    Network& network() { return network_; }
    const Network& network() const { return network_; }

private:
    // Which of the pruning the request uses (docs/route-search.md, "Pruning"): none for its
    // first calls (a small request is over before pruning would pay); then the offer bounds,
    // the change stops and the repeat table, the last only while the write count lasts. A call
    // prunes only where the cost range holds for it.
    enum class Pruning : uint8_t { kNone, kWithoutRepeats, kFull };
    // The checks also prune from a request's first call on.
    friend struct RouteSearchCheck;

    void PackRequest();
    void Explore();
    void StartPruning();
    // Explores one ride; the caller has made sure that it is not dominated by a kept call.
    void ExtendRoute(uint16_t ride, int16_t boardStation, uint8_t connections, int depth,
                     int16_t cost);
    // Phase A: the finishes through one link onto a line that serves the arrival.
    void Finish(const PackedLine& line, int b, int16_t boardStation, uint8_t connections, int depth,
                int16_t cost, bool pruned);
    // Phase B, link by link in table order.
    void ChangeInOrder(const PackedLine& line, int b, int16_t boardStation, uint8_t connections,
                       int depth, int16_t cost, bool pruned);
    // Phase B, stop by stop, for a line whose changes are grouped into stops.
    void ChangeByStops(const PackedLine& line, uint16_t ride, int b, int16_t boardStation,
                       uint8_t connections, int depth, int16_t cost);
    // Phase B for a call at the connection limit on a line without through links whose changes
    // can lead to no offer taken: the mark tests and writes alone
    // (docs/route-search.md, "Calls at the limit that only write marks").
    void WriteMarks(const PackedLine& line, uint16_t ride, int b, int16_t boardStation,
                    uint8_t connections, int16_t cost);
    // What follows the mark test of a change: the bound, the cuts, the call one ride deeper.
    // The changes that the bound refuses are counted into boundCuts.
    void GoDeeper(const Link& c, int16_t here, uint8_t connections, int depth, bool pruned,
                  long long& boundCuts);
    // Lowers the mark of `station` to an arrival at `cost` with `connections` where that is
    // cheaper.
    void LowerMark(StationMark& mark, int16_t station, int16_t cost, uint8_t connections);
    // A mark write at the station that raised its connection count to `connections`.
    void NoteRaisingWrite(int16_t station, uint8_t connections);
    void OfferRoute(uint8_t connections, uint8_t lastStep, int16_t cost, uint8_t egress);

    static constexpr uint32_t kCallsBeforePruning = 256;

    Network& network_;
    std::array<RouteStep, kMaxRouteSteps> steps_{};
    PackedLinks packed_;
    ChangeStops stops_;
    OfferBounds bounds_;
    CostRange range_;
    RepeatTable repeats_;
    // The ride numbers, the change stops and the index of the lines that change at each station
    // are worked out once for the links packed (ridesPrepared_); ridesNumbered_: there were few
    // enough rides to number.
    bool ridesPrepared_ = false;
    bool ridesNumbered_ = false;
    StationMark* markTable_ = nullptr;
    uint32_t markCount_ = 0;
    uint8_t maxConnections_ = 0;
    bool stopped_ = false;
    Pruning pruning_ = Pruning::kNone;
    // How many calls a request makes before it starts pruning (0: never); the routes are the
    // same whatever the value.
    uint32_t callsBeforePruning_ = kCallsBeforePruning;
    // The calls of the request left before it does.
    uint32_t callsLeft_ = 0;
    // Counts the records of the shortest route.
    uint32_t shortestRecords_ = 0;
    SearchStats stats_;
};

}  // namespace pavex
