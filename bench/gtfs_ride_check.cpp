// gtfs_ride_check FEED NETWORK [--day D] [--hour H] [--pairs N] [--seed S] [--date YYYY-MM-DD]
//                  [--verbose]
//
// Holds the routes of a network imported from a GTFS feed against the feed's own timetable. For
// random pairs of stations it asks the route search at the day and hour, then rides each step
// of the shortest route on the real trips of that date (at each ride, the first trip of the
// line that serves the boarding station and then the alighting station), and compares with the
// earliest arrival that a connection scan over the same trips and transfers gives. It reads the
// feed with its own code (sharing only the CSV reader and the zip access with the importer), so
// that a fault of the import's derivation cannot hide itself here.
//
// The date is the day D of the week named in the network's description ("Hours and days of the
// week of ..."), unless --date gives it. Times are seconds after midnight of that date; the
// trips of that date count, those of the day before that run past midnight and those of the
// next day that leave before 03:00: a route that needs a later trip cannot be ridden on the
// day asked.
#include "i18n/error_box.h"
#include "netbuild/gtfs/csv_reader.h"
#include "netbuild/gtfs/feed_files.h"
#include "network/network.h"
#include "network/network_file.h"
#include "percentile.h"
#include "route/description.h"
#include "route/search.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using namespace pavex;
using namespace pavex::gtfs;
using pavex::bench::Percentile;

