// From the tables of a feed to a network source: line records from stop patterns, times from
// the timetable, service hours from the calendars, changes and walks.
#include "netbuild/gtfs/gtfs_import.h"
#include "netbuild/gtfs/service_week.h"
#include "netbuild/gtfs/stations.h"
#include "netbuild/gtfs/stop_times.h"
#include "network/limits.h"
#include "network/network.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace pavex::gtfs {

namespace {

constexpr int kMaxInfoChars = 200;
constexpr int kMaxLabelChars = 80;  // names of lines, directions and the network
constexpr int kMaxDescriptionChars = 499;

// Where a trip runs along a record: +1 towards higher positions, -1 towards lower; the
// record position of its first station (forward) or of its last station (backward).
struct Attachment {
    int32_t pattern;
    int8_t direction;
    int32_t offset;
};

struct Candidate {
    std::vector<int32_t> stations;
    std::vector<Attachment> patterns;
    int64_t forwardWeight = 0;
    int64_t backwardWeight = 0;
    int direction = -1;  // majority direction_id of the forward trips, -1 unknown
};

struct Record {
    int32_t route;
    uint8_t type;
    std::vector<int32_t> stations;
    std::vector<Attachment> patterns;
    // Rare patterns left out that this record stands for in the hours of service: their
    // riders find the line at the stations the record shares with them.
    std::vector<int32_t> standsFor = {};
};

QString Quoted(const QString& s)
{
    return u'"' + s + u'"';
}

QString Shorten(QString text, int chars)
{
    text = text.simplified();
    if (text.size() > chars) {
        text.truncate(chars - 1);
        text += QChar(0x2026);
    }
    return text;
}

// Position of `needle` as a contiguous run inside `hay`, or -1.
int FindRun(const std::vector<int32_t>& hay, const std::vector<int32_t>& needle)
{
    if (needle.size() > hay.size()) {
        return -1;
    }
    const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    return it == hay.end() ? -1 : int(it - hay.begin());
}

bool IsCircular(const std::vector<int32_t>& s)
{
    return s.size() > 2 && s.front() == s.back();
}

// True when the ring of circular pattern `b` is the ring of `a` read from another start.
bool SameRing(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    if (a.size() != b.size() || !IsCircular(a) || !IsCircular(b)) {
        return false;
    }
    std::vector<int32_t> doubled(a.begin(), a.end() - 1);
    doubled.insert(doubled.end(), a.begin(), a.end() - 1);
    const std::vector<int32_t> ring(b.begin(), b.end() - 1);
    return FindRun(doubled, ring) >= 0;
}

struct GroupKind {
    int basicType;
    const char* name;
    char icon;
};

// The seven group pictures: 0 metro, 1 tram, 2 train, 3 bus, 4 boat, 5 cable car, 6 other.
const GroupKind kGroups[] = {
    {1, "Metro", '0'},       {12, "Monorail", '0'}, {0, "Tram", '1'},        {5, "Cable tram", '1'},
    {2, "Rail", '2'},        {3, "Bus", '3'},       {11, "Trolleybus", '3'}, {4, "Ferry", '4'},
    {6, "Aerial lift", '5'}, {7, "Funicular", '5'},
};

const GroupKind& GroupFor(int routeType)
{
    const int basic = BasicRouteType(routeType);
    for (const GroupKind& g : kGroups) {
        if (g.basicType == basic) {
            return g;
        }
    }
    static const GroupKind other{-1, "Other", '6'};
    return other;
}

template <typename T>
T Median(std::vector<T>& values)
{
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(mid), values.end());
    return values[mid];
}

// A date in the feed version ("20260314", "2026-03-14", "v2026.03.14"), if any.
std::optional<QDate> VersionDate(const QString& version)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<!\\d)(\\d{4})[-._]?(\\d{2})[-._]?(\\d{2})(?!\\d)"));
    const auto match = pattern.match(version);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

// A single-byte header name: letters without their accents, others as '?'.
QByteArray HeaderName(const QString& name)
{
    QByteArray out;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (out.size() >= 27) {
            break;
        }
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        out += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? char(c.unicode()) : '?';
    }
    return out;
}

// Times of a network file are in units of 10 seconds: travel, stop and change times in a byte
// from 1 to 255, waits in a signed byte from 0 to 127.
constexpr int kSecondsPerUnit = 10;
constexpr int kMaxTimeUnits = 255;
constexpr int kMaxWaitUnits = 127;

// The type of a record run both ways that is one of several records of its line.
constexpr uint8_t kBranchType = '+';
// The share of the connection table that records split for their hours may fill with changes.
constexpr double kSplitConnectionShare = 0.6;
// Directions of a record whose hours differ in fewer hours of the day than this stay one
// record: an hour at either end of the day that one direction reaches and the other does not
// is the usual last or first trip, not worth a record.
constexpr int kMinDirectionHours = 3;

long RoundedUnits(double seconds)
{
    return std::lround(seconds / kSecondsPerUnit);
}

uint8_t TimeUnits(double seconds)
{
    return uint8_t(std::clamp<long>(RoundedUnits(seconds), 1, kMaxTimeUnits));
}

