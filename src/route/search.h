#pragma once
// The route search: an exhaustive depth-first search over lines and connections that keeps the
// route of least cost (routes[0]) and the route with fewest connections (routes[1]).
#include "network/network.h"
#include "route/period.h"
#include "route/route_types.h"
#include "route/search_stats.h"

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pavex {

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

    // How many calls a request makes before the search looks for calls that only repeat
    // earlier ones (small requests end sooner without); 0: never. The routes are the same
    // whatever the value; bench/route_check also runs the search with 1.
    uint32_t skipRepeatsAfter = 256;

    // The two routes of the last request: [0] shortest, [1] fewest connections.
    std::array<Route, 2> routes{};

    // 1 when a route was found and described, 0 after a failure was reported.
    int FindRoutes();
    // A non-negative index makes that end one station; a negative one keeps the end as filled.
    int FindRoutesBetween(int departureIndex, int arrivalIndex);

    // What the last request that was explored did.
    const SearchStats& stats() const { return stats_; }

    Network& network() { return network_; }
    const Network& network() const { return network_; }

private:
    // What the exploration reads, packed per request so that each step touches few cache lines:
    // the connections of every line whose target runs, in table order, with their wait
    // adjustment worked out once; per line its ride data and the arrival slots.
    struct Link {
        uint8_t targetLine;
        uint8_t positionOnLine;
        uint8_t positionOnTarget;
        uint8_t transferTime;
        int16_t fromStation;
        int16_t toStation;
        int16_t waitAdded;  // the target's wait after a change, else only its excess over ours
        // Changes right after this one that leave from the same position and station: they
        // meet the same mark with the same cost and count.
        uint16_t runRest;
        // The ride it boards, as numbered for the request's entries of explored calls (set when
        // the request starts looking for repeats).
        uint16_t boardRide;
    };
    struct Ride {
        // Ranges in links_ (every link), finishing_ (links onto lines that serve the arrival)
        // and through_ (links without a change, all that is left once no more changes count).
        int32_t firstLink = 0;
        int32_t endLink = 0;
        int32_t firstFinishing = 0;
        int32_t endFinishing = 0;
        int32_t firstThrough = 0;
        int32_t endThrough = 0;
        uint8_t stopTime = 0;
        bool oneWay = false;
        // Its links are in the order of their positions on it (so are the finishing and
        // through ones, taken from them in order).
        bool linksInOrder = false;
        std::array<uint8_t, 2> arrivalPosition{255, 255};
        std::array<uint8_t, 2> arrivalWalk{0, 0};
        std::array<int16_t, 2> arrivalStation{-1, -1};
        // Its stops with changes (ChangeStop), while stopsOn_: [firstStop, endStop) in stops_.
        int32_t firstStop = 0;
        int32_t endStop = 0;
        bool byStops = false;
    };
    // The changes of a ride that leave from one position and station, one after another in
    // table order: all meet the same mark with the same cost and count.
    struct ChangeStop {
        int32_t firstLink;
        int32_t endLink;
        int16_t station;
        uint8_t position;
        // What the least of its changes adds after the ride to it, with the ride's time from
        // position 0 added (towards higher positions) or taken off (towards lower).
        int32_t addsUp;
        int32_t addsDown;
    };
    // Per block of kStopBlock stops of a ride, in order: bounds that let a loop pass over the
    // whole block. keyUp, keyDown and connections are never below the largest that its stops'
    // marks give now (they may be stale on the high side); addsUp and addsDown are the least of
    // its stops'.
    struct StopBlock {
        int32_t keyUp;
        int32_t keyDown;
        int32_t addsUp;
        int32_t addsDown;
        uint8_t connections;
    };
    static constexpr int32_t kStopBlock = 4;

    void PackRequest();
    // The links of every running line, in table order, with their runs and waits.
    void PackLinks();
    // The first of the links from `first` to `end` that a call boarding at `boardPosition` may
    // take, as far as can be told without looking at each.
    static const Link* Ahead(const Ride& ride, int boardPosition, const Link* first,
                             const Link* end);
    void Explore();
    // Whether some chain of at most nine rides on running lines leads from a line that serves
    // the departure to one that serves the arrival.
    bool ArrivalReachable();
    // Explores one ride; the caller has made sure that it is not a repeat (IsRepeat).
    void ExtendRoute(uint16_t ride, int16_t boardStation, uint8_t connections, int depth,
                     int16_t cost);
    // Whether a call on `line` (ride numbered `ride`) only repeats one that ran to its end
    // (docs/route-search.md, "Calls that only repeat an earlier one").
    bool IsRepeat(uint16_t ride, int line, int16_t boardStation, uint8_t connections, int depth,
                  int16_t cost) const;
    // The last write number that ends what an entry of this scope stands for, for a call on
    // `line` with `connections`.
    uint32_t ValidAfter(uint8_t scope, int line, uint8_t connections) const;
    // Numbers the rides that a call can be made on, per line every position of a running line
    // and those that its links name; false when there are too many for a ride's number.
    bool NumberRides();
    // Call see(line, position) for every position where a ride of the request can be boarded
    // or left: the slots of both ends; both ends of every link of a running line.
    template <typename See>
    void SeeSlotPositions(See&& see) const;
    template <typename See>
    void SeeLinkPositions(See&& see) const;
    // Whether every slot of the request lies on a numbered ride.
    bool SlotsNumbered() const;
    void OfferRoute(uint8_t connections, uint8_t lastStep, int16_t cost, uint8_t egress);
    // Groups the changes of every ride that qualifies into stops and blocks
    // (docs/route-search.md, "Stops that cannot change anything").
    void BuildChangeStops();
    // What of them depends on the request: the blocks' bounds from its marks, and where each
    // ride starts in its finishing links.
    void StartChangeStops();
    // Calls visit(stop) for each stop of the ride on `line` that a call boarding at `board` with
    // `cost` and `connections` meets, in table order, whose changes could write a mark or pass
    // both the mark and the bound (only writes when kWritesOnly); the others would change
    // nothing.
    template <bool kWritesOnly, typename Visit>
    void ForChangeStops(const Ride& ride, int line, int board, int16_t cost, uint8_t connections,
                        int16_t boardStation, Visit&& visit);
    // The same for the stops from `from` to `end`, ridden up or down, for a call at `origin` (its
    // cost less stopTime per position from 0 when ridden up, plus it when ridden down).
    template <bool kWritesOnly, typename Visit>
    void ForChangeStopsIn(const Ride& ride, int32_t from, int32_t end, bool up, int32_t origin,
                          uint8_t connections, int16_t boardStation, Visit& visit);
    // Makes a block's mark bounds exact again.
    void RefreshBlock(const Ride& ride, int32_t block);
    // Whether no cost of the request can leave 16 bits, whatever the path.
    bool CostsStayInRange() const;
    void NewEra(int below);
    void IndexStationLines();
    void StartSkipping();
    // A mark write at the station that raised its connection count to `connections`.
    void RaiseMark(int16_t station, uint8_t connections);
    // Lowers the mark of `station` to an arrival at `cost` with `connections` where that is
    // cheaper.
    void LowerMark(StationMark& mark, int16_t station, int16_t cost, uint8_t connections);
    // Per running line and position, the least that a call boarding there past the connection
    // limit adds to its cost in any offer (docs/route-search.md, "Offers that cannot be taken").
    void ComputeOfferBounds();
    // Per position, the least of stopTime per position ridden plus the value of an exit reached.
    static void RideToExits(const Ride& ride, int span, const std::array<int32_t, 256>& exits,
                            std::array<int32_t, 256>& bound);
    // The mark tests and writes of a call's change loop, for a call at the connection limit on a
    // line without through links whose changes can lead to nothing taken.
    void WriteMarks(int line, const Ride& ride, int b, int16_t boardStation, uint8_t connections,
                    int16_t cost);
    // Whether no offer of a call with `connections` at `cost`, whose offers add at least `bound`
    // to it (kNoOffer: it offers nothing), can be taken.
    bool OfferHopeless(int connections, int cost, int32_t bound) const
    {
        return bound >= kNoOffer || Hopeless(connections, cost + bound);
    }
    // Whether no offer with `connections` or more and a cost of `lowest` or more can be taken.
    bool Hopeless(int connections, int lowest) const
    {
        const Route& shortest = routes[0];
        const Route& fewest = routes[1];
        return (connections > fewest.connections ||
                (connections == fewest.connections && lowest >= fewest.cost)) &&
               (lowest > shortest.cost ||
                (lowest == shortest.cost && connections > shortest.connections));
    }

    // A call of ExtendRoute that ran to its end, kept so that a later call from the same ride
    // that can only repeat its paths at a higher cost or count is skipped
    // (docs/route-search.md, "Calls that only repeat an earlier one").
    struct Explored {
        int16_t boardStation = -1;
        int16_t cost = 0;
        uint8_t connections = 0;
        uint8_t depth = 0;
        // No shortest route was recorded during it, so an exact repeat offers nothing either.
        bool tieSafe = false;
        // Which mark writes end what it stands for (kScope...).
        uint8_t scope = 0;
        uint32_t era = 0;
    };
    static constexpr int kExploredWays = 2;
    static constexpr uint8_t kScopeAll = 0, kScopeOwnCount = 1, kScopeLine = 2;
    static constexpr uint16_t kNoRide = 0xFFFF;

    Network& network_;
    std::array<RouteStep, kMaxRouteSteps> steps_{};
    // Each with room for the network's connections, reserved once.
    std::vector<Link> links_;
    std::vector<Link> finishing_;
    std::vector<Link> through_;
    // What links_ and through_ were packed for.
    struct PackedFor {
        const Connection* connections = nullptr;
        size_t connectionCount = 0;
        const ConnectionStations* stations = nullptr;
        int lineCount = -1;
        std::array<uint8_t, kMaxLines> lineState{};
        bool operator==(const PackedFor&) const = default;
    };
    PackedFor packedFor_;
    // The ride numbers, the index of the lines that change at each station, the stops and the
    // positions the links name are worked out once for the links packed (ridesPrepared_);
    // ridesNumbered_: there were few enough rides to number.
    bool ridesPrepared_ = false;
    bool ridesNumbered_ = false;
    std::array<int, kMaxLines> linkLow_{};
    std::array<int, kMaxLines> linkHigh_{};
    std::unique_ptr<std::array<Ride, kMaxLines>> rides_;
    StationMark* markTable_ = nullptr;
    uint32_t markCount_ = 0;
    uint8_t maxConnections_ = 0;
    bool stopped_ = false;
    // Per ride that a call can be made on, calls that ran to their end. Rides are numbered for
    // the links packed, line after line (rideBase_: the number of a line's position 0;
    // rideSpan_: its positions), so that the entries of one line lie close together.
    // (Two rides to a cache line.)
    struct alignas(32) ExploredWays : std::array<Explored, kExploredWays> {};
    std::vector<ExploredWays> explored_;
    std::array<uint32_t, kMaxLines> rideBase_{};
    std::array<int, kMaxLines> rideSpan_{};
    uint32_t rideCount_ = 0;
    // Counts the mark writes that raise a mark's connection count, and the requests. Per
    // connection count k, raised_[k] is the count after the last such write that lets through
    // a change made with k or more connections which the mark cut before. An explored call
    // stands for a later one with k connections only if it began after that write.
    // The count starts again when a request starts looking for repeats.
    static constexpr int kEraLevels = 256;
    uint32_t clock_ = 0;
    std::array<uint32_t, kEraLevels> raised_{};
    // The same per line, for writes at the stations where the line changes; counts from
    // kLineLevels - 1 on share the last entry.
    static constexpr int kLineLevels = 8;
    // (Made when a request first looks for repeats.)
    std::vector<std::array<uint32_t, kLineLevels>> lineRaised_;
    std::vector<int32_t> stationLinesBegin_;
    std::vector<uint8_t> stationLines_;
    std::vector<int16_t> stationLastLine_;
    // Counts the records of the shortest route.
    uint32_t shortestRecords_ = 0;
    bool skipRepeats_ = false;
    // Calls of the request left before repeats are looked for.
    uint32_t callsBeforeSkipping_ = 0;
    uint32_t nextWay_ = 0;
    // The offer bounds, per ride number; valid while boundsOn_.
    static constexpr int kBoundPositions = 256;
    static constexpr int32_t kNoOffer = 1 << 24;
    std::vector<int32_t> offerBound_;
    // The same for a call at the connection limit, over the changes it can make (each leads past
    // the limit), on lines without through links.
    std::vector<int32_t> changeBound_;
    bool boundsOn_ = false;
    // The stops and blocks of the rides that qualify, while stopsOn_; per station the stops it
    // is the station of, so that a mark write that raises the count reaches their blocks.
    std::vector<ChangeStop> stops_;
    std::vector<StopBlock> blocks_;
    // Per stop, the last walk over its changes while the repeat rule was on: what the call
    // arrived with, and the write count at its start. Every change of it was refused (by the
    // bound, as hopeless or as a repeat) or made a call that ran to its end, so it stands for a
    // later walk that arrives no sooner (docs/route-search.md, "Stops whose changes were all
    // refused").
    struct StopWalk {
        uint32_t clock = 0;
        int16_t arrive = 0;
        uint8_t connections = 0;
        uint8_t depth = 0;
        // No shortest route was recorded during it.
        bool tieSafe = true;
        // Whether it arrived no later, with no more connections and no deeper.
        bool NoHigher(int16_t otherArrive, uint8_t otherConnections, int otherDepth) const
        {
            return arrive <= otherArrive && connections <= otherConnections && depth <= otherDepth;
        }
        // Whether it stands for a walk with these values (whatever was written since): no
        // higher, and if it arrived at the same cost with as many connections, no shortest
        // route was recorded during it; a walk deeper by itself makes the same offers again.
        bool Covers(int16_t otherArrive, uint8_t otherConnections, int otherDepth) const
        {
            return NoHigher(otherArrive, otherConnections, otherDepth) &&
                   (tieSafe || arrive < otherArrive || connections < otherConnections);
        }
        // Whether it stands for every walk that the other one stands for.
        bool CoversAll(const StopWalk& other) const
        {
            return NoHigher(other.arrive, other.connections, other.depth) &&
                   (tieSafe || !other.tieSafe);
        }
    };
    std::vector<StopWalk> stopWalks_;
    std::vector<int32_t> stationStopsBegin_;
    std::vector<int32_t> stationStops_;
    // Per ride number, its first stop at or ahead of its position, and the first finishing link
    // that a call boarding there looks at.
    std::vector<int32_t> stopAhead_;
    std::vector<int32_t> finishAhead_;
    bool stopsOn_ = false;
    SearchStats stats_;
};

}  // namespace pavex
