#include "route/search.h"

#include "i18n/error_box.h"
#include "network/network.h"
#include "route/search_ends.h"

#include <algorithm>
#include <cstdlib>

namespace pavex {

namespace {

constexpr TextId kNoPathTitle = 10;       // "The path could not be computed"
constexpr TextId kStationClosedText = 9;  // "The %s station is closed on selected period"

// Costs live in signed 16 bits and wrap there, as the stored routes always have.
inline int16_t Wrap16(int value)
{
    return static_cast<int16_t>(value);
}
inline int16_t RideTime(uint8_t stopTime, int from, int to)
{
    return Wrap16(stopTime * std::abs(to - from));
}
// Groups items by station: those of station s are items[begin[s]] to items[begin[s + 1] - 1],
// in the order each(take) hands them over with take(station, item); it is called twice.
template <typename Item, typename Each>
void GroupByStation(uint32_t stations, std::vector<int32_t>& begin, std::vector<Item>& items,
                    Each&& each)
{
    begin.assign(size_t(stations) + 1, 0);
    each([&](size_t station, Item) { ++begin[station + 1]; });
    for (size_t s = 1; s < begin.size(); ++s) {
        begin[s] += begin[s - 1];
    }
    items.resize(size_t(begin.back()));
    std::vector<int32_t> fill(begin.begin(), begin.end() - 1);
    each([&](size_t station, Item item) { items[size_t(fill[station]++)] = item; });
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

RouteSearch::RouteSearch(Network& network)
    : network_(network), rides_(std::make_unique<std::array<Ride, kMaxLines>>())
{
    // Room for the network's connections, so that a request allocates nothing; a search made
    // for one request of a small network stays small.
    const size_t connections = network.connections.size();
    links_.reserve(connections);
    finishing_.reserve(connections);
    through_.reserve(connections);
}

RouteSearch::~RouteSearch() = default;

int RouteSearch::FindRoutesBetween(int departureIndex, int arrivalIndex)
{
    if (departureIndex >= 0) {
        departure.kind = ROUTE_END_STATION;
        departure.candidates[0] = static_cast<int16_t>(departureIndex);
    }
    if (arrivalIndex >= 0) {
        arrival.kind = ROUTE_END_STATION;
        arrival.candidates[0] = static_cast<int16_t>(arrivalIndex);
    }
    return FindRoutes();
}

int RouteSearch::FindRoutes()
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
        ReportError(kNoPathTitle, LookupText(kStationClosedText), LookupText(kDepartureWordText));
        return 0;
    }
    if (!reached.arrival) {
        ReportError(kNoPathTitle, LookupText(kStationClosedText), LookupText(kArrivalWordText));
        return 0;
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
        return 0;
    }

