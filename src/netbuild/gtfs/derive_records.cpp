// Stop patterns into line records: rare patterns dropped, short runs and the other direction
// folded, records split where they would run at hours their trips do not, and the limits.
#include "netbuild/gtfs/derive_stages.h"

namespace pavex::gtfs::derive {

// Folds a route's patterns into as few records as the format allows.
void Deriver::BuildRecords(int32_t route)
{
    struct Weighted {
        int32_t pattern;
        int64_t weight;
    };
    std::vector<Weighted> patterns;
    int64_t total = 0;
    for (const int32_t p : patternsOfRoute_[size_t(route)]) {
        int64_t w = 0;
        for (const int32_t t : tripsOfPattern_[p]) {
            w += Weight(t);
        }
        patterns.push_back({p, w});
        total += w;
    }
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const Weighted& a, const Weighted& b) { return a.weight > b.weight; });
    // Rare patterns (a depot run, a one-off diversion) would cost a record each.
    std::vector<Weighted> kept;
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (i > 0 && double(patterns[i].weight) < options_.minPatternShare * double(total)) {
            ++summary_.droppedPatterns;
            dropped_.push_back(patterns[i].pattern);
            continue;
        }
        kept.push_back(patterns[i]);
    }
    // Longest first, so that short runs fold into the patterns that contain them.
    std::stable_sort(kept.begin(), kept.end(), [&](const Weighted& a, const Weighted& b) {
        return times_.patterns[size_t(a.pattern)].stations.size() >
               times_.patterns[size_t(b.pattern)].stations.size();
    });
    std::vector<Candidate> candidates;
    for (const Weighted& w : kept) {
        const std::vector<int32_t>& stations = times_.patterns[size_t(w.pattern)].stations;
        std::vector<int32_t> reversed(stations.rbegin(), stations.rend());
        // A short run that runs only when a pattern containing it the same way runs is part
        // of that pattern's service: it goes with it. Where the two directions of a line call
        // at different stations (a station served one way only), folding it in reverse into
        // the other direction's pattern would make that record run both ways over stations
        // served one way only. A short run at hours of its own is split off later anyway.
        const Hours& hours = PatternHours(w.pattern);
        bool placed = false;
        for (Candidate& c : candidates) {
            const int at = FindRun(c.stations, stations);
            const Hours& full = PatternHours(c.patterns.front().pattern);
            bool within = true;
            for (size_t k = 0; k < 24; ++k) {
                within = within && (hours[k] & ~full[k]) == 0;
            }
            if (at >= 0 && within && !IsCircular(c.stations)) {
                c.patterns.push_back({w.pattern, +1, at});
                c.forwardWeight += w.weight;
                placed = true;
                break;
            }
        }
        for (size_t i = 0; i < candidates.size() && !placed; ++i) {
            Candidate& c = candidates[i];
            int at = FindRun(c.stations, stations);
            if (at >= 0 || (IsCircular(c.stations) && SameRing(c.stations, stations))) {
                c.patterns.push_back({w.pattern, +1, std::max(at, 0)});
                c.forwardWeight += w.weight;
                placed = true;
                break;
            }
            at = FindRun(c.stations, reversed);
            if (at >= 0 || (IsCircular(c.stations) && SameRing(c.stations, reversed))) {
                c.patterns.push_back({w.pattern, -1, std::max(at, 0)});
                c.backwardWeight += w.weight;
                placed = true;
            }
        }
        if (!placed) {
            Candidate c;
            c.stations = stations;
            c.patterns.push_back({w.pattern, +1, 0});
            c.forwardWeight = w.weight;
            c.direction = MajorityDirection(w.pattern);
            candidates.push_back(std::move(c));
        }
    }
    // Candidates run both ways are trunks; one-way candidates are paired with one of the
    // other direction sharing most stations, the pair written '{' then '}'.
    std::vector<bool> used(candidates.size(), false);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (used[i]) {
            continue;
        }
        used[i] = true;
        Candidate& c = candidates[i];
        if (c.backwardWeight > 0) {
            records_.push_back({route, ' ', c.stations, c.patterns});
            continue;
        }
        const std::set<int32_t> mine(c.stations.begin(), c.stations.end());
        int best = -1;
        size_t bestShared = 1;
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            const Candidate& o = candidates[j];
            if (used[j] || o.backwardWeight > 0 ||
                (c.direction >= 0 && o.direction >= 0 && c.direction == o.direction)) {
                continue;
            }
            const size_t shared =
                size_t(std::count_if(o.stations.begin(), o.stations.end(),
                                     [&](int32_t s) { return mine.count(s) > 0; }));
            if (shared > bestShared) {
                bestShared = shared;
                best = int(j);
            }
        }
        records_.push_back({route, '{', c.stations, c.patterns});
        if (best >= 0) {
            used[size_t(best)] = true;
            records_.push_back(
                {route, '}', candidates[size_t(best)].stations, candidates[size_t(best)].patterns});
        }
    }
}

