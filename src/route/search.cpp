// The route search: the request, and the depth-first search over rides and changes with the
// pruning that changes no route and no mark.
#include "route/search.h"

#include "i18n/text_id.h"
#include "network/network.h"
#include "route/search_ends.h"

#include <algorithm>
#include <cstdlib>

namespace pavex {

namespace {

ErrorBox ClosedStationBox(TextId endWord)
{
    return ErrorBox{kNoPathTitleText, kStationClosedText, QString(), endWord, QString()};
}

// Costs live in signed 16 bits and wrap there, as the stored routes always have.
inline int16_t Wrap16(int value)
{
    return static_cast<int16_t>(value);
}
inline int16_t RideTime(uint8_t stopTime, int from, int to)
{
    return Wrap16(stopTime * std::abs(to - from));
}

struct CursorScope {
    const std::function<void()>& restore;
    ~CursorScope()
    {
        if (restore) {
            restore();
        }
    }
};

}  // namespace

// The packed links get room for the network's connections, so that a request allocates
// nothing; a search made for one request of a small network stays small.
RouteSearch::RouteSearch(Network& network) : network_(network), packed_(network.connections.size())
{
}

RouteSearch::~RouteSearch() = default;

SearchStatus RouteSearch::FindRoutesBetween(int departureIndex, int arrivalIndex)
{
    if (departureIndex >= 0) {
        departure.kind = kRouteEndStation;
        departure.candidates[0] = static_cast<int16_t>(departureIndex);
    }
    if (arrivalIndex >= 0) {
        arrival.kind = kRouteEndStation;
        arrival.candidates[0] = static_cast<int16_t>(arrivalIndex);
    }
    return FindRoutes();
}

SearchStatus RouteSearch::FindRoutes()
{
    Network& net = network_;
    for (Route& route : routes) {
        route.cost = kNoRouteCost;
        route.connections = kNoRouteConnections;
    }
    for (StationMark& mark : marks) {
        mark = StationMark{};
    }

    const EndsReached reached = FindRouteEnds(net, departure, arrival, period, net.lineState,
                                              net.departureStops, net.arrivalStops, marks);
    if (!reached.departure) {
        return Fail(SearchError::DepartureClosed, QStringLiteral("the departure is closed"),
                    ClosedStationBox(kDepartureWordText));
    }
    if (!reached.arrival) {
        return Fail(SearchError::ArrivalClosed, QStringLiteral("the arrival is closed"),
                    ClosedStationBox(kArrivalWordText));
    }

    if (showWaitCursor) {
        showWaitCursor();
    }
    CursorScope cursor{restoreCursor};

    PackRequest();
    stopped_ = false;
    if (runExploration) {
        runExploration([this] { Explore(); });
    } else {
        Explore();
    }
    if (stopped_) {
        for (Route& route : routes) {
            route.cost = kNoRouteCost;
            route.connections = kNoRouteConnections;
        }
        return Fail(SearchError::Stopped, QStringLiteral("the search was stopped"));
    }

    if (routes[0].cost == kNoRouteCost) {
        return Fail(SearchError::NoRoute, QStringLiteral("no route joins the two ends"),
                    ErrorBox{kNoPathTitleText, kNoText, QString(), kNoText, QString()});
    }
    if (describe) {
        describe(0);
        describe(1);
    }
    return Ok();
}

void RouteSearch::Explore()
{
    const Network& net = network_;
    // No route can be offered when no chain of rides joins the two ends: exploring would only
    // end with the same failure.
    const int lines = packed_.JoinsEnds(net) ? net.lineCount : 0;
    for (int l = 0; l < lines && !stopped_; ++l) {
        const LineRecord& line = net.lines[l];
        const StopSlots& from = net.departureStops[l];
        const StopSlots& to = net.arrivalStops[l];
        for (int ds = 0; ds < 2 && from.position[ds] != kEmptySlot; ++ds) {
            const uint8_t d = from.position[ds];
            const uint8_t access = from.walk[ds];
            for (int as = 0; as < 2 && to.position[as] != kEmptySlot; ++as) {
                const uint8_t a = to.position[as];
                const uint8_t egress = to.walk[as];
                if (IsOneWay(line) && d > a) {
                    continue;
                }
                steps_[0] = RouteStep{static_cast<uint8_t>(l), d, a, access};
                OfferRoute(0, 0,
                           Wrap16(RideTime(line.stopTime, d, a) + access + line.wait + egress),
                           egress);
            }
            steps_[0].line = static_cast<uint8_t>(l);
            steps_[0].boardPosition = d;
            steps_[0].transferTime = access;
            const int16_t cost = Wrap16(line.wait + access);
            // Rides are numbered once the request prunes repeats.
            const bool full = pruning_ == Pruning::kFull;
            const uint16_t ride = full ? packed_.Ride(l, d) : kNoRide;
            if (full && range_.Holds(0, l, cost) &&
                repeats_.Dominated(ride, l, line.positions[d], 0, 0, cost)) {
                ++stats_.repeats[0];
                continue;
            }
            ExtendRoute(ride, line.positions[d], 0, 0, cost);
        }
    }
}

void RouteSearch::PackRequest()
{
    const Network& net = network_;
    markTable_ = marks.data();
    markCount_ = static_cast<uint32_t>(
        std::min<size_t>(marks.size(), static_cast<size_t>(std::max<int>(net.stationCount, 0))));
    maxConnections_ = net.maxConnections();
    stats_ = SearchStats{};
    repeats_.StartRequest(maxConnections_);
    if (packed_.Pack(net)) {
        ridesPrepared_ = false;
    }
    pruning_ = Pruning::kNone;
    callsLeft_ = callsBeforePruning_;
}

void RouteSearch::StartPruning()
{
    const Network& net = network_;
    // What depends only on the packed links is worked out once for them.
    if (!ridesPrepared_) {
        ridesNumbered_ = packed_.NumberRides(net);
        if (ridesNumbered_) {
            stops_.Build(net, packed_);
            range_.Build(net, packed_);
            repeats_.Build(net, packed_, stops_.size());
        }
        ridesPrepared_ = true;
    }
    if (!ridesNumbered_ || !packed_.SlotsNumbered(net)) {
        return;
    }
    range_.Start(net, packed_);
    bounds_.Compute(net, packed_);
    stops_.Start(net, packed_, markTable_, markCount_, routes);
    repeats_.StartPruning();
    pruning_ = Pruning::kFull;
}

void RouteSearch::NoteRaisingWrite(int16_t station, uint8_t connections)
{
    ++stats_.raisingWrites;
    if (pruning_ != Pruning::kNone) {
        stops_.NoteRaisingWrite(station, connections);
    }
    if (pruning_ == Pruning::kFull && !repeats_.NoteRaisingWrite(station, connections)) {
        pruning_ = Pruning::kWithoutRepeats;
    }
}

inline void RouteSearch::LowerMark(StationMark& mark, int16_t station, int16_t cost,
                                   uint8_t connections)
{
    if (cost < mark.cost) {
        ++stats_.marksLowered;
        if (connections > mark.connections) {
            NoteRaisingWrite(station, connections);
        }
        mark.cost = cost;
        mark.connections = connections;
    }
}

void RouteSearch::ExtendRoute(uint16_t ride, int16_t boardStation, uint8_t connections, int depth,
                              int16_t cost)
{
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
        stopped_ = true;
        return;
    }
    const int l = steps_[depth].line;
    const PackedLine& line = (*packed_.lines)[size_t(l)];
    const int b = steps_[depth].boardPosition;
    // Only a call that began while writes were watched can stand for later ones (and only then
    // was its ride numbered).
    const bool watched = pruning_ == Pruning::kFull;
    // A request that stays small is over before pruning would pay.
    if (callsLeft_ > 0 && --callsLeft_ == 0) {
        StartPruning();
    }
    // Where the marks that the call tests at its own connection count lie, and deeper: only on
    // this line's changes when no through link leaves it; nowhere deeper on the last ride that
    // can change (docs/route-search.md, "Which writes end an entry").
    const bool ownLine = line.WithoutThrough();
    const WriteScope scope = depth == kMaxDepth - 1 ? WriteScope::kLine
                             : ownLine              ? WriteScope::kOwnCount
                                                    : WriteScope::kAll;
    const uint32_t writeCount = repeats_.writeCount();
    const uint32_t shortestRecords = shortestRecords_;
    // Whether this call prunes: the request does, and no cost below the call leaves 16 bits.
    const bool pruned = pruning_ != Pruning::kNone && range_.Holds(depth, l, cost);