    if (routes[0].cost == kNoRouteCost) {
        ReportError(kNoPathTitle, QString(), QString());
        return 0;
    }
    if (describe) {
        describe(0);
        describe(1);
    }
    return 1;
}

void RouteSearch::Explore()
{
    const Network& net = network_;
    // No route can be offered when no chain of rides joins the two ends: exploring would only
    // end with the same failure.
    const int lines = ArrivalReachable() ? net.lineCount : 0;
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
            // Rides are numbered once repeats are looked for.
            const uint16_t ride = skipRepeats_ ? uint16_t(rideBase_[size_t(l)] + d) : kNoRide;
            if (skipRepeats_ && IsRepeat(ride, l, line.positions[d], 0, 0, cost)) {
                ++stats_.calls[0];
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
    // Calls explored for an earlier request stand for nothing in this one.
    NewEra(kEraLevels);
    finishing_.clear();
    std::array<Ride, kMaxLines>& rides = *rides_;
    for (int l = 0; l < net.lineCount; ++l) {
        const LineRecord& line = net.lines[l];
        Ride& ride = rides[l];
        ride.stopTime = line.stopTime;
        ride.oneWay = IsOneWay(line);
        const StopSlots& to = net.arrivalStops[l];
        ride.arrivalPosition = to.position;
        ride.arrivalWalk = to.walk;
        for (int slot = 0; slot < 2; ++slot) {
            ride.arrivalStation[slot] =
                to.position[slot] != kEmptySlot ? line.positions[to.position[slot]] : -1;
        }
    }
    // The links depend only on the network and on which lines run: a request for the same
    // period of the same network uses those of the one before. The finishing links depend on
    // the arrival, and are picked out for each request.
    PackedFor packing{net.connections.data(),
                      net.connections.size(),
                      net.connectionStations.data(),
                      net.lineCount,
                      {}};
    std::copy_n(net.lineState.begin(), std::min<size_t>(net.lineState.size(), kMaxLines),
                packing.lineState.begin());
    if (!(packing == packedFor_)) {
        PackLinks();
        packedFor_ = packing;
    }
    for (int l = 0; l < net.lineCount; ++l) {
        Ride& ride = rides[l];
        ride.firstFinishing = static_cast<int32_t>(finishing_.size());
        for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
            const Link& link = links_[size_t(k)];
            if (net.arrivalStops[link.targetLine].position[0] != kEmptySlot) {
                finishing_.push_back(link);
            }
        }
        ride.endFinishing = static_cast<int32_t>(finishing_.size());
    }
    skipRepeats_ = false;
    boundsOn_ = false;
    stopsOn_ = false;
    callsBeforeSkipping_ = skipRepeatsAfter;
}

void RouteSearch::PackLinks()
{
    const Network& net = network_;
    std::array<Ride, kMaxLines>& rides = *rides_;
    ridesPrepared_ = false;
    links_.clear();
    through_.clear();
    for (int l = 0; l < net.lineCount; ++l) {
        const LineRecord& line = net.lines[l];
        Ride& ride = rides[l];
        ride.firstLink = static_cast<int32_t>(links_.size());
        ride.firstThrough = static_cast<int32_t>(through_.size());
        // A line that does not run is never ridden, so its links are never read.
        if (net.lineState[l] == LINE_RUNNING) {
            for (int k = line.firstConnection; k < line.endConnection; ++k) {
                const Connection& c = net.connections[k];
                // Links to lines that do not run are skipped by both phases; leaving them out
                // changes no route.
                if (net.lineState[c.targetLine] != LINE_RUNNING) {
                    continue;
                }
                const LineRecord& target = net.lines[c.targetLine];
                int16_t waitAdded = 0;
                if (c.transferTime != 0) {
                    waitAdded = target.wait;
                } else if (target.wait > line.wait) {
                    waitAdded = static_cast<int16_t>(target.wait - line.wait);
                }
                const ConnectionStations& s = net.connectionStations[k];
                const Link link{c.targetLine,  c.positionOnLine, c.positionOnTarget, c.transferTime,
                                s.fromStation, s.toStation,      waitAdded,          0,
                                kNoRide};
                links_.push_back(link);
                if (c.transferTime == 0) {
                    through_.push_back(link);
                }
            }
        }
        ride.endLink = static_cast<int32_t>(links_.size());
        bool inOrder = true;
        for (int32_t k = ride.endLink - 2; k >= ride.firstLink; --k) {
            Link& link = links_[static_cast<size_t>(k)];
            const Link& next = links_[static_cast<size_t>(k) + 1];
            inOrder = inOrder && link.positionOnLine <= next.positionOnLine;
            if (link.transferTime != 0 && next.transferTime != 0 &&
                link.positionOnLine == next.positionOnLine &&
                link.fromStation == next.fromStation) {
                link.runRest = static_cast<uint16_t>(next.runRest + 1);
            }
        }
        ride.linksInOrder = inOrder;
        ride.endThrough = static_cast<int32_t>(through_.size());
    }
}

void RouteSearch::StartSkipping()
{
    // What depends only on the packed links is worked out once for them.
    if (!ridesPrepared_) {
        ridesNumbered_ = NumberRides();
        if (ridesNumbered_) {
            IndexStationLines();
            BuildChangeStops();
        }
        ridesPrepared_ = true;
    }
    if (!ridesNumbered_ || !SlotsNumbered() || !CostsStayInRange()) {
        return;
    }
    if (lineRaised_.empty()) {
        lineRaised_.resize(kMaxLines);
    }
    ComputeOfferBounds();
    boundsOn_ = true;
    StartChangeStops();
    // Long before the count of writes runs out, the table starts again.
    if (clock_ > UINT32_MAX / 2) {
        std::fill(explored_.begin(), explored_.end(), ExploredWays{});
        clock_ = 0;
        raised_.fill(0);
        std::fill(stopWalks_.begin(), stopWalks_.end(), StopWalk{});
        for (std::array<uint32_t, kLineLevels>& levels : lineRaised_) {
            levels.fill(0);
        }
    }
    // Calls that began before now were made while no write was watched, and the entries of
    // earlier requests are of other rides: what they explored stands for nothing.
    NewEra(kEraLevels);
    skipRepeats_ = true;
}

template <typename See>
void RouteSearch::SeeSlotPositions(See&& see) const
{
    const Network& net = network_;
    for (int l = 0; l < net.lineCount; ++l) {
        for (int slot = 0; slot < 2; ++slot) {
            if (net.departureStops[l].position[slot] != kEmptySlot) {
                see(l, net.departureStops[l].position[slot]);
            }
            if (net.arrivalStops[l].position[slot] != kEmptySlot) {
                see(l, net.arrivalStops[l].position[slot]);
            }
        }
    }
}

template <typename See>
void RouteSearch::SeeLinkPositions(See&& see) const
{
    const Network& net = network_;
    for (int l = 0; l < net.lineCount; ++l) {
        const Ride& ride = (*rides_)[size_t(l)];
        for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
            const Link& link = links_[size_t(k)];
            see(l, link.positionOnLine);
            see(link.targetLine, link.positionOnTarget);
        }
    }
}

