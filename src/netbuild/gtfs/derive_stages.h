#pragma once
// From the tables of a feed to a network source, in stages read in order by Deriver::Run
// (derive.cpp): patterns into line records (derive_records.cpp), their service hours
// (derive_hours.cpp), stations and their names (derive_stations.cpp), the records of each line
// oriented and labelled (derive_lines.cpp), hop times (derive_hops.cpp), changes and walks
// (derive_walks.cpp). Only the import's own sources include it.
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
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <set>

namespace pavex::gtfs::derive {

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
    // The end of the day (SplitTails): a record cut from another runs in these hours only; the
    // record it was cut from hands those hours over, its trips' hours less `handedOver`.
    std::optional<std::array<uint8_t, 24>> hours = std::nullopt;
    std::array<uint8_t, 24> handedOver = {};
};

inline QString Quoted(const QString& s)
{
    return u'"' + s + u'"';
}

inline QString Shorten(QString text, int chars)
{
    text = text.simplified();
    if (text.size() > chars) {
        text.truncate(chars - 1);
        text += QChar(0x2026);
    }
    return text;
}

// Position of `needle` as a contiguous run inside `hay`, or -1.
inline int FindRun(const std::vector<int32_t>& hay, const std::vector<int32_t>& needle)
{
    if (needle.size() > hay.size()) {
        return -1;
    }
    const auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
    return it == hay.end() ? -1 : int(it - hay.begin());
}

inline bool IsCircular(const std::vector<int32_t>& s)
{
    return s.size() > 2 && s.front() == s.back();
}

// The share of a pattern's running time at which its trips reach each of its stations, from 0 at
// the first to 1 at the last: by its timed hops, or evenly where no trip times every station.
inline std::vector<double> RunShares(const Pattern& p)
{
    const size_t n = p.stations.size();
    std::vector<double> share(n, 0.0);
    double total = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
        total += p.timedTrips ? double(p.hopSeconds[k]) : 1.0;
        share[k + 1] = total;
    }
    for (double& v : share) {
        v = total > 0 ? v / total : 0.0;
    }
    return share;
}

// True when the ring of circular pattern `b` is the ring of `a` read from another start.
inline bool SameRing(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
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
inline constexpr GroupKind kGroups[] = {
    {1, "Metro", '0'},       {12, "Monorail", '0'}, {0, "Tram", '1'},        {5, "Cable tram", '1'},
    {2, "Rail", '2'},        {3, "Bus", '3'},       {11, "Trolleybus", '3'}, {4, "Ferry", '4'},
    {6, "Aerial lift", '5'}, {7, "Funicular", '5'},
};

inline const GroupKind& GroupFor(int routeType)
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
inline T Median(std::vector<T>& values)
{
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(mid), values.end());
    return values[mid];
}

// A date in the feed version ("20260314", "2026-03-14", "v2026.03.14"), if any.
inline std::optional<QDate> VersionDate(const QString& version)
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
inline QByteArray HeaderName(const QString& name)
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
// In the last hour before its service pauses for this many hours or more, a record runs only
// when its trips leave this share of its stations (counted once in each direction) in the
// second half of the hour. A shorter pause is a sparse line's headway, not the end of its day.
constexpr int kServicePauseHours = 3;
// A vehicle that waits longer than this at the end of one trip before the next of its block
// is not one a rider stays aboard.
constexpr int32_t kMaxThroughLayoverSeconds = 10 * 60;
constexpr double kLastHourShare = 0.25;
// The records cut at the end of the day (SplitTails) are cut in this many last hours before the
// service pauses for the night; the splits by hours leave them this share of the connection
// table (out of kSplitConnectionShare), and together with the walks they leave at least a tenth
// of it to the changes on foot between near stations.
constexpr size_t kTailHours = 2;
constexpr double kTailConnectionShare = 0.05;
constexpr double kTailTableShare = 0.9;

inline long RoundedUnits(double seconds)
{
    return std::lround(seconds / kSecondsPerUnit);
}

inline uint8_t TimeUnits(double seconds)
{
    return uint8_t(std::clamp<long>(RoundedUnits(seconds), 1, kMaxTimeUnits));
}

inline int8_t WaitUnits(double seconds)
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

    Status<GtfsError> Run();