// A record with its stations read the other way: what ran forward runs backward.
void Deriver::Reverse(Record& r) const
{
    std::reverse(r.stations.begin(), r.stations.end());
    const int length = int(r.stations.size());
    for (Attachment& a : r.patterns) {
        const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
        a.offset = length - n - a.offset;  // below 0 where a cut record starts mid-pattern
        a.direction = int8_t(-a.direction);
    }
}

// Each rare pattern left out is stood for by a record of its route that shares its stations in
// the same order of travel (its hours count for that record). Whichever record takes it runs
// in its hours at every one of its own stations: an hour that record did not run in before is
// wrong wherever the pattern does not call, and everywhere the other way on a record run both
// ways (a weekend stopping train taking a weekday express's hours, the line then found at
// stations the express runs through). Riders at the pattern's stations that the record does
// not hold miss it in all its hours. The record that misplaces fewest of them takes it; of
// equals, the one that shares most stations.
void Deriver::StandIn()
{
    std::vector<Hours> running(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) {
        running[i] = HoursOf(records_[i]);
    }
    for (const int32_t p : dropped_) {
        const Pattern& pattern = times_.patterns[size_t(p)];
        const Hours& hours = PatternHours(p);
        const std::set<int32_t> calls(pattern.stations.begin(), pattern.stations.end());
        size_t best = records_.size();
        int64_t bestShared = 1;
        int64_t bestMisplaced = 0;
        for (size_t i = 0; i < records_.size(); ++i) {
            const Record& r = records_[i];
            if (r.route != pattern.route) {
                continue;
            }
            int64_t shared = 0;
            int last = -1;
            int rising = 0;
            for (const int32_t s : pattern.stations) {
                if (const int at = PositionOf(r, s); at >= 0) {
                    ++shared;
                    if (last >= 0) {
                        rising += at > last ? 1 : -1;
                    }
                    last = at;
                }
            }
            // A one-way record takes only patterns that run its way.
            if ((IsOneWayType(r.type) && rising < 0) || shared <= 1) {
                continue;
            }
            Hours added{};
            for (size_t h = 0; h < 24; ++h) {
                added[h] = uint8_t(hours[h] & ~running[i][h]);
            }
            const int64_t passed = std::count_if(r.stations.begin(), r.stations.end(),
                                                 [&](int32_t s) { return calls.count(s) == 0; });
            const int64_t wrong = passed + (IsOneWayType(r.type) ? 0 : int64_t(r.stations.size()));
            const int64_t missed = int64_t(calls.size()) - shared;
            const int64_t misplaced = Cells(added) * wrong + Cells(hours) * missed;
            if (best == records_.size() || misplaced < bestMisplaced ||
                (misplaced == bestMisplaced && shared > bestShared)) {
                best = i;
                bestShared = shared;
                bestMisplaced = misplaced;
            }
        }
        if (best < records_.size()) {
            records_[best].standsFor.push_back(p);
            for (size_t h = 0; h < 24; ++h) {
                running[best][h] |= hours[h];
            }
        }
    }
}

// Entries that the changes between records at shared stations take in the connection table.
int64_t Deriver::ChangeEntries() const
{
    std::map<int32_t, std::pair<int64_t, int64_t>> at;  // sum of positions, sum of squares
    for (const Record& r : records_) {
        std::map<int32_t, int64_t> count;
        for (const int32_t s : r.stations) {
            ++count[s];
        }
        for (const auto& [s, k] : count) {
            at[s].first += k;
            at[s].second += k * k;
        }
    }
    int64_t n = 0;
    for (const auto& [s, sums] : at) {
        n += sums.first * sums.first - sums.second;
    }
    return n;
}