bool RouteSearch::NumberRides()
{
    const Network& net = network_;
    // Per line the positions that a call can board at or a link can leave from: those of its
    // links, and on a running line every position, where the slots of any request lie.
    std::array<int, kMaxLines> span{};
    linkLow_.fill(255);
    linkHigh_.fill(0);
    SeeLinkPositions([&](int line, int position) {
        span[size_t(line)] = std::max(span[size_t(line)], position + 1);
        linkLow_[size_t(line)] = std::min(linkLow_[size_t(line)], position);
        linkHigh_[size_t(line)] = std::max(linkHigh_[size_t(line)], position);
    });
    for (int l = 0; l < net.lineCount; ++l) {
        if (net.lineState[l] == LINE_RUNNING) {
            span[size_t(l)] = std::max<int>(span[size_t(l)], net.lines[l].positionCount);
        }
    }
    uint32_t total = 0;
    for (int l = 0; l < net.lineCount; ++l) {
        rideBase_[size_t(l)] = total;
        rideSpan_[size_t(l)] = span[size_t(l)];
        total += uint32_t(span[size_t(l)]);
    }
    if (total >= kNoRide) {
        return false;
    }
    rideCount_ = total;
    for (std::vector<Link>* links : {&links_, &through_}) {
        for (Link& link : *links) {
            link.boardRide = uint16_t(rideBase_[link.targetLine] + link.positionOnTarget);
        }
    }
    // Entries of earlier requests are left in place: they are older than the request's start.
    if (explored_.size() < total) {
        explored_.resize(total);
    }
    return true;
}

void RouteSearch::NewEra(int below)
{
    // Past the last number the rule stops for the request: nothing is skipped any more.
    if (clock_ == UINT32_MAX) {
        skipRepeats_ = false;
        return;
    }
    ++clock_;
    std::fill(raised_.begin(), raised_.begin() + std::min(below, kEraLevels), clock_);
}

void RouteSearch::IndexStationLines()
{
    // Per station the running lines that change there, each once: those whose calls test its
    // mark.
    // (Over every station, whatever the marks of a request hold: RaiseMark is only called for
    // stations that have a mark.)
    const uint32_t stations = uint32_t(std::max<int>(network_.stationCount, 0));
    std::vector<int16_t>& lastLine = stationLastLine_;
    const int lines = network_.lineCount;
    GroupByStation(stations, stationLinesBegin_, stationLines_, [&](auto&& take) {
        lastLine.assign(stations, -1);
        for (int l = 0; l < lines; ++l) {
            const Ride& ride = (*rides_)[size_t(l)];
            for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
                const Link& link = links_[size_t(k)];
                if (link.transferTime == 0 || uint32_t(link.fromStation) >= stations ||
                    lastLine[size_t(link.fromStation)] == l) {
                    continue;
                }
                lastLine[size_t(link.fromStation)] = int16_t(l);
                take(size_t(link.fromStation), uint8_t(l));
            }
        }
    });
}

void RouteSearch::RaiseMark(int16_t station, uint8_t connections)
{
    ++stats_.raisingWrites;
    if (stopsOn_) {
        for (int32_t k = stationStopsBegin_[size_t(station)];
             k < stationStopsBegin_[size_t(station) + 1]; ++k) {
            uint8_t& blockConnections =
                blocks_[size_t(stationStops_[size_t(k)] / kStopBlock)].connections;
            blockConnections = std::max(blockConnections, connections);
        }
    }
    if (!skipRepeats_) {
        return;
    }
    NewEra(connections);
    const size_t levels = std::min<size_t>(connections, kLineLevels);
    for (int32_t k = stationLinesBegin_[size_t(station)];
         k < stationLinesBegin_[size_t(station) + 1]; ++k) {
        std::fill_n(lineRaised_[size_t(stationLines_[size_t(k)])].begin(), levels, clock_);
    }
}

inline void RouteSearch::LowerMark(StationMark& mark, int16_t station, int16_t cost,
                                   uint8_t connections)
{
    if (cost < mark.cost) {
        ++stats_.marksLowered;
        if (connections > mark.connections) {
            RaiseMark(station, connections);
        }
        mark.cost = cost;
        mark.connections = connections;
    }
}

