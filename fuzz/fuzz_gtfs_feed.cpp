// Reads arbitrary bytes as a zipped GTFS feed: every table the import reads, streamed to its end,
// and the stations of stops.txt merged by name and distance as the import merges them. The two
// steps that once took time out of all proportion to their input (a zip of many entries, many
// namesakes spread east to west) are both reached.
#include "netbuild/gtfs/csv_reader.h"
#include "netbuild/gtfs/feed_files.h"
#include "netbuild/gtfs/stations.h"

#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
volatile int64_t g_sink = 0;

// Stations of stops.txt with a name and a position: enough for the merge.
void MergeStops(const pavex::gtfs::FeedFiles& files)
{
    using namespace pavex::gtfs;
    auto source = files.open("stops.txt");
    if (!source) {
        return;
    }
    CsvReader reader(std::move(*source), "stops.txt");
    if (!reader.readHeader()) {
        return;
    }
    const int name = reader.column("stop_name");
    const int lat = reader.column("stop_lat");
    const int lon = reader.column("stop_lon");
    Feed feed;
    while (reader.next() && feed.stops.size() < 200000) {
        Stop stop;
        stop.id = std::to_string(feed.stops.size());
        const std::string_view text = reader.field(name);
        stop.name = QString::fromUtf8(text.data(), qsizetype(text.size()));
        stop.hasPosition = ParseDouble(reader.field(lat), stop.lat) &&
                           ParseDouble(reader.field(lon), stop.lon) && stop.lat >= -90 &&
                           stop.lat <= 90 && stop.lon >= -180 && stop.lon <= 180;
        stop.station = int32_t(feed.stops.size());
        feed.stops.push_back(stop);
    }
    g_sink = g_sink + MergeStations(feed, 100);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pavex::gtfs;
    static const QString path =
        QStringLiteral("/tmp/pavex-fuzz-gtfs-feed-%1.zip").arg(qint64(::getpid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            return 0;
        }
    }
    auto files = FeedFiles::Open(path);
    if (!files) {
        return 0;
    }
    int64_t sink = 0;
    for (const char* table :
         {"agency.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "calendar.txt",
          "calendar_dates.txt", "transfers.txt", "frequencies.txt", "feed_info.txt"}) {
        sink += files->has(table) + files->size(table);
        auto source = files->open(table);
        if (!source) {
            continue;
        }
        char buffer[65536];
        int64_t total = 0;
        for (int64_t n; (n = (*source)->read(buffer, sizeof buffer)) > 0 && total < (16 << 20);) {
            total += n;
        }
        sink += total;
    }
    MergeStops(*files);
    g_sink = g_sink + sink;
    return 0;
}