// One record stands for its patterns in every hour that one of them runs: a short run at
// night makes the whole record run at night, the peak-hour trips of one direction make the
// other direction run too. Where that misplaces trips, the record is split: a short run
// whose hours its long pattern does not cover gets a record of its own, and a record run
// both ways whose directions run at different hours becomes a one-way pair. The records the
// network has room for go to the splits that fix the most hours of the week.
void Deriver::SplitRecords()
{
    while (records_.size() < size_t(kMaxLines)) {
        int bestGain = 0;
        size_t bestRecord = 0;
        int bestKind = 0;  // 1 a short run out, 2 the directions apart
        std::pair<int, int> bestStretch{0, 0};
        for (size_t i = 0; i < records_.size(); ++i) {
            const Record& r = records_[i];
            const Hours full = HoursOf(r, 0, true);
            if (Cells(full) == 0) {
                continue;  // no pattern runs the whole record: nothing to set apart from
            }
            // Short runs, by the stretch of the record they cover.
            std::map<std::pair<int, int>, Hours> extra;
            for (const Attachment& a : r.patterns) {
                const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
                if (n == int(r.stations.size()) || IsCircular(r.stations)) {
                    continue;
                }
                const int lo = a.direction > 0 ? a.offset : a.offset;
                const std::pair<int, int> stretch{lo, lo + n - 1};
                const Hours& h = PatternHours(a.pattern);
                Hours& e = extra[stretch];
                for (size_t k = 0; k < 24; ++k) {
                    e[k] |= uint8_t(h[k] & ~full[k]);
                }
            }
            for (const auto& [stretch, hours] : extra) {
                const int gain = Cells(hours);
                if (gain > bestGain) {
                    bestGain = gain;
                    bestRecord = i;
                    bestKind = 1;
                    bestStretch = stretch;
                }
            }
            if (r.type == ' ' && !IsCircular(r.stations)) {
                const Hours forward = HoursOf(r, +1), backward = HoursOf(r, -1);
                Hours differ{};
                int hours = 0;
                for (size_t k = 0; k < 24; ++k) {
                    differ[k] = uint8_t(forward[k] ^ backward[k]);
                    hours += differ[k] != 0;
                }
                const int gain = Cells(differ);
                if (hours >= kMinDirectionHours && gain > bestGain) {
                    bestGain = gain;
                    bestRecord = i;
                    bestKind = 2;
                }
            }
        }
        if (bestKind == 0) {
            return;
        }
        // Each record more adds changes at every station it shares; the walks and changes
        // on foot need the rest of the table.
        const std::vector<Record> before = records_;
        ApplySplit(bestRecord, bestKind, bestStretch);
        if (ChangeEntries() >
            int64_t((kSplitConnectionShare - kTailConnectionShare) * kMaxConnectionRecords)) {
            records_ = before;
            return;
        }
    }
}

// A record cut to the stretch that its patterns cover: a direction run over part of the
// line only does not take riders beyond it.
void Deriver::Trim(Record& r) const
{
    int lo = int(r.stations.size()), hi = 0;
    for (const Attachment& a : r.patterns) {
        const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
        lo = std::min(lo, a.offset);
        hi = std::max(hi, a.offset + n - 1);
    }
    if (IsCircular(r.stations) || lo >= hi || (lo == 0 && hi == int(r.stations.size()) - 1)) {
        return;
    }
    r.stations = std::vector<int32_t>(r.stations.begin() + lo, r.stations.begin() + hi + 1);
    for (Attachment& a : r.patterns) {
        a.offset -= lo;
    }
}