void RouteSearch::ComputeOfferBounds()
{
    const Network& net = network_;
    const std::array<Ride, kMaxLines>& rides = *rides_;
    offerBound_.assign(rideCount_, kNoOffer);
    std::array<int32_t, kBoundPositions> best{};
    std::array<int32_t, kBoundPositions> bound{};
    // A through link keeps the count, so past it the bound is the target's at the far end. Each
    // pass lets one more through link into the chains; a route has fewer rides than passes.
    for (int pass = 0; pass < kMaxRouteSteps; ++pass) {
        bool changed = false;
        for (int l = 0; l < net.lineCount; ++l) {
            const Ride& ride = rides[size_t(l)];
            if (net.lineState[l] != LINE_RUNNING ||
                (pass > 0 && ride.firstThrough == ride.endThrough)) {
                continue;
            }
            const int span = rideSpan_[size_t(l)];
            std::fill_n(best.begin(), span, kNoOffer);
            auto exitAt = [&](int position, int32_t value) {
                best[size_t(position)] = std::min(best[size_t(position)], value);
            };
            // The finishes of the first phase, each as the least it adds after the ride to it.
            for (int32_t k = ride.firstFinishing; k < ride.endFinishing; ++k) {
                const Link& c = finishing_[size_t(k)];
                const Ride& target = rides[c.targetLine];
                for (int as = 0; as < 2 && target.arrivalPosition[as] != kEmptySlot; ++as) {
                    const uint8_t a = target.arrivalPosition[as];
                    if (c.toStation == target.arrivalStation[as] ||
                        (target.oneWay && c.positionOnTarget > a)) {
                        continue;
                    }
                    exitAt(c.positionOnLine,
                           c.transferTime + c.waitAdded +
                               target.stopTime * std::abs(a - c.positionOnTarget) +
                               target.arrivalWalk[as]);
                }
            }
            for (int32_t k = ride.firstThrough; k < ride.endThrough; ++k) {
                const Link& c = through_[size_t(k)];
                const int32_t beyond = offerBound_[c.boardRide];
                if (beyond < kNoOffer) {
                    exitAt(c.positionOnLine, c.waitAdded + beyond);
                }
            }
            RideToExits(ride, span, best, bound);
            int32_t* const stored = &offerBound_[rideBase_[size_t(l)]];
            if (!std::equal(bound.begin(), bound.begin() + span, stored)) {
                std::copy_n(bound.begin(), span, stored);
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
    }
    // The least that a change past the limit from a ride at the limit leads to.
    changeBound_.assign(rideCount_, kNoOffer);
    for (int l = 0; l < net.lineCount; ++l) {
        const Ride& ride = rides[size_t(l)];
        if (net.lineState[l] != LINE_RUNNING) {
            continue;
        }
        const int span = rideSpan_[size_t(l)];
        std::fill_n(best.begin(), span, kNoOffer);
        bool any = false;
        for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
            const Link& c = links_[size_t(k)];
            const int32_t beyond = offerBound_[c.boardRide];
            if (c.transferTime != 0 && beyond < kNoOffer) {
                int32_t& b = best[c.positionOnLine];
                b = std::min(b, c.transferTime + c.waitAdded + beyond);
                any = true;
            }
        }
        if (any) {
            RideToExits(ride, span, best, bound);
            std::copy_n(bound.begin(), span, &changeBound_[rideBase_[size_t(l)]]);
        }
    }
}

void RouteSearch::BuildChangeStops()
{
    const Network& net = network_;
    std::array<Ride, kMaxLines>& rides = *rides_;
    stops_.clear();
    for (int l = 0; l < net.lineCount; ++l) {
        Ride& ride = rides[size_t(l)];
        // Only the rides whose changes are all counted and in the order of their positions.
        ride.byStops = net.lineState[l] == LINE_RUNNING && ride.linksInOrder &&
                       ride.firstThrough == ride.endThrough && ride.endLink > ride.firstLink;
        if (!ride.byStops) {
            ride.firstStop = ride.endStop = 0;
            continue;
        }
        // Each ride's stops start a block.
        stops_.resize((stops_.size() + kStopBlock - 1) / kStopBlock * kStopBlock,
                      ChangeStop{0, 0, -1, 0, kNoOffer, kNoOffer});
        ride.firstStop = int32_t(stops_.size());
        const int32_t st = ride.stopTime;
        for (int32_t k = ride.firstLink; k < ride.endLink;) {
            const Link& first = links_[size_t(k)];
            int32_t least = kNoOffer;
            int32_t e = k;
            for (; e < ride.endLink && links_[size_t(e)].positionOnLine == first.positionOnLine &&
                   links_[size_t(e)].fromStation == first.fromStation;
                 ++e) {
                const Link& c = links_[size_t(e)];
                least = std::min<int32_t>(least, c.waitAdded + c.transferTime);
            }
            stops_.push_back(ChangeStop{k, e, first.fromStation, first.positionOnLine,
                                        least + st * first.positionOnLine,
                                        least - st * first.positionOnLine});
            k = e;
        }
        ride.endStop = int32_t(stops_.size());
    }
    // Per ride number, the first stop at or ahead of its position.
    stopAhead_.assign(rideCount_, 0);
    for (int l = 0; l < net.lineCount; ++l) {
        const Ride& ride = rides[size_t(l)];
        int32_t i = ride.firstStop;
        for (int p = 0; ride.byStops && p < rideSpan_[size_t(l)]; ++p) {
            while (i < ride.endStop && stops_[size_t(i)].position < p) {
                ++i;
            }
            stopAhead_[rideBase_[size_t(l)] + size_t(p)] = i;
        }
    }
    blocks_.assign((stops_.size() + kStopBlock - 1) / kStopBlock, StopBlock{});
    stopWalks_.assign(stops_.size(), StopWalk{});
    for (int l = 0; l < net.lineCount; ++l) {
        const Ride& ride = rides[size_t(l)];
        for (int32_t block = ride.firstStop / kStopBlock;
             ride.byStops && block * kStopBlock < ride.endStop; ++block) {
            StopBlock& b = blocks_[size_t(block)];
            b.addsUp = b.addsDown = kNoOffer;
            for (int32_t i = std::max(block * kStopBlock, ride.firstStop);
                 i < std::min((block + 1) * kStopBlock, ride.endStop); ++i) {
                b.addsUp = std::min(b.addsUp, stops_[size_t(i)].addsUp);
                b.addsDown = std::min(b.addsDown, stops_[size_t(i)].addsDown);
            }
        }
    }
    // Per station the stops at it, for the writes that raise its count.
    const uint32_t stations = uint32_t(std::max<int>(net.stationCount, 0));
    GroupByStation(stations, stationStopsBegin_, stationStops_, [&](auto&& take) {
        for (size_t i = 0; i < stops_.size(); ++i) {
            const ChangeStop& at = stops_[i];
            if (at.firstLink < at.endLink && uint32_t(at.station) < stations) {
                take(size_t(at.station), int32_t(i));
            }
        }
    });
}

void RouteSearch::StartChangeStops()
{
    const Network& net = network_;
    const std::array<Ride, kMaxLines>& rides = *rides_;
    // Where each ride starts in the finishing links, which the first phase looks at.
    finishAhead_.assign(rideCount_, 0);
    for (int l = 0; l < net.lineCount; ++l) {
        const Ride& ride = rides[size_t(l)];
        const Link* const first = finishing_.data() + ride.firstFinishing;
        const Link* const end = finishing_.data() + ride.endFinishing;
        for (int p = 0; p < rideSpan_[size_t(l)]; ++p) {
            finishAhead_[rideBase_[size_t(l)] + size_t(p)] =
                int32_t(Ahead(ride, p, first, end) - finishing_.data());
        }
    }
    // The blocks' bounds from the request's marks.
    for (int l = 0; l < net.lineCount; ++l) {
        const Ride& ride = rides[size_t(l)];
        for (int32_t block = ride.firstStop / kStopBlock;
             ride.byStops && block * kStopBlock < ride.endStop; ++block) {
            RefreshBlock(ride, block);
        }
    }
    stopsOn_ = true;
}

void RouteSearch::RefreshBlock(const Ride& ride, int32_t block)
{
    // A station without a mark lets every change through: its block is always looked into.
    constexpr int32_t kAlways = 1 << 28;
    StopBlock& b = blocks_[size_t(block)];
    b.keyUp = b.keyDown = -kAlways;
    b.connections = 0;
    const int32_t st = ride.stopTime;
    for (int32_t i = std::max(block * kStopBlock, ride.firstStop);
         i < std::min((block + 1) * kStopBlock, ride.endStop); ++i) {
        const ChangeStop& at = stops_[size_t(i)];
        if (uint32_t(at.station) >= markCount_) {
            b.keyUp = b.keyDown = kAlways;
            b.connections = 255;
            continue;
        }
        const StationMark& mark = markTable_[at.station];
        b.keyUp = std::max(b.keyUp, mark.cost - st * at.position);
        b.keyDown = std::max(b.keyDown, mark.cost + st * at.position);
        b.connections = std::max(b.connections, mark.connections);
    }
}

template <bool kWritesOnly, typename Visit>
inline void RouteSearch::ForChangeStops(const Ride& ride, int line, int board, int16_t cost,
                                        uint8_t connections, int16_t boardStation, Visit&& visit)
{
    // On a line ridden both ways the stops behind the boarding position come first, as in table
    // order; the cost is reckoned from position 0 (ridden up) or taken back to it (down).
    const int32_t split = stopAhead_[rideBase_[size_t(line)] + size_t(board)];
    const int32_t st = ride.stopTime;
    if (!ride.oneWay) {
        ForChangeStopsIn<kWritesOnly>(ride, ride.firstStop, split, false, cost + st * board,
                                      connections, boardStation, visit);
    }
    ForChangeStopsIn<kWritesOnly>(ride, split, ride.endStop, true, cost - st * board, connections,
                                  boardStation, visit);
}

template <bool kWritesOnly, typename Visit>
inline void RouteSearch::ForChangeStopsIn(const Ride& ride, int32_t from, int32_t end, bool up,
                                          int32_t origin, uint8_t connections, int16_t boardStation,
                                          Visit& visit)
{
    // The most that a change may add to the ride's cost and still pass the bound, as the two
    // best routes stand now: a change counts, so the bound sees one connection more.
    auto limitNow = [&] {
        if (kWritesOnly) {
            return -kNoOffer;
        }
        const int next = connections + 1;
        if (next < routes[1].connections) {
            return kNoOffer;
        }
        int bound = routes[0].cost;
        if (next == routes[1].connections) {
            bound = std::max<int>(bound, routes[1].cost);
        }
        return int32_t(bound - origin);
    };
    int32_t limit = limitNow();
    const int32_t st = ride.stopTime;
    // Whether every stop of the current block so far was passed over: then its bounds are made
    // exact again at its end.
    bool clean = false;
    for (int32_t i = from; i < end; ++i) {
        if (i % kStopBlock == 0) {
            const StopBlock& b = blocks_[size_t(i / kStopBlock)];
            const int32_t key = up ? b.keyUp : b.keyDown;
            if (!(key > origin || ((key >= origin || b.connections > connections) &&
                                   (up ? b.addsUp : b.addsDown) <= limit))) {
                i += kStopBlock - 1;
                continue;
            }
            clean = true;
        }
        const ChangeStop& at = stops_[size_t(i)];
        bool changes = false;
        if (at.station != boardStation) {
            const int32_t adds = up ? at.addsUp : at.addsDown;
            if (uint32_t(at.station) >= markCount_) {
                changes = adds <= limit;
            } else {
                const StationMark& mark = markTable_[at.station];
                const int32_t key =
                    up ? mark.cost - st * at.position : mark.cost + st * at.position;
                changes = key > origin ||
                          ((key >= origin || mark.connections > connections) && adds <= limit);
            }
        }
        if (changes) {
            clean = false;
            visit(at);
            limit = limitNow();
        } else if (clean && (i + 1 == ride.endStop || (i + 1) % kStopBlock == 0)) {
            RefreshBlock(ride, i / kStopBlock);
        }
    }
}

void RouteSearch::RideToExits(const Ride& ride, int span,
                              const std::array<int32_t, kBoundPositions>& exits,
                              std::array<int32_t, kBoundPositions>& bound)
{
    // The ride to an exit costs stopTime per position: the least over the exits ahead (and, on
    // a line ridden both ways, behind) in two sweeps.
    const int32_t step = ride.stopTime;
    int32_t run = kNoOffer;
    for (int p = span - 1; p >= 0; --p) {
        run = std::min(run < kNoOffer ? run + step : run, exits[size_t(p)]);
        bound[size_t(p)] = run;
    }
    if (!ride.oneWay) {
        run = kNoOffer;
        for (int p = 0; p < span; ++p) {
            run = std::min(run < kNoOffer ? run + step : run, exits[size_t(p)]);
            bound[size_t(p)] = std::min(bound[size_t(p)], run);
        }
    }
}

bool RouteSearch::SlotsNumbered() const
{
    bool numbered = true;
    SeeSlotPositions(
        [&](int l, int position) { numbered = numbered && position < rideSpan_[size_t(l)]; });
    return numbered;
}

bool RouteSearch::CostsStayInRange() const
{
    const Network& net = network_;
    // The positions each running line can be boarded or left at, whatever the path.
    std::array<int, kMaxLines> low = linkLow_, high = linkHigh_;
    SeeSlotPositions([&](int l, int position) {
        low[size_t(l)] = std::min(low[size_t(l)], position);
        high[size_t(l)] = std::max(high[size_t(l)], position);
    });
    // A route has at most nine rides and eight connections; a wait is one signed byte (what a
    // change adds, at most 255), an access, egress or change time one unsigned byte.
    int longestRide = 0;
    for (int l = 0; l < net.lineCount; ++l) {
        if (high[size_t(l)] > low[size_t(l)]) {
            longestRide =
                std::max(longestRide, net.lines[l].stopTime * (high[size_t(l)] - low[size_t(l)]));
        }
    }
    const int bound =
        128 + 255 + kMaxRouteSteps * longestRide + (kMaxRouteSteps - 1) * (255 + 255) + 255;
    return bound < kNoRouteCost;
}

bool RouteSearch::ArrivalReachable()
{
    const Network& net = network_;
    const std::array<Ride, kMaxLines>& rides = *rides_;
    // Breadth first over the running lines: a ride at depth d is line d+1 of its route.
    std::array<uint8_t, kMaxLines> seen{};
    std::array<uint8_t, kMaxLines> queue{};
    int head = 0, tail = 0;
    for (int l = 0; l < net.lineCount; ++l) {
        if (net.departureStops[l].position[0] == kEmptySlot) {
            continue;
        }
        seen[l] = 1;
        queue[tail++] = static_cast<uint8_t>(l);
    }
    for (int ridesTaken = 1; head < tail && ridesTaken <= kMaxRouteSteps; ++ridesTaken) {
        const int levelEnd = tail;
        for (; head < levelEnd; ++head) {
            const Ride& ride = rides[queue[head]];
            if (ride.arrivalPosition[0] != kEmptySlot) {
                return true;
            }
            for (int32_t k = ride.firstLink; k < ride.endLink; ++k) {
                const uint8_t target = links_[static_cast<size_t>(k)].targetLine;
                if (!seen[target]) {
                    seen[target] = 1;
                    queue[tail++] = target;
                }
            }
        }
    }
    return false;
}

inline uint32_t RouteSearch::ValidAfter(uint8_t scope, int line, uint8_t connections) const
{
    const size_t level = connections;
    if (scope == kScopeAll) {
        return raised_[level];
    }
    const uint32_t ownLevel = lineRaised_[size_t(line)][std::min<size_t>(level, kLineLevels - 1)];
    const size_t deeper = scope == kScopeOwnCount
                              ? std::min<size_t>(level + 1, kEraLevels - 1)
                              : std::min<size_t>(size_t(maxConnections_) + 1, kEraLevels - 1);
    return std::max(ownLevel, raised_[deeper]);
}

inline bool RouteSearch::IsRepeat(uint16_t ride, int line, int16_t boardStation,
                                  uint8_t connections, int depth, int16_t cost) const
{
    const ExploredWays& explored = explored_[ride];
    for (const Explored& e : explored) {
        if (e.boardStation == boardStation && e.cost <= cost && e.connections <= connections &&
            e.depth <= depth && (e.cost < cost || e.connections < connections || e.tieSafe) &&
            ValidAfter(e.scope, line, connections) <= e.era) {
            return true;
        }
    }
    return false;
}

// On a line ridden one way, the links behind the boarding position are passed over by every
// loop; where the line's links are in the order of their positions they are not even looked at.
inline const RouteSearch::Link* RouteSearch::Ahead(const Ride& ride, int boardPosition,
                                                   const Link* first, const Link* end)
{
    if (!ride.oneWay || !ride.linksInOrder) {
        return first;
    }
    return std::lower_bound(first, end, boardPosition, [](const Link& link, int position) {
        return link.positionOnLine < position;
    });
}

void RouteSearch::ExtendRoute(uint16_t rideNumber, int16_t boardStation, uint8_t connections,
                              int depth, int16_t cost)
{
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
        stopped_ = true;
        return;
    }
    const std::array<Ride, kMaxLines>& rides = *rides_;
    const int l = steps_[depth].line;
    const Ride& ride = rides[l];
    const int b = steps_[depth].boardPosition;
    ++stats_.calls[depth];
    // Only a call that began while writes were watched can stand for later ones (and only then
    // was its ride numbered).
    const bool watched = skipRepeats_;
    // A request that stays small is over before remembering calls would pay.
    if (!skipRepeats_ && callsBeforeSkipping_ > 0 && --callsBeforeSkipping_ == 0) {
        StartSkipping();
    }
    // Above the connection limit no mark is tested: an entry older than the request's start
    // there stands for nothing.
    const size_t topLevel = std::min<size_t>(size_t(maxConnections_) + 1, kEraLevels - 1);
    // Where the marks that the call tests at its own connection count lie, and deeper: only on
    // this line's changes when no through link leaves it; nowhere deeper on the last ride that
    // can change.
    const bool ownLine = ride.firstThrough == ride.endThrough;
    const bool lastChange = depth == kMaxDepth - 1;
    const uint8_t scope = lastChange ? kScopeLine : ownLine ? kScopeOwnCount : kScopeAll;
    const uint32_t era = clock_;
    const uint32_t shortestRecords = shortestRecords_;
    // Run at every return once the call is complete.
    auto remember = [&] {
        if (!skipRepeats_ || stopped_ || !watched) {
            return;
        }
        const Explored done{boardStation,
                            cost,
                            connections,
                            static_cast<uint8_t>(depth),
                            shortestRecords_ == shortestRecords,
                            scope,
                            era};
        // A stale entry or one that the new one stands for makes room, else one in turn goes.
        ExploredWays& explored = explored_[rideNumber];
        Explored* slot = nullptr;
        for (Explored& e : explored) {
            if (raised_[topLevel] > e.era || (e.boardStation == boardStation && cost <= e.cost &&
                                              connections <= e.connections && depth <= e.depth)) {
                slot = &e;
                break;
            }
        }
        if (slot == nullptr) {
            slot = &explored[size_t(nextWay_++ % kExploredWays)];
        }
        *slot = done;
    };
    const bool lineOneWay = ride.oneWay;
    const uint8_t stopTime = ride.stopTime;

    // Phase A: finish through one connection onto a line that serves the arrival. Only links to
    // such lines can finish, so only they are looked at; none when no finish could be taken.
    if (!boundsOn_ ||
        !OfferHopeless(connections, cost, offerBound_[rideBase_[size_t(l)] + size_t(b)])) {
        const Link* const end = finishing_.data() + ride.endFinishing;
        const Link* const first =
            stopsOn_ ? finishing_.data() + finishAhead_[rideBase_[size_t(l)] + size_t(b)]
                     : Ahead(ride, b, finishing_.data() + ride.firstFinishing, end);
        for (const Link* c = first; c != end; ++c) {
            const Ride& target = rides[c->targetLine];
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
                steps_[depth + 1] =
                    RouteStep{c->targetLine, c->positionOnTarget, a, c->transferTime};
                OfferRoute(
                    n, static_cast<uint8_t>(depth + 1),
                    Wrap16(RideTime(target.stopTime, c->positionOnTarget, a) + egress + here),
                    egress);
            }
        }
    } else {
        ++stats_.finishesSkipped;
    }

    if (depth > kMaxDepth - 1) {
        remember();
        return;
    }

    // Phase B: change onto another line and go one ride deeper. Once the connections taken exceed
    // the network's limit, no counted connection passes, so only the through links are looked at.
    const bool throughOnly = connections > maxConnections_;
    // At the limit, on a line without through links, every change leads past the limit: when
    // none of those could offer anything taken, only the marks are left to write.
    if (boundsOn_ && ownLine && connections == maxConnections_ &&
        OfferHopeless(connections + 1, cost, changeBound_[rideBase_[size_t(l)] + size_t(b)])) {
        ++stats_.marksOnly;
        WriteMarks(l, ride, b, boardStation, connections, cost);
        remember();
        return;
    }
    // What follows the mark of a change: the bound, then the call one ride deeper.
    auto deeper = [&](const Link* c, int16_t here, uint8_t n) {
        here = Wrap16(here + c->waitAdded + c->transferTime);
        if (!(here <= routes[0].cost || n < routes[1].connections ||
              (n == routes[1].connections && here <= routes[1].cost))) {
            ++stats_.boundCuts;
            return;
        }
        // Past the connection limit the call writes no mark: all it can do is offer.
        if (boundsOn_ && n > maxConnections_ && OfferHopeless(n, here, offerBound_[c->boardRide])) {
            ++stats_.pastLimitCuts;
            return;
        }
        if (skipRepeats_ &&
            IsRepeat(c->boardRide, c->targetLine, c->toStation, n, depth + 1, here)) {
            ++stats_.calls[depth + 1];
            ++stats_.repeats[depth + 1];
            return;
        }
        steps_[depth].alightPosition = c->positionOnLine;
        steps_[depth + 1].line = c->targetLine;
        steps_[depth + 1].boardPosition = c->positionOnTarget;
        steps_[depth + 1].transferTime = c->transferTime;
        ExtendRoute(c->boardRide, c->toStation, n, depth + 1, here);
    };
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
                stats_.marksLowered += better ? 1 : 0;
                if (better && n > mark.connections) {
                    RaiseMark(c->fromStation, n);
                }
                mark.cost = better ? here : mark.cost;
                mark.connections = better ? n : mark.connections;
            }
            ++n;
        }
        deeper(c, here, n);
    };
    if (stopsOn_ && ride.byStops && !throughOnly) {
        // The count of the calls that the changes make, where marks are tested next.
        const size_t childLevel = std::min<size_t>(size_t(connections) + 1, kEraLevels - 1);
        // Only the stops where a change could write a mark or go deeper are looked at.
        ForChangeStops<false>(
            ride, l, b, cost, connections, boardStation, [&](const ChangeStop& at) {
                // The change loop's body for a stop: every change of it is counted, leaves
                // from its station (not the boarding one) and is ahead where that matters,
                // and all of them arrive at the same cost. The mark is tested at its first
                // change only: once that one passes, the mark's cost is at most the arrival's,
                // and a call below can only lower it with more connections than this call's,
                // so every later change of the stop passes as well and writes nothing.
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
                // stands for a later one that arrives no sooner, with no fewer connections and
                // no less deep, while no write since it began has loosened a test at the count
                // of the changes.
                StopWalk& kept = stopWalks_[size_t(&at - stops_.data())];
                if (skipRepeats_ && kept.clock >= raised_[childLevel] &&
                    kept.Covers(arrive, connections, depth)) {
                    ++stats_.walksSkipped;
                    return;
                }
                stats_.changes += at.endLink - at.firstLink;
                const uint32_t start = clock_;
                const uint32_t records = shortestRecords_;
                const Link* const stopEnd = links_.data() + at.endLink;
                for (const Link* c = links_.data() + at.firstLink; c < stopEnd; ++c) {
                    deeper(c, arrive, uint8_t(connections + 1));
                }
                if (skipRepeats_ && !stopped_) {
                    const StopWalk walk{start, arrive, connections, uint8_t(depth),
                                        records == shortestRecords_};
                    if (kept.clock < raised_[childLevel] || walk.CoversAll(kept)) {
                        kept = walk;
                    }
                }
            });
        remember();
        return;
    }
    const Link* const end =
        throughOnly ? through_.data() + ride.endThrough : links_.data() + ride.endLink;
    const Link* const first = Ahead(
        ride, b, throughOnly ? through_.data() + ride.firstThrough : links_.data() + ride.firstLink,
        end);
    stats_.changes += end - first;
    for (const Link* c = first; c != end; ++c) {
        change(c);
    }
    remember();
}