int8_t WaitUnits(double seconds)
{
    return int8_t(std::clamp<long>(RoundedUnits(seconds), 0, kMaxWaitUnits));
}

class Deriver {
public:
    Deriver(const Feed& feed, const StopTimesResult& times, const ImportOptions& options,
            NetworkSource& source, ImportSummary& summary)
        : feed_(feed), times_(times), options_(options), out_(source), summary_(summary)
    {
    }

    Status<GtfsError> Run()
    {
        // Patterns of each kept route, with the trips that follow them.
        tripsOfPattern_.assign(times_.patterns.size(), {});
        for (size_t t = 0; t < feed_.trips.size(); ++t) {
            const TripRun& run = times_.runs[t];
            if (run.pattern >= 0 && !Skipped(feed_.trips[t].route)) {
                tripsOfPattern_[size_t(run.pattern)].push_back(int32_t(t));
                ++summary_.trips;
            }
        }
        std::vector<int64_t> tripsOfService(feed_.services.size(), 0);
        std::vector<std::vector<int32_t>> routesOfService(feed_.services.size());
        for (size_t t = 0; t < feed_.trips.size(); ++t) {
            if (times_.runs[t].pattern >= 0 && !Skipped(feed_.trips[t].route)) {
                const size_t service = size_t(feed_.trips[t].service);
                tripsOfService[service] += Weight(int32_t(t));
                std::vector<int32_t>& r = routesOfService[service];
                if (std::find(r.begin(), r.end(), feed_.trips[t].route) == r.end()) {
                    r.push_back(feed_.trips[t].route);
                }
            }
        }
        const UsualWeek usual = ChooseUsualWeek(feed_, tripsOfService, routesOfService);
        const bool complete = usual.week.complete;
        weekStart_ = options_.week
                         ? options_.week->addDays(1 - options_.week->dayOfWeek()).toJulianDay()
                         : usual.week.monday;
        summary_.weekStart = QDate::fromJulianDay(weekStart_);
        if (!options_.week && !complete) {
            summary_.notes << QStringLiteral(
                                  "the feed has no complete week of service; hours and days "
                                  "are taken from the week of %1")
                                  .arg(summary_.weekStart.toString(Qt::ISODate));
        }
        if (!options_.week && complete && usual.week.monday != usual.firstMonday) {
            // A holiday in the first week would make its weekdays run as Sundays all year.
            summary_.notes << QStringLiteral(
                                  "hours and days are those of the week of %1, whose days run "
                                  "each weekday's usual service; the first whole week, of %2, "
                                  "has %3 day(s) of other service (--week chooses another week)")
                                  .arg(
                                      summary_.weekStart.toString(Qt::ISODate),
                                      QDate::fromJulianDay(usual.firstMonday).toString(Qt::ISODate))
                                  .arg(usual.unusualDaysOfFirst);
        }
        serviceDays_ = ServiceDays(feed_, weekStart_);

        std::vector<int32_t> routes = OrderedRoutes();
        if (routes.empty()) {
            return Fail(GtfsError::NothingKept,
                        QStringLiteral("the feed has no trips with stop times on the routes kept"));
        }
        patternsOfRoute_.assign(feed_.routes.size(), {});
        for (size_t p = 0; p < times_.patterns.size(); ++p) {
            if (!tripsOfPattern_[p].empty()) {
                patternsOfRoute_[size_t(times_.patterns[p].route)].push_back(int32_t(p));
            }
        }
        // Every route gives at least one record: stop folding as soon as the records cannot
        // fit, so that a feed of a million routes is refused at once.
        for (const int32_t route : routes) {
            if (records_.size() > size_t(kMaxLines)) {
                foldedAll_ = false;
                break;
            }
            BuildRecords(route);
        }
        summary_.routes = int(routes.size());
        summary_.lineRecords = int(records_.size());
        Status<GtfsError> fits = CheckLimits(routes);
        if (!fits) {
            return fits;
        }
        SplitRecords();
        StandIn();
        summary_.lineRecords = int(records_.size());
        BuildStations(routes);
        BuildLines(routes);
        BuildChanges();
        BuildWalks();
        BuildProperties();
        QStringList idle;
        for (const SourceLine& line : out_.lines) {
            const bool runs = std::any_of(line.hourDays.begin(), line.hourDays.end(),
                                          [](uint8_t b) { return b; });
            if (!runs && !idle.contains(line.name)) {
                idle << line.name;
            }
        }
        if (!idle.isEmpty()) {
            summary_.notes
                << QStringLiteral(
                       "no service in the week of %1 on line %2; --week chooses another week")
                       .arg(summary_.weekStart.toString(Qt::ISODate),
                            idle.join(QStringLiteral(", ")));
        }
        return Ok();
    }

private:
    bool Skipped(int32_t route) const
    {
        if (route < 0) {
            return true;
        }
        const Route& r = feed_.routes[size_t(route)];
        for (const std::string& s : options_.skipRoutes) {
            if (s == r.id || (!r.shortName.isEmpty() && QString::fromStdString(s) == r.shortName)) {
                return true;
            }
        }
        return false;
    }

