/*
 * Reads the tables of a GTFS feed into one Feed, checking rows as they come and giving up at the
 * first failure. ReadFeedTables runs the table readers in a fixed order, because later tables name
 * agencies, stops, routes, services and trips by ids that earlier readers have put into the Feed.
 * Those text ids become indices into the Feed's vectors through its id maps. A reader opens its
 * table through OpenTable, loops over the rows, then passes on the CSV status, since a loop that
 * stops early on a read failure looks just like one that reached the end.
 */
#include "netbuild/gtfs/feed.h"

#include "netbuild/gtfs/csv_reader.h"

#include <algorithm>
#include <cmath>

namespace pavex::gtfs {

namespace {

// Takes UTF-8 bytes with an explicit length, because a string_view need not end in a zero byte.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
QString Quoted(std::string_view text)
{
    return QuotedField(text);
}

// A table with its header read and its columns found.
struct Table {
    std::unique_ptr<CsvReader> csv;
    std::vector<int> columns;  // as asked: the required ones, then the optional ones (-1: absent)
};

// Opens a table, reads its header and finds its columns; the failure when the table is
// missing, unreadable or empty, or a required column is not there.
Result<Table, GtfsError> OpenTable(const FeedFiles& files, const char* name,
                                   std::initializer_list<const char*> required,
                                   std::initializer_list<const char*> optional = {})
{
    // A file that can't be opened passes its own failure on unchanged, so the caller sees the
    // reason given by the file source.
    auto source = files.open(name);
    if (!source) {
        return source.failure();
    }
    Table table{std::make_unique<CsvReader>(std::move(*source), name), {}};
    if (!table.csv->readHeader()) {
        return table.csv->status().failure();
    }
    // The index order here is a contract with the readers: they pick columns by position, required
    // names first and optional names after them. Adding or moving a name in a call means
    // renumbering that reader's table->columns[...] lines.
    for (const char* column : required) {
        table.columns.push_back(table.csv->requireColumn(column));
    }
    for (const char* column : optional) {
        table.columns.push_back(table.csv->column(column));
    }
    // The results of requireColumn are not checked one by one. A missing column shows up in the
    // reader's status, so this test has to come after the lookups and before the table is handed
    // out.
    if (!table.csv->status()) {
        return table.csv->status().failure();
    }
    return table;
}

// Reads exactly six hex digits, in either case and without a leading #. Two digits make one byte:
// "1A2b3C" gives 1*16+10 = 26, 2*16+11 = 43 and 3*16+12 = 60. The colour is written only once all
// six digits have passed, so a false result leaves the caller's value as it was.
bool ParseHexColour(std::string_view text, Rgb& colour)
{
    if (text.size() != 6) {
        return false;
    }
    uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[size_t(2 * i + k)];
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return false;
            }
            value = value * 16 + digit;
        }
        bytes[i] = uint8_t(value);
    }
    colour = {bytes[0], bytes[1], bytes[2]};
    return true;
}

// agency_id is optional. Without that column the id is stored empty, and AgencyKept then matches
// it to routes that name no agency.
Status<GtfsError> ReadAgencies(const FeedFiles& files, Feed& feed)
{
    auto table = OpenTable(files, "agency.txt", {"agency_name"}, {"agency_id"});
    if (!table) {
        return table.failure();
    }
    const auto& csv = table->csv;
    const int name = table->columns[0];
    const int id = table->columns[1];
    while (csv->next()) {
        feed.agencies.push_back({std::string(csv->field(id)), Text(csv->field(name))});
    }
    return csv->status();
}