    Finish(line, b, boardStation, connections, depth, cost, pruned);
    if (depth < kMaxDepth) {
        // Once the connections taken exceed the network's limit, no counted connection passes,
        // so only the through links are looked at.
        const bool throughOnly = connections > maxConnections_;
        const uint16_t here = pruned ? packed_.Ride(l, b) : kNoRide;
        // At the limit, on a line without through links, every change leads past the limit: when
        // none of those could offer anything taken, only the marks are left to write.
        if (pruned && ownLine && connections == maxConnections_ &&
            OffersPruned(routes, connections + 1, cost, bounds_.AtLimit(here))) {
            ++stats_.marksOnly;
            WriteMarks(line, here, b, boardStation, connections, cost);
        } else if (pruned && line.byStops && !throughOnly) {
            ChangeByStops(line, here, b, boardStation, connections, depth, cost);
        } else {
            ChangeInOrder(line, b, boardStation, connections, depth, cost, pruned);
        }
    }
    if (watched && pruned && pruning_ == Pruning::kFull && !stopped_) {
        repeats_.Keep(ride, boardStation,
                      RunStart{cost, connections, static_cast<uint8_t>(depth),
                               shortestRecords_ == shortestRecords},
                      scope, writeCount);
    }
    // Counted last: what the call reads of the search after a store into the statistics would
    // be read again (a byte may alias the counter).
    ++stats_.calls[depth];
}

