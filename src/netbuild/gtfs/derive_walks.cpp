// Changes between stations from transfers.txt, walking links and changes on foot between near
// stations.
#include "netbuild/gtfs/derive_stages.h"

namespace pavex::gtfs::derive {

void Deriver::BuildChanges()
{
    out_.changes.defaultTime = TimeUnits(options_.changeSeconds);
    std::map<int32_t, int32_t> stationTimes;
    std::map<std::pair<int32_t, int32_t>, int32_t> links;
    for (const Transfer& t : feed_.transfers) {
        if (t.type >= kTransferNotPossible) {
            continue;  // not possible, or in-seat and trip-to-trip kinds
        }
        const int32_t a = feed_.stops[size_t(t.fromStop)].station;
        const int32_t b = feed_.stops[size_t(t.toStop)].station;
        if (!stationUsed_.count(a) || !stationUsed_.count(b)) {
            continue;
        }
        int32_t seconds = t.minTime;
        if (a == b) {
            if (seconds >= 0) {
                // One time per station: the longest of its platform pairs (and of the
                // parts of a complex), so that every change the network offers can be made.
                auto [it, fresh] = stationTimes.emplace(a, seconds);
                if (!fresh) {
                    it->second = std::max(it->second, seconds);
                }
            }
            continue;
        }
        if (seconds < 0) {
            seconds = WalkSeconds(a, b);
        }
        auto [it, fresh] = links.emplace(std::minmax(a, b), seconds);
        if (!fresh) {
            it->second = std::max(it->second, seconds);
        }
    }
    // A complex merged by distance alone takes at least the walk between its parts.
    for (size_t i = 0; i < feed_.stops.size(); ++i) {
        const Stop& part = feed_.stops[i];
        const bool stationLevel = part.parent < 0 || part.locationType == 1;
        if (!stationLevel || part.station == int32_t(i) || !stationUsed_.count(part.station) ||
            stationTimes.count(part.station)) {
            continue;
        }
        const double metres = DistanceMetres(part, feed_.stops[size_t(part.station)]);
        const int32_t walk = std::max(int32_t(metres / options_.walkSpeed), options_.changeSeconds);
        auto [it, fresh] = walkedTimes_.emplace(part.station, walk);
        if (!fresh) {
            it->second = std::max(it->second, walk);
        }
    }
    for (const auto& [station, seconds] : walkedTimes_) {
        if (!stationTimes.count(station) && seconds > options_.changeSeconds) {
            stationTimes.emplace(station, seconds);
        }
    }
    for (const auto& [station, seconds] : stationTimes) {
        out_.changes.stationTimes.emplace_back(Key(station), TimeUnits(seconds));
    }
    changeSeconds_ = std::move(stationTimes);
    for (const auto& [pair, seconds] : links) {
        out_.changes.links.push_back({Key(pair.first), Key(pair.second), TimeUnits(seconds)});
        linked_.insert(pair);
    }
    for (const Transfer& t : feed_.transfers) {
        if (t.type == kTransferNotPossible) {
            impossible_.insert(std::minmax(feed_.stops[size_t(t.fromStop)].station,
                                           feed_.stops[size_t(t.toStop)].station));
        }
    }
}

void Deriver::BuildThrough()
{
    // The record of each pattern, and whether the pattern begins and ends at the record's ends
    // in its own direction of travel.
    struct On {
        size_t record;
        bool startsAtEnd, endsAtEnd;
    };
    std::map<int32_t, On> onRecord;
    for (size_t l = 0; l < records_.size(); ++l) {
        const Record& r = records_[l];
        const int last = int(r.stations.size()) - 1;
        for (const Attachment& a : r.patterns) {
            const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
            const int first = a.direction > 0 ? a.offset : a.offset + n - 1;
            const int end = a.direction > 0 ? a.offset + n - 1 : a.offset;
            onRecord.emplace(a.pattern,
                             On{l, first == 0 || first == last, end == 0 || end == last});
        }
    }
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> blocks;  // block, service
    for (size_t t = 0; t < feed_.trips.size(); ++t) {
        const Trip& trip = feed_.trips[t];
        if (trip.block < 0 || times_.runs[t].pattern < 0 || Skipped(trip.route)) {
            continue;
        }
        if (const auto [lo, hi] = FrequenciesOf(int32_t(t)); lo == hi) {
            blocks[{trip.block, trip.service}].push_back(int32_t(t));
        }
    }
    std::map<std::tuple<size_t, size_t, int32_t>, std::map<int32_t, int64_t>> goesOn;
    for (auto& [key, trips] : blocks) {
        std::sort(trips.begin(), trips.end(), [&](int32_t a, int32_t b) {
            return times_.runs[size_t(a)].start < times_.runs[size_t(b)].start;
        });
        for (size_t i = 0; i + 1 < trips.size(); ++i) {
            const TripRun& a = times_.runs[size_t(trips[i])];
            const TripRun& b = times_.runs[size_t(trips[i + 1])];
            const int32_t layover = b.start - (a.start + int32_t(a.duration));
            if (layover < 0 || layover > kMaxThroughLayoverSeconds) {
                continue;
            }
            const auto oa = onRecord.find(a.pattern), ob = onRecord.find(b.pattern);
            const int32_t station = times_.patterns[size_t(a.pattern)].stations.back();
            if (oa == onRecord.end() || ob == onRecord.end() ||
                oa->second.record == ob->second.record || !oa->second.endsAtEnd ||
                !ob->second.startsAtEnd ||
                times_.patterns[size_t(b.pattern)].stations.front() != station) {
                continue;
            }
            ++goesOn[{oa->second.record, ob->second.record, station}][a.pattern];
        }
    }
    for (const auto& [key, byPattern] : goesOn) {
        const auto& [from, to, station] = key;
        bool most = false;
        for (const auto& [pattern, n] : byPattern) {
            most = most || 2 * n > int64_t(tripsOfPattern_[size_t(pattern)].size());
        }
        if (most) {
            out_.changes.through.push_back(
                {out_.lines[from].id, out_.lines[to].id, Key(station), std::nullopt, std::nullopt});
        }
    }
}

// The walking time between two stations at the walking speed, at least the change time:
// from the nearest part of a merged complex to the nearest part of the other.
int32_t Deriver::WalkSeconds(int32_t a, int32_t b) const
{
    return std::max(int32_t(StationMetres(a, b) / options_.walkSpeed), options_.changeSeconds);
}

// The stops that make each used station, with a position: the station itself and, for a
// merged complex, each of its parts.
const std::vector<int32_t>& Deriver::PartsOf(int32_t station) const
{
    static const std::vector<int32_t> none;
    const auto it = parts_.find(station);
    return it == parts_.end() ? none : it->second;
}

double Deriver::StationMetres(int32_t a, int32_t b) const
{
    double best = DistanceMetres(feed_.stops[size_t(a)], feed_.stops[size_t(b)]);
    for (const int32_t pa : PartsOf(a)) {
        for (const int32_t pb : PartsOf(b)) {
            best = std::min(best, DistanceMetres(feed_.stops[size_t(pa)], feed_.stops[size_t(pb)]));
        }
    }
    return best;
}

std::vector<Deriver::NearPair> Deriver::NearPairs() const
{
    std::vector<NearPair> pairs;
    if (options_.walkMetres <= 0) {
        return pairs;
    }
    // Every part of a merged complex counts, so that a walk from it starts at the part
    // nearest to where it goes.
    std::vector<std::pair<int32_t, int32_t>> parts;  // stop, station
    for (const int32_t s : stationUsed_) {
        for (const int32_t p : PartsOf(s)) {
            parts.emplace_back(p, s);
        }
    }
    std::sort(parts.begin(), parts.end(), [&](const auto& a, const auto& b) {
        return feed_.stops[size_t(a.first)].lat < feed_.stops[size_t(b.first)].lat;
    });
    // Latitude band of the walking distance, to look only at near neighbours.
    const double band = options_.walkMetres / kMetresPerDegreeOfLatitude + 1e-9;
    std::map<std::pair<int32_t, int32_t>, double> nearest;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Stop& a = feed_.stops[size_t(parts[i].first)];
        for (size_t j = i + 1; j < parts.size(); ++j) {
            const Stop& b = feed_.stops[size_t(parts[j].first)];
            if (b.lat - a.lat > band) {
                break;
            }
            if (parts[i].second == parts[j].second) {
                continue;
            }
            const double metres = DistanceMetres(a, b);
            if (metres < options_.walkMetres) {
                const auto key = std::minmax(parts[i].second, parts[j].second);
                const auto [it, fresh] = nearest.emplace(key, metres);
                if (!fresh) {
                    it->second = std::min(it->second, metres);
                }
            }
        }
    }
    for (const auto& [key, metres] : nearest) {
        pairs.push_back({key.first, key.second, metres});
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const NearPair& x, const NearPair& y) { return x.metres < y.metres; });
    return pairs;
}