// Works in three passes: rows are checked and stored, parent ids are turned into indices, and then
// each stop gets the station it stands for. The later passes need the complete stop list, as a row
// may name a parent that comes further down the file.
Status<GtfsError> ReadStops(const FeedFiles& files, Feed& feed)
{
    auto table =
        OpenTable(files, "stops.txt", {"stop_id"},
                  {"stop_name", "stop_lat", "stop_lon", "location_type", "parent_station"});
    if (!table) {
        return table.failure();
    }
    const auto& csv = table->csv;
    const int id = table->columns[0];
    const int name = table->columns[1];
    const int lat = table->columns[2];
    const int lon = table->columns[3];
    const int type = table->columns[4];
    const int parent = table->columns[5];
    // A parent reference held back until all stops are known. The line number is kept because the
    // reader has moved on by the time an unknown parent is found, and the message must still point
    // at the right row.
    struct PendingParent {
        int32_t stop;
        std::string parentId;
        int64_t line;
    };
    std::vector<PendingParent> parents;
    while (csv->next()) {
        Stop stop;
        stop.id = std::string(csv->field(id));
        if (stop.id.empty()) {
            return csv->fieldError(id, QStringLiteral("empty stop_id"));
        }
        int64_t locationType = 0;
        // An empty or absent location type counts as 0. ParseInt fills a 64-bit value and the
        // range is tested before the cast to int, so a huge number can't wrap into a valid type.
        if (!csv->field(type).empty() &&
            (!ParseInt(csv->field(type), locationType) || locationType < 0 || locationType > 4)) {
            return csv->fieldError(
                type,
                QStringLiteral("%1 is not a location type 0 to 4").arg(Quoted(csv->field(type))));
        }
        stop.locationType = int(locationType);
        stop.name = Text(csv->field(name));
        const bool placed = locationType <= 2;  // stops, stations and entrances have a place
        // Types 3 and 4 may go without a name and coordinates; types 0 to 2 may not. An absent
        // stop_name column also reads as empty text here, and the message then blames the column
        // and not the row.
        if (placed && stop.name.isEmpty()) {
            return name < 0 ? csv->fieldError(name, QStringLiteral("required column missing"))
                            : csv->fieldError(name, QStringLiteral("empty stop name"));
        }
        // Both coordinates are parsed for every type, so a stop of type 3 or 4 that does give them
        // keeps its position. If either fails to parse there, the row is still accepted and
        // hasPosition stays false.
        const bool hasLat = ParseDouble(csv->field(lat), stop.lat);
        const bool hasLon = ParseDouble(csv->field(lon), stop.lon);
        if (placed && (!hasLat || stop.lat < -90 || stop.lat > 90)) {
            return csv->fieldError(
                lat, QStringLiteral("%1 is not a latitude").arg(Quoted(csv->field(lat))));
        }
        if (placed && (!hasLon || stop.lon < -180 || stop.lon > 180)) {
            return csv->fieldError(
                lon, QStringLiteral("%1 is not a longitude").arg(Quoted(csv->field(lon))));
        }
        stop.hasPosition = hasLat && hasLon;
        // The index is the stop's place before it is pushed, so the map and the vector must grow
        // together, once per row. The duplicate test also has to come before the move below, which
        // empties stop.id.
        const int32_t index = int32_t(feed.stops.size());
        if (!feed.stopIds.emplace(stop.id, index).second) {
            return csv->fieldError(id, QStringLiteral("stop %1 given twice").arg(Quoted(stop.id)));
        }
        if (!csv->field(parent).empty()) {
            parents.push_back({index, std::string(csv->field(parent)), csv->line()});
        }
        feed.stops.push_back(std::move(stop));
    }
    if (!csv->status()) {
        return csv->status();
    }
    for (const PendingParent& p : parents) {
        const int32_t parentIndex = FindId(feed.stopIds, p.parentId);
        // Tested before the unknown-parent case, which is fine because p.stop is never negative
        // and so can't equal the result for an id that isn't found. Both cases are failures, but
        // with different messages.
        if (parentIndex == p.stop) {
            return Fail(GtfsError::Malformed,
                        QStringLiteral("stops.txt, line %1, field parent_station: stop %2 is its "
                                       "own parent station")
                            .arg(p.line)
                            .arg(Quoted(p.parentId)));
        }
        if (parentIndex < 0) {
            return Fail(
                GtfsError::Malformed,
                QStringLiteral("stops.txt, line %1, field parent_station: no stop %2 in stops.txt")
                    .arg(p.line)
                    .arg(Quoted(p.parentId)));
        }
        feed.stops[size_t(p.stop)].parent = parentIndex;
    }
    // A platform stands for its station; a boarding area for its platform's station.
    for (size_t i = 0; i < feed.stops.size(); ++i) {
        // Climbs from the stop towards its station, ending at a type 1 stop or one without a
        // parent. A boarding area on a platform takes two steps: area, platform, station. A stop
        // without a parent stands for itself. The limit of three steps also ends the climb when
        // parents form a loop.
        int32_t at = int32_t(i);
        for (int step = 0; step < 3; ++step) {
            const Stop& s = feed.stops[size_t(at)];
            if (s.locationType == 1 || s.parent < 0) {
                break;
            }
            at = s.parent;
        }
        feed.stops[i].station = at;
    }
    return Ok();
}

