// Line records as the network holds them: the records of each line oriented and ordered so that
// direction texts name a terminus ahead, with their labels and times.
#include "netbuild/gtfs/derive_stages.h"

namespace pavex::gtfs::derive {

void Deriver::BuildLines(const std::vector<int32_t>& routes)
{
    std::map<int32_t, int> numberOfRoute;
    for (size_t i = 0; i < routes.size(); ++i) {
        numberOfRoute[routes[i]] = int(i);
    }
    std::stable_sort(records_.begin(), records_.end(), [&](const Record& a, const Record& b) {
        return numberOfRoute[a.route] < numberOfRoute[b.route];
    });
    // A route whose records cannot all read right as one user-visible line becomes several,
    // one after the other.
    std::vector<int> lineNumberOf(records_.size());
    int lineNumber = 0;
    for (size_t first = 0; first < records_.size();) {
        size_t end = first + 1;
        while (end < records_.size() && records_[end].route == records_[first].route) {
            ++end;
        }
        const std::vector<size_t> parts =
            end - first > 1 ? OrientLine(first, end) : std::vector<size_t>{1};
        size_t at = first;
        for (const size_t size : parts) {
            std::fill_n(lineNumberOf.begin() + ptrdiff_t(at), size, lineNumber++);
            at += size;
        }
        first = end;
    }
    std::set<int> groupsMade;
    std::map<int32_t, int> recordsOfRoute;
    for (size_t index = 0; index < records_.size(); ++index) {
        const Record& r = records_[index];
        const Route& route = feed_.routes[size_t(r.route)];
        SourceLine line;
        line.id = QStringLiteral("%1#%2")
                      .arg(QString::fromStdString(route.id))
                      .arg(recordsOfRoute[r.route]++);
        line.name = Shorten(RouteName(route), kMaxLabelChars);
        line.lineNumber = lineNumberOf[index];
        line.type = r.type;
        if (route.colour) {
            line.colour = {route.colour->red, route.colour->green, route.colour->blue};
        }
        const GroupKind& group = GroupFor(route.type);
        line.group = QStringLiteral("type-%1").arg(group.basicType);
        if (groupsMade.insert(group.basicType).second) {
            out_.groups.push_back({line.group, QString::fromLatin1(group.name), group.icon});
        }
        const QString info = !route.description.isEmpty() ? route.description
                             : route.shortName.isEmpty()  ? QString()
                                                          : route.longName;
        line.info = Shorten(info, kMaxInfoChars);
        Labels(r, line);
        const std::vector<int> hops = Times(r, line);
        for (size_t k = 0; k < r.stations.size(); ++k) {
            if (k > 0) {
                for (int m = 1; m < hops[k - 1]; ++m) {
                    line.stops.emplace_back(std::nullopt);
                }
            }
            line.stops.emplace_back(Key(r.stations[k]));
        }
        out_.lines.push_back(std::move(line));
    }
}

// The termini that the direction text of a ride on record `l` names, travelling towards
// higher positions (`up`) or lower ones, as the route description picks them from the
// types and ends of the line's records.
std::vector<int32_t> Deriver::NamedTermini(const std::vector<Record>& line,
                                           const std::vector<bool>& running, size_t l, bool up)
{
    const bool forward = up && line[l].type != '}';
    auto terminus = [&](size_t j) {
        return forward ? line[j].stations.back() : line[j].stations.front();
    };
    std::vector<int32_t> names;
    uint8_t t = line[l].type;
    size_t prev = l;
    for (size_t j = forward ? l + 1 : l - 1; j < line.size(); j = forward ? j + 1 : j - 1) {
        if (!running[j]) {
            continue;
        }
        const uint8_t tp = line[prev].type, tj = line[j].type;
        if (tp != '}' && (tp > 'z' || (tp >= tj && tp >= t))) {
            names.push_back(terminus(prev));
        }
        if (tj <= t) {
            t = '{';
        }
        if (tj == ' ') {
            names.clear();
            t = ' ';
        }
        prev = j;
    }
    const uint8_t tp = line[prev].type;
    if (tp != '}' && (tp >= t || tp > 'z')) {
        names.push_back(terminus(prev));
    }
    return names;
}

int Deriver::PositionOf(const Record& r, int32_t station)
{
    const auto it = std::find(r.stations.begin(), r.stations.end(), station);
    return it == r.stations.end() ? -1 : int(it - r.stations.begin());
}

// Rides on a line's records whose direction text names a station that is not ahead: not
// the end of the ride's record, nor beyond that end on another record going the same way.
int Deriver::Behind(const std::vector<Record>& line, const std::vector<bool>& running)
{
    int behind = 0;
    for (size_t l = 0; l < line.size(); ++l) {
        const Record& r = line[l];
        if (!running[l]) {
            continue;
        }
        if (r.type == ' ' && IsCircular(r.stations)) {
            continue;  // a ring names the stops ahead of the rider on it
        }
        for (const bool up : {true, false}) {
            if (!up && IsOneWayType(r.type)) {
                continue;  // one-way records are travelled towards higher positions only
            }
            const int32_t end = up ? r.stations.back() : r.stations.front();
            const int32_t before = up ? r.stations[r.stations.size() - 2] : r.stations[1];
            const std::vector<int32_t> named = NamedTermini(line, running, l, up);
            if (named.empty()) {
                ++behind;  // a text that names no terminus at all
            }
            for (const int32_t x : named) {
                bool ahead = x == end;
                for (size_t m = 0; m < line.size() && !ahead; ++m) {
                    const int p0 = PositionOf(line[m], before), p1 = PositionOf(line[m], end),
                              p2 = PositionOf(line[m], x);
                    if (m == l || p0 < 0 || p1 < 0 || p2 < 0) {
                        continue;
                    }
                    ahead =
                        (p0 < p1 && p1 < p2) || (!IsOneWayType(line[m].type) && p0 > p1 && p1 > p2);
                }
                if (!ahead) {
                    ++behind;
                    break;
                }
            }
        }
    }
    return behind;
}

// Orients and orders the records [first, end) of one line so that the direction texts
// name termini ahead of the rider: every record run both ways is read the way the line's
// first record is, then records are moved and turned while that leaves fewer rides whose
// text points back. A one-way pair moves as one. Where they still cannot all read right,
// the records make several user-visible lines: the count of records of each, in order.
std::vector<size_t> Deriver::OrientLine(size_t first, size_t end)
{
    std::vector<Record> line(records_.begin() + ptrdiff_t(first),
                             records_.begin() + ptrdiff_t(end));
    const Record& main = line.front();
    for (size_t m = 1; m < line.size(); ++m) {
        Record& r = line[m];
        if (r.type != ' ' || IsCircular(r.stations)) {
            continue;
        }
        int rising = 0;
        int last = -1;
        for (const int32_t station : r.stations) {
            const int p = PositionOf(main, station);
            if (p >= 0) {
                if (last >= 0) {
                    rising += p > last ? 1 : -1;
                }
                last = p;
            }
        }
        if (rising < 0) {
            Reverse(r);
        }
    }
    // Records run both ways that are one of several of their line all take the same type
    // other than the trunk's: the route description then names each one's own terminus,
    // where after a trunk it would name the last trunk's.
    for (Record& r : line) {
        if (r.type == ' ' && !IsCircular(r.stations)) {
            r.type = kBranchType;
        }
    }
    // Units: a record, or a one-way pair ('{' and the '}' after it).
    std::vector<std::vector<Record>> units;
    for (size_t m = 0; m < line.size(); ++m) {
        if (line[m].type == '{' && m + 1 < line.size() && line[m + 1].type == '}') {
            units.push_back({line[m], line[m + 1]});
            ++m;
        } else {
            units.push_back({line[m]});
        }
    }
    auto flatten = [](const std::vector<std::vector<Record>>& u) {
        std::vector<Record> out;
        for (const auto& unit : u) {
            out.insert(out.end(), unit.begin(), unit.end());
        }
        return out;
    };
    // The texts depend on which records run: they are weighed over every hour of the week,
    // each set of running records by the hours it runs in. The order is searched by the hours
    // of the records' patterns; whether the line reads right is judged by the hours that the
    // network gives each record, which are the ones the route description sees.
    std::map<int32_t, Hours> patternHours, shownHours;  // by the first pattern, which stays
    for (const Record& r : line) {
        if (!r.hours) {  // a record cut at the end of the day shares its patterns
            patternHours[r.patterns.front().pattern] = HoursOf(r);
            shownHours[r.patterns.front().pattern] = RecordHours(r);
        }
    }
    auto BehindBy = [&](const std::map<int32_t, Hours>& hoursOfRecord,
                        const std::vector<Record>& order) {
        std::vector<const Hours*> hoursOf;
        for (const Record& r : order) {
            hoursOf.push_back(r.hours ? &*r.hours : &hoursOfRecord.at(r.patterns.front().pattern));
        }
        auto runningIn = [&](int h, int d) {
            std::vector<bool> running;
            for (const Hours* hours : hoursOf) {
                running.push_back((*hours)[size_t(h)] & (1 << d));
            }
            return running;
        };
        int total = 0;
        if (order.size() <= 64) {
            // Each hour's set of running records as the bits of a word: the sets are counted
            // by sorting 168 words, not in a map of 168 vectors.
            std::array<std::pair<uint64_t, int>, 7 * 24> cells{};
            for (int h = 0; h < 24; ++h) {
                for (int d = 0; d < 7; ++d) {
                    uint64_t bits = 0;
                    for (size_t m = 0; m < hoursOf.size(); ++m) {
                        bits |= uint64_t(((*hoursOf[m])[size_t(h)] >> d) & 1) << m;
                    }
                    cells[size_t(h * 7 + d)] = {bits, h * 7 + d};
                }
            }
            std::sort(cells.begin(), cells.end());
            for (size_t i = 0; i < cells.size();) {
                size_t j = i + 1;
                while (j < cells.size() && cells[j].first == cells[i].first) {
                    ++j;
                }
                const auto [h, d] = std::div(cells[i].second, 7);
                total += int(j - i) * Deriver::Behind(order, runningIn(h, d));
                i = j;
            }
            return total;
        }
        std::map<std::vector<bool>, int> sets;
        for (int h = 0; h < 24; ++h) {
            for (int d = 0; d < 7; ++d) {
                ++sets[runningIn(h, d)];
            }
        }
        for (const auto& [running, cells] : sets) {
            total += cells * Deriver::Behind(order, running);
        }
        return total;
    };
    // Moves and turns records while that lowers `Behind`; what it is left at.
    auto search = [&](std::vector<std::vector<Record>>& order, auto&& Behind) {
        int cost = Behind(flatten(order));
        for (int round = 0; round < 64 && cost > 0; ++round) {
            int bestCost = cost;
            std::vector<std::vector<Record>> best;
            for (size_t a = 0; a < order.size(); ++a) {
                if (order[a].size() == 1 && !IsOneWayType(order[a][0].type) &&
                    !IsCircular(order[a][0].stations)) {
                    auto trial = order;
                    Reverse(trial[a][0]);
                    if (const int c = Behind(flatten(trial)); c < bestCost) {
                        bestCost = c;
                        best = std::move(trial);
                    }
                }
                if (order[a].size() == 2) {
                    // The pair the other way round (its second record leads), or its second
                    // record named by its own end: when the two directions run at different
                    // hours, each then names its own terminus.
                    auto trial = order;
                    std::swap(trial[a][0], trial[a][1]);
                    trial[a][0].type = order[a][0].type;
                    trial[a][1].type = order[a][1].type;
                    if (const int c = Behind(flatten(trial)); c < bestCost) {
                        bestCost = c;
                        best = std::move(trial);
                    }
                    trial = order;
                    trial[a][1].type = trial[a][1].type == '}' ? '{' : '}';
                    if (const int c = Behind(flatten(trial)); c < bestCost) {
                        bestCost = c;
                        best = std::move(trial);
                    }
                }
                for (size_t b = a + 1; b < order.size(); ++b) {
                    auto trial = order;
                    std::swap(trial[a], trial[b]);
                    if (const int c = Behind(flatten(trial)); c < bestCost) {
                        bestCost = c;
                        best = std::move(trial);
                    }
                }
            }
            if (best.empty()) {
                break;
            }
            order = std::move(best);
            cost = bestCost;
        }
        return cost;
    };
    // First by the hours of the patterns, as the records were split; then, where that leaves
    // a text wrong in the hours the network shows, by those.
    search(units, [&](const std::vector<Record>& order) { return BehindBy(patternHours, order); });
    search(units, [&](const std::vector<Record>& order) { return BehindBy(shownHours, order); });
    line = flatten(units);
    std::vector<size_t> sizes{line.size()};
    if (BehindBy(shownHours, line) > 0) {
        // Some ride still reads a terminus behind it, or none: a ride on a one-way record
        // names the end of every running one-way record after it in its line, and a ride on a
        // '}' the start of every running one before it, so records of one direction that end
        // apart, or a '}' whose way out does not run at its hours, cannot read right in one
        // line. The records then make several user-visible lines: each unit goes, in turn,
        // into the first line where, at some place, every text of that line stays right (a
        // record whose end lies on another's way goes before it); a one-way record may go as
        // '{' or as '}'; a pair that fits nowhere goes as its two directions, unless it reads
        // right on its own; a record that fits nowhere begins a line of its own.
        std::vector<std::vector<std::vector<Record>>> parts;
        // A '{' right before a '}' is shown by the lines view as one pair of directions: a
        // record placed as '}' goes only where the '{' before it, if any, begins at its end.
        auto pairsRight = [](const std::vector<std::vector<Record>>& part) {
            for (size_t u = 0; u + 1 < part.size(); ++u) {
                const Record &there = part[u].back(), &next = part[u + 1].front();
                if (there.type == '{' && next.type == '}' &&
                    there.stations.front() != next.stations.back()) {
                    return false;
                }
            }
            return true;
        };
        auto place = [&](const std::vector<Record>& unit) {
            for (auto& part : parts) {
                for (size_t at = 0; at <= part.size(); ++at) {
                    auto trial = part;
                    trial.insert(trial.begin() + ptrdiff_t(at), unit);
                    if (!pairsRight(trial) || BehindBy(shownHours, flatten(trial)) > 0) {
                        continue;
                    }
                    if (unit.front().type == '}' && at > 0 && trial[at - 1].back().type == '{') {
                        // It stays with the record it is the way back of.
                        trial[at - 1].push_back(unit.front());
                        trial.erase(trial.begin() + ptrdiff_t(at));
                    }
                    part = std::move(trial);
                    return true;
                }
            }
            return false;
        };
        // A one-way record may also read right as the way back of others (a '}' names where
        // the one-way records before it begin).
        auto placeEither = [&](const std::vector<Record>& unit) {
            if (place(unit)) {
                return true;
            }
            if (unit.size() != 1 || !IsOneWayType(unit[0].type)) {
                return false;
            }
            Record other = unit[0];
            other.type = other.type == '}' ? '{' : '}';
            return place({other});
        };
        std::deque<std::vector<Record>> pending(units.begin(), units.end());
        while (!pending.empty()) {
            std::vector<Record> unit = std::move(pending.front());
            pending.pop_front();
            if (placeEither(unit)) {
                continue;
            }
            if (unit.size() == 2 && BehindBy(shownHours, unit) > 0) {
                // The two directions go their own ways.
                unit[1].type = '{';
                pending.push_front({unit[1]});
                pending.push_front({unit[0]});
                continue;
            }
            if (unit.size() == 1 && IsOneWayType(unit[0].type)) {
                unit[0].type = '{';
            }
            parts.push_back({std::move(unit)});
        }
        // What fits depends on what came first: a line whose units all fit among the others,
        // as they are now, goes.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t k = parts.size(); k-- > 0 && !merged && parts.size() > 1;) {
                const auto saved = parts;
                const auto moving = std::move(parts[k]);
                parts.erase(parts.begin() + ptrdiff_t(k));
                merged = std::all_of(moving.begin(), moving.end(), placeEither);
                if (!merged) {
                    parts = saved;
                }
            }
        }
        line.clear();
        sizes.clear();
        for (const auto& part : parts) {
            const std::vector<Record> records = flatten(part);
            line.insert(line.end(), records.begin(), records.end());
            sizes.push_back(records.size());
        }
    }
    std::move(line.begin(), line.end(), records_.begin() + ptrdiff_t(first));
    return sizes;
}

// Direction labels: the headsign most trips show that way, else the terminus.
void Deriver::Labels(const Record& r, SourceLine& line) const
{
    std::map<int32_t, int64_t> forward, backward;
    for (const Attachment& a : r.patterns) {
        for (const int32_t t : tripsOfPattern_[size_t(a.pattern)]) {
            const int32_t sign = feed_.trips[size_t(t)].headsign;
            if (sign >= 0) {
                (a.direction > 0 ? forward : backward)[sign] += Weight(t);
            }
        }
    }
    auto most = [&](const std::map<int32_t, int64_t>& counts, int32_t terminus) {
        int32_t best = -1;
        int64_t bestCount = 0;
        for (const auto& [sign, count] : counts) {
            if (count > bestCount) {
                best = sign;
                bestCount = count;
            }
        }
        return Shorten(best >= 0 ? feed_.headsigns[size_t(best)] : StationName(terminus),
                       kMaxLabelChars);
    };
    line.forwardLabel = most(forward, r.stations.back());
    if (!IsOneWayType(r.type)) {
        line.backwardLabel = most(backward, r.stations.front());
    }
}

}  // namespace pavex::gtfs::derive