namespace {

// Half the range of int32_t, so that a walk, a change time or the start time can be added to "not
// reached" without overflowing. The sum stays larger than any real time of day and still loses
// every std::min.
constexpr int32_t kNever = std::numeric_limits<int32_t>::max() / 2;
constexpr double kWalkSpeed = 1.2;     // metres a second, as the import's default
constexpr double kNearMetres = 300.0;  // walks between near stations, as the import's default
// The rounds of Scan end here at the latest, so a journey has at most 12 rides and 11 transfers.
constexpr int kMaxRounds = 12;         // rides in one journey of the connection scan

// Being noreturn, it lets callers use a result straight after its check. Exit code 1 means that
// the input could not be read or used; wrong arguments give 2 in main.
[[noreturn]] void Die(const QString& message)
{
    std::fprintf(stderr, "gtfs_ride_check: %s\n", qPrintable(message));
    std::exit(1);
}

// A row of stops.txt. `station` is an index into Timetable::stops and is set in a second pass,
// once all rows are known; a stop without a parent gets its own index.
struct FeedStop {
    std::string id;
    QString name;
    double lat = 0, lon = 0;
    std::string parentId;
    int locationType = 0;
    int32_t station = -1;  // the station-level stop standing for it
};

// A call of a trip. `station` is the station-level index already, so platforms no longer appear
// past the reading of stop_times.txt. Times may exceed 86400 for trips that run past midnight.
struct StopTime {
    int32_t station;
    int32_t arrival, departure;
};

// `route` and `service` index routeNames and services. An empty `times` marks a trip that is not
// to be ridden, such as the template of a frequency; the trip stays in the list so that indices
// remain valid.
struct FeedTrip {
    int32_t route = -1;
    int32_t service = -1;
    std::vector<StopTime> times;  // in stop_sequence order
};

// The days on which trips run. Bit 0 of `weekdays` is Monday, so 31 (binary 0011111) means Monday
// to Friday. Dates are Julian day numbers, which makes "the day before" a plain subtraction. A
// `start` of -1 means that no calendar row was read, and then the exceptions alone decide.
struct FeedService {
    uint8_t weekdays = 0;
    int64_t start = -1, end = -1;
    std::map<int64_t, int> exceptions;
    bool runs(int64_t date) const
    {
        // An exception for the date overrules the weekly pattern both ways: 1 adds the service,
        // any other value takes it away.
        if (const auto it = exceptions.find(date); it != exceptions.end()) {
            return it->second == 1;
        }
        // Qt counts Monday as 1 and Sunday as 7, the bits count from 0. Both `start` and `end`
        // belong to the period.
        const int weekday = QDate::fromJulianDay(date).dayOfWeek() - 1;
        return start >= 0 && date >= start && date <= end && (weekdays & (1 << weekday));
    }
};

// The feed in memory, linked by indices into its vectors. ReadTimetable appends to them and does
// not remove or reorder, since the id maps and the trips hold those indices. In `walks` a pair is
// stored in both directions, each under its own key.
struct Timetable {
    std::vector<FeedStop> stops;
    std::unordered_map<std::string, int32_t> stopIds;
    std::vector<QString> routeNames;  // short name, else long name
    std::unordered_map<std::string, int32_t> routeIds;
    std::vector<FeedTrip> trips;
    std::vector<FeedService> services;
    std::unordered_map<int32_t, int32_t> changeSeconds;    // within a station, from transfers.txt
    std::map<std::pair<int32_t, int32_t>, int32_t> walks;  // between stations, seconds
};

// Reads one table row by row and ends the program on any failure, so that ReadTimetable needs no
// error paths. Column numbers are looked up once, before the loop over the rows.
class Table {
public:
    Table(const FeedFiles& files, const std::string& name, bool required = true)
    {
        // An optional table that is missing leaves `reader_` null. The caller must then ask
        // present() before calling anything else.
        if (!files.has(name)) {
            if (required) {
                Die(QStringLiteral("%1 missing").arg(QString::fromStdString(name)));
            }
            return;
        }
        auto source = files.open(name);
        if (!source) {
            Die(source.message());
        }
        reader_ = std::make_unique<CsvReader>(std::move(*source), name);
        if (!reader_->readHeader()) {
            Die(reader_->status().message());
        }
    }
    bool present() const { return reader_ != nullptr; }
    int column(const char* name) const { return reader_->column(name); }
    bool next()
    {
        // The reader returns false at the end of the table and also on a fault. Without the look
        // at its status, a table broken off halfway would pass for a complete one.
        if (!reader_->next()) {
            if (!reader_->status()) {
                Die(reader_->status().message());
            }
            return false;
        }
        return true;
    }
    std::string text(int column) const { return std::string(reader_->field(column)); }
    std::string_view view(int column) const { return reader_->field(column); }
    // A missing column and a field that is no number both give `otherwise`, so the caller picks
    // the meaning of an absent value: 0 for location_type, -1 for min_transfer_time.
    int64_t number(int column, int64_t otherwise = -1) const
    {
        int64_t v = 0;
        return column >= 0 && ParseInt(reader_->field(column), v) ? v : otherwise;
    }

private:
    std::unique_ptr<CsvReader> reader_;
};

double Metres(const FeedStop& a, const FeedStop& b)
{
    const double kDegree = 111195.0;
    const double x = (b.lon - a.lon) * kDegree * std::cos((a.lat + b.lat) / 2 * M_PI / 180);
    const double y = (b.lat - a.lat) * kDegree;
    return std::sqrt(x * x + y * y);
}

// Straight-line time, without streets or stairs: 300 metres at 1.2 metres a second are 250
// seconds.
int32_t WalkSeconds(const FeedStop& a, const FeedStop& b)
{
    return int32_t(std::lround(Metres(a, b) / kWalkSpeed));
}

Timetable ReadTimetable(const QString& path)
{
    auto opened = FeedFiles::Open(path);
    if (!opened) {
        Die(opened.message());
    }
    const FeedFiles& files = *opened;
    Timetable tt;
    {
        Table t(files, "stops.txt");
        const int id = t.column("stop_id"), name = t.column("stop_name"),
                  lat = t.column("stop_lat"), lon = t.column("stop_lon"),
                  parent = t.column("parent_station"), type = t.column("location_type");
        while (t.next()) {
            FeedStop s;
            s.id = t.text(id);
            s.name = QString::fromStdString(t.text(name));
            ParseDouble(t.view(lat), s.lat);
            ParseDouble(t.view(lon), s.lon);
            s.parentId = t.text(parent);
            s.locationType = int(t.number(type, 0));
            // emplace keeps the first row of a repeated stop_id. The later row still enters the
            // vector, so the index taken from its size stays right for the stops after it.
            tt.stopIds.emplace(s.id, int32_t(tt.stops.size()));
            tt.stops.push_back(std::move(s));
        }
        // Platforms stand for their parent station, boarding areas for their platform's.
        for (size_t i = 0; i < tt.stops.size(); ++i) {
            int32_t s = int32_t(i);
            // Climbs from a stop to its topmost parent; it needs all rows, since a parent may be
            // listed after its platforms. The limit of three steps also ends a chain of parents
            // that leads back to itself. A parent that is not in the table ends the climb at the
            // stop reached so far.
            for (int depth = 0; depth < 3 && !tt.stops[size_t(s)].parentId.empty(); ++depth) {
                const auto it = tt.stopIds.find(tt.stops[size_t(s)].parentId);
                if (it == tt.stopIds.end()) {
                    break;
                }
                s = it->second;
            }
            tt.stops[i].station = s;
        }
    }
    {
        Table t(files, "routes.txt");
        const int id = t.column("route_id"), shortName = t.column("route_short_name"),
                  longName = t.column("route_long_name");
        while (t.next()) {
            QString name = QString::fromStdString(t.text(shortName));
            // The name is what MapLines later compares with the line names of the network, so it
            // falls back to the long name and is simplified in the same way as there.
            if (name.isEmpty()) {
                name = QString::fromStdString(t.text(longName));
            }
            tt.routeIds.emplace(t.text(id), int32_t(tt.routeNames.size()));
            tt.routeNames.push_back(name.simplified());
        }
    }
    std::unordered_map<std::string, int32_t> serviceIds;
    // Gives the index of a service and creates an empty one when the id is new. A service can thus
    // come from calendar.txt, from calendar_dates.txt alone or from a trip; one that neither
    // calendar table fills runs on no day.
    auto service = [&](const std::string& id) {
        const auto [it, fresh] = serviceIds.emplace(id, int32_t(tt.services.size()));
        if (fresh) {
            tt.services.emplace_back();
        }
        return it->second;
    };
    {
        Table t(files, "calendar.txt", false);
        if (t.present()) {
            const char* days[] = {"monday", "tuesday",  "wednesday", "thursday",
                                  "friday", "saturday", "sunday"};
            int dayColumns[7];
            for (int d = 0; d < 7; ++d) {
                dayColumns[d] = t.column(days[d]);
            }
            const int id = t.column("service_id"), start = t.column("start_date"),
                      end = t.column("end_date");
            while (t.next()) {
                // The reference holds for this row: services can be added, and the vector moved,
                // by the call of `service` in this line but not by the lines below.
                FeedService& s = tt.services[size_t(service(t.text(id)))];
                for (int d = 0; d < 7; ++d) {
                    // The order of `days` gives the bit numbers, Monday first, as
                    // FeedService::runs expects them.
                    if (t.number(dayColumns[d], 0) == 1) {
                        s.weekdays |= uint8_t(1 << d);
                    }
                }
                s.start = ParseGtfsDate(t.view(start));
                s.end = ParseGtfsDate(t.view(end));
            }
        }
    }
    {
        Table t(files, "calendar_dates.txt", false);
        if (t.present()) {
            const int id = t.column("service_id"), date = t.column("date"),
                      kind = t.column("exception_type");
            while (t.next()) {
                // Needs no row in calendar.txt, as the service is created here if new. A second
                // row for the same service and date replaces the first.
                tt.services[size_t(service(t.text(id)))].exceptions[ParseGtfsDate(t.view(date))] =
                    int(t.number(kind, 0));
            }
        }
    }
    std::unordered_map<std::string, int32_t> tripIds;
    {
        Table t(files, "trips.txt");
        const int id = t.column("trip_id"), route = t.column("route_id"),
                  serviceColumn = t.column("service_id");
        while (t.next()) {
            FeedTrip trip;
            const auto r = tt.routeIds.find(t.text(route));
            // A route_id that routes.txt lacks becomes -1, which must be tested before routeNames
            // is indexed with it.
            trip.route = r == tt.routeIds.end() ? -1 : r->second;
            trip.service = service(t.text(serviceColumn));
            tripIds.emplace(t.text(id), int32_t(tt.trips.size()));
            tt.trips.push_back(std::move(trip));
        }
    }
    {
        Table t(files, "stop_times.txt");
        const int trip = t.column("trip_id"), stop = t.column("stop_id"),
                  arrival = t.column("arrival_time"), departure = t.column("departure_time"),
                  sequence = t.column("stop_sequence");
        // Rows are collected per trip first, because a feed may list them in any order, even stop
        // by stop across all trips.
        std::vector<std::vector<std::pair<int64_t, StopTime>>> rows(tt.trips.size());
        while (t.next()) {
            const auto tr = tripIds.find(t.text(trip));
            const auto st = tt.stopIds.find(t.text(stop));
            // Rows of an unknown trip or stop are passed over; the rest of the trip is kept.
            if (tr == tripIds.end() || st == tt.stopIds.end()) {
                continue;
            }
            int32_t a = ParseGtfsTime(t.view(arrival));
            int32_t d = ParseGtfsTime(t.view(departure));
            // One time alone serves as both arrival and departure. When both are missing they stay
            // negative, and the loop below fills them in.
            if (a < 0) {
                a = d;
            }
            if (d < 0) {
                d = a;
            }
            rows[size_t(tr->second)].push_back(
                {t.number(sequence), {tt.stops[size_t(st->second)].station, a, d}});
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            auto& list = rows[i];
            // stop_sequence has to rise along the trip but may leave gaps, so the rows are sorted
            // by it and the numbers are then dropped.
            std::sort(list.begin(), list.end(),
                      [](const auto& x, const auto& y) { return x.first < y.first; });
            std::vector<StopTime>& times = tt.trips[i].times;
            for (const auto& [seq, time] : list) {
                times.push_back(time);
            }
            // Stops without times: evenly between the timed ones around them.
            for (size_t k = 0; k < times.size(); ++k) {
                // Looking at the arrival is enough: after the reading above, a stop has either
                // both times or neither.
                if (times[k].arrival >= 0) {
                    continue;
                }
                size_t next = k;
                while (next < times.size() && times[next].arrival < 0) {
                    ++next;
                }
                // A gap at the beginning or the end of a trip has no time on one side to count
                // from. The whole trip is emptied, and Check leaves it out. `k` is 0 here just
                // when the first stop has no time, since gaps further on have a filled stop before
                // them.
                if (k == 0 || next == times.size()) {
                    times.clear();
                    break;
                }
                // Departure at 1000, next known arrival at 1300 and two stops between them: the
                // divisor is 3 and they get 1100 and 1200. All stops of the gap are filled at
                // once, so the outer loop finds them timed and moves on.
                const int32_t from = times[k - 1].departure, to = times[next].arrival;
                for (size_t m = k; m < next; ++m) {
                    const int32_t at =
                        from + int32_t((to - from) * double(m - k + 1) / double(next - k + 1));
                    times[m].arrival = times[m].departure = at;
                }
            }
        }
    }
    {
        Table t(files, "frequencies.txt", false);
        if (t.present()) {
            const int trip = t.column("trip_id"), start = t.column("start_time"),
                      end = t.column("end_time"), headway = t.column("headway_secs");
            // The rows are gathered before any trip is added, and a template is emptied after all
            // its rows are used, because one trip may have several windows with different
            // headways.
            std::vector<std::pair<int32_t, std::array<int32_t, 3>>> rows;
            while (t.next()) {
                const auto tr = tripIds.find(t.text(trip));
                if (tr != tripIds.end()) {
                    rows.push_back({tr->second,
                                    {ParseGtfsTime(t.view(start)), ParseGtfsTime(t.view(end)),
                                     int32_t(t.number(headway, 0))}});
                }
            }
            std::set<int32_t> templates;
            for (const auto& [template_, window] : rows) {
                // A copy, not a reference: the push_back below may move the trips to new memory.
                const FeedTrip pattern = tt.trips[size_t(template_)];
                templates.insert(template_);
                // A headway of zero or less would keep the loop below from ending. The trip has
                // been entered in `templates` by now, so it is still emptied.
                if (pattern.times.empty() || window[2] <= 0) {
                    continue;
                }
                // The end of the window is exclusive: 06:00 to 07:00 every 600 seconds gives six
                // trips, the last at 06:50.
                for (int32_t s = window[0]; s < window[1]; s += window[2]) {
                    FeedTrip copy = pattern;
                    // Moves the pattern so that its first departure falls on `s`. A template
                    // leaving at 21600 gets 600 added to all its times for the start at 22200,
                    // whatever times it was written with.
                    const int32_t shift = s - pattern.times.front().departure;
                    for (StopTime& st : copy.times) {
                        st.arrival += shift;
                        st.departure += shift;
                    }
                    tt.trips.push_back(std::move(copy));
                }
            }
            // The times of a template describe the run but are no departure of their own, so they
            // must not be ridden. The trip itself stays, empty, to keep the indices of the others.
            for (const int32_t t0 : templates) {
                tt.trips[size_t(t0)].times.clear();
            }
        }
    }
    {
        Table t(files, "transfers.txt", false);
        if (t.present()) {
            const int from = t.column("from_stop_id"), to = t.column("to_stop_id"),
                      type = t.column("transfer_type"), time = t.column("min_transfer_time");
            while (t.next()) {
                const auto a = tt.stopIds.find(t.text(from));
                const auto b = tt.stopIds.find(t.text(to));
                const int64_t kind = t.number(type, 0);
                // A missing type counts as 0, an ordinary transfer. Types above 2 offer no change
                // on foot that could be ridden here, so they add neither a change time nor a walk.
                if (a == tt.stopIds.end() || b == tt.stopIds.end() || kind > 2) {
                    continue;
                }
                const int32_t sa = tt.stops[size_t(a->second)].station;
                const int32_t sb = tt.stops[size_t(b->second)].station;
                const int64_t seconds = t.number(time, -1);
                // Two platforms of one station, or a stop paired with itself, give a change time
                // and no walk. If several rows speak of the station, the longest time counts for
                // all changes there.
                if (sa == sb) {
                    if (seconds > 0) {
                        int32_t& c = tt.changeSeconds[sa];
                        c = std::max(c, int32_t(seconds));
                    }
                    continue;
                }
                // A time in the feed goes before the measured one, even when it is 0. The distance
                // is taken between the stations, not the platforms named in the row.
                const int32_t walk = seconds >= 0
                                         ? int32_t(seconds)
                                         : WalkSeconds(tt.stops[size_t(sa)], tt.stops[size_t(sb)]);
                // Walks are made symmetric, and the longer time wins: 120 seconds one way and 180
                // the other give 180 both ways. The same holds for several platform pairs of the
                // same two stations.
                for (const auto& key : {std::pair{sa, sb}, std::pair{sb, sa}}) {
                    const auto [it, fresh] = tt.walks.emplace(key, walk);
                    if (!fresh) {
                        it->second = std::max(it->second, walk);
                    }
                }
            }
        }
    }
    // Walks between near stations, as a rider takes them where the feed names none.
    std::vector<int32_t> served;
    {
        // Looks at the trips after the frequencies are expanded, so that stations served by such
        // trips alone are included. Entrances and unserved stops are left out.
        std::vector<bool> is(tt.stops.size(), false);
        for (const FeedTrip& trip : tt.trips) {
            for (const StopTime& st : trip.times) {
                is[size_t(st.station)] = true;
            }
        }
        for (size_t s = 0; s < is.size(); ++s) {
            if (is[s]) {
                served.push_back(int32_t(s));
            }
        }
    }
    // Sorted by latitude, so that the inner loop below can stop early instead of comparing all
    // pairs.
    std::sort(served.begin(), served.end(), [&](int32_t a, int32_t b) {
        return tt.stops[size_t(a)].lat < tt.stops[size_t(b)].lat;
    });
    for (size_t i = 0; i < served.size(); ++i) {
        const FeedStop& a = tt.stops[size_t(served[i])];
        for (size_t j = i + 1; j < served.size(); ++j) {
            const FeedStop& b = tt.stops[size_t(served[j])];
            // Once a station lies too far north, so do all after it. The 111000 here is slightly
            // less than the metres per degree in Metres, so this cut drops no pair that the exact
            // test below would accept.
            if ((b.lat - a.lat) * 111000.0 > kNearMetres) {
                break;
            }
            if (Metres(a, b) < kNearMetres) {
                // emplace does nothing for a pair that is present already, so a time from
                // transfers.txt is kept even where the measured walk is shorter.
                const int32_t walk = WalkSeconds(a, b);
                tt.walks.emplace(std::pair{served[i], served[j]}, walk);
                tt.walks.emplace(std::pair{served[j], served[i]}, walk);
            }
        }
    }
    return tt;
}

// One run of a trip on the checked date: its times moved by whole days.
struct TripRunOn {
    int32_t trip;
    // Added to the trip's own times. A trip of the day before that leaves at 24:30 (88200) is at
    // 1800, which is 00:30 on the checked date.
    int32_t shift;  // seconds: -86400 the day before, 0 the date, 86400 the night after
};

// One hop of a run between two neighbouring stops, its times already moved to the checked date.
// `run` is an index into Check::runs_ and ties the hops of a run together, which lets Scan stay
// aboard.
struct Elementary {
    int32_t departure, arrival;
    int32_t from, to;
    int32_t run;
};

// Compares two answers for a pair of stations. The constructor lays out the runs of the date and
// maps network stations and lines to the feed; Run then calls Scan for what the timetable allows,
// the route search for what the network offers, and Ride to take that route on real trips. It
// keeps references to the timetable and the network, which must outlive it.
class Check {
public:
    Check(const Timetable& tt, Network& network, int64_t date, int day, int hour)
        : tt_(tt), network_(network), start_(hour * 3600)
    {
        for (size_t t = 0; t < tt.trips.size(); ++t) {
            const FeedTrip& trip = tt.trips[t];
            // Emptied trips, and those with a single stop, give no hop to ride.
            if (trip.service < 0 || trip.times.size() < 2) {
                continue;
            }
            // The same trip may run on two or three of these days and then gives a separate run
            // for each.
            for (const int shiftDays : {-1, 0, 1}) {
                if (tt.services[size_t(trip.service)].runs(date + shiftDays)) {
                    const int32_t shift = shiftDays * 86400;
                    // The next day's trips only for the night after the date (before 03:00).
                    if (trip.times.back().arrival + shift < start_ ||
                        (shiftDays == 1 && trip.times.front().departure >= 3 * 3600)) {
                        continue;
                    }
                    // Taken before the push_back, so it is the index of the run added in the next
                    // line.
                    const int32_t run = int32_t(runs_.size());
                    runs_.push_back({int32_t(t), shift});
                    runsOfRoute_[trip.route].push_back(run);
                    for (size_t k = 0; k + 1 < trip.times.size(); ++k) {
                        const StopTime& a = trip.times[k];
                        const StopTime& b = trip.times[k + 1];
                        // Hops that leave before the start are dropped, but the run and its later
                        // hops remain: the rider can board a train that is already under way.
                        if (a.departure + shift >= start_) {
                            connections_.push_back({a.departure + shift, b.arrival + shift,
                                                    a.station, b.station, run});
                        }
                    }
                }
            }
        }
        // Scan depends on this order: it goes through the hops once a round and stops at the first
        // one that leaves too late.
        std::sort(
            connections_.begin(), connections_.end(),
            [](const Elementary& a, const Elementary& b) { return a.departure < b.departure; });
        // Grouped by the station walked from. As `walks` holds both directions, a station finds
        // all its neighbours under its own key.
        for (const auto& [pair, seconds] : tt.walks) {
            walksFrom_[pair.first].push_back({pair.second, seconds});
        }
        // The hour sits above three bits for the day, which are enough for 0 to 6: Wednesday (2)
        // at 10 gives 10 * 8 + 2 = 82.
        period_.dayHour = uint8_t(hour << 3 | day);
        period_.selectedDay = day;
        period_.selectedHour = hour;
        MapStations();
        MapLines();
    }