// Tells whether the agency filter lets a route through; an empty filter lets everything through.
// It looks the route's agency up in feed.agencies, so the agencies must have been read first. A
// route naming an agency that isn't there is dropped once a filter is set, with no failure.
bool AgencyKept(const RouteFilter& filter, const Feed& feed, const std::string& agencyId)
{
    if (filter.agencies.empty()) {
        return true;
    }
    for (const Agency& agency : feed.agencies) {
        // A route may leave its agency out when the feed has just one, so an empty id then means
        // that agency, even if the agency has an id of its own. With several agencies, an empty id
        // matches only an agency whose id is empty too.
        const bool thisAgency =
            agency.id == agencyId || (agencyId.empty() && feed.agencies.size() == 1);
        if (!thisAgency) {
            continue;
        }
        for (const std::string& wanted : filter.agencies) {
            if (wanted == agency.id || QString::fromStdString(wanted) == agency.name) {
                return true;
            }
        }
    }
    return false;
}

// Stores every route, including those the filter drops, and marks the outcome in kept. Dropped
// routes must stay known, because ReadTrips treats a route id it can't find as a failure. The
// type, agency and route filters are combined: a route has to pass each one that is set.
Status<GtfsError> ReadRoutes(const FeedFiles& files, const RouteFilter& filter, Feed& feed)
{
    auto table = OpenTable(files, "routes.txt", {"route_id", "route_type"},
                           {"agency_id", "route_short_name", "route_long_name", "route_desc",
                            "route_color", "route_sort_order"});
    if (!table) {
        return table.failure();
    }
    const auto& csv = table->csv;
    const int id = table->columns[0];
    const int type = table->columns[1];
    const int agency = table->columns[2];
    const int shortName = table->columns[3];
    const int longName = table->columns[4];
    const int desc = table->columns[5];
    const int colour = table->columns[6];
    const int sortOrder = table->columns[7];
    // Neither name column is required alone, so OpenTable takes both as optional and the rule that
    // at least one exists is checked here. The same rule is applied to the values in each row
    // below.
    if (shortName < 0 && longName < 0) {
        return Fail(GtfsError::Malformed,
                    QStringLiteral("routes.txt, line 1, field route_short_name: required column "
                                   "missing (neither route_short_name nor route_long_name is "
                                   "given)"));
    }
    // One flag per entry of filter.routes, set when some route matches it, so that an entry
    // matching nothing can be reported after the last row.
    std::vector<bool> wantedFound(filter.routes.size(), false);
    while (csv->next()) {
        Route route;
        route.id = std::string(csv->field(id));
        route.agencyId = std::string(csv->field(agency));
        route.shortName = Text(csv->field(shortName));
        route.longName = Text(csv->field(longName));
        route.description = Text(csv->field(desc));
        if (route.shortName.isEmpty() && route.longName.isEmpty()) {
            return csv->fieldError(shortName >= 0 ? shortName : longName,
                                   QStringLiteral("a route needs a short or a long name"));
        }
        int64_t routeType = 0;
        // The range test comes first so that the cast to int can't wrap. BasicRouteType then
        // rejects the gaps inside the range, such as 8 or 50.
        if (!ParseInt(csv->field(type), routeType) || routeType < 0 || routeType > 1799 ||
            BasicRouteType(int(routeType)) < 0) {
            return csv->fieldError(
                type, QStringLiteral("%1 is not a route type").arg(Quoted(csv->field(type))));
        }
        route.type = int(routeType);
        if (!csv->field(colour).empty()) {
            Rgb rgb;
            if (!ParseHexColour(csv->field(colour), rgb)) {
                return csv->fieldError(
                    colour,
                    QStringLiteral("%1 is not a colour RRGGBB").arg(Quoted(csv->field(colour))));
            }
            route.colour = rgb;
        }
        int64_t order = 0;
        if (!csv->field(sortOrder).empty()) {
            if (!ParseInt(csv->field(sortOrder), order) || order < 0) {
                return csv->fieldError(
                    sortOrder,
                    QStringLiteral("%1 is not a sort order").arg(Quoted(csv->field(sortOrder))));
            }
            route.sortOrder = order;
        }
        // A wanted type matches its whole basic group, not just the same number. Asking for 3
        // keeps a route of type 700, since both reduce to 3, and asking for 900 keeps type 0. An
        // unknown wanted type reduces to -1 and matches nothing, as the route's own type has
        // already been checked.
        if (!filter.routeTypes.empty()) {
            const int basic = BasicRouteType(route.type);
            route.kept =
                std::any_of(filter.routeTypes.begin(), filter.routeTypes.end(),
                            [&](int t) { return t == route.type || BasicRouteType(t) == basic; });
        }
        route.kept = route.kept && AgencyKept(filter, feed, route.agencyId);
        if (!filter.routes.empty()) {
            bool listed = false;
            // Runs through all entries without stopping at the first match, because two entries
            // may name the same route, one by id and one by short name, and both must be marked as
            // found. One short name can also select several routes.
            for (size_t k = 0; k < filter.routes.size(); ++k) {
                if (filter.routes[k] == route.id ||
                    (!route.shortName.isEmpty() &&
                     QString::fromStdString(filter.routes[k]) == route.shortName)) {
                    listed = true;
                    wantedFound[k] = true;
                }
            }
            route.kept = route.kept && listed;
        }
        const int32_t index = int32_t(feed.routes.size());
        if (!feed.routeIds.emplace(route.id, index).second) {
            return csv->fieldError(id,
                                   QStringLiteral("route %1 given twice").arg(Quoted(route.id)));
        }
        feed.routes.push_back(std::move(route));
    }
    if (!csv->status()) {
        return csv->status();
    }
    // An entry counts as found even if the type or agency filter dropped its route. This failure
    // therefore means that no such route exists in the table, not that nothing was left after
    // filtering.
    for (size_t k = 0; k < filter.routes.size(); ++k) {
        if (!wantedFound[k]) {
            return Fail(GtfsError::NothingKept,
                        QStringLiteral("routes.txt: no route %1 (by route_id or route_short_name) "
                                       "for --routes")
                            .arg(Quoted(filter.routes[k])));
        }
    }
    return Ok();
}

