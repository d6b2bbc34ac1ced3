#pragma once
// The tables of a GTFS feed that the import needs, in compact form. Identifiers are mapped to
// dense indices once, while reading; stop times are never held whole (see stop_times.h).
#include "netbuild/gtfs/feed_files.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pavex::gtfs {

// Hash map from identifier text to index, looked up with string_view (no copies per row).
struct IdHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
using IdMap = std::unordered_map<std::string, int32_t, IdHash, std::equal_to<>>;

inline int32_t FindId(const IdMap& map, std::string_view id)
{
    const auto it = map.find(id);
    return it == map.end() ? -1 : it->second;
}

struct Stop {
    std::string id;
    QString name;
    double lat = 0, lon = 0;
    bool hasPosition = false;
    int locationType = 0;
    int32_t parent = -1;   // index of the parent station, -1 for none
    int32_t station = -1;  // the stop that stands for it as a network station (itself or parent)
};

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
};

struct Route {
    std::string id;
    std::string agencyId;
    QString shortName, longName, description;
    int type = 3;
    std::optional<Rgb> colour;
    std::optional<int64_t> sortOrder;
    bool kept = true;  // false when the route-keeping options leave it out
};

struct Trip {
    int32_t route = -1;     // -1: left out (its route is not kept)
    int32_t service = -1;   // index into Feed::services
    int32_t headsign = -1;  // index into Feed::headsigns, -1 for none
    int8_t direction = -1;  // direction_id, -1 when not given
    int32_t block = -1;     // its block_id (one vehicle's trips) among the feed's, -1 for none
};

struct Service {
    std::string id;
    uint8_t weekdays = 0;                             // bit 0 Monday .. bit 6 Sunday (calendar.txt)
    int64_t start = -1, end = -1;                     // Julian days, -1 without a calendar.txt row
    std::vector<std::pair<int64_t, int>> exceptions;  // date, 1 added / 2 removed
};

// The most departures that frequencies.txt may give in all (a departure every minute all day on
// 700 trips is one million; real feeds give tens of thousands): each is looked at when hours and
// headways are derived, and a 1.5 KB table must not expand into gigabytes.
constexpr int64_t kMaxFrequencyDepartures = 1'000'000;

struct Frequency {
    int32_t trip;
    int32_t start, end, headway;  // seconds
};

// transfer_type values.
inline constexpr int kTransferRecommended = 0;
inline constexpr int kTransferTimed = 1;
inline constexpr int kTransferMinimumTime = 2;
inline constexpr int kTransferNotPossible = 3;

struct Transfer {
    int32_t fromStop, toStop;
    int type;         // transfer_type
    int32_t minTime;  // seconds, -1 when not given
};

struct Agency {
    std::string id;
    QString name;
};

struct FeedInfo {
    QString publisher;
    QString version;
    int64_t startDate = -1, endDate = -1;
};

// Which routes the import keeps. Empty lists keep everything.
struct RouteFilter {
    std::vector<int> routeTypes;        // route_type values (basic 0..12 or extended)
    std::vector<std::string> agencies;  // agency_id or agency_name
    std::vector<std::string> routes;    // route_id or route_short_name
};

struct Feed {
    std::vector<Agency> agencies;
    std::vector<Stop> stops;
    IdMap stopIds;
    std::vector<Route> routes;
    IdMap routeIds;
    std::vector<Trip> trips;
    IdMap tripIds;
    std::vector<QString> headsigns;
    std::vector<Service> services;
    IdMap serviceIds;
    std::vector<Frequency> frequencies;  // sorted by trip
    std::vector<Transfer> transfers;
    std::optional<FeedInfo> info;
};

// Reading progress: the file being read and the share done (0..1).
using ProgressFunction = std::function<void(const char* fileName, double share)>;

// Reads every table except stop_times.txt; else the first problem, as "FILE, line N, field NAME:
// what" for a Malformed feed. A route that the filter does not keep is marked, its trips get
// route -1.
Status<GtfsError> ReadFeedTables(const FeedFiles& files, const RouteFilter& filter, Feed& feed,
                                 const ProgressFunction& progress = {});

// Distance between two stops in metres (equirectangular, ample for walking distances).
double DistanceMetres(const Stop& a, const Stop& b);
// A little less than the metres of a degree of latitude (111 195), so that a band of latitude
// worked out with it never leaves out a stop within the distance.
inline constexpr double kMetresPerDegreeOfLatitude = 111000.0;

// The route_type values of one basic kind: 0 tram, 1 subway, 2 rail, 3 bus, 4 ferry, 5 cable
// tram, 6 aerial lift, 7 funicular, 11 trolleybus, 12 monorail; extended types (100..1799)
// map onto these.
int BasicRouteType(int routeType);

}  // namespace pavex::gtfs