void Deriver::ApplySplit(size_t bestRecord, int bestKind, std::pair<int, int> bestStretch)
{
    {
        Record& r = records_[bestRecord];
        if (bestKind == 2) {
            Record back{r.route, '}', r.stations, {}};
            std::vector<Attachment> forward;
            for (const Attachment& a : r.patterns) {
                (a.direction > 0 ? forward : back.patterns).push_back(a);
            }
            r.patterns = std::move(forward);
            r.type = '{';
            Reverse(back);
            Trim(back);
            records_.insert(records_.begin() + ptrdiff_t(bestRecord) + 1, std::move(back));
            return;
        }
        const Hours full = HoursOf(r, 0, true);
        const auto [lo, hi] = bestStretch;
        Record part{r.route, ' ', {r.stations.begin() + lo, r.stations.begin() + hi + 1}, {}};
        std::vector<Attachment> kept;
        for (const Attachment& a : r.patterns) {
            const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
            const Hours& h = PatternHours(a.pattern);
            bool outside = false;
            for (size_t k = 0; k < 24; ++k) {
                outside = outside || (h[k] & ~full[k]);
            }
            if (outside && n == hi - lo + 1 && a.offset == lo) {
                part.patterns.push_back({a.pattern, a.direction, 0});
            } else {
                kept.push_back(a);
            }
        }
        r.patterns = std::move(kept);
        if (r.type == ' ' && !IsCircular(r.stations) &&
            std::none_of(r.patterns.begin(), r.patterns.end(),
                         [](const Attachment& a) { return a.direction < 0; })) {
            r.type = '{';  // what ran the other way was all short runs, now apart
        }
        const bool forward = std::any_of(part.patterns.begin(), part.patterns.end(),
                                         [](const Attachment& a) { return a.direction > 0; });
        const bool backward = std::any_of(part.patterns.begin(), part.patterns.end(),
                                          [](const Attachment& a) { return a.direction < 0; });
        if (forward != backward) {
            part.type = '{';
            if (backward) {
                Reverse(part);
            }
        }
        records_.insert(records_.begin() + ptrdiff_t(bestRecord) + 1, std::move(part));
    }
}

