/*
 * Turns the stop_times table into a TripRun for each trip and a shared Pattern for each distinct
 * route and station sequence. ReadStopTimes drives it: OpenPass finds the columns, the two lookups
 * turn ids into feed indices, ParseRow fills a Row, and Aggregator::finish folds a trip's rows
 * into the result. The first pass folds a trip as soon as another one starts and counts rows as it
 * goes. If a trip comes back after it was folded, those folds are dropped and the counts size the
 * windows for further passes. The first error ends the read and is returned.
 */
#include "netbuild/gtfs/stop_times.h"

#include "netbuild/gtfs/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace pavex::gtfs {

namespace {

constexpr const char* kFile = "stop_times.txt";

// One parsed stop time. The line number travels with it because finish sorts the rows away from
// file order before it reports a fault.
struct Row {
    uint32_t sequence;
    int32_t stop;
    int32_t arrival;    // seconds, -2 when empty
    int32_t departure;  // seconds, -2 when empty
    int64_t line;
};

QString Quoted(std::string_view text)
{
    return QuotedField(text);
}

// A trip's rows that do not hold together, named by the row at fault.
Failure<GtfsError> RowError(int64_t line, const char* field, const QString& what)
{
    return Fail(GtfsError::Malformed, QStringLiteral("%1, line %2, field %3: %4")
                                          .arg(QLatin1String(kFile))
                                          .arg(line)
                                          .arg(QLatin1String(field), what));
}

// Folds trips one at a time into the result it refers to; the feed and the result must outlive it.
// Hop times add up in the patterns, so folding the same trips a second time needs reset first.
class Aggregator {
public:
    Aggregator(const Feed& feed, StopTimesResult& result) : feed_(feed), result_(result) {}

