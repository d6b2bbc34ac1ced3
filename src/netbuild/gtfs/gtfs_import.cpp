#include "netbuild/gtfs/gtfs_import.h"

#include "netbuild/gtfs/stop_times.h"
#include "netbuild/network_builder.h"
#include "network/network.h"

#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace pavex::gtfs {

QString ImportFeed(const QString& feedPath, const ImportOptions& options, NetworkSource& source,
                   ImportSummary& summary, const ProgressFunction& progress)
{
    summary = ImportSummary{};
    QString error;
    auto files = FeedFiles::Open(feedPath, &error);
    if (!files) {
        return error;
    }
    // Check the tables every import needs before reading any, so that a missing one is named
    // at once rather than after minutes of reading.
    for (const char* required :
         {"agency.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt"}) {
        if (!files->has(required)) {
            return QStringLiteral("%1: file missing from the feed").arg(QLatin1String(required));
        }
    }
    auto feed = std::make_unique<Feed>();
    error = ReadFeedTables(*files, options.keep, *feed, progress);
    if (!error.isEmpty()) {
        return error;
    }
    if (std::none_of(feed->routes.begin(), feed->routes.end(),
                     [](const Route& r) { return r.kept; })) {
        return QStringLiteral("routes.txt: the options keep none of the feed's %1 routes")
            .arg(feed->routes.size());
    }
    if (const int merged = MergeStopsByName(*feed, options.mergeMetres); merged > 0) {
        summary.notes
            << QStringLiteral("%1 stops merged into stations of the same name").arg(merged);
    }
    StopTimesResult times;
    StopTimesOptions timeOptions;
    timeOptions.rowBudget = options.rowBudget;
    error = ReadStopTimes(*files, *feed, times, progress, timeOptions);
    if (!error.isEmpty()) {
        return error;
    }
    summary.stopTimes = times.rows;
    summary.stopTimesPasses = times.passes;
    if (progress) {
        progress("network", 0);
    }
    return DeriveNetwork(*feed, times, options, source, summary);
}

QString ImportGtfsToFile(const QString& feedPath, const QString& outPath,
                         const ImportOptions& options, ImportSummary& summary,
                         const ProgressFunction& progress)
{
    NetworkSource source;
    QString error = ImportFeed(feedPath, options, source, summary, progress);
    if (!error.isEmpty()) {
        return error;
    }
    auto bytes = BuildNetworkFile(source, &error);
    if (!bytes && error.contains(QLatin1String("the text pool is full"))) {
        // Route descriptions are the longest strings; the network is whole without them.
        for (SourceLine& line : source.lines) {
            line.info.clear();
        }
        bytes = BuildNetworkFile(source, &error);
        if (bytes) {
            summary.notes << QStringLiteral(
                "the lines' information texts are left out: they do not fit "
                "the 64 KiB text pool");
        }
    }
    if (!bytes) {
        if (error.startsWith(QLatin1String("changes")) ||
            error.startsWith(QLatin1String("walks"))) {
            return error + QStringLiteral(
                               "; lower --walk-distance, or keep part of the feed with "
                               "--route-types, --agencies, --routes or --skip-routes");
        }
        return QStringLiteral("the network cannot be built: ") + error;
    }
    // The file must load as written; anything else is our fault, and no file is left behind.
    const auto image = NetworkImageFromBytes(*bytes);
    auto check = std::make_unique<Network>();
    QString damage;
    if (!image || LoadNetworkImage(*check, *image, outPath, {}, &damage) != 0) {
        return QStringLiteral("the network built from the feed does not load: %1").arg(damage);
    }
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        return QStringLiteral("%1: cannot be written (%2)").arg(outPath, file.errorString());
    }
    return {};
}

}  // namespace pavex::gtfs