// Fills the services from either or both of the calendar files; one of them is enough.
// calendar.txt has to be read first: its duplicate check takes any known service id for a repeated
// row, and ids from calendar_dates.txt would trip it.
Status<GtfsError> ReadCalendars(const FeedFiles& files, Feed& feed)
{
    const bool hasCalendar = files.has("calendar.txt");
    const bool hasDates = files.has("calendar_dates.txt");
    if (!hasCalendar && !hasDates) {
        return Fail(GtfsError::Malformed,
                    QStringLiteral("calendar.txt: file missing from the feed (and there is no "
                                   "calendar_dates.txt either)"));
    }
    // Finds a service by id or adds it. A new one starts with no weekdays and with -1 for both
    // dates, which is how a service listed solely in calendar_dates.txt stays: it runs by its
    // exceptions alone.
    auto serviceIndex = [&](std::string_view id) {
        const int32_t known = FindId(feed.serviceIds, id);
        if (known >= 0) {
            return known;
        }
        const int32_t index = int32_t(feed.services.size());
        feed.serviceIds.emplace(std::string(id), index);
        feed.services.push_back(Service{std::string(id), 0, -1, -1, {}});
        return index;
    };
    if (hasCalendar) {
        auto table = OpenTable(files, "calendar.txt",
                               {"service_id", "monday", "tuesday", "wednesday", "thursday",
                                "friday", "saturday", "sunday", "start_date", "end_date"});
        if (!table) {
            return table.failure();
        }
        const auto& csv = table->csv;
        const int id = table->columns[0];
        int days[7];
        for (int d = 0; d < 7; ++d) {
            days[d] = table->columns[size_t(1 + d)];
        }
        const int start = table->columns[8];
        const int end = table->columns[9];
        while (csv->next()) {
            const std::string_view serviceId = csv->field(id);
            if (serviceId.empty()) {
                return csv->fieldError(id, QStringLiteral("empty service_id"));
            }
            if (FindId(feed.serviceIds, serviceId) >= 0) {
                return csv->fieldError(
                    id, QStringLiteral("service %1 given twice").arg(Quoted(serviceId)));
            }
            // The reference points into feed.services, so nothing may add a service while this row
            // is being filled in.
            Service& service = feed.services[size_t(serviceIndex(serviceId))];
            for (int d = 0; d < 7; ++d) {
                const std::string_view flag = csv->field(days[d]);
                if (flag != "0" && flag != "1") {
                    return csv->fieldError(days[d],
                                           QStringLiteral("%1 is not 0 or 1").arg(Quoted(flag)));
                }
                if (flag == "1") {
                    // Bit 0 is Monday and bit 6 Sunday, following the column order asked for
                    // above. Monday to Friday gives 1+2+4+8+16 = 31, a weekend 32+64 = 96.
                    service.weekdays |= uint8_t(1 << d);
                }
            }
            service.start = ParseGtfsDate(csv->field(start));
            if (service.start < 0) {
                return csv->fieldError(
                    start,
                    QStringLiteral("%1 is not a date YYYYMMDD").arg(Quoted(csv->field(start))));
            }
            service.end = ParseGtfsDate(csv->field(end));
            if (service.end < 0) {
                return csv->fieldError(
                    end, QStringLiteral("%1 is not a date YYYYMMDD").arg(Quoted(csv->field(end))));
            }
            // Equal dates are allowed and make a service with a period of one day.
            if (service.end < service.start) {
                return csv->fieldError(end,
                                       QStringLiteral("the end date comes before the start date"));
            }
        }
        if (!csv->status()) {
            return csv->status();
        }
    }
    if (hasDates) {
        auto table =
            OpenTable(files, "calendar_dates.txt", {"service_id", "date", "exception_type"});
        if (!table) {
            return table.failure();
        }
        const auto& csv = table->csv;
        const int id = table->columns[0];
        const int date = table->columns[1];
        const int type = table->columns[2];
        while (csv->next()) {
            if (csv->field(id).empty()) {
                return csv->fieldError(id, QStringLiteral("empty service_id"));
            }
            const int64_t day = ParseGtfsDate(csv->field(date));
            if (day < 0) {
                return csv->fieldError(
                    date,
                    QStringLiteral("%1 is not a date YYYYMMDD").arg(Quoted(csv->field(date))));
            }
            const std::string_view kind = csv->field(type);
            if (kind != "1" && kind != "2") {
                return csv->fieldError(
                    type, QStringLiteral("%1 is not 1 (added) or 2 (removed)").arg(Quoted(kind)));
            }
            // Exceptions are appended in file order as a day and 1 for added or 2 for removed.
            // Repeated dates for one service are not merged.
            feed.services[size_t(serviceIndex(csv->field(id)))].exceptions.emplace_back(
                day, kind == "1" ? 1 : 2);
        }
        if (!csv->status()) {
            return csv->status();
        }
    }
    return Ok();
}