    // What one pair yields. Counts of -1 and times of kNever mean "not found", so main tests for
    // them before comparing. `routed` without `ridden` means that Ride gave up, and `why` then
    // ends with the step that failed.
    struct PairResult {
        bool routed = false;
        bool reachable = false;     // the timetable has a journey
        bool startsInHour = false;  // ... whose first ride leaves in the hour asked
        bool ridden = false;
        int32_t earliest = kNever;
        int32_t riddenArrival = kNever;
        int trueFewestTransfers = -1;
        int32_t fewestArrival = kNever;  // of the journey with the fewest transfers
        int fewestTransfersInHour = -1;  // of the journeys whose first ride leaves in the hour
        int32_t fewestInHourArrival = kNever;
        int fewestConnections = -1;
        int legs = 0;
        int behind = 0;
        int nameless = 0;            // legs whose direction text names no station
        double shownOverRidden = 0;  // 0: not measured
        QString why;                 // where a ride failed, a direction that points back
    };

    PairResult Run(int from, int to)
    {
        PairResult r;
        Scan(from, to, r);
        // The fewest transfers of the rest of the day may be those of a trip that runs only
        // hours later (a direct day trip against the night's service); a rider asking at the
        // hour can only take the journeys that leave in it.
        PairResult inHour;
        Scan(from, to, inHour, start_ + 3600);
        r.fewestTransfersInHour = inHour.trueFewestTransfers;
        r.fewestInHourArrival = inHour.fewestArrival;
        std::vector<StationMark> marks(size_t(network_.stationCount));
        RouteSearch search(network_);
        search.period = period_;
        search.marks = marks;
        search.describe = [](int) {};
        // The scan is done before the search, so a pair without a route still tells main whether
        // the timetable has a journey.
        if (!search.FindRoutesBetween(from, to)) {
            return r;
        }
        r.routed = true;
        // Two routes of the search are used: the first is ridden, and of the second the number of
        // connections alone is kept, for the comparison with the fewest transfers.
        r.fewestConnections = search.routes[1].connections;
        Ride(search.routes[0], from, to, r);
        return r;
    }