private:
    void CollectTrips();
    void ChooseWeek();
    void FoldRoutes(const std::vector<int32_t>& routes);
    void NoteIdleLines();
    bool Skipped(int32_t route) const;

    // How many departures a trip stands for on one service day (frequency-based trips many).
    int64_t Weight(int32_t trip) const;

    std::pair<std::vector<Frequency>::const_iterator, std::vector<Frequency>::const_iterator>
    FrequenciesOf(int32_t trip) const;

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

    std::vector<int32_t> OrderedRoutes() const;

    // Folds a route's patterns into as few records as the format allows.
    void BuildRecords(int32_t route);

    using Hours = std::array<uint8_t, 24>;

    static int Cells(const Hours& h);

    const Hours& PatternHours(int32_t pattern);

    Hours HoursOf(const Record& r, int direction = 0, bool fullOnly = false);

    // A record with its stations read the other way: what ran forward runs backward.
    void Reverse(Record& r) const;

    // Each rare pattern left out is stood for by the record of its route that shares most of
    // its stations in the same order of travel (its hours count for that record).
    void StandIn();

    // Entries that the changes between records at shared stations take in the connection table.
    int64_t ChangeEntries() const;

    // One record stands for its patterns in every hour that one of them runs: a short run at
    // night makes the whole record run at night, the peak-hour trips of one direction make the
    // other direction run too. Where that misplaces trips, the record is split: a short run
    // whose hours its long pattern does not cover gets a record of its own, and a record run
    // both ways whose directions run at different hours becomes a one-way pair. The records the
    // network has room for go to the splits that fix the most hours of the week.
    void SplitRecords();

    // A record cut to the stretch that its patterns cover: a direction run over part of the
    // line only does not take riders beyond it.
    void Trim(Record& r) const;

    // At the end of the day a record's last trips have left some of its stations and still
    // leave others: in its last hours the record stops running and a record of the stretch
    // they still leave late in the hour runs instead. The records and changes left after the
    // splits go to the cuts that place most riders right (derive_records.cpp).
    void SplitTails();

    void ApplySplit(size_t bestRecord, int bestKind, std::pair<int, int> bestStretch);

    int MajorityDirection(int32_t pattern) const;

    // The way out of a feed beyond the limits: the kinds of routes it holds (only routes with
    // trips that were kept, their route types grouped by kind as --route-types keeps them) and,
    // where keeping some kinds would fit, that selection.
    QString FilterHint(const std::vector<int32_t>& routes) const;

    Status<GtfsError> CheckLimits(const std::vector<int32_t>& routes) const;

    static QString RouteName(const Route& r);

    void BuildStations(const std::vector<int32_t>& routes);

    QString StationName(int32_t stop) const;

    // Stations of one name that stay apart (too far from each other to be one) get the lines
    // that serve them after the name, "Main St (A, C)", so that a rider can tell them apart in
    // the list; when the lines are the same too, a number follows.
    void DistinctNames(const std::vector<int32_t>& stations, const std::vector<int32_t>& routes);

    // Stations are referred to by their stop_id, which is unique where names are not.
    QString Key(int32_t stop) const { return QString::fromStdString(feed_.stops[size_t(stop)].id); }

    void BuildLines(const std::vector<int32_t>& routes);

    // The termini that the direction text of a ride on record `l` names, travelling towards
    // higher positions (`up`) or lower ones, as the route description picks them from the
    // types and ends of the line's records.
    static std::vector<int32_t> NamedTermini(const std::vector<Record>& line,
                                             const std::vector<bool>& running, size_t l, bool up);

    static int PositionOf(const Record& r, int32_t station);

    // Rides on a line's records whose direction text names a station that is not ahead: not
    // the end of the ride's record, nor beyond that end on another record going the same way.
    static int Behind(const std::vector<Record>& line, const std::vector<bool>& running);

    // Orients and orders the records [first, end) of one line so that the direction texts
    // name termini ahead of the rider: every record run both ways is read the way the line's
    // first record is, then records are moved and turned while that leaves fewer rides whose
    // text points back. A one-way pair moves as one. Where they still cannot all read right,
    // the records make several user-visible lines: the count of records of each, in order.
    std::vector<size_t> OrientLine(size_t first, size_t end);

    // Direction labels: the headsign most trips show that way, else the terminus.
    void Labels(const Record& r, SourceLine& line) const;

    // Where pattern hop k of an attachment lies on its record (the hop from position i to
    // i + 1 is hop i), or -1 when the pattern does not follow the record there (a ring read
    // from another start).
    int RecordHop(const Record& r, const Attachment& a, int k) const;

    // The typical running time of each hop of the record, from the trips that time every
    // station; hops that none of them times take the record's typical hop.
    std::vector<double> HopSeconds(const Record& r) const;

    // The unit of travel time and how many positions each hop takes: a hop much longer than
    // the unit gets positions without a station, so that a route's minutes follow the trips'
    // running times. The unit is the one that fits the hops best within the 255 positions.
    static std::pair<uint8_t, std::vector<int>> HopUnits(const std::vector<double>& seconds);

    // For each half hour of the reference week (day × 48 + half hour), the stations that a
    // trip leaves in it, by their slot (a position of the record, or of the pattern).
    using Departures = std::vector<std::bitset<kMaxPositions + 1>>;

    // The half hours of the reference week (day × 48 + half hour, a bit each) in which the
    // trips of a pattern leave each of its stations but the last. A station's time is the
    // trip's start and the pattern's typical running time to it, fitted to the trip's own
    // running time. Worked out once for each pattern: the hours of every record it is part of
    // are read from them, again at each stage that weighs records.
    using HalfHours = std::array<uint64_t, (7 * 48 + 63) / 64>;
    const std::vector<HalfHours>& LeavingCells(int32_t pattern) const;

    // Adds the departures of a pattern's trips from each of its stations but the last, each
    // at its slot `slotOf(k)` (skipped when negative).
    template <typename SlotOf>
    void AddDepartures(int32_t pattern, SlotOf&& slotOf, Departures& cells) const
    {
        const std::vector<HalfHours>& leaving = LeavingCells(pattern);
        for (size_t k = 0; k < leaving.size(); ++k) {
            const int slot = slotOf(int(k));
            if (slot < 0) {
                continue;
            }
            for (size_t w = 0; w < leaving[k].size(); ++w) {
                for (uint64_t bits = leaving[k][w]; bits != 0; bits &= bits - 1) {
                    cells[w * 64 + size_t(std::countr_zero(bits))].set(size_t(slot));
                }
            }
        }
    }

    // A record (or a pattern) runs in an hour when one of its trips leaves one of its stations
    // in it, by direction (a pattern has only `forward`); in its last hour before a pause, only
    // when they still leave enough of its stations late in the hour (derive_hours.cpp).
    static Hours HoursLeaving(const Departures& forward, const Departures& backward);

    // The hours of a pattern by its own stations.
    Hours OwnHours(int32_t pattern) const;

    // The hours of a record by its stations: its patterns' departures, and those of the rare
    // patterns it stands for, at the stations they share with it.
    Hours RecordHours(const Record& r) const;

    // Those departures, by record position and direction.
    void RecordDepartures(const Record& r, Departures& forward, Departures& backward) const;

    // Whether the hour (day × 24 + hour of the reference week) is the last before a pause of
    // the service, given the hours with departures.
    static bool LastBeforePause(const std::vector<bool>& runs, size_t hour);

    // stopTime and the positions of each hop from the hop times, wait from half the typical
    // headway, hourDays from the hours of the record's trips.
    std::vector<int> Times(const Record& r, SourceLine& line) const;

    // The wait for the next trip of a record at a station, from the times its trips leave
    // there (each direction sorted), of a rider who comes at any moment the record runs.
    static double MomentWait(const std::vector<const std::vector<int32_t>*>& leaving);

    // The wait of a rider who changes onto a record at one of its stations, in seconds: from
    // any record, or from the record `from` (derive_hops.cpp).
    struct ChangeWait {
        size_t record;
        int32_t station;
        std::optional<size_t> from;
        double seconds;
    };
    std::vector<ChangeWait> ChangeWaits() const;

    void BuildChanges();

    // Where the trips of one block (one vehicle) follow each other at a station that ends the
    // record of one and begins the record of the next, the rider stays aboard: a through
    // connection, so that riding across is no change. Only where most trips of the first
    // pattern go on so, within a short layover.
    void BuildThrough();

    // The walking time between two stations at the walking speed, at least the change time:
    // from the nearest part of a merged complex to the nearest part of the other.
    int32_t WalkSeconds(int32_t a, int32_t b) const;

    // The stops that make each used station, with a position: the station itself and, for a
    // merged complex, each of its parts.
    const std::vector<int32_t>& PartsOf(int32_t station) const;

    double StationMetres(int32_t a, int32_t b) const;

    // Pairs of used stations closer than the walking distance, nearest first.
    struct NearPair {
        int32_t a, b;
        double metres;
    };
    std::vector<NearPair> NearPairs() const;

    // Walking links let a route start or end with a short walk; between two rides the search
    // takes line connections only, so two near stations served by different lines also get a
    // change on foot between those lines, as the feed's transfers would give. Both count in
    // the connection table: the changes on foot take what the walking links and the changes
    // within stations leave, nearest first.
    void BuildWalks();

    // A change onto a record takes the wait for it at that station too, so that the minutes a
    // route shows count the waits at its changes and a change onto a sparse line costs what it
    // costs a rider.
    void BuildWaits();

    void BuildProperties();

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
    // The change time of each station that does not take the default.
    std::map<int32_t, int32_t> changeSeconds_;
    std::map<int32_t, std::vector<int32_t>> parts_;  // of each used station, from BuildStations
    std::vector<std::optional<std::array<uint8_t, 24>>> patternHours_;
    mutable std::vector<std::optional<std::vector<HalfHours>>> leavingCells_;
};

}  // namespace pavex::gtfs::derive