// Links each trip to its route and service by index, so routes and calendars must be read first.
// Headsigns and blocks are replaced by small numbers, so that trips with the same text share one
// number.
Status<GtfsError> ReadTrips(const FeedFiles& files, Feed& feed)
{
    auto table = OpenTable(files, "trips.txt", {"route_id", "service_id", "trip_id"},
                           {"trip_headsign", "direction_id", "block_id"});
    if (!table) {
        return table.failure();
    }
    const auto& csv = table->csv;
    const int route = table->columns[0];
    const int service = table->columns[1];
    const int id = table->columns[2];
    const int headsign = table->columns[3];
    const int direction = table->columns[4];
    const int block = table->columns[5];
    IdMap headsigns;
    IdMap blocks;
    while (csv->next()) {
        Trip trip;
        const int32_t routeIndex = FindId(feed.routeIds, csv->field(route));
        if (routeIndex < 0) {
            return csv->fieldError(
                route, QStringLiteral("no route %1 in routes.txt").arg(Quoted(csv->field(route))));
        }
        // A trip of a dropped route is kept with route -1. Its id must remain known, or a row in
        // frequencies.txt naming it would fail, and the indices in tripIds depend on every trip
        // being pushed.
        trip.route = feed.routes[size_t(routeIndex)].kept ? routeIndex : -1;
        trip.service = FindId(feed.serviceIds, csv->field(service));
        if (trip.service < 0) {
            return csv->fieldError(
                service, QStringLiteral("no service %1 in calendar.txt or calendar_dates.txt")
                             .arg(Quoted(csv->field(service))));
        }
        const std::string_view sign = csv->field(headsign);
        if (!sign.empty()) {
            // The first trip with a given headsign adds the text to feed.headsigns and later ones
            // reuse its index. For signs North, South, North the trips get 0, 1, 0 and two texts
            // are stored. An empty sign leaves the trip's default.
            trip.headsign = FindId(headsigns, sign);
            if (trip.headsign < 0) {
                trip.headsign = int32_t(feed.headsigns.size());
                headsigns.emplace(std::string(sign), trip.headsign);
                feed.headsigns.push_back(Text(sign));
            }
        }
        const std::string_view dir = csv->field(direction);
        if (!dir.empty()) {
            if (dir != "0" && dir != "1") {
                return csv->fieldError(direction,
                                       QStringLiteral("%1 is not 0 or 1").arg(Quoted(dir)));
            }
            trip.direction = dir == "1" ? 1 : 0;
        }
        // Blocks are numbered from 0 in order of first appearance. The map is local and the block
        // ids are not stored in the feed, so the numbers serve just to tell which trips share a
        // block.
        if (const std::string_view b = csv->field(block); !b.empty()) {
            trip.block = FindId(blocks, b);
            if (trip.block < 0) {
                trip.block = int32_t(blocks.size());
                blocks.emplace(std::string(b), trip.block);
            }
        }
        const std::string_view tripId = csv->field(id);
        if (tripId.empty()) {
            return csv->fieldError(id, QStringLiteral("empty trip_id"));
        }
        if (!feed.tripIds.emplace(std::string(tripId), int32_t(feed.trips.size())).second) {
            return csv->fieldError(id, QStringLiteral("trip %1 given twice").arg(Quoted(tripId)));
        }
        feed.trips.push_back(trip);
    }
    return csv->status();
}