// At the end of the day a record's last trips have left its first stations and still leave its
// last ones: the C's last train has left one station at 22:55 while it leaves another at 23:20.
// One record cannot be right at all of them in those hours; a rider who finds the line running
// where its last trip has gone cannot ride at all, often at a change reached late in the hour.
// So in each of the last two hours before the service pauses for the night, where the trips do
// not leave every station (each way) in the second half of the hour, the record stops running
// in it and a record of the stretch that they still leave then runs in it instead: both ways
// over the stretch both directions leave, or one way over the longer of the two (from the first
// station left late in the hour to where the trips end). The records and changes left by the
// splits go to the cuts that place most riders right for the changes they add.
void Deriver::SplitTails()
{
    constexpr size_t kHours = 7 * 24;
    // One cut: a record's hour of the day, on the days whose end of service it is, with the
    // stretch left late in the hour each way (by departure position, over all those days).
    struct Cut {
        size_t record;
        size_t hour;
        std::array<bool, 2> runs;  // forward, backward
        uint8_t days = 0;
        std::array<int, 2> lo = {0, 0};
        std::array<int, 2> hi = {kMaxPositions, kMaxPositions};
        // The last station (forward) or first (backward) that the trips leave up to the pause.
        std::array<int, 2> reach = {-1, kMaxPositions};
        // Stations (each way) at which riders are misplaced without the cut: offered where no
        // trip leaves late in the hour, or not offered where one does.
        int64_t gain = 0;
        int64_t late = 0;  // stations (each way) left late in the hour
        std::optional<Record> tail = std::nullopt;
        int64_t cost = 0;  // entries of the connection table that the tail adds
    };
    std::vector<Cut> cuts;
    std::vector<Hours> hoursOf(records_.size());  // of each record before the cuts
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (IsCircular(r.stations)) {
            hoursOf[i] = RecordHours(r);
            continue;
        }
        Departures forward(7 * 48), backward(7 * 48);
        RecordDepartures(r, forward, backward);
        const Hours kept = HoursLeaving(forward, backward);
        hoursOf[i] = kept;
        const Departures* ways[2] = {&forward, &backward};
        std::vector<bool> runs(kHours, false);
        std::bitset<kMaxPositions + 1> ever[2];
        for (size_t half = 0; half < 7 * 48; ++half) {
            for (int w = 0; w < 2; ++w) {
                runs[half / 2] = runs[half / 2] || (*ways[w])[half].any();
                ever[w] |= (*ways[w])[half];
            }
        }
        // The last hours before a pause that spans 03:00: the end of the service day, not a
        // sparse line's pause between peaks.
        auto endOfDay = [&](size_t cell) {
            for (size_t k = 0; k < kTailHours; ++k) {
                const size_t c = (cell + k) % kHours;
                if (!runs[c]) {
                    return false;
                }
                if (LastBeforePause(runs, c)) {
                    for (size_t m = 1; m < 24 && !runs[(c + m) % kHours]; ++m) {
                        if ((c + m) % 24 == 3) {
                            return true;
                        }
                    }
                    return false;
                }
            }
            return false;
        };
        std::map<std::tuple<size_t, bool, bool>, Cut> byHour;
        for (size_t cell = 0; cell < kHours; ++cell) {
            if (!endOfDay(cell)) {
                continue;
            }
            std::bitset<kMaxPositions + 1> late[2];
            size_t lateCount = 0, everCount = 0;
            for (int w = 0; w < 2; ++w) {
                late[w] = (*ways[w])[2 * cell + 1];
                lateCount += late[w].count();
                everCount += ever[w].count();
            }
            if (lateCount >= everCount) {
                continue;  // every station is left late in the hour
            }
            const size_t hour = cell % 24, day = cell / 24;
            const bool keptHere = kept[hour] & (1 << day);
            Cut& cut = byHour
                           .try_emplace({hour, late[0].any(), late[1].any()},
                                        Cut{i, hour, {late[0].any(), late[1].any()}})
                           .first->second;
            cut.days = uint8_t(cut.days | (1 << day));
            cut.gain += int64_t(keptHere ? everCount - lateCount : lateCount);
            cut.late += int64_t(lateCount);
            for (int w = 0; w < 2; ++w) {
                // The trips go on from the stations left late to those they leave in the hours
                // after, up to the pause.
                std::bitset<kMaxPositions + 1> after = late[w];
                for (size_t c = cell + 1; c < cell + kTailHours && runs[c % kHours]; ++c) {
                    after |= (*ways[w])[2 * (c % kHours)] | (*ways[w])[2 * (c % kHours) + 1];
                }
                int lo = -1, hi = -1, first = -1, last = -1;
                for (size_t k = 0; k < r.stations.size(); ++k) {
                    if (late[w][k]) {
                        lo = lo < 0 ? int(k) : lo;
                        hi = int(k);
                    }
                    if (after[k]) {
                        first = first < 0 ? int(k) : first;
                        last = int(k);
                    }
                }
                // Forward the stretch is left from lo on (on every day of the cut), backward
                // from hi down.
                if (lo >= 0 && w == 0) {
                    cut.lo[0] = std::max(cut.lo[0], lo);
                    cut.reach[0] = std::max(cut.reach[0], last);
                } else if (lo >= 0) {
                    cut.hi[1] = std::min(cut.hi[1], hi);
                    cut.reach[1] = std::min(cut.reach[1], first);
                }
            }
        }
        for (const auto& [key, cut] : byHour) {
            cuts.push_back(cut);
        }
    }

    // The record of positions [lo, hi] of `r`: both ways, or one way read the way `forward`
    // says, with the patterns of those ways that run over two of its stations or more.
    auto tailOf = [&](const Record& r, bool bothWays, bool forward, int lo, int hi) {
        Record t{r.route, bothWays ? kBranchType : uint8_t('{'), {}, {}};
        for (int k = lo; k <= hi; ++k) {
            t.stations.push_back(r.stations[size_t(forward ? k : hi - (k - lo))]);
        }
        for (const Attachment& a : r.patterns) {
            const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
            if ((!bothWays && (a.direction > 0) != forward) ||
                std::min(a.offset + n - 1, hi) - std::max(a.offset, lo) < 1) {
                continue;
            }
            if (bothWays) {
                t.patterns.push_back({a.pattern, a.direction, a.offset - lo});
            } else {
                t.patterns.push_back(
                    {a.pattern, +1, forward ? a.offset - lo : hi - a.offset - n + 1});
            }
        }
        return t;
    };

    // What the connection table holds before the changes on foot (derive_walks.cpp): a change
    // between every two records at a station, the walking links between near stations and the
    // feed's changes between two stations, each from every record at one to every other
    // record at the other.
    const std::vector<NearPair> near = NearPairs();
    std::set<std::pair<int32_t, int32_t>> links;
    for (const Transfer& t : feed_.transfers) {
        const int32_t a = feed_.stops[size_t(t.fromStop)].station;
        const int32_t b = feed_.stops[size_t(t.toStop)].station;
        if (t.type < kTransferNotPossible && a != b && stationUsed_.count(a) &&
            stationUsed_.count(b)) {
            links.insert(std::minmax(a, b));
        }
    }
    // Entries that a record adds: a change with every record at each of its stations, both
    // ways, and one more for each walking link and each of the feed's changes from there.
    std::map<int32_t, int64_t> total;  // positions of all records at each station
    for (const Record& r : records_) {
        for (const int32_t st : r.stations) {
            ++total[st];
        }
    }
    std::map<int32_t, int64_t> nearCount;
    for (const NearPair& p : near) {
        ++nearCount[p.a];
        ++nearCount[p.b];
    }
    std::map<int32_t, std::vector<int32_t>> linked;
    for (const auto& [a, b] : links) {
        linked[a].push_back(b);
        linked[b].push_back(a);
    }
    auto added = [&](const Record& t) {
        std::map<int32_t, int64_t> count;
        for (const int32_t st : t.stations) {
            ++count[st];
        }
        int64_t changes = 0, walks = 0;
        for (const auto& [st, k] : count) {
            changes += 2 * k * total[st];
            walks += k * nearCount[st];
            for (const int32_t other : linked[st]) {
                walks += 2 * k * total[other];
            }
        }
        return std::pair{changes, walks};
    };
    int64_t changeEntries = ChangeEntries();
    int64_t entries = changeEntries;  // with the walks and the feed's changes
    for (const NearPair& p : near) {
        entries += total[p.a] + total[p.b];
    }
    for (const auto& [a, b] : links) {
        int64_t same = 0;  // positions of one record at both
        for (const Record& r : records_) {
            same += int64_t(std::count(r.stations.begin(), r.stations.end(), a)) *
                    int64_t(std::count(r.stations.begin(), r.stations.end(), b));
        }
        entries += 2 * (total[a] * total[b] - same);
    }

    const size_t original = records_.size();
    for (Cut& cut : cuts) {
        const Record& parent = records_[cut.record];
        const int last = int(parent.stations.size()) - 1;
        const bool forward = cut.runs[0] && cut.lo[0] <= cut.reach[0];
        const bool backward = cut.runs[1] && cut.reach[1] <= cut.hi[1];
        if (!forward && !backward) {
            continue;  // no station is left late in the hour on all the cut's days
        }
        // The trips end one station after the last they leave.
        const int flo = cut.lo[0], fhi = std::min(cut.reach[0] + 1, last);
        const int blo = std::max(cut.reach[1] - 1, 0), bhi = cut.hi[1];
        const int fn = forward ? fhi - flo + 1 : 0, bn = backward ? bhi - blo + 1 : 0;
        const int both = forward && backward ? std::min(fhi, bhi) - std::max(flo, blo) + 1 : 0;
        Record t = both >= 2 && 2 * both >= std::max(fn, bn)
                       ? tailOf(parent, true, true, std::max(flo, blo), std::min(fhi, bhi))
                   : fn >= bn ? tailOf(parent, false, true, flo, fhi)
                              : tailOf(parent, false, false, blo, bhi);
        if (t.stations.size() < 2 || t.patterns.empty() ||
            (t.stations.size() == parent.stations.size() &&
             IsOneWayType(t.type) == IsOneWayType(parent.type))) {
            continue;  // nothing to cut off
        }
        // Stations left late that the cut's record leaves out are misplaced with it.
        const int64_t covered = int64_t(t.stations.size() - 1) * (IsOneWayType(t.type) ? 1 : 2);
        cut.gain -= std::max<int64_t>(0, cut.late - covered * std::popcount(unsigned(cut.days)));
        if (cut.gain <= 0) {
            continue;
        }
        t.hours = Hours{};
        (*t.hours)[cut.hour] = cut.days;
        const auto [changes, walks] = added(t);
        cut.cost = changes + walks;
        cut.tail = std::move(t);
    }
    // The riders placed right for each entry the cut adds, most first.
    std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) {
        return double(a.gain) / double(std::max<int64_t>(a.cost, 1)) >
               double(b.gain) / double(std::max<int64_t>(b.cost, 1));
    });
    // Which records of the cut's line run in its hour on one of its days, with and without the
    // cut, and how many of their rides then read a direction text that names a station behind
    // the rider (as the records are typed and ordered so far).
    auto behindWith = [&](const Cut& cut, bool withTail) {
        int behind = 0;
        for (int day = 0; day < 7; ++day) {
            if (!(cut.days & (1 << day))) {
                continue;
            }
            std::vector<Record> line;
            std::vector<bool> running;
            for (size_t j = 0; j < records_.size(); ++j) {
                const Record& r = records_[j];
                if (r.route != records_[cut.record].route) {
                    continue;
                }
                const uint8_t bits = r.hours
                                         ? (*r.hours)[cut.hour]
                                         : uint8_t(hoursOf[j][cut.hour] & ~r.handedOver[cut.hour]);
                line.push_back(r);
                running.push_back((bits & (1 << day)) && !(withTail && j == cut.record));
            }
            if (withTail) {
                line.push_back(*cut.tail);
                running.push_back(true);
            }
            for (Record& r : line) {
                if (r.type == ' ' && !IsCircular(r.stations)) {
                    r.type = kBranchType;
                }
            }
            behind += Behind(line, running);
        }
        return behind;
    };
    int leftOut = 0;
    QStringList linesLeftOut;
    for (const Cut& cut : cuts) {
        // A one-way record's cut runs beside the line's other one-way records, whose direction
        // texts it can turn to a station behind the rider: not where it would.
        if (!cut.tail || (IsOneWayType(records_[cut.record].type) &&
                          behindWith(cut, true) > behindWith(cut, false))) {
            continue;
        }
        // Within the share of the changes between records, and with room left in the table
        // for the changes on foot.
        const auto [changes, walks] = added(*cut.tail);
        const bool fits =
            records_.size() < size_t(kMaxLines) &&
            changeEntries + changes <= int64_t(kSplitConnectionShare * kMaxConnectionRecords) &&
            entries + changes + walks <= int64_t(kTailTableShare * kMaxConnectionRecords);
        if (!fits) {
            ++leftOut;
            const QString name = RouteName(feed_.routes[size_t(records_[cut.record].route)]);
            if (!linesLeftOut.contains(name)) {
                linesLeftOut << name;
            }
            continue;
        }
        changeEntries += changes;
        entries += changes + walks;
        for (const int32_t st : cut.tail->stations) {
            ++total[st];
        }
        records_.push_back(*cut.tail);
        Record& r = records_[cut.record];
        r.handedOver[cut.hour] = uint8_t(r.handedOver[cut.hour] | cut.days);
    }
    if (leftOut > 0) {
        summary_.notes << QStringLiteral(
                              "the network has no room for %1 more record(s) of the stretch "
                              "that a line's last trips still leave at the end of its day; "
                              "in those hours line %2 run(s) at all its stations or at none")
                              .arg(leftOut)
                              .arg(linesLeftOut.join(QStringLiteral(", ")));
    }
    if (records_.size() == original) {
        return;
    }
    // Each route's records stay together, the cut ones after the rest.
    std::map<int32_t, size_t> rank;
    for (size_t i = 0; i < original; ++i) {
        rank.try_emplace(records_[i].route, rank.size());
    }
    std::stable_sort(records_.begin(), records_.end(), [&](const Record& a, const Record& b) {
        return rank[a.route] < rank[b.route];
    });
}