inline void RouteSearch::Finish(const PackedLine& line, int b, int16_t boardStation,
                                uint8_t connections, int depth, int16_t cost, bool pruned)
{
    const std::array<PackedLine, kMaxLines>& lines = *packed_.lines;
    const int l = steps_[depth].line;
    const bool pruning = pruning_ != Pruning::kNone;
    const bool lineOneWay = line.oneWay;
    const uint8_t stopTime = line.stopTime;
    // Only links to lines that serve the arrival can finish, so only they are looked at; none
    // when no finish could be taken.
    if (pruned && OffersPruned(routes, connections, cost, bounds_.PastLimit(packed_.Ride(l, b)))) {
        ++stats_.finishesSkipped;
        return;
    }
    const Link* const end = packed_.finishing.data() + line.endFinishing;
    const Link* const first =
        pruning ? packed_.finishing.data() + stops_.FinishAhead(packed_.Ride(l, b))
                : PackedLinks::Ahead(line, b, packed_.finishing.data() + line.firstFinishing, end);
    for (const Link* c = first; c != end; ++c) {
        const PackedLine& target = lines[c->targetLine];
        if (c->fromStation == boardStation) {
            continue;
        }
        if (lineOneWay && b > c->positionOnLine) {
            continue;
        }
        const int16_t here = Wrap16(RideTime(stopTime, b, c->positionOnLine) + c->transferTime +
                                    cost + c->waitAdded);
        const uint8_t n = static_cast<uint8_t>(connections + (c->transferTime != 0 ? 1 : 0));
        for (int as = 0; as < 2 && target.arrivalPosition[as] != kEmptySlot; ++as) {
            const uint8_t a = target.arrivalPosition[as];
            if (c->toStation == target.arrivalStation[as]) {
                continue;
            }
            if (target.oneWay && c->positionOnTarget > a) {
                continue;
            }
            const uint8_t egress = target.arrivalWalk[as];
            steps_[depth].alightPosition = c->positionOnLine;
            steps_[depth + 1] = RouteStep{c->targetLine, c->positionOnTarget, a, c->transferTime};
            OfferRoute(n, static_cast<uint8_t>(depth + 1),
                       Wrap16(RideTime(target.stopTime, c->positionOnTarget, a) + egress + here),
                       egress);
        }
    }
}