    const QString& name(int station) const { return network_.stationNames[size_t(station)]; }

private:
    // The feed stations that a network station stands for: those of its name, and where the
    // name tells same-named stations apart by their lines ("Main St (A, C)"), those of them that
    // one of these lines serves.
    void MapStations()
    {
        QHash<QString, std::vector<int32_t>> byName;
        for (size_t s = 0; s < tt_.stops.size(); ++s) {
            // Stops that stand for themselves, which leaves out platforms and whatever else has a
            // parent in the feed.
            if (tt_.stops[s].station == int32_t(s)) {
                byName[tt_.stops[s].name.simplified()].push_back(int32_t(s));
            }
        }
        std::vector<std::set<QString>> linesAt(tt_.stops.size());
        for (const FeedTrip& trip : tt_.trips) {
            if (trip.route >= 0) {
                for (const StopTime& st : trip.times) {
                    linesAt[size_t(st.station)].insert(tt_.routeNames[size_t(trip.route)]);
                }
            }
        }
        // "Main St (A, C) 2" splits into the name "Main St", the lines "A, C" and a closing
        // number. The first group is greedy, so of several brackets the last one is taken as the
        // list of lines.
        static const QRegularExpression told(QStringLiteral("^(.*) \\(([^()]*)\\)( \\d+)?$"));
        parts_.assign(size_t(network_.stationCount), {});
        // Of the told-apart stations of one name, how many of its listed lines each part
        // serves: a line may serve two stations of the name ("7 Av (E, B, D)" and "7 Av (B,
        // Q)" both list the B), and the part belongs to the one whose list it serves most.
        std::vector<std::vector<std::pair<int32_t, int>>> served(size_t(network_.stationCount));
        std::map<int32_t, int> best;  // by part
        for (int s = 0; s < network_.stationCount; ++s) {
            const QString name = network_.stationNames[size_t(s)];
            // The full name is tried first. A feed station whose own name ends in brackets is
            // therefore matched whole and not taken apart.
            if (byName.contains(name)) {
                parts_[size_t(s)] = byName.value(name);
                continue;
            }
            const auto match = told.match(name);
            // Such a station keeps an empty list of parts, and Scan then finds no journey from or
            // to it.
            if (!match.hasMatch() || !byName.contains(match.captured(1))) {
                continue;
            }
            const QStringList lines = match.captured(2).split(QStringLiteral(", "));
            // A list cut short ("A, C, J, Z, …") names only some of the lines: every part of
            // the name that one of them serves, or that the list may have left out.
            const bool cut = lines.back() == QString(QChar(0x2026));
            for (const int32_t part : byName.value(match.captured(1))) {
                // With a shortened list the number of shared lines says little, so these parts
                // skip the contest over the best match.
                if (cut) {
                    parts_[size_t(s)].push_back(part);
                    continue;
                }
                int count = 0;
                // Counts how many of the listed lines call at this part. `best` keeps the highest
                // count that any network station reaches for the part.
                for (const QString& line : lines) {
                    count += int(linesAt[size_t(part)].count(line));
                }
                if (count > 0) {
                    served[size_t(s)].emplace_back(part, count);
                    int& b = best[part];
                    b = std::max(b, count);
                }
            }
        }
        // A second pass, since the best count of a part is known after all stations have been
        // looked at. A part served by E, B and D scores 3 for "7 Av (E, B, D)" and 1 for "7 Av (B,
        // Q)", so it goes to the first. On a tie it belongs to both.
        for (int s = 0; s < network_.stationCount; ++s) {
            for (const auto& [part, count] : served[size_t(s)]) {
                if (count == best[part]) {
                    parts_[size_t(s)].push_back(part);
                }
            }
        }
    }