int Deriver::MajorityDirection(int32_t pattern) const
{
    int64_t votes[2] = {0, 0};
    for (const int32_t t : tripsOfPattern_[size_t(pattern)]) {
        const int d = feed_.trips[size_t(t)].direction;
        if (d >= 0) {
            ++votes[d];
        }
    }
    if (votes[0] == votes[1]) {
        return -1;
    }
    return votes[1] > votes[0] ? 1 : 0;
}

// The way out of a feed beyond the limits: the kinds of routes it holds (only routes with
// trips that were kept, their route types grouped by kind as --route-types keeps them) and,
// where keeping some kinds would fit, that selection.
QString Deriver::FilterHint(const std::vector<int32_t>& routes) const
{
    struct Kind {
        std::set<int> types;
        int routes = 0;
        int64_t records = 0;
        std::set<int32_t> stations;
    };
    std::map<int, Kind> kinds;
    std::map<int32_t, int64_t> recordsOfRoute;
    std::map<int32_t, std::set<int32_t>> stationsOfRoute;
    for (const Record& r : records_) {
        ++recordsOfRoute[r.route];
        stationsOfRoute[r.route].insert(r.stations.begin(), r.stations.end());
    }
    std::set<std::string> agencies;
    for (const int32_t route : routes) {
        const Route& r = feed_.routes[size_t(route)];
        Kind& k = kinds[BasicRouteType(r.type)];
        k.types.insert(r.type);
        ++k.routes;
        // A route not folded yet (the count stopped early) takes at least one record.
        k.records += std::max<int64_t>(recordsOfRoute[route], 1);
        k.stations.insert(stationsOfRoute[route].begin(), stationsOfRoute[route].end());
        agencies.insert(r.agencyId);
    }
    QStringList types;
    for (const auto& [basic, k] : kinds) {
        QString text = QStringLiteral("%1 (%2 routes").arg(basic).arg(k.routes);
        if (k.types.size() > 1 || *k.types.begin() != basic) {
            QStringList given;
            for (const int t : k.types) {
                given << QString::number(t);
            }
            text += QStringLiteral(", given as %1").arg(given.join(QStringLiteral(", ")));
        }
        types << text + u')';
    }
    // The selection of kinds that keeps the most routes and fits (a feed holds few kinds).
    std::vector<int> basics;
    for (const auto& [basic, k] : kinds) {
        basics.push_back(basic);
    }
    int bestRoutes = 0;
    QStringList best;
    if (foldedAll_ && basics.size() > 1 && basics.size() <= 12) {
        for (uint32_t mask = 1; mask + 1 < (1u << basics.size()); ++mask) {
            std::set<int32_t> stations;
            int64_t records = 0;
            int kept = 0;
            QStringList chosen;
            for (size_t b = 0; b < basics.size(); ++b) {
                if (mask & (1u << b)) {
                    const Kind& k = kinds[basics[b]];
                    stations.insert(k.stations.begin(), k.stations.end());
                    records += k.records;
                    kept += k.routes;
                    chosen << QString::number(basics[b]);
                }
            }
            if (stations.size() <= size_t(kMaxStations) && records <= kMaxLines &&
                kept > bestRoutes) {
                bestRoutes = kept;
                best = chosen;
            }
        }
    }
    QString hint = QStringLiteral(
                       "keep part of the feed with --route-types, --agencies, --routes or "
                       "--skip-routes (route types here: %1; agencies: %2)")
                       .arg(types.join(QStringLiteral(", ")))
                       .arg(agencies.size());
    if (!best.isEmpty()) {
        hint += QStringLiteral("; --route-types %1 fits").arg(best.join(u','));
    }
    return hint;
}