    // How many departures a trip stands for on one service day (frequency-based trips many).
    int64_t Weight(int32_t trip) const
    {
        const auto [lo, hi] = FrequenciesOf(trip);
        if (lo == hi) {
            return 1;
        }
        int64_t n = 0;
        for (auto f = lo; f != hi; ++f) {
            n += (f->end - f->start + f->headway - 1) / f->headway;
        }
        return std::max<int64_t>(n, 1);
    }

    std::pair<std::vector<Frequency>::const_iterator, std::vector<Frequency>::const_iterator>
    FrequenciesOf(int32_t trip) const
    {
        return std::equal_range(
            feed_.frequencies.begin(), feed_.frequencies.end(), Frequency{trip, 0, 0, 0},
            [](const Frequency& a, const Frequency& b) { return a.trip < b.trip; });
    }

    // Each departure of the trip: the first-stop times (one for a timetabled trip).
    template <typename F>
    void ForEachDeparture(int32_t trip, F&& f) const
    {
        const auto [lo, hi] = FrequenciesOf(trip);
        if (lo == hi) {
            f(times_.runs[size_t(trip)].start);
            return;
        }
        for (auto it = lo; it != hi; ++it) {
            for (int32_t s = it->start; s < it->end; s += it->headway) {
                f(s);
            }
        }
    }

    std::vector<int32_t> OrderedRoutes() const
    {
        std::vector<bool> has(feed_.routes.size(), false);
        for (size_t p = 0; p < times_.patterns.size(); ++p) {
            if (!tripsOfPattern_[p].empty()) {
                has[size_t(times_.patterns[p].route)] = true;
            }
        }
        std::vector<int32_t> routes;
        for (size_t r = 0; r < feed_.routes.size(); ++r) {
            if (has[r]) {
                routes.push_back(int32_t(r));
            }
        }
        std::stable_sort(routes.begin(), routes.end(), [&](int32_t a, int32_t b) {
            const Route& ra = feed_.routes[size_t(a)];
            const Route& rb = feed_.routes[size_t(b)];
            if (ra.sortOrder.has_value() != rb.sortOrder.has_value()) {
                return ra.sortOrder.has_value();
            }
            if (ra.sortOrder && *ra.sortOrder != *rb.sortOrder) {
                return *ra.sortOrder < *rb.sortOrder;
            }
            const QString na = ra.shortName.isEmpty() ? ra.longName : ra.shortName;
            const QString nb = rb.shortName.isEmpty() ? rb.longName : rb.shortName;
            if (NaturalLess(na, nb)) {
                return true;
            }
            if (NaturalLess(nb, na)) {
                return false;
            }
            return ra.id < rb.id;
        });
        return routes;
    }