inline void RouteSearch::GoDeeper(const Link& c, int16_t here, uint8_t n, int depth, bool pruned,
                                  long long& boundCuts)
{
    here = Wrap16(here + c.waitAdded + c.transferTime);
    if (!WithinBound(routes, n, here)) {
        ++boundCuts;
        return;
    }
    // The call below prunes where the request does and no cost below it leaves 16 bits (which
    // holds where it holds for this call).
    const bool deeperPruned =
        pruned || (pruning_ != Pruning::kNone && range_.Holds(depth + 1, c.targetLine, here));
    // Past the connection limit the call writes no mark: all it can do is offer.
    if (deeperPruned && n > maxConnections_ &&
        OffersPruned(routes, n, here, bounds_.PastLimit(c.boardRide))) {
        ++stats_.pastLimitCuts;
        return;
    }
    if (deeperPruned && pruning_ == Pruning::kFull &&
        repeats_.Dominated(c.boardRide, c.targetLine, c.toStation, n, depth + 1, here)) {
        ++stats_.repeats[depth + 1];
        return;
    }
    steps_[depth].alightPosition = c.positionOnLine;
    steps_[depth + 1].line = c.targetLine;
    steps_[depth + 1].boardPosition = c.positionOnTarget;
    steps_[depth + 1].transferTime = c.transferTime;
    ExtendRoute(c.boardRide, c.toStation, n, depth + 1, here);
}

inline void RouteSearch::ChangeInOrder(const PackedLine& line, int b, int16_t boardStation,
                                       uint8_t connections, int depth, int16_t cost, bool pruned)
{
    const bool throughOnly = connections > maxConnections_;
    const bool lineOneWay = line.oneWay;
    const uint8_t stopTime = line.stopTime;
    // Counted in locals, and into the statistics after the loop: a store into them would make
    // the loop read again what it read of the search.
    long long lowered = 0;
    long long boundCuts = 0;
    // One change of the loop; a refused run moves c to its last link.
    auto change = [&](const Link*& c) {
        if (c->fromStation == boardStation || (lineOneWay && b > c->positionOnLine)) {
            return;
        }
        int16_t here = Wrap16(cost + RideTime(stopTime, b, c->positionOnLine));
        uint8_t n = connections;
        if (c->transferTime != 0) {
            if (n > maxConnections_) {
                return;
            }
            if (static_cast<uint32_t>(c->fromStation) < markCount_) {
                // Written without branches where it can be: which way these go depends on the data.
                StationMark& mark = markTable_[c->fromStation];
                if (static_cast<int>(here > mark.cost) & static_cast<int>(n >= mark.connections)) {
                    // Nothing changes before the rest of the run is tested: it fails alike.
                    c += c->runRest;
                    return;
                }
                const bool better = here < mark.cost;
                lowered += better ? 1 : 0;
                if (better && n > mark.connections) {
                    NoteRaisingWrite(c->fromStation, n);
                }
                mark.cost = better ? here : mark.cost;
                mark.connections = better ? n : mark.connections;
            }
            ++n;
        }
        GoDeeper(*c, here, n, depth, pruned, boundCuts);
    };
    const Link* const end = throughOnly ? packed_.through.data() + line.endThrough
                                        : packed_.links.data() + line.endLink;
    const Link* const first =
        PackedLinks::Ahead(line, b,
                           throughOnly ? packed_.through.data() + line.firstThrough
                                       : packed_.links.data() + line.firstLink,
                           end);
    for (const Link* c = first; c != end; ++c) {
        change(c);
    }
    stats_.changes += end - first;
    stats_.marksLowered += lowered;
    stats_.boundCuts += boundCuts;
}