Status<GtfsError> ReadFrequencies(const FeedFiles& files, Feed& feed)
{
    if (!files.has("frequencies.txt")) {
        return Ok();
    }
    auto table =
        OpenTable(files, "frequencies.txt", {"trip_id", "start_time", "end_time", "headway_secs"});
    if (!table) {
        return table.failure();
    }
    const auto& csv = table->csv;
    const int trip = table->columns[0];
    const int start = table->columns[1];
    const int end = table->columns[2];
    const int headway = table->columns[3];
    // Running total over all rows. The count for a row is its time span divided by the headway,
    // rounded up, so the end time itself is not a departure: 6:00:00 to 7:00:00 every 600 s gives
    // (3600+599)/600 = 6. One second more gives 7, and equal times give 0.
    int64_t departures = 0;
    while (csv->next()) {
        Frequency f{};
        f.trip = FindId(feed.tripIds, csv->field(trip));
        if (f.trip < 0) {
            return csv->fieldError(
                trip, QStringLiteral("no trip %1 in trips.txt").arg(Quoted(csv->field(trip))));
        }
        f.start = ParseGtfsTime(csv->field(start));
        if (f.start < 0) {
            return csv->fieldError(
                start, QStringLiteral("%1 is not a time H:MM:SS").arg(Quoted(csv->field(start))));
        }
        f.end = ParseGtfsTime(csv->field(end));
        if (f.end < 0) {
            return csv->fieldError(
                end, QStringLiteral("%1 is not a time H:MM:SS").arg(Quoted(csv->field(end))));
        }
        int64_t seconds = 0;
        // Zero must be refused here, since the headway is a divisor below. The upper limit of one
        // day also keeps the cast to int32_t exact.
        if (!ParseInt(csv->field(headway), seconds) || seconds <= 0 || seconds > 86400) {
            return csv->fieldError(
                headway,
                QStringLiteral("%1 is not a headway in seconds").arg(Quoted(csv->field(headway))));
        }
        f.headway = int32_t(seconds);
        if (f.end < f.start) {
            return csv->fieldError(end, QStringLiteral("the end time comes before the start time"));
        }
        // Each departure is looked at when hours and headways are derived: bound their number.
        departures += (int64_t(f.end) - f.start + f.headway - 1) / f.headway;
        // Tested after each row, so an oversized table is given up before the rest of it is read.
        // The failure is TooLarge, which lets a caller tell it from a badly written row.
        if (departures > kMaxFrequencyDepartures) {
            return csv->fieldError(headway,
                                   QStringLiteral("the rows so far give more than %1 departures "
                                                  "a day")
                                       .arg(kMaxFrequencyDepartures),
                                   GtfsError::TooLarge);
        }
        feed.frequencies.push_back(f);
    }
    // Brings the rows of a trip together, as the file may scatter them. The sort is stable, so
    // rows of the same trip keep their file order.
    std::stable_sort(feed.frequencies.begin(), feed.frequencies.end(),
                     [](const Frequency& a, const Frequency& b) { return a.trip < b.trip; });
    return csv->status();
}