    // Folds a route's patterns into as few records as the format allows.
    void BuildRecords(int32_t route)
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
            bool placed = false;
            for (Candidate& c : candidates) {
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
                    break;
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
                records_.push_back({route, '}', candidates[size_t(best)].stations,
                                    candidates[size_t(best)].patterns});
            }
        }
    }

    using Hours = std::array<uint8_t, 24>;

    static int Cells(const Hours& h)
    {
        int n = 0;
        for (const uint8_t b : h) {
            n += std::popcount(b);
        }
        return n;
    }

    const Hours& PatternHours(int32_t pattern)
    {
        if (patternHours_.size() != times_.patterns.size()) {
            patternHours_.assign(times_.patterns.size(), std::nullopt);
        }
        std::optional<Hours>& cached = patternHours_[size_t(pattern)];
        if (!cached) {
            cached = OwnHours(pattern);
        }
        return *cached;
    }

    Hours HoursOf(const Record& r, int direction = 0, bool fullOnly = false)
    {
        Hours h{};
        for (const Attachment& a : r.patterns) {
            if ((direction != 0 && a.direction != direction) ||
                (fullOnly &&
                 times_.patterns[size_t(a.pattern)].stations.size() != r.stations.size())) {
                continue;
            }
            const Hours& p = PatternHours(a.pattern);
            for (size_t k = 0; k < 24; ++k) {
                h[k] |= p[k];
            }
        }
        return h;
    }

    // A record with its stations read the other way: what ran forward runs backward.
    void Reverse(Record& r) const
    {
        std::reverse(r.stations.begin(), r.stations.end());
        const int length = int(r.stations.size());
        for (Attachment& a : r.patterns) {
            const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
            a.offset = std::max(0, length - n - a.offset);
            a.direction = int8_t(-a.direction);
        }
    }

    // One record stands for its patterns in every hour that one of them runs: a short run at
    // night makes the whole record run at night, the peak-hour trips of one direction make the
    // other direction run too. Where that misplaces trips, the record is split: a short run
    // whose hours its long pattern does not cover gets a record of its own, and a record run
    // both ways whose directions run at different hours becomes a one-way pair. The records the
    // network has room for go to the splits that fix the most hours of the week.
    // Each rare pattern left out is stood for by the record of its route that shares most of
    // its stations in the same order of travel (its hours count for that record).
    void StandIn()
    {
        for (const int32_t p : dropped_) {
            const Pattern& pattern = times_.patterns[size_t(p)];
            size_t best = records_.size();
            int64_t bestShared = 1;
            for (size_t i = 0; i < records_.size(); ++i) {
                const Record& r = records_[i];
                if (r.route != pattern.route) {
                    continue;
                }
                int64_t shared = 0;
                int last = -1;
                int rising = 0;
                for (const int32_t s : pattern.stations) {
                    const auto it = std::find(r.stations.begin(), r.stations.end(), s);
                    if (it != r.stations.end()) {
                        ++shared;
                        const int at = int(it - r.stations.begin());
                        if (last >= 0) {
                            rising += at > last ? 1 : -1;
                        }
                        last = at;
                    }
                }
                // A one-way record takes only patterns that run its way.
                if (IsOneWayType(r.type) && rising < 0) {
                    continue;
                }
                if (shared > bestShared) {
                    bestShared = shared;
                    best = i;
                }
            }
            if (best < records_.size()) {
                records_[best].standsFor.push_back(p);
            }
        }
    }

    // Entries that the changes between records at shared stations take in the connection table.
    int64_t ChangeEntries() const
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

    void SplitRecords()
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
            if (ChangeEntries() > int64_t(kSplitConnectionShare * kMaxConnectionRecords)) {
                records_ = before;
                return;
            }
        }
    }

    // A record cut to the stretch that its patterns cover: a direction run over part of the
    // line only does not take riders beyond it.
    void Trim(Record& r) const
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

    void ApplySplit(size_t bestRecord, int bestKind, std::pair<int, int> bestStretch)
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

    int MajorityDirection(int32_t pattern) const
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
    QString FilterHint(const std::vector<int32_t>& routes) const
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

    Status<GtfsError> CheckLimits(const std::vector<int32_t>& routes) const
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

    static QString RouteName(const Route& r)
    {
        return r.shortName.isEmpty() ? r.longName : r.shortName;
    }

    void BuildStations(const std::vector<int32_t>& routes)
    {
        std::set<int32_t> used;
        for (const Record& r : records_) {
            used.insert(r.stations.begin(), r.stations.end());
        }
        std::vector<int32_t> order(used.begin(), used.end());
        for (const int32_t s : order) {
            stationUsed_.insert(s);
        }
        DistinctNames(order, routes);
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return NaturalLess(StationName(a), StationName(b));
        });
        for (const int32_t s : order) {
            out_.stations.push_back({StationName(s), Key(s)});
        }
        summary_.stations = int(order.size());
    }

    QString StationName(int32_t stop) const
    {
        const auto it = shownNames_.find(stop);
        return it != shownNames_.end() ? it->second : feed_.stops[size_t(stop)].name;
    }

    // Stations of one name that stay apart (too far from each other to be one) get the lines
    // that serve them after the name, "Main St (A, C)", so that a rider can tell them apart in
    // the list; when the lines are the same too, a number follows.
    void DistinctNames(const std::vector<int32_t>& stations, const std::vector<int32_t>& routes)
    {
        QHash<QString, std::vector<int32_t>> byName;
        for (const int32_t s : stations) {
            byName[feed_.stops[size_t(s)].name].push_back(s);
        }
        std::map<int32_t, size_t> lineNumber;
        for (size_t i = 0; i < routes.size(); ++i) {
            lineNumber[routes[i]] = i;
        }
        std::map<int32_t, std::set<size_t>> linesAt;
        for (const auto& [name, same] : byName.asKeyValueRange()) {
            if (same.size() > 1) {
                for (const int32_t s : same) {
                    linesAt[s];
                }
            }
        }
        if (linesAt.empty()) {
            return;
        }
        // The lines that call there, rare patterns left out included: a rider reads the name
        // for the lines that stop at the station.
        for (const int32_t route : routes) {
            for (const int32_t p : patternsOfRoute_[size_t(route)]) {
                for (const int32_t s : times_.patterns[size_t(p)].stations) {
                    if (const auto it = linesAt.find(s); it != linesAt.end()) {
                        it->second.insert(lineNumber[route]);
                    }
                }
            }
        }
        std::set<QString> taken;
        for (const int32_t s : stations) {
            taken.insert(feed_.stops[size_t(s)].name);
        }
        for (const auto& [station, lines] : linesAt) {
            QStringList names;
            for (const size_t line : lines) {
                if (names.size() == 4) {
                    names << QString(QChar(0x2026));
                    break;
                }
                names << RouteName(feed_.routes[size_t(routes[line])]);
            }
            const QString base = QStringLiteral("%1 (%2)").arg(feed_.stops[size_t(station)].name,
                                                               names.join(QStringLiteral(", ")));
            QString name = base;
            for (int k = 2; taken.count(name); ++k) {
                name = QStringLiteral("%1 %2").arg(base).arg(k);
            }
            taken.insert(name);
            shownNames_[station] = name;
        }
    }

    // Stations are referred to by their stop_id, which is unique where names are not.
    QString Key(int32_t stop) const { return QString::fromStdString(feed_.stops[size_t(stop)].id); }

    void BuildLines(const std::vector<int32_t>& routes)
    {
        std::map<int32_t, int> numberOfRoute;
        for (size_t i = 0; i < routes.size(); ++i) {
            numberOfRoute[routes[i]] = int(i);
        }
        std::stable_sort(records_.begin(), records_.end(), [&](const Record& a, const Record& b) {
            return numberOfRoute[a.route] < numberOfRoute[b.route];
        });
        for (size_t first = 0; first < records_.size();) {
            size_t end = first + 1;
            while (end < records_.size() && records_[end].route == records_[first].route) {
                ++end;
            }
            if (end - first > 1) {
                OrientLine(first, end);
            }
            first = end;
        }
        std::set<int> groupsMade;
        std::map<int32_t, int> recordsOfRoute;
        for (const Record& r : records_) {
            const Route& route = feed_.routes[size_t(r.route)];
            SourceLine line;
            line.id = QStringLiteral("%1#%2")
                          .arg(QString::fromStdString(route.id))
                          .arg(recordsOfRoute[r.route]++);
            line.name = Shorten(RouteName(route), kMaxLabelChars);
            line.lineNumber = numberOfRoute[r.route];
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
    static std::vector<int32_t> NamedTermini(const std::vector<Record>& line,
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

    static int PositionOf(const Record& r, int32_t station)
    {
        const auto it = std::find(r.stations.begin(), r.stations.end(), station);
        return it == r.stations.end() ? -1 : int(it - r.stations.begin());
    }

    // Rides on a line's records whose direction text names a station that is not ahead: not
    // the end of the ride's record, nor beyond that end on another record going the same way.
    static int Behind(const std::vector<Record>& line, const std::vector<bool>& running)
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
                        ahead = (p0 < p1 && p1 < p2) ||
                                (!IsOneWayType(line[m].type) && p0 > p1 && p1 > p2);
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
    // text points back. A one-way pair moves as one.
    void OrientLine(size_t first, size_t end)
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
        // each set of running records by the hours it runs in.
        std::map<int32_t, Hours> hoursOfRecord;  // by the first pattern, which stays with it
        for (const Record& r : line) {
            hoursOfRecord[r.patterns.front().pattern] = HoursOf(r);
        }
        auto Behind = [&](const std::vector<Record>& order) {
            std::map<std::vector<bool>, int> sets;
            for (int h = 0; h < 24; ++h) {
                for (int d = 0; d < 7; ++d) {
                    std::vector<bool> running;
                    for (const Record& r : order) {
                        running.push_back(hoursOfRecord[r.patterns.front().pattern][size_t(h)] &
                                          (1 << d));
                    }
                    ++sets[running];
                }
            }
            int total = 0;
            for (const auto& [running, cells] : sets) {
                total += cells * Deriver::Behind(order, running);
            }
            return total;
        };
        int cost = Behind(flatten(units));
        for (int round = 0; round < 64 && cost > 0; ++round) {
            int bestCost = cost;
            std::vector<std::vector<Record>> best;
            for (size_t a = 0; a < units.size(); ++a) {
                if (units[a].size() == 1 && !IsOneWayType(units[a][0].type) &&
                    !IsCircular(units[a][0].stations)) {
                    auto trial = units;
                    Reverse(trial[a][0]);
                    if (const int c = Behind(flatten(trial)); c < bestCost) {
                        bestCost = c;
                        best = std::move(trial);
                    }
                }
                if (units[a].size() == 2) {
                    // The pair the other way round (its second record leads), or its second
                    // record named by its own end: when the two directions run at different
                    // hours, each then names its own terminus.
                    auto trial = units;
                    std::swap(trial[a][0], trial[a][1]);
                    trial[a][0].type = units[a][0].type;
                    trial[a][1].type = units[a][1].type;
                    if (const int c = Behind(flatten(trial)); c < bestCost) {
                        bestCost = c;
                        best = std::move(trial);
                    }
                    trial = units;
                    trial[a][1].type = trial[a][1].type == '}' ? '{' : '}';
                    if (const int c = Behind(flatten(trial)); c < bestCost) {
                        bestCost = c;
                        best = std::move(trial);
                    }
                }
                for (size_t b = a + 1; b < units.size(); ++b) {
                    auto trial = units;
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
            units = std::move(best);
            cost = bestCost;
        }
        line = flatten(units);
        std::move(line.begin(), line.end(), records_.begin() + ptrdiff_t(first));
    }

    // Direction labels: the headsign most trips show that way, else the terminus.
    void Labels(const Record& r, SourceLine& line) const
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

    // Where pattern hop k of an attachment lies on its record (the hop from position i to
    // i + 1 is hop i), or -1 when the pattern does not follow the record there (a ring read
    // from another start).
    int RecordHop(const Record& r, const Attachment& a, int k) const
    {
        const std::vector<int32_t>& stations = times_.patterns[size_t(a.pattern)].stations;
        const int n = int(stations.size());
        const int hop = a.direction > 0 ? a.offset + k : a.offset + (n - 2 - k);
        const int from = a.direction > 0 ? hop : hop + 1;
        if (hop < 0 || hop + 1 >= int(r.stations.size()) ||
            r.stations[size_t(from)] != stations[size_t(k)]) {
            return -1;
        }
        return hop;
    }

    // The typical running time of each hop of the record, from the trips that time every
    // station; hops that none of them times take the record's typical hop.
    std::vector<double> HopSeconds(const Record& r) const
    {
        const size_t hops = r.stations.size() - 1;
        std::vector<double> sum(hops, 0.0), count(hops, 0.0);
        std::vector<double> perHop;
        for (const Attachment& a : r.patterns) {
            const Pattern& p = times_.patterns[size_t(a.pattern)];
            const size_t n = p.stations.size();
            for (const int32_t t : tripsOfPattern_[size_t(a.pattern)]) {
                perHop.push_back(double(times_.runs[size_t(t)].duration) / double(n - 1));
            }
            if (p.timedTrips == 0) {
                continue;
            }
            for (size_t k = 0; k + 1 < n; ++k) {
                const int hop = RecordHop(r, a, int(k));
                if (hop >= 0) {
                    sum[size_t(hop)] += double(p.hopSeconds[k]);
                    count[size_t(hop)] += double(p.timedTrips);
                }
            }
        }
        const double typical = perHop.empty() ? 60.0 : Median(perHop);
        std::vector<double> seconds(hops, typical);
        for (size_t h = 0; h < hops; ++h) {
            if (count[h] > 0) {
                seconds[h] = sum[h] / count[h];
            }
        }
        return seconds;
    }

    // The unit of travel time and how many positions each hop takes: a hop much longer than
    // the unit gets positions without a station, so that a route's minutes follow the trips'
    // running times. The unit is the one that fits the hops best within the 255 positions.
    static std::pair<uint8_t, std::vector<int>> HopUnits(const std::vector<double>& seconds)
    {
        double total = 0;
        for (const double s : seconds) {
            total += s;
        }
        struct Fit {
            int unit;
            size_t positions;
            double error;
        };
        std::vector<Fit> fits;
        auto positionsFor = [&](int unit) {
            const double length = unit * double(kSecondsPerUnit);
            std::vector<int> positions;
            for (const double s : seconds) {
                positions.push_back(std::max(1, int(std::lround(s / length))));
            }
            return positions;
        };
        for (int unit = 1; unit <= kMaxTimeUnits; ++unit) {
            const std::vector<int> positions = positionsFor(unit);
            size_t count = 1;
            double error = 0;
            for (size_t h = 0; h < seconds.size(); ++h) {
                count += size_t(positions[h]);
                error += std::abs(positions[h] * unit * double(kSecondsPerUnit) - seconds[h]);
            }
            if (count <= size_t(kMaxPositions)) {
                fits.push_back({unit, count, error});
            }
        }
        if (fits.empty()) {
            return {TimeUnits(total / double(std::max<size_t>(seconds.size(), 1))),
                    std::vector<int>(seconds.size(), 1)};
        }
        double least = fits.front().error;
        for (const Fit& f : fits) {
            least = std::min(least, f.error);
        }
        // Within 3 % of the closest fit, the fewest positions, and of those the closest.
        const Fit* chosen = nullptr;
        for (const Fit& f : fits) {
            if (f.error <= least + 0.03 * total &&
                (!chosen || f.positions < chosen->positions ||
                 (f.positions == chosen->positions && f.error < chosen->error))) {
                chosen = &f;
            }
        }
        const int unit = chosen->unit;
        return {uint8_t(unit), positionsFor(unit)};
    }

    // For each hour of the reference week (day × 24 + hour), the stations that a trip leaves
    // in it, by their slot (a position of the record, or of the pattern).
    using Departures = std::vector<std::bitset<kMaxPositions + 1>>;

    // Adds the departures of a pattern's trips from each of its stations but the last, each
    // at its slot `slotOf(k)` (skipped when negative). A station's time is the trip's start and
    // the pattern's typical running time to it, fitted to the trip's own running time.
    template <typename SlotOf>
    void AddDepartures(int32_t pattern, SlotOf&& slotOf, Departures& cells) const
    {
        const Pattern& p = times_.patterns[size_t(pattern)];
        const size_t n = p.stations.size();
        std::vector<double> share(n, 0.0);  // of the running time, to each station
        double total = 0;
        for (size_t k = 0; k + 1 < n; ++k) {
            total += p.timedTrips ? double(p.hopSeconds[k]) : 1.0;
            share[k + 1] = total;
        }
        for (double& v : share) {
            v = total > 0 ? v / total : 0.0;
        }
        for (const int32_t t : tripsOfPattern_[size_t(pattern)]) {
            const uint16_t days = serviceDays_[size_t(feed_.trips[size_t(t)].service)];
            if (!days) {
                continue;
            }
            const double duration = times_.runs[size_t(t)].duration;
            ForEachDeparture(t, [&](int32_t start) {
                for (size_t k = 0; k + 1 < n; ++k) {
                    const int slot = slotOf(int(k));
                    if (slot < 0) {
                        continue;
                    }
                    const int hour = int((start + share[k] * duration) / 3600);
                    for (int b = 0; b < 9; ++b) {
                        const int day = b - 2 + hour / 24;
                        if ((days & (1 << b)) && day >= 0 && day < 7) {
                            cells[size_t(day * 24 + hour % 24)].set(size_t(slot));
                        }
                    }
                }
            });
        }
    }

    // A record (or a pattern) runs in an hour when one of its trips leaves one of its stations
    // in it; a trip that only arrives in an hour does not count. One record cannot be right
    // for all its stations at the ends of the day (the last trip of a long line leaves its
    // first stations before the hour it leaves its last ones); of the rules tried (a trip
    // leaving any station, a quarter, half, three quarters of them), the ride check on a metro
    // and a railway misplaced fewest riders with this one.
    static Hours HoursLeaving(const Departures& cells)
    {
        Hours hours{};
        for (size_t cell = 0; cell < cells.size(); ++cell) {
            if (cells[cell].any()) {
                hours[cell % 24] |= uint8_t(1 << (cell / 24));
            }
        }
        return hours;
    }

    // The hours of a pattern by its own stations.
    Hours OwnHours(int32_t pattern) const
    {
        Departures cells(7 * 24);
        AddDepartures(
            pattern, [](int k) { return k; }, cells);
        return HoursLeaving(cells);
    }

    // The hours of a record by its stations: its patterns' departures, and those of the rare
    // patterns it stands for, at the stations they share with it.
    Hours RecordHours(const Record& r) const
    {
        Departures cells(7 * 24);
        auto positionOf = [&](int32_t station) {
            const auto it = std::find(r.stations.begin(), r.stations.end(), station);
            return it == r.stations.end() ? -1 : int(it - r.stations.begin());
        };
        for (const Attachment& a : r.patterns) {
            const std::vector<int32_t>& stations = times_.patterns[size_t(a.pattern)].stations;
            const int n = int(stations.size());
            AddDepartures(
                a.pattern,
                [&](int k) {
                    const int at = a.direction > 0 ? a.offset + k : a.offset + (n - 1 - k);
                    if (at >= 0 && at < int(r.stations.size()) &&
                        r.stations[size_t(at)] == stations[size_t(k)]) {
                        return at;
                    }
                    return positionOf(stations[size_t(k)]);  // a ring read from elsewhere
                },
                cells);
        }
        for (const int32_t p : r.standsFor) {
            const std::vector<int32_t>& stations = times_.patterns[size_t(p)].stations;
            AddDepartures(
                p, [&](int k) { return positionOf(stations[size_t(k)]); }, cells);
        }
        return HoursLeaving(cells);
    }

    // stopTime and the positions of each hop from the hop times, wait from half the typical
    // headway, hourDays from the hours of the record's trips.
    std::vector<int> Times(const Record& r, SourceLine& line) const
    {
        const std::vector<double> seconds = HopSeconds(r);
        auto [unit, positions] = HopUnits(seconds);
        line.stopTime = unit;

        line.hourDays = RecordHours(r);
        // Seconds from the record's first position to each position.
        std::vector<double> at(r.stations.size(), 0.0);
        for (size_t h = 0; h < seconds.size(); ++h) {
            at[h + 1] = at[h] + seconds[h];
        }
        const int last = int(r.stations.size()) - 1;
        // Departures per service date and direction, as times at the record's first position
        // (forward) or last position (backward), so that short runs line up with full ones.
        std::vector<std::vector<int32_t>> departures(2 * 7);
        for (const Attachment& a : r.patterns) {
            const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
            const int lastOnRecord = std::min(a.offset + n - 1, last);
            const double lead = a.direction > 0 ? at[size_t(a.offset)]
                                                : at[size_t(last)] - at[size_t(lastOnRecord)];
            for (const int32_t t : tripsOfPattern_[size_t(a.pattern)]) {
                const uint16_t days = serviceDays_[size_t(feed_.trips[size_t(t)].service)];
                if (!days) {
                    continue;
                }
                ForEachDeparture(t, [&](int32_t start) {
                    for (int k = 2; k < 9; ++k) {
                        if (days & (1 << k)) {
                            departures[size_t(2 * (k - 2) + (a.direction > 0 ? 0 : 1))].push_back(
                                start - int32_t(lead));
                        }
                    }
                });
            }
        }
        std::vector<int32_t> gaps;
        for (auto& list : departures) {
            std::sort(list.begin(), list.end());
            for (size_t i = 1; i < list.size(); ++i) {
                if (list[i] > list[i - 1]) {
                    gaps.push_back(list[i] - list[i - 1]);
                }
            }
        }
        // A line seen once a day waits longest; half its headway would not fit anyway.
        line.wait = gaps.empty() ? int8_t(kMaxWaitUnits) : WaitUnits(Median(gaps) / 2.0);
        return positions;
    }

    void BuildChanges()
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
            const int32_t walk =
                std::max(int32_t(metres / options_.walkSpeed), options_.changeSeconds);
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

    // The walking time between two stations at the walking speed, at least the change time:
    // from the nearest part of a merged complex to the nearest part of the other.
    int32_t WalkSeconds(int32_t a, int32_t b) const
    {
        return std::max(int32_t(StationMetres(a, b) / options_.walkSpeed), options_.changeSeconds);
    }

    // The stops that make each used station, with a position: the station itself and, for a
    // merged complex, each of its parts.
    const std::vector<int32_t>& PartsOf(int32_t station) const
    {
        if (parts_.empty()) {
            for (size_t i = 0; i < feed_.stops.size(); ++i) {
                const Stop& stop = feed_.stops[i];
                const bool stationLevel = stop.parent < 0 || stop.locationType == 1;
                if (stationLevel && stop.station >= 0 && stop.hasPosition) {
                    parts_[stop.station].push_back(int32_t(i));
                }
            }
        }
        static const std::vector<int32_t> none;
        const auto it = parts_.find(station);
        return it == parts_.end() ? none : it->second;
    }

    double StationMetres(int32_t a, int32_t b) const
    {
        double best = DistanceMetres(feed_.stops[size_t(a)], feed_.stops[size_t(b)]);
        for (const int32_t pa : PartsOf(a)) {
            for (const int32_t pb : PartsOf(b)) {
                best = std::min(best,
                                DistanceMetres(feed_.stops[size_t(pa)], feed_.stops[size_t(pb)]));
            }
        }
        return best;
    }

    // Pairs of used stations closer than the walking distance, nearest first.
    struct NearPair {
        int32_t a, b;
        double metres;
    };
    std::vector<NearPair> NearPairs() const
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
    void BuildWalks()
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

    void BuildProperties()
    {
        SourceProperties& p = out_.properties;
        p.encoding = 'U';
        p.typeIndex = 2;
        p.maxConnections = options_.maxConnections;
        p.hasServicePeriods = 1;
        bool colours = false;
        for (const Record& r : records_) {
            colours = colours || feed_.routes[size_t(r.route)].colour.has_value();
        }
        p.usesLineColours = colours ? 1 : 0;

        QStringList agencies;
        for (const Agency& a : feed_.agencies) {
            if (!a.name.isEmpty() && !agencies.contains(a.name)) {
                agencies << a.name;
            }
        }
        QString name = options_.name;
        if (name.isEmpty()) {
            name = feed_.info && !feed_.info->publisher.isEmpty() && agencies.size() != 1
                       ? feed_.info->publisher
                       : agencies.value(0, QStringLiteral("GTFS network"));
        }
        p.name = Shorten(name, kMaxLabelChars);
        p.headerName = HeaderName(p.name);

        QStringList lines;
        lines << agencies.join(QStringLiteral(", "));
        if (feed_.info) {
            if (!feed_.info->publisher.isEmpty() && !agencies.contains(feed_.info->publisher)) {
                lines << QStringLiteral("Published by %1").arg(feed_.info->publisher);
            }
            if (!feed_.info->version.isEmpty()) {
                lines << QStringLiteral("Feed version %1").arg(feed_.info->version);
            }
            if (feed_.info->startDate >= 0 && feed_.info->endDate >= 0) {
                lines << QStringLiteral("Valid %1 to %2")
                             .arg(QDate::fromJulianDay(feed_.info->startDate).toString(Qt::ISODate),
                                  QDate::fromJulianDay(feed_.info->endDate).toString(Qt::ISODate));
            }
        }
        lines << QStringLiteral("Hours and days of the week of %1")
                     .arg(QDate::fromJulianDay(weekStart_).toString(Qt::ISODate));
        p.description = lines.join(u'\n').left(kMaxDescriptionChars);

        std::optional<QDate> date = options_.creationDate;
        if (!date && feed_.info) {
            date = VersionDate(feed_.info->version);
        }
        p.creationDate = date.value_or(QDate::currentDate());
    }

    const Feed& feed_;
    const StopTimesResult& times_;
    const ImportOptions& options_;
    NetworkSource& out_;
    ImportSummary& summary_;
    std::vector<std::vector<int32_t>> tripsOfPattern_;
    std::vector<std::vector<int32_t>> patternsOfRoute_;
    bool foldedAll_ = true;
    std::vector<Record> records_;
    std::vector<int32_t> dropped_;  // rare patterns left out
    std::vector<uint16_t> serviceDays_;
    int64_t weekStart_ = 0;
    std::set<int32_t> stationUsed_;
    std::map<int32_t, QString> shownNames_;  // distinct names of stations that share one
    std::set<std::pair<int32_t, int32_t>> linked_;
    std::set<std::pair<int32_t, int32_t>> impossible_;  // transfers of type 3
    std::map<int32_t, int32_t> walkedTimes_;
    mutable std::map<int32_t, std::vector<int32_t>> parts_;  // of each station, see PartsOf
    std::vector<std::optional<std::array<uint8_t, 24>>> patternHours_;
};

}  // namespace

Status<GtfsError> DeriveNetwork(const Feed& feed, const StopTimesResult& times,
                                const ImportOptions& options, NetworkSource& source,
                                ImportSummary& summary)
{
    source = NetworkSource{};
    return Deriver(feed, times, options, source, summary).Run();
}

}  // namespace pavex::gtfs