Status<GtfsError> Deriver::CheckLimits(const std::vector<int32_t>& routes) const
{
    std::set<int32_t> stations;
    for (const Record& r : records_) {
        stations.insert(r.stations.begin(), r.stations.end());
    }
    if (stations.size() > size_t(kMaxStations)) {
        return Fail(GtfsError::BeyondLimits,
                    QStringLiteral("the feed gives %1 stations, more than the %2 that a "
                                   "network file holds; %3")
                        .arg(stations.size())
                        .arg(kMaxStations)
                        .arg(FilterHint(routes)));
    }
    if (records_.size() > size_t(kMaxLines)) {
        return Fail(GtfsError::BeyondLimits,
                    QStringLiteral("the feed gives %1%2 line records for %3 routes, more "
                                   "than the %4 that a network file holds; %5, or drop more "
                                   "rare stop patterns with --min-pattern-share (now %6)")
                        .arg(foldedAll_ ? QString() : QStringLiteral("at least "))
                        .arg(std::max(records_.size(), routes.size()))
                        .arg(routes.size())
                        .arg(kMaxLines)
                        .arg(FilterHint(routes))
                        .arg(options_.minPatternShare));
    }
    for (const Record& r : records_) {
        if (r.stations.size() > size_t(kMaxPositions)) {
            const Route& route = feed_.routes[size_t(r.route)];
            return Fail(GtfsError::BeyondLimits,
                        QStringLiteral("route %1 (%2) stops at %3 stations in a row, more "
                                       "than the %4 positions of a line record; leave it out "
                                       "with --skip-routes %5 or keep other routes with "
                                       "--routes or --route-types")
                            .arg(Quoted(QString::fromStdString(route.id)), RouteName(route))
                            .arg(r.stations.size())
                            .arg(kMaxPositions)
                            .arg(QString::fromStdString(route.id)));
        }
    }
    return Ok();
}

QString Deriver::RouteName(const Route& r)
{
    return r.shortName.isEmpty() ? r.longName : r.shortName;
}

}  // namespace pavex::gtfs::derive