inline void RouteSearch::ChangeByStops(const PackedLine& line, uint16_t ride, int b,
                                       int16_t boardStation, uint8_t connections, int depth,
                                       int16_t cost)
{
    const uint8_t stopTime = line.stopTime;
    // The level of the calls that the changes make, where marks are tested next.
    const size_t changeLevel = RepeatTable::ChangeLevel(connections);
    long long boundCuts = 0;
    // Only the stops where a change could write a mark or go deeper are looked at.
    stops_.ForEach<false>(
        line, ride, b, cost, connections, boardStation, [&](const ChangeStop& at) {
            // The change loop's body for a stop: every change of it is counted, leaves from its
            // station (not the boarding one) and is ahead where that matters, and all of them
            // arrive at the same cost. The mark is tested at its first change only: once that
            // one passes, the mark's cost is at most the arrival's, and a call below can only
            // lower it with more connections than this call's, so every later change of the
            // stop passes as well and writes nothing.
            const int16_t arrive = Wrap16(cost + RideTime(stopTime, b, at.position));
            if (static_cast<uint32_t>(at.station) < markCount_) {
                StationMark& mark = markTable_[at.station];
                if (static_cast<int>(arrive > mark.cost) &
                    static_cast<int>(connections >= mark.connections)) {
                    return;
                }
                LowerMark(mark, at.station, arrive, connections);
            }
            // A walk over the stop's changes (each refused, or a call that ran to its end)
            // dominates a later one that arrives no sooner, with no fewer connections and no
            // less deep, while no write since it began has loosened a test at the count of the
            // changes.
            const size_t kept = stops_.Index(at);
            if (pruning_ == Pruning::kFull &&
                repeats_.WalkDominated(kept, changeLevel, arrive, connections, depth)) {
                ++stats_.walksSkipped;
                return;
            }
            const uint32_t start = repeats_.writeCount();
            const uint32_t records = shortestRecords_;
            const Link* const stopEnd = packed_.links.data() + at.endLink;
            for (const Link* c = packed_.links.data() + at.firstLink; c < stopEnd; ++c) {
                GoDeeper(*c, arrive, uint8_t(connections + 1), depth, true, boundCuts);
            }
            if (pruning_ == Pruning::kFull && !stopped_) {
                repeats_.KeepWalk(
                    kept, changeLevel,
                    RunStart{arrive, connections, uint8_t(depth), records == shortestRecords_},
                    start);
            }
        });
    stats_.boundCuts += boundCuts;
}

void RouteSearch::WriteMarks(const PackedLine& line, uint16_t ride, int b, int16_t boardStation,
                             uint8_t connections, int16_t cost)
{
    if (line.byStops) {
        // Only the stops whose marks it lowers: its first change lowers the mark; the others
        // then meet it at the same cost and leave it as it is.
        stops_.ForEach<true>(
            line, ride, b, cost, connections, boardStation, [&](const ChangeStop& at) {
                const int16_t here = Wrap16(cost + RideTime(line.stopTime, b, at.position));
                LowerMark(markTable_[at.station], at.station, here, connections);
            });
        return;
    }
    // The change loop of ChangeInOrder without what follows a change that passes its mark.
    auto change = [&](const Link*& c) {
        if (c->fromStation == boardStation || (line.oneWay && b > c->positionOnLine) ||
            static_cast<uint32_t>(c->fromStation) >= markCount_) {
            return;
        }
        const int16_t here = Wrap16(cost + RideTime(line.stopTime, b, c->positionOnLine));
        StationMark& mark = markTable_[c->fromStation];
        if (static_cast<int>(here > mark.cost) &
            static_cast<int>(connections >= mark.connections)) {
            c += c->runRest;
            return;
        }
        LowerMark(mark, c->fromStation, here, connections);
    };
    const Link* const end = packed_.links.data() + line.endLink;
    const Link* const first =
        PackedLinks::Ahead(line, b, packed_.links.data() + line.firstLink, end);
    stats_.changes += end - first;
    for (const Link* c = first; c != end; ++c) {
        change(c);
    }
}

void RouteSearch::OfferRoute(uint8_t connections, uint8_t lastStep, int16_t cost, uint8_t egress)
{
    auto record = [&](Route& route) {
        for (int i = 0; i <= lastStep; ++i) {
            route.steps[i] = steps_[i];
        }
        route.cost = cost;
        route.egress = egress;
        route.connections = connections;
        route.lastStep = lastStep;
    };
    // Among equal candidates the fewest-connections record keeps the first, the shortest the last.
    if (FewestTakes(routes, connections, cost)) {
        record(routes[1]);
        ++stats_.routesRecorded;
    }
    if (ShortestTakes(routes, connections, cost)) {
        record(routes[0]);
        ++stats_.routesRecorded;
        ++shortestRecords_;
    }
}

}  // namespace pavex