    void MapLines()
    {
        // A line can stand for several routes of the feed that share a name, and Ride then takes
        // trips of any of them. A line without a route of its name keeps an empty list, so a ride
        // on it fails.
        routesOfLine_.assign(network_.lineCount, {});
        for (int l = 0; l < network_.lineCount; ++l) {
            const QString name = LineNameText(network_, l).simplified();
            for (size_t r = 0; r < tt_.routeNames.size(); ++r) {
                if (tt_.routeNames[r] == name) {
                    routesOfLine_[size_t(l)].push_back(int32_t(r));
                }
            }
        }
    }

    // Earliest arrival by rounds: round k holds the earliest arrivals with at most k rides.
    // With `firstBy`, only journeys whose first ride leaves before it.
    void Scan(int from, int to, PairResult& r, int32_t firstBy = kNever)
    {
        // The arrays are indexed by feed stop, though station-level entries alone are used.
        // `ready` steers boarding and includes change times, `arrival` is the plain earliest
        // presence at a stop, on foot or by train, and answers whether the destination is reached.
        const size_t n = tt_.stops.size();
        std::vector<int32_t> ready(n, kNever);  // may board a new trip from here on
        std::vector<int32_t> arrival(n, kNever);
        // Off a trip, apart from `arrival`: a rider who walked to a stop earlier does not stop
        // one who rides in later from walking on, and the walk on may be the fewest transfers.
        std::vector<int32_t> rodeIn(n, kNever);
        // Follows a single walk and does not go on from the stop it leads to, so two walks are not
        // chained without a ride between them.
        auto walkOn = [&](int32_t stop, int32_t at, std::vector<int32_t>& into) {
            if (const auto it = walksFrom_.find(stop); it != walksFrom_.end()) {
                for (const auto& [other, seconds] : it->second) {
                    into[size_t(other)] = std::min(into[size_t(other)], at + seconds);
                    arrival[size_t(other)] = std::min(arrival[size_t(other)], at + seconds);
                }
            }
        };
        // The rider may start at any part of the departure station, at once and without a change
        // time.
        for (const int32_t part : parts_[size_t(from)]) {
            ready[size_t(part)] = start_;
            arrival[size_t(part)] = start_;
        }
        for (const int32_t part : parts_[size_t(from)]) {
            walkOn(part, start_, ready);
        }
        // Walks count as well, because walkOn writes to `arrival`: a destination near the last
        // stop is reached on foot.
        auto target = [&]() {
            int32_t best = kNever;
            for (const int32_t part : parts_[size_t(to)]) {
                best = std::min(best, arrival[size_t(part)]);
            }
            return best;
        };
        std::vector<char> boarded(runs_.size());
        int32_t firstRide = kNever;
        for (int round = 1; round <= kMaxRounds; ++round) {
            // Who is aboard is forgotten between rounds. A run boarded in this round stands for
            // one ride more than in the round before, so it has to be boarded anew from the
            // current `ready` times.
            std::fill(boarded.begin(), boarded.end(), 0);
            // What this round reaches goes into `next`, not `ready`. Written to `ready` directly,
            // an arrival could be boarded from in the same round, and the round number would no
            // longer count the rides.
            std::vector<int32_t> next = ready;
            std::vector<std::pair<int32_t, int32_t>> reached;
            // A hop that leaves when the destination has already been reached cannot improve on
            // it. As the hops are sorted by departure, the loop can end there.
            const int32_t bound = target();
            bool changed = false;
            for (const Elementary& c : connections_) {
                if (c.departure >= bound) {
                    break;
                }
                if (!boarded[size_t(c.run)] && (ready[size_t(c.from)] > c.departure ||
                                                (round == 1 && c.departure >= firstBy))) {
                    continue;
                }
                if (round == 1 && !boarded[size_t(c.run)]) {
                    firstRide = std::min(firstRide, c.departure);
                }
                // Once set, the later hops of the run are taken without asking `ready` again: the
                // rider simply stays seated.
                boarded[size_t(c.run)] = 1;
                if (c.arrival < rodeIn[size_t(c.to)]) {
                    rodeIn[size_t(c.to)] = c.arrival;
                    arrival[size_t(c.to)] = std::min(arrival[size_t(c.to)], c.arrival);
                    changed = true;
                    // A stop may be entered more than once, since a later departure can arrive
                    // earlier. Walks are followed after the loop, from the final times.
                    reached.emplace_back(c.to, c.arrival);
                }
            }
            for (const auto& [stop, at] : reached) {
                // Superseded by a better arrival of the same round: with entries at 36600 and then
                // 36500, just the second goes on.
                if (at > rodeIn[size_t(stop)]) {
                    continue;
                }
                // The change time delays boarding at this stop. Walking on starts from the arrival
                // itself, without it.
                const auto change = tt_.changeSeconds.find(stop);
                next[size_t(stop)] =
                    std::min(next[size_t(stop)],
                             at + (change == tt_.changeSeconds.end() ? 0 : change->second));
                walkOn(stop, at, next);
            }
            ready = std::move(next);
            // Recorded in the first round that reaches the destination; later rounds may arrive
            // earlier with more rides but leave these two alone. Round 1 means no transfer, and a
            // destination within walking distance also counts as 0.
            if (r.trueFewestTransfers < 0 && target() < kNever) {
                r.trueFewestTransfers = round - 1;
                r.fewestArrival = target();
            }
            // With no new arrival `next` equals the old `ready`, so there is nothing new to board
            // from.
            if (!changed) {
                break;
            }
        }
        r.earliest = target();
        r.reachable = r.earliest < kNever;
        r.startsInHour = firstRide < start_ + 3600;
    }

    // The time on foot between any two feed stations. Pairs that `walks` lacks, which may lie
    // further apart than kNearMetres, get the straight-line time, so a walk that the route
    // prescribes is charged rather than refused.
    int32_t Walk(int32_t a, int32_t b) const
    {
        if (a == b) {
            return 0;
        }
        const auto it = tt_.walks.find({a, b});
        return it != tt_.walks.end() ? it->second
                                     : WalkSeconds(tt_.stops[size_t(a)], tt_.stops[size_t(b)]);
    }