Status<GtfsError> ReadTransfers(const FeedFiles& files, Feed& feed)
{
    if (!files.has("transfers.txt")) {
        return Ok();
    }
    auto table = OpenTable(files, "transfers.txt", {"from_stop_id", "to_stop_id"},
                           {"transfer_type", "min_transfer_time"});
    if (!table) {
        return table.failure();
    }
    const auto& csv = table->csv;
    const int from = table->columns[0];
    const int to = table->columns[1];
    const int type = table->columns[2];
    const int minTime = table->columns[3];
    while (csv->next()) {
        // Transfers between trips or routes without stops say nothing about stations.
        if (csv->field(from).empty() || csv->field(to).empty()) {
            // This comes before the id lookups, so a row that gives one stop and leaves the other
            // empty is passed over even when the given stop is unknown.
            continue;
        }
        Transfer t{};
        t.fromStop = FindId(feed.stopIds, csv->field(from));
        if (t.fromStop < 0) {
            return csv->fieldError(
                from, QStringLiteral("no stop %1 in stops.txt").arg(Quoted(csv->field(from))));
        }
        t.toStop = FindId(feed.stopIds, csv->field(to));
        if (t.toStop < 0) {
            return csv->fieldError(
                to, QStringLiteral("no stop %1 in stops.txt").arg(Quoted(csv->field(to))));
        }
        int64_t kind = 0;
        // An empty or absent type counts as 0.
        if (!csv->field(type).empty() &&
            (!ParseInt(csv->field(type), kind) || kind < 0 || kind > 5)) {
            return csv->fieldError(
                type, QStringLiteral("%1 is not a transfer type").arg(Quoted(csv->field(type))));
        }
        t.type = int(kind);
        // -1 means that no minimum time was given, which must stay distinct from a given time of
        // 0.
        t.minTime = -1;
        if (!csv->field(minTime).empty()) {
            int64_t seconds = 0;
            if (!ParseInt(csv->field(minTime), seconds) || seconds < 0) {
                return csv->fieldError(
                    minTime,
                    QStringLiteral("%1 is not a time in seconds").arg(Quoted(csv->field(minTime))));
            }
            // Longer times are cut to one day instead of being refused: 90000 becomes 86400. The
            // cut is made on the 64-bit value, so the cast can't overflow.
            t.minTime = int32_t(std::min<int64_t>(seconds, 86400));
        }
        // A given time of 0 passes, as only the -1 for a missing time is negative.
        if (t.type == kTransferMinimumTime && t.minTime < 0) {
            return csv->fieldError(minTime,
                                   QStringLiteral("transfer type 2 needs a minimum transfer time"));
        }
        feed.transfers.push_back(t);
    }
    return csv->status();
}

// The table and all its columns are optional. With no file or no data row, feed.info is left
// untouched.
Status<GtfsError> ReadFeedInfo(const FeedFiles& files, Feed& feed)
{
    if (!files.has("feed_info.txt")) {
        return Ok();
    }
    auto table =
        OpenTable(files, "feed_info.txt", {},
                  {"feed_publisher_name", "feed_version", "feed_start_date", "feed_end_date"});
    if (!table) {
        return table.failure();
    }
    const auto& csv = table->csv;
    const int publisher = table->columns[0];
    const int version = table->columns[1];
    const int start = table->columns[2];
    const int end = table->columns[3];
    // Just the first data row is used; later rows are neither read nor checked.
    if (csv->next()) {
        FeedInfo info;
        info.publisher = Text(csv->field(publisher));
        info.version = Text(csv->field(version));
        // The date is assigned inside the condition: an empty field skips the parse and leaves the
        // default of FeedInfo, while a negative result is a failure. The info is stored in the
        // feed after both dates have passed.
        if (!csv->field(start).empty() && (info.startDate = ParseGtfsDate(csv->field(start))) < 0) {
            return csv->fieldError(
                start, QStringLiteral("%1 is not a date YYYYMMDD").arg(Quoted(csv->field(start))));
        }
        if (!csv->field(end).empty() && (info.endDate = ParseGtfsDate(csv->field(end))) < 0) {
            return csv->fieldError(
                end, QStringLiteral("%1 is not a date YYYYMMDD").arg(Quoted(csv->field(end))));
        }
        feed.info = info;
    }
    return csv->status();
}

}  // namespace

