#pragma once
// Imports a GTFS feed (a zip file or a folder) as a network source: stations from parent
// stations and lone stops, line records from the routes' stop patterns, travel and waiting
// times from the timetable, hours and days of service from the calendars of a reference week,
// changes from transfers.txt and walking links by distance. The network builder then derives
// the connection table, checks the format and writes the file.
#include "netbuild/gtfs/feed.h"
#include "netbuild/network_source.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pavex::gtfs {

struct ImportOptions {
    RouteFilter keep;
    std::vector<std::string> skipRoutes;  // route_id or route_short_name
    // A stop pattern carrying less than this share of its route's trips is dropped.
    double minPatternShare = 0.02;
    std::optional<QDate> week;  // any day of the reference week; default: the first full week
    int changeSeconds = 180;    // change time where transfers.txt gives none
    double walkMetres = 300;    // walking links between stations closer than this
    double walkSpeed = 1.2;     // metres per second
    // Stations of one name joined by a transfer or closer than this become one; 0: none.
    double mergeMetres = 100;
    uint8_t maxConnections = 4;
    QString name;                       // network name; default from the feed
    std::optional<QDate> creationDate;  // default: the feed version's date, else today
    int64_t rowBudget = 4'000'000;      // stop_times rows held at once for an unsorted file
};

struct ImportSummary {
    int routes = 0;
    int lineRecords = 0;
    int stations = 0;
    int droppedPatterns = 0;
    int64_t trips = 0;
    int64_t stopTimes = 0;
    int stopTimesPasses = 0;
    QDate weekStart;
    QStringList notes;  // things the user may want to know (no full week, skipped items)
};

// Reads and derives, or says why not (see GtfsError): the file, line and field for a Malformed
// feed, the way out for one BeyondLimits of a network file.
Status<GtfsError> ImportFeed(const QString& feedPath, const ImportOptions& options,
                             NetworkSource& source, ImportSummary& summary,
                             const ProgressFunction& progress = {});

// The same from tables already read (the derive step alone): NothingKept or BeyondLimits.
struct StopTimesResult;
Status<GtfsError> DeriveNetwork(const Feed& feed, const StopTimesResult& times,
                                const ImportOptions& options, NetworkSource& source,
                                ImportSummary& summary);

// Imports and writes the network file at outPath (replaced only when everything succeeded). Beyond
// ImportFeed's failures: OutputRefused when outPath is the feed or one of its tables,
// BeyondLimits or NotBuilt when the builder refuses the network, WriteFailed.
Status<GtfsError> ImportGtfsToFile(const QString& feedPath, const QString& outPath,
                                   const ImportOptions& options, ImportSummary& summary,
                                   const ProgressFunction& progress = {});

}  // namespace pavex::gtfs