    // The nearest part of network station `s` to feed station `at`, and the walk to it.
    std::pair<int32_t, int32_t> NearestPart(int32_t at, int s) const
    {
        // Stays at -1 and kNever for a station without parts, so callers that use the index must
        // allow for that. Of equally near parts the first is taken.
        std::pair<int32_t, int32_t> best{-1, kNever};
        for (const int32_t part : parts_[size_t(s)]) {
            const int32_t w = Walk(at, part);
            if (w < best.second) {
                best = {part, w};
            }
        }
        return best;
    }

    static bool Contains(const std::vector<int32_t>& set, int32_t v)
    {
        return std::find(set.begin(), set.end(), v) != set.end();
    }

    // A trip of the line serves `board`, then `alight`, then `ahead` (at or after `alight`)?
    bool Ahead(int line, int board, int alight, int ahead) const
    {
        // Tells whether a terminus lies in the direction of travel. On a line A, B, C, D a ride
        // from B to C has D ahead, while A fails: trips from A pass it before B. All runs kept for
        // the date are tried, not just the one ridden.
        for (const int32_t route : routesOfLine_[size_t(line)]) {
            const auto it = runsOfRoute_.find(route);
            if (it == runsOfRoute_.end()) {
                continue;
            }
            for (const int32_t run : it->second) {
                const auto& times = tt_.trips[size_t(runs_[size_t(run)].trip)].times;
                int stage = 0;
                for (const StopTime& st : times) {
                    if (stage == 0 && Contains(parts_[size_t(board)], st.station)) {
                        stage = 1;
                    } else if (stage == 1 && Contains(parts_[size_t(alight)], st.station)) {
                        stage = 2;
                    }
                    // Not part of the chain above, so the stop that moves the stage to 2 is tested
                    // too, and `ahead` may be the alighting station itself.
                    if (stage == 2 && Contains(parts_[size_t(ahead)], st.station)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The termini named in the direction text of step `i`, as station indices.
    std::vector<int> NamedTermini(const Route& route, int i) const
    {
        // Works on the text a rider would read instead of the network's own data, so that the text
        // itself is put to the test. Parts that match no station name are dropped, and an empty
        // result is counted as nameless.
        QString text = DirectionText(network_, route, i, period_);
        const RouteStep& step = route.steps[size_t(i)];
        const LineRecord& line = network_.lines[step.line];
        // The direction label depends on which way the step runs along the line's positions; an
        // offset of 0 means there is none. Its bracketed form must come off the end, or the last
        // terminus would not match a station name.
        const uint16_t label = step.alightPosition > step.boardPosition ? line.forwardNameOffset
                                                                        : line.backwardNameOffset;
        if (label != 0) {
            const QString suffix = QStringLiteral(" (%1)").arg(PoolText(network_, label));
            if (text.endsWith(suffix)) {
                text.chop(suffix.size());
            }
        }
        std::vector<int> termini;
        // "North/ South" gives two termini. A name is looked up exactly, and the first station
        // that bears it is taken.
        for (QString part : text.split(QStringLiteral("/ "))) {
            part = part.trimmed();
            for (int s = 0; s < network_.stationCount; ++s) {
                if (network_.stationNames[size_t(s)] == part) {
                    termini.push_back(s);
                    break;
                }
            }
        }
        return termini;
    }

    void Ride(const Route& route, int from, int to, PairResult& r)
    {
        // The rider's state is carried from step to step: the clock, the feed station, and the run
        // last ridden. Returning early leaves `ridden` false, which is how main learns that the
        // route failed.
        int32_t now = start_;
        int32_t at = -1;  // the feed station the rider is at
        int32_t firstBoarding = -1;
        int32_t currentRun = -1;
        for (int i = 0; i <= route.lastStep; ++i) {
            const RouteStep& step = route.steps[size_t(i)];
            const LineRecord& line = network_.lines[step.line];
            const int board = line.positions[step.boardPosition];
            const int alight = line.positions[step.alightPosition];
            if (step.boardPosition == step.alightPosition) {
                // A step that stays at its station is no ride: the route walks from there (a
                // route of a walk alone is one such step).
                if (at < 0) {
                    // Starts the rider at the part with the shortest walk to the destination. The
                    // walk itself is added after the loop, like the last walk of any other route,
                    // and the minutes count from the start as there is no wait to leave out.
                    int32_t walk = kNever;
                    for (const int32_t part : parts_[size_t(board)]) {
                        if (const int32_t w = NearestPart(part, to).second; w < walk) {
                            walk = w;
                            at = part;
                        }
                    }
                    firstBoarding = start_;
                }
                continue;
            }
            // A transfer time of 0 after the first step marks a connection on which the rider
            // keeps the seat.
            const bool through = i > 0 && step.transferTime == 0;
            // Boarding candidates: each part of the boarding station with the time from which
            // the rider can board there.
            std::vector<std::pair<int32_t, int32_t>> boardAt;
            for (const int32_t part : parts_[size_t(board)]) {
                int32_t ready = kNever;
                if (at < 0) {
                    // The first ride: from the nearest part of the departure station.
                    ready = start_ + NearestPart(part, from).second;
                } else if (part == at) {
                    // Boarding again where the last ride ended costs the station's change time:
                    // arriving at 36600 with 120 seconds to change means ready at 36720. On a
                    // through connection it costs nothing.
                    const auto change = tt_.changeSeconds.find(at);
                    ready =
                        now + (through || change == tt_.changeSeconds.end() ? 0 : change->second);
                } else {
                    // Another part of the same station is reached by a walk, and the change time
                    // is not added on top.
                    ready = now + Walk(at, part);
                }
                boardAt.emplace_back(part, ready);
            }
            // The first trip of the line that serves the boarding station, then the alighting
            // one; on a through connection, the trip the rider is on, when it goes there.
            int32_t bestDeparture = kNever, bestArrival = kNever, bestStop = -1, bestRun = -1;
            bool stayed = false;
            for (const int32_t routeIndex : routesOfLine_[size_t(step.line)]) {
                const auto it = runsOfRoute_.find(routeIndex);
                // Staying on the train settles the step, so routes of the same name that follow
                // are not looked at.
                if (it == runsOfRoute_.end() || stayed) {
                    continue;
                }
                for (const int32_t run : it->second) {
                    const TripRunOn& on = runs_[size_t(run)];
                    const auto& times = tt_.trips[size_t(on.trip)].times;
                    int32_t departure = kNever;
                    for (const StopTime& st : times) {
                        // Up to the boarding stop the trip is searched for a call that the rider
                        // can still catch. The `continue` keeps the boarding stop from being taken
                        // as the alighting one, and lets a trip that calls twice be caught at its
                        // second call.
                        if (departure == kNever) {
                            for (const auto& [part, ready] : boardAt) {
                                if (part == st.station && st.departure + on.shift >= ready) {
                                    departure = st.departure + on.shift;
                                }
                            }
                            continue;
                        }
                        if (Contains(parts_[size_t(alight)], st.station)) {
                            const int32_t arrives = st.arrival + on.shift;
                            const bool stays = through && run == currentRun;
                            // The first departure wins, even over a later train that overtakes it:
                            // leaving at 36060 and arriving at 36600 is chosen before leaving at
                            // 36120 and arriving at 36500. The arrival decides between equal
                            // departures. The run the rider is on beats both.
                            if (stays || departure < bestDeparture ||
                                (departure == bestDeparture && arrives < bestArrival)) {
                                bestDeparture = departure;
                                bestArrival = arrives;
                                bestStop = st.station;
                                bestRun = run;
                                stayed = stays;
                            }
                            break;
                        }
                    }
                    if (stayed) {
                        break;
                    }
                }
            }
            // The rest of the route depends on this step, so the ride ends here and the reason is
            // kept for --verbose.
            if (bestRun < 0) {
                r.why = QStringLiteral("no trip of %1 from %2 to %3 after %4")
                            .arg(LineNameText(network_, step.line), name(board), name(alight))
                            .arg(Clock(now));
                return;
            }
            if (firstBoarding < 0) {
                // The first wait is left out of the minutes ridden, the walk to it is not.
                const auto [part, ready] = *std::min_element(
                    boardAt.begin(), boardAt.end(),
                    [](const auto& a, const auto& b) { return a.second < b.second; });
                // With a start at 36000, a walk of 120 seconds and a departure at 36300, the ride
                // counts from 36180: the 180 seconds of waiting are dropped, the walk stays in.
                firstBoarding = bestDeparture - (ready - start_);
            }
            now = bestArrival;
            at = bestStop;
            currentRun = bestRun;
            // Steps joined by through connections are one ride for the passenger, so the direction
            // is checked once, at the last of them.
            const bool described =
                !(i < route.lastStep && route.steps[size_t(i + 1)].transferTime == 0);
            if (described) {
                int boardOfRide = board;
                // Goes back over the through connections to the station where the passenger really
                // got on, since the direction has to hold from there.
                for (int k = i; k > 0 && route.steps[size_t(k)].transferTime == 0; --k) {
                    const RouteStep& prev = route.steps[size_t(k - 1)];
                    boardOfRide = network_.lines[prev.line].positions[prev.boardPosition];
                }
                ++r.legs;
                const std::vector<int> named = NamedTermini(route, i);
                if (named.empty()) {
                    ++r.nameless;
                    r.why += QStringLiteral("%1 from %2 to %3 reads \"Direction%4\"; ")
                                 .arg(LineNameText(network_, step.line), name(boardOfRide),
                                      name(alight), DirectionText(network_, route, i, period_));
                }
                for (const int terminus : named) {
                    // A ride to the terminus itself needs no check. The first terminus that is not
                    // ahead condemns the leg, and the break keeps it from being counted twice.
                    if (terminus != alight && !Ahead(step.line, boardOfRide, alight, terminus)) {
                        ++r.behind;
                        r.why += QStringLiteral("%1 from %2 to %3 reads \"Direction%4\"; ")
                                     .arg(LineNameText(network_, step.line), name(boardOfRide),
                                          name(alight), DirectionText(network_, route, i, period_));
                        break;
                    }
                }
            }
        }
        // The last ride may end at a station near the destination, with the rest on foot.
        if (!Contains(parts_[size_t(to)], at)) {
            now += NearestPart(at, to).second;
        }
        r.ridden = true;
        r.riddenArrival = now;
        const int shown = MinutesOf(ComputeRouteTotals(network_, route).time);
        const double ridden = (now - firstBoarding) / 60.0;
        // Rides under a minute are left unmeasured, since whole minutes shown against seconds
        // would give wild ratios. 12 minutes shown for 10 ridden give 1.2.
        if (ridden >= 1.0) {
            r.shownOverRidden = shown / ridden;
        }
    }

    // Hours run on past midnight, as in the feed: 90000 seconds read 25:00.
    static QString Clock(int32_t seconds)
    {
        return QStringLiteral("%1:%2")
            .arg(seconds / 3600, 2, 10, QChar(u'0'))
            .arg(seconds / 60 % 60, 2, 10, QChar(u'0'));
    }

    const Timetable& tt_;
    Network& network_;
    int32_t start_;
    PeriodSelection period_;
    // Elementary::run and the lists in `runsOfRoute_` are indices into this, so it is filled once,
    // in the constructor, and left alone.
    std::vector<TripRunOn> runs_;
    std::map<int32_t, std::vector<int32_t>> runsOfRoute_;
    std::vector<Elementary> connections_;
    std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>> walksFrom_;
    // By network station: the feed stations it stands for.
    std::vector<std::vector<int32_t>> parts_;
    std::vector<std::vector<int32_t>> routesOfLine_;
};

// A whole number written in full, or -1: "abc", "" and "3x" are no number.
int WholeNumber(const char* text)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error has to be wiped first.
    // The test on `end` refuses empty text and trailing letters, and a negative number ends as -1
    // like the rest.
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && n >= 0 && n <= INT_MAX ? int(n) : -1;
}

int DayIndex(const char* text)
{
    const char* names[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    for (int d = 0; d < 7; ++d) {
        // Three letters are compared, in either case, so "Wed" and "wednesday" both give 2.
        // Numbers from 0 (Monday) to 6 are taken as well.
        if (strncasecmp(text, names[d], 3) == 0) {
            return d;
        }
    }
    const int d = WholeNumber(text);
    return d >= 0 && d < 7 ? d : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: gtfs_ride_check FEED NETWORK [--day D] [--hour H] [--pairs N] "
                     "[--seed S] [--date YYYY-MM-DD] [--verbose]\n");
        return 2;
    }
    int day = 2, hour = 10, pairs = 300, seedNumber = 1;
    bool dayGiven = false, verbose = false;
    QDate date;
    for (int i = 3; i < argc; ++i) {
        // An option at the end of the line without its value matches no branch and is reported as
        // unknown.
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--day") == 0 && value) {
            day = DayIndex(argv[++i]);
            dayGiven = true;
        } else if (std::strcmp(argv[i], "--hour") == 0 && value) {
            hour = WholeNumber(argv[++i]);
        } else if (std::strcmp(argv[i], "--pairs") == 0 && value) {
            pairs = WholeNumber(argv[++i]);
        } else if (std::strcmp(argv[i], "--seed") == 0 && value) {
            seedNumber = WholeNumber(argv[++i]);
        } else if (std::strcmp(argv[i], "--date") == 0 && value) {
            date = QDate::fromString(QString::fromLatin1(argv[++i]), Qt::ISODate);
            if (!date.isValid()) {
                std::fprintf(stderr, "--date takes a date YYYY-MM-DD, not %s\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // The -1 of DayIndex and WholeNumber is caught here, in one place for all options.
    if (day < 0 || hour < 0 || hour > 23 || pairs < 1 || seedNumber < 0) {
        std::fprintf(stderr,
                     "--day takes mon..sun, --hour 0..23, --pairs at least 1, --seed a "
                     "whole number\n");
        return 2;
    }
    // The network is asked about the weekday of the date whose trips it is ridden on.
    if (date.isValid()) {
        // A given date decides the weekday. It clashes with --day only if that was passed; the
        // default day gives way silently.
        const int weekday = date.dayOfWeek() - 1;
        if (dayGiven && day != weekday) {
            std::fprintf(stderr, "--date falls on another weekday than the --day asked\n");
            return 2;
        }
        day = weekday;
    }
    const unsigned seed = unsigned(seedNumber);
    SetErrorSink([](const QString&) {});
    Network network;
    if (const LoadStatus loaded = LoadNetwork(network, QString::fromLocal8Bit(argv[2])); !loaded) {
        Die(loaded.message());
    }
    if (!date.isValid()) {
        static const QRegularExpression week(
            QStringLiteral("of the week of (\\d{4}-\\d{2}-\\d{2})"));
        const auto match = week.match(network.description);
        if (!match.hasMatch()) {
            Die(QStringLiteral("the network names no reference week; give --date"));
        }
        // The description names the first day of the week, so the day index can be added: 2 leads
        // from Monday to Wednesday.
        date = QDate::fromString(match.captured(1), Qt::ISODate).addDays(day);
    }
    const Timetable tt = ReadTimetable(QString::fromLocal8Bit(argv[1]));
    Check check(tt, network, date.toJulianDay(), day, hour);

    std::vector<int> served;
    {
        // Pairs are drawn from stations that some line passes; positions of a line that are no
        // stations are skipped.
        std::vector<bool> is(size_t(network.stationCount), false);
        for (int l = 0; l < network.lineCount; ++l) {
            for (int p = 0; p < network.lines[l].positionCount; ++p) {
                if (network.isStation(network.lines[l].positions[p])) {
                    is[size_t(network.lines[l].positions[p])] = true;
                }
            }
        }
        for (int s = 0; s < network.stationCount; ++s) {
            if (is[size_t(s)]) {
                served.push_back(s);
            }
        }
    }
    // A fixed seed repeats the same sequence of pairs, so two networks with the same stations can
    // be compared on equal terms.
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, served.size() - 1);
    int routed = 0, reachable = 0, notRoutedButReachable = 0, unridden = 0, over = 0, legs = 0,
        behind = 0, fewestChecked = 0, fewestEqual = 0, unreachableRouted = 0, notRoutedInHour = 0,
        routedNothingInHour = 0, fewestInHourChecked = 0, fewestInHourEqual = 0, nameless = 0;
    std::vector<double> ratios, minutes;
    for (int k = 0; k < pairs; ++k) {
        int from = served[pick(random)], to = served[pick(random)];
        while (to == from) {
            to = served[pick(random)];
        }
        const Check::PairResult r = check.Run(from, to);
        reachable += r.reachable;
        // Without a route there is nothing to ride or to compare, so the pair enters none of the
        // figures below.
        if (!r.routed) {
            notRoutedButReachable += r.reachable;
            notRoutedInHour += r.reachable && r.startsInHour;
            if (verbose && r.reachable && r.startsInHour) {
                std::printf("not routed: %s -> %s\n", qPrintable(check.name(from)),
                            qPrintable(check.name(to)));
            }
            continue;
        }
        ++routed;
        legs += r.legs;
        behind += r.behind;
        nameless += r.nameless;
        if (!r.reachable) {
            ++unreachableRouted;
            if (verbose) {
                std::printf("routed, no journey: %s -> %s\n", qPrintable(check.name(from)),
                            qPrintable(check.name(to)));
            }
        }
        if (!r.startsInHour) {
            ++routedNothingInHour;
        }
        // A pair for which the scan found no journey has no true count and is left out of both
        // numbers.
        if (r.trueFewestTransfers >= 0) {
            ++fewestChecked;
            fewestEqual += r.fewestConnections == r.trueFewestTransfers;
            if (verbose && r.fewestConnections != r.trueFewestTransfers) {
                std::printf("connections %d, fewest transfers %d: %s -> %s\n", r.fewestConnections,
                            r.trueFewestTransfers, qPrintable(check.name(from)),
                            qPrintable(check.name(to)));
            }
        }
        if (r.fewestTransfersInHour >= 0) {
            ++fewestInHourChecked;
            fewestInHourEqual += r.fewestConnections == r.fewestTransfersInHour;
            if (verbose && r.fewestConnections != r.fewestTransfersInHour) {
                std::printf(
                    "connections %d, fewest transfers leaving in the hour %d (arriving "
                    "%d min after the earliest): %s -> %s\n",
                    r.fewestConnections, r.fewestTransfersInHour,
                    (r.fewestInHourArrival - r.earliest) / 60, qPrintable(check.name(from)),
                    qPrintable(check.name(to)));
            }
        }
        if (r.shownOverRidden > 0) {
            minutes.push_back(r.shownOverRidden);
        }
        const QString pair = QStringLiteral("%1 -> %2").arg(check.name(from), check.name(to));
        if (!r.ridden) {
            ++unridden;
            if (verbose) {
                std::printf("cannot ride: %s: %s\n", qPrintable(pair), qPrintable(r.why));
            }
            continue;
        }
        if (r.reachable) {
            // Both times count from the hour asked, first wait included: arrivals at 10:30 and
            // 10:20 for a start at 10:00 give 1800 / 1200 = 1.5, which is not yet over. The floor
            // of 60 seconds prevents a division by zero and keeps tiny journeys from dominating.
            const double ratio = std::max(r.riddenArrival - hour * 3600, 60) /
                                 double(std::max(r.earliest - hour * 3600, 60));
            ratios.push_back(ratio);
            if (ratio > 1.5) {
                ++over;
                if (verbose) {
                    std::printf("slow %.2f: %s\n", ratio, qPrintable(pair));
                }
            }
        }
        if (verbose && (r.behind || r.nameless)) {
            std::printf("behind: %s: %s\n", qPrintable(pair), qPrintable(r.why));
        }
    }
    const char* dayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    std::printf("%s %02d:00 (%s), %d pairs (seed %u)\n", dayNames[day], hour,
                qPrintable(date.toString(Qt::ISODate)), pairs, seed);
    std::printf(
        "  routed %d; not routed though the timetable has a journey %d (leaving in the hour "
        "asked %d); routed though it has none %d\n",
        routed, notRoutedButReachable, notRoutedInHour, unreachableRouted);
    std::printf(
        "  cannot be ridden %d; routed though no trip leaves the departure in the hour "
        "asked %d\n",
        unridden, routedNothingInHour);
    // "Within" is what remains of the routed pairs after the slow and the unridable ones: 200
    // routed, 10 over and 4 not ridden give 93%.
    std::printf(
        "  ridden / earliest: median %.2f, p90 %.2f, over 1.5x %d (%.1f%% of routed, "
        "%.1f%% within)\n",
        Percentile(ratios, 0.5), Percentile(ratios, 0.9), over,
        routed ? 100.0 * over / routed : 0.0,
        routed ? 100.0 * (routed - over - unridden) / routed : 0.0);
    std::printf("  direction texts naming a terminus behind: %d of %d legs\n", behind, legs);
    std::printf("  direction texts naming no station: %d\n", nameless);
    std::printf("  minutes shown / ridden (first wait out): p10 %.2f, median %.2f, p90 %.2f\n",
                Percentile(minutes, 0.1), Percentile(minutes, 0.5), Percentile(minutes, 0.9));
    std::printf("  fewest connections = true fewest transfers: %d of %d (%.1f%%)\n", fewestEqual,
                fewestChecked, fewestChecked ? 100.0 * fewestEqual / fewestChecked : 0.0);
    std::printf("  ... of the journeys leaving in the hour asked: %d of %d (%.1f%%)\n",
                fewestInHourEqual, fewestInHourChecked,
                fewestInHourChecked ? 100.0 * fewestInHourEqual / fewestInHourChecked : 0.0);
    // The result is a report to be read, so the exit code is 0 whatever the figures say.
    return 0;
}