    // Folds the rows of one trip into its run, or says what is wrong with them.
    Status<GtfsError> finish(int32_t trip, Row* rows, size_t count)
    {
        TripRun& run = result_.runs[size_t(trip)];
        // Cleared before any check, so a trip that fails, has no rows or stays at one station is
        // left with pattern -1.
        run = TripRun{};
        if (count == 0) {
            return Ok();
        }
        // The file need not list a trip in travel order; stop_sequence decides. The sort is
        // stable, so of two rows with the same number the one further down the file comes second
        // and is the one the error names.
        std::stable_sort(rows, rows + count,
                         [](const Row& a, const Row& b) { return a.sequence < b.sequence; });
        for (size_t i = 1; i < count; ++i) {
            if (rows[i].sequence == rows[i - 1].sequence) {
                return RowError(rows[i].line, "stop_sequence",
                                QStringLiteral("stop_sequence %1 given twice in trip %2")
                                    .arg(rows[i].sequence)
                                    .arg(Quoted(tripName(trip))));
            }
        }
        Row& first = rows[0];
        Row& last = rows[count - 1];
        // One time is enough at either end, since arrival and departure stand in for each other.
        // Only stops in between may lack both.
        if (first.departure < 0 && first.arrival < 0) {
            return RowError(first.line, "departure_time",
                            QStringLiteral("the first stop of trip %1 has no time")
                                .arg(Quoted(tripName(trip))));
        }
        if (last.arrival < 0 && last.departure < 0) {
            return RowError(
                last.line, "arrival_time",
                QStringLiteral("the last stop of trip %1 has no time").arg(Quoted(tripName(trip))));
        }
        // The latest time seen so far. Untimed rows hold -2 and leave it alone, so a timed row is
        // checked against the last timed one: after 100, empty, a time of 90 is refused.
        int32_t previous = -1;
        stations_.clear();
        arrivals_.clear();
        departures_.clear();
        for (size_t i = 0; i < count; ++i) {
            Row& row = rows[i];
            if (row.arrival >= 0 && row.arrival < previous) {
                return RowError(row.line, "arrival_time",
                                QStringLiteral("earlier than at the stop before it in trip %1")
                                    .arg(Quoted(tripName(trip))));
            }
            if (row.arrival >= 0 && row.departure >= 0 && row.departure < row.arrival) {
                return RowError(row.line, "departure_time",
                                QStringLiteral("earlier than the arrival_time"));
            }
            if (row.departure >= 0 && row.departure < previous) {
                return RowError(row.line, "departure_time",
                                QStringLiteral("earlier than at the stop before it in trip %1")
                                    .arg(Quoted(tripName(trip))));
            }
            previous = std::max({previous, row.arrival, row.departure});
            const int32_t station = feed_.stops[size_t(row.stop)].station;
            // With only one time given, the train is taken to arrive and leave at that moment.
            // With neither, both values stay -2.
            const int32_t arrives = row.arrival >= 0 ? row.arrival : row.departure;
            const int32_t leaves = row.departure >= 0 ? row.departure : row.arrival;
            // Platforms of one station in a row fold into one entry with the first arrival and the
            // last departure: 100 to 110 at one platform, then 130 to 140 at the next, becomes 100
            // to 140. An untimed repeat leaves the earlier departure standing.
            if (stations_.empty() || stations_.back() != station) {
                stations_.push_back(station);
                arrivals_.push_back(arrives);
                departures_.push_back(leaves);
            } else if (leaves >= 0) {
                departures_.back() = leaves;  // two platforms one after the other: the later
            }
        }
        if (stations_.size() < 2) {
            return Ok();  // a trip that stays at one station carries nobody anywhere
        }
        const int32_t start = first.departure >= 0 ? first.departure : first.arrival;
        const int32_t end = last.arrival >= 0 ? last.arrival : last.departure;
        run.start = start;
        run.duration = end - start;
        // Patterns are keyed by route as well as stations, so two routes over the same stations
        // get a pattern each. The route index is never negative here, because ReadStopTimes skips
        // trips without one.
        run.pattern = internPattern(feed_.trips[size_t(trip)].route);
        const size_t hops = stations_.size() - 1;
        // Take this reference only after internPattern, which may grow the vector and move its
        // elements.
        Pattern& pattern = result_.patterns[size_t(run.pattern)];
        bool timed = true;
        // A single untimed station keeps the whole trip out of the hop sums; its start, duration
        // and pattern still count.
        for (size_t k = 0; k <= hops && timed; ++k) {
            timed = departures_[k] >= 0 && arrivals_[k] >= 0;
        }
        if (timed) {
            // The first timed trip sizes the vector and later ones find it the right length, since
            // a shared pattern means the same number of stations. Until then it stays empty.
            pattern.hopSeconds.resize(hops, 0);
            // Half the stops at each end count with the hop, so that a ride's time is the sum of
            // its hops, stops on the way included.
            for (size_t k = 0; k < hops; ++k) {
                // For stations timed 0 to 0, 100 to 120 and 200 to 200, the hops are (100 + 120) /
                // 2 = 110 and (100 + 80) / 2 = 90, together the 200 seconds of the ride. An odd
                // sum loses half a second.
                pattern.hopSeconds[k] +=
                    ((arrivals_[k + 1] - arrivals_[k]) + (departures_[k + 1] - departures_[k])) / 2;
            }
            ++pattern.timedTrips;
        }
        return Ok();
    }

    std::string_view tripName(int32_t trip)
    {
        // The id-to-index map is turned round on first use only, as the names serve nothing but
        // error messages.
        if (tripNames_.empty()) {
            tripNames_.resize(feed_.trips.size());
            for (const auto& [id, index] : feed_.tripIds) {
                tripNames_[size_t(index)] = id;
            }
        }
        return tripNames_[size_t(trip)];
    }