// Treats the ground between two stops as flat, with longitude differences shrunk by the cosine of
// the mean latitude. That is cheap and close for short distances, but the error grows with
// distance. 0.01 degrees of latitude is about 1112 m; 0.01 degrees of longitude at latitude 60 is
// about half that. Neither hasPosition is looked at, so the caller must know that both stops have
// coordinates.
double DistanceMetres(const Stop& a, const Stop& b)
{
    constexpr double kEarth = 6371000.0;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double x = (b.lon - a.lon) * kRad * std::cos((a.lat + b.lat) * 0.5 * kRad);
    const double y = (b.lat - a.lat) * kRad;
    return kEarth * std::sqrt(x * x + y * y);
}

// Reduces a route type to one of the basic GTFS types, or -1 if it is neither basic nor within 100
// to 1799. Basic types come back unchanged, so applying it twice gives the same result. ReadRoutes
// uses it both to reject types and to compare them with the filter.
int BasicRouteType(int routeType)
{
    if ((routeType >= 0 && routeType <= 7) || routeType == 11 || routeType == 12) {
        return routeType;
    }
    if (routeType < 100 || routeType > 1799) {
        return -1;
    }
    // Must come before the switch, where the hundreds digit 4 would make it 1.
    if (routeType == 405) {
        return 12;  // monorail
    }
    // Extended types are grouped by their hundreds: 109 falls in group 1 and gives 2, 700 falls in
    // group 7 and takes the default 3.
    switch (routeType / 100) {
    case 1:  // railway
    case 3:  // suburban railway
        return 2;
    case 4:  // urban railway
    case 5:  // metro
    case 6:  // underground
        return 1;
    case 8:  // trolleybus
        return 11;
    case 9:  // tram
        return 0;
    case 10:  // water transport
    case 12:  // ferry
        return 4;
    case 13:  // aerial lift
        return 6;
    case 14:  // funicular
        return 7;
    default:  // coach, bus, air, taxi and the rest ride like buses for a rider's purposes
        return 3;
    }
}

// Expects an empty feed, since ids already in it would count as given twice. On failure the feed
// keeps whatever was read up to that point and should not be used as a complete one.
Status<GtfsError> ReadFeedTables(const FeedFiles& files, const RouteFilter& filter, Feed& feed,
                                 const ProgressFunction& progress)
{
    // The order matters: routes look up agencies, trips look up routes and services, frequencies
    // look up trips, and transfers look up stops. The calendar step covers calendar_dates.txt as
    // well. The lambdas hold references to the arguments, which is fine as they run before this
    // function returns.
    const struct {
        const char* file;
        std::function<Status<GtfsError>()> read;
    } steps[] = {
        {"agency.txt", [&] { return ReadAgencies(files, feed); }},
        {"feed_info.txt", [&] { return ReadFeedInfo(files, feed); }},
        {"stops.txt", [&] { return ReadStops(files, feed); }},
        {"routes.txt", [&] { return ReadRoutes(files, filter, feed); }},
        {"calendar.txt", [&] { return ReadCalendars(files, feed); }},
        {"trips.txt", [&] { return ReadTrips(files, feed); }},
        {"frequencies.txt", [&] { return ReadFrequencies(files, feed); }},
        {"transfers.txt", [&] { return ReadTransfers(files, feed); }},
    };
    for (const auto& step : steps) {
        // The callback may be empty. It is told the file name before the step starts, so an
        // optional table is announced even if the feed doesn't have it.
        if (progress) {
            progress(step.file, 0);
        }
        Status<GtfsError> read = step.read();
        if (!read) {
            return read;
        }
    }
    return Ok();
}

}  // namespace pavex::gtfs