void RouteSearch::WriteMarks(int line, const Ride& ride, int b, int16_t boardStation,
                             uint8_t connections, int16_t cost)
{
    // The change loop below without what follows a change that passes its mark.
    auto change = [&](const Link*& c) {
        if (c->fromStation == boardStation || (ride.oneWay && b > c->positionOnLine) ||
            static_cast<uint32_t>(c->fromStation) >= markCount_) {
            return;
        }
        const int16_t here = Wrap16(cost + RideTime(ride.stopTime, b, c->positionOnLine));
        StationMark& mark = markTable_[c->fromStation];
        if (static_cast<int>(here > mark.cost) &
            static_cast<int>(connections >= mark.connections)) {
            c += c->runRest;
            return;
        }
        LowerMark(mark, c->fromStation, here, connections);
    };
    if (stopsOn_ && ride.byStops) {
        // Only the stops whose marks it lowers.
        ForChangeStops<true>(
            ride, line, b, cost, connections, boardStation, [&](const ChangeStop& at) {
                // Its first change lowers the mark; the others then meet it at the same cost
                // and leave it as it is.
                stats_.changes += at.endLink - at.firstLink;
                const int16_t here = Wrap16(cost + RideTime(ride.stopTime, b, at.position));
                LowerMark(markTable_[at.station], at.station, here, connections);
            });
        return;
    }
    const Link* const end = links_.data() + ride.endLink;
    const Link* const first = Ahead(ride, b, links_.data() + ride.firstLink, end);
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
    if (connections < routes[1].connections ||
        (connections == routes[1].connections && cost < routes[1].cost)) {
        record(routes[1]);
        ++stats_.routesRecorded;
    }
    if (cost < routes[0].cost || (cost == routes[0].cost && connections <= routes[0].connections)) {
        record(routes[0]);
        ++stats_.routesRecorded;
        ++shortestRecords_;
    }
}

}  // namespace pavex