    void reset()
    {
        // Patterns and their ids must go together: an id left in the map would point at a pattern
        // that no longer exists. Keeping the patterns would count the first pass's hop times
        // twice.
        result_.patterns.clear();
        patternIds_.clear();
        std::fill(result_.runs.begin(), result_.runs.end(), TripRun{});
    }

private:
    int32_t internPattern(int32_t route)
    {
        // The key is the raw bytes of the route index, then of each station index. All are four
        // bytes wide, so different sequences cannot give the same key.
        key_.assign(reinterpret_cast<const char*>(&route), sizeof route);
        key_.append(reinterpret_cast<const char*>(stations_.data()),
                    stations_.size() * sizeof(int32_t));
        const auto it = patternIds_.find(key_);
        if (it != patternIds_.end()) {
            return it->second;
        }
        // The id is the pattern's index in the result, so it is taken before the pattern is
        // appended.
        const int32_t id = int32_t(result_.patterns.size());
        patternIds_.emplace(key_, id);
        result_.patterns.push_back(Pattern{route, stations_, {}, 0});
        return id;
    }

    const Feed& feed_;
    StopTimesResult& result_;
    std::vector<int32_t> stations_;
    std::vector<int32_t> arrivals_, departures_;  // per station of stations_, -2 untimed
    std::string key_;
    IdMap patternIds_;
    std::vector<std::string> tripNames_;
};

struct Columns {
    int trip, arrival, departure, stop, sequence;
};

// The stop of a row. A trip's rows mostly follow stops in the order that other trips of its
// line follow them, so the stop that came after the row before's stop the last time is tried
// first, against its id: a hash lookup for each of the feed's stop times costs more.
class StopLookup {
public:
    explicit StopLookup(const Feed& feed) : feed_(feed), after_(feed.stops.size(), -1) {}
    // `previous`: the stop of the trip's row before, -1 for its first row.
    int32_t find(std::string_view id, int32_t previous)
    {
        if (previous < 0) {
            return FindId(feed_.stopIds, id);
        }
        // A reference into the table, so a fresh lookup also becomes the next guess. A wrong guess
        // costs one hash lookup but cannot give the wrong stop, because the id is compared first.
        int32_t& next = after_[size_t(previous)];
        if (next < 0 || feed_.stops[size_t(next)].id != id) {
            next = FindId(feed_.stopIds, id);
        }
        return next;
    }

private:
    const Feed& feed_;
    std::vector<int32_t> after_;  // by stop
};

// Reads one row's fields (all but the trip) into `row`, or says which one is wrong; `previous`
// is the stop of the trip's row before it in the file, -1 for none.
Status<GtfsError> ParseRow(const CsvReader& csv, const Columns& c, StopLookup& stops,
                           int32_t previous, Row& row)
{
    int64_t sequence = 0;
    // The upper bound keeps the cast below from wrapping: 4294967296 would otherwise become 0.
    if (!ParseInt(csv.field(c.sequence), sequence) || sequence < 0 || sequence > UINT32_MAX) {
        return csv.fieldError(
            c.sequence,
            QStringLiteral("%1 is not a stop sequence number").arg(Quoted(csv.field(c.sequence))));
    }
    row.sequence = uint32_t(sequence);
    row.stop = stops.find(csv.field(c.stop), previous);
    if (row.stop < 0) {
        return csv.fieldError(
            c.stop, QStringLiteral("no stop %1 in stops.txt").arg(Quoted(csv.field(c.stop))));
    }
    row.arrival = ParseGtfsTime(csv.field(c.arrival));
    // -1 marks text that is no time, while -2 marks an empty field, which is accepted here; finish
    // decides whether the trip can do without it.
    if (row.arrival == -1) {
        return csv.fieldError(
            c.arrival,
            QStringLiteral("%1 is not a time H:MM:SS").arg(Quoted(csv.field(c.arrival))));
    }
    row.departure = ParseGtfsTime(csv.field(c.departure));
    if (row.departure == -1) {
        return csv.fieldError(
            c.departure,
            QStringLiteral("%1 is not a time H:MM:SS").arg(Quoted(csv.field(c.departure))));
    }
    row.line = csv.line();
    return Ok();
}

// Opens the file for one pass and finds its columns.
Result<std::unique_ptr<CsvReader>, GtfsError> OpenPass(const FeedFiles& files, Columns& c)
{
    auto source = files.open(kFile);
    if (!source) {
        return source.failure();
    }
    auto csv = std::make_unique<CsvReader>(std::move(*source), kFile);
    if (!csv->readHeader()) {
        return csv->status().failure();
    }
    c.trip = csv->requireColumn("trip_id");
    c.arrival = csv->requireColumn("arrival_time");
    c.departure = csv->requireColumn("departure_time");
    c.stop = csv->requireColumn("stop_id");
    c.sequence = csv->requireColumn("stop_sequence");
    if (!csv->status()) {
        return csv->status().failure();
    }
    return csv;
}

// The trip of the current row, with the last lookup remembered (rows come grouped by trip).
class TripLookup {
public:
    explicit TripLookup(const Feed& feed) : feed_(feed) {}
    int32_t find(std::string_view id)
    {
        if (id != lastId_) {
            lastId_.assign(id);
            last_ = FindId(feed_.tripIds, id);
        }
        return last_;
    }

private:
    const Feed& feed_;
    // One zero byte instead of an empty string, so that an empty trip_id in the first row is
    // looked up and not taken for the remembered id.
    std::string lastId_ = std::string(1, '\0');
    int32_t last_ = -1;
};

void Report(const ProgressFunction& progress, const CsvReader& csv, int64_t& lastShown)
{
    if (!progress || csv.totalBytes() <= 0) {
        return;
    }
    const int64_t done = csv.bytesRead();
    // Reports come at least 4 MiB apart, plus one at the end of the file. The first test stops
    // that last one from repeating when several rows are read with the byte count already at the
    // total.
    if (done != lastShown && (done - lastShown >= (1 << 22) || done == csv.totalBytes())) {
        lastShown = done;
        progress(kFile, double(done) / double(csv.totalBytes()));
    }
}

}  // namespace