// Walking links let a route start or end with a short walk; between two rides the search
// takes line connections only, so two near stations served by different lines also get a
// change on foot between those lines, as the feed's transfers would give. Both count in
// the connection table: the changes on foot take what the walking links and the changes
// within stations leave, nearest first.
void Deriver::BuildWalks()
{
    const std::vector<NearPair> pairs = NearPairs();
    // Positions of each station on each record, to count the connections each adds.
    std::map<int32_t, std::vector<std::pair<size_t, int64_t>>> positions;
    std::map<int32_t, std::set<int32_t>> routesAt;
    for (size_t l = 0; l < records_.size(); ++l) {
        std::map<int32_t, int64_t> count;
        for (const int32_t s : records_[l].stations) {
            ++count[s];
            routesAt[s].insert(records_[l].route);
        }
        for (const auto& [s, k] : count) {
            positions[s].emplace_back(l, k);
        }
    }
    auto total = [&](int32_t s) {
        int64_t n = 0;
        for (const auto& [l, k] : positions[s]) {
            n += k;
        }
        return n;
    };
    // Connections from every record at `x` to every other record at `y`.
    auto oneWay = [&](int32_t x, int32_t y) {
        const int64_t ty = total(y);
        int64_t n = 0;
        for (const auto& [l, k] : positions[x]) {
            int64_t sameAtY = 0;
            for (const auto& [m, q] : positions[y]) {
                sameAtY += m == l ? q : 0;
            }
            n += k * (ty - sameAtY);
        }
        return n;
    };
    auto between = [&](int32_t a, int32_t b) { return oneWay(a, b) + oneWay(b, a); };
    int64_t used = 0;
    for (const auto& [s, list] : positions) {
        const int64_t t = total(s);
        used += t * t;
        for (const auto& [l, k] : list) {
            used -= k * k;
        }
    }
    for (const auto& pair : linked_) {
        used += between(pair.first, pair.second);
    }
    for (const NearPair& p : pairs) {
        const uint8_t time = TimeUnits(std::max(p.metres / options_.walkSpeed, 10.0));
        out_.walks.push_back({Key(p.a), Key(p.b), {}, {}, time, true});
        out_.walks.push_back({Key(p.b), Key(p.a), {}, {}, time, true});
        used += total(p.a) + total(p.b);
    }
    int leftOut = 0;
    for (const NearPair& p : pairs) {
        const auto key = std::minmax(p.a, p.b);
        if (linked_.count(key) || impossible_.count(key) || routesAt[p.a] == routesAt[p.b]) {
            continue;
        }
        const int64_t adds = between(p.a, p.b);
        if (used + adds > kMaxConnectionRecords) {
            ++leftOut;
            continue;
        }
        used += adds;
        const int32_t seconds =
            std::max(int32_t(p.metres / options_.walkSpeed), options_.changeSeconds);
        out_.changes.links.push_back({Key(p.a), Key(p.b), TimeUnits(seconds)});
        linked_.insert(key);
    }
    if (leftOut > 0) {
        summary_.notes << QStringLiteral(
                              "%1 changes on foot between near stations are left out: the "
                              "connection table is full (the nearest are kept)")
                              .arg(leftOut);
    }
}

// A change onto a record takes the wait for it at that station too, so that the minutes a
// route shows count the waits at its changes and a change onto a sparse line costs what it
// costs a rider.
void Deriver::BuildWaits()
{
    for (const ChangeWait& w : ChangeWaits()) {
        const auto units = uint8_t(std::min<long>(RoundedUnits(w.seconds), kMaxTimeUnits));
        // A wait from one record holds even when there is none: that change is timed.
        if (units > 0 || w.from) {
            out_.changes.waits.push_back({out_.lines[w.record].id, Key(w.station),
                                          w.from ? out_.lines[*w.from].id : QString(), units});
        }
    }
}

}  // namespace pavex::gtfs::derive