Status<GtfsError> ReadStopTimes(const FeedFiles& files, const Feed& feed, StopTimesResult& result,
                                const ProgressFunction& progress, const StopTimesOptions& options)
{
    result = StopTimesResult{};
    result.runs.assign(feed.trips.size(), TripRun{});
    Aggregator aggregator(feed, result);
    Columns c{};

    // Pass 1: the rows of a trip come one after another. Rows per trip are counted throughout,
    // so that a file found not to be grouped can be read again in windows.
    auto opened = OpenPass(files, c);
    if (!opened) {
        return opened.failure();
    }
    const auto& csv = *opened;
    result.passes = 1;
    std::vector<uint32_t> rowCounts(feed.trips.size(), 0);
    std::vector<uint8_t> finished(feed.trips.size(), 0);
    std::vector<Row> rows;
    int32_t current = -1;
    bool grouped = true;
    TripLookup trips(feed);
    StopLookup stops(feed);
    int64_t shown = 0;
    while (csv->next()) {
        ++result.rows;
        const int32_t trip = trips.find(csv->field(c.trip));
        if (trip < 0) {
            return csv->fieldError(
                c.trip, QStringLiteral("no trip %1 in trips.txt").arg(Quoted(csv->field(c.trip))));
        }
        // Counted before the skip below, so the limit holds for trips that are not kept too. The
        // 100,001st row of a trip is the one refused.
        if (++rowCounts[size_t(trip)] > kMaxTripStopTimes) {
            return csv->fieldError(c.trip,
                                   QStringLiteral("trip %1 has more than %2 stop times")
                                       .arg(Quoted(csv->field(c.trip)))
                                       .arg(kMaxTripStopTimes),
                                   GtfsError::TooLarge);
        }
        Report(progress, *csv, shown);
        // Rows of a trip without a route are counted but not parsed, and they do not end the trip
        // being collected.
        if (!grouped || feed.trips[size_t(trip)].route < 0) {
            continue;
        }
        if (trip != current) {
            if (current >= 0) {
                Status<GtfsError> folded = aggregator.finish(current, rows.data(), rows.size());
                if (!folded) {
                    return folded;
                }
                finished[size_t(current)] = 1;
            }
            rows.clear();
            current = trip;
            // With rows in the order A, B, A, trip A was folded when B began, so its return shows
            // that the file is not grouped.
            if (finished[size_t(trip)]) {
                grouped = false;  // count the rest, then read again by windows
                continue;
            }
        }
        Row row{};
        Status<GtfsError> parsed =
            ParseRow(*csv, c, stops, rows.empty() ? -1 : rows.back().stop, row);
        if (!parsed) {
            return parsed;
        }
        rows.push_back(row);
    }
    // The loop ends both at the end of the file and on a read error; the status tells them apart.
    if (!csv->status()) {
        return csv->status();
    }
    if (grouped) {
        // No further trip follows to set off the last fold, so it happens here. Without any kept
        // row there is nothing to fold.
        return current >= 0 ? aggregator.finish(current, rows.data(), rows.size()) : Ok();
    }
    rows.clear();
    rows.shrink_to_fit();
    aggregator.reset();

    // Windows of consecutive trip indices whose rows fit the budget; a trip larger than the
    // budget gets a window of its own.
    size_t lo = 0;
    std::vector<size_t> offsets;
    std::vector<uint32_t> filled;
    std::vector<Row> window;
    while (lo < feed.trips.size()) {
        // With a budget of 10 and kept trips of 6, 3 and 4 rows, the first window takes two trips
        // (9 rows) and the third starts the next. The first trip is taken whatever its size, so
        // each round moves forward.
        size_t hi = lo;
        int64_t held = 0;
        while (hi < feed.trips.size() &&
               (hi == lo || held + int64_t(rowCounts[hi]) <= options.rowBudget)) {
            held += feed.trips[hi].route >= 0 ? rowCounts[hi] : 0;
            ++hi;
        }
        // A window without rows of kept trips costs no pass over the file.
        if (held > 0) {
            offsets.assign(hi - lo + 1, 0);
            for (size_t t = lo; t < hi; ++t) {
                // Running totals give each trip its own slice of the window: kept trips of 3 and 2
                // rows with a skipped one between them give 0, 3, 3, 5.
                offsets[t - lo + 1] =
                    offsets[t - lo] + (feed.trips[t].route >= 0 ? rowCounts[t] : 0);
            }
            filled.assign(hi - lo, 0);
            window.assign(size_t(held), Row{});
            auto reopened = OpenPass(files, c);
            if (!reopened) {
                return reopened.failure();
            }
            const auto& pass = *reopened;
            ++result.passes;
            TripLookup lookup(feed);
            shown = 0;
            while (pass->next()) {
                const int32_t trip = lookup.find(pass->field(c.trip));
                Report(progress, *pass, shown);
                // The lower bound also drops a trip id that was not found, whose index is
                // negative.
                if (trip < int32_t(lo) || trip >= int32_t(hi) ||
                    feed.trips[size_t(trip)].route < 0) {
                    continue;
                }
                const size_t k = size_t(trip) - lo;
                // The slices were sized from the first pass. A row beyond its trip's count would
                // land in the next trip's slice or past the end of the window.
                if (offsets[k] + filled[k] >= offsets[k + 1]) {
                    return pass->lineError(QStringLiteral("the file changed while it was read"),
                                           GtfsError::Unreadable);
                }
                const size_t at = offsets[k] + filled[k]++;
                // The row before is the trip's previous one in file order, which sits just below
                // in its slice; the first row of a slice has none.
                Status<GtfsError> parsed = ParseRow(
                    *pass, c, stops, at > offsets[k] ? window[at - 1].stop : -1, window[at]);
                if (!parsed) {
                    return parsed;
                }
            }
            if (!pass->status()) {
                return pass->status();
            }
            for (size_t t = lo; t < hi; ++t) {
                if (feed.trips[t].route < 0) {
                    continue;
                }
                // finish sorts the slice in place, which is harmless to the other trips because
                // slices do not overlap.
                Status<GtfsError> folded =
                    aggregator.finish(int32_t(t), window.data() + offsets[t - lo], filled[t - lo]);
                if (!folded) {
                    return folded;
                }
            }
        }
        lo = hi;
    }
    return Ok();
}

}  // namespace pavex::gtfs
