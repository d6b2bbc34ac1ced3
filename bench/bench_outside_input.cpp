// How the readers of outside input scale: each is fed 1x, 2x, 4x and 8x an input of its worst
// known shape, and the ratio of each time to the one before is printed. A reader linear in its
// input shows ratios near 2; a quadratic one near 4. The shapes are those that once took time
// out of all proportion (unclosed city attributes in a note, a zip of many entries, namesakes
// spread east to west) and, for the other readers, their largest plain input.
//
//   build/bench/bench_outside_input [BASE]   (BASE scales every 1x size; default 1)
#include "catalogue/update_request.h"
#include "netbuild/gtfs/csv_reader.h"
#include "netbuild/gtfs/feed_files.h"
#include "netbuild/gtfs/stations.h"
#include "netbuild/network_builder.h"
#include "network/network.h"
#include "network/network_file.h"
#include "pim/station_tags.h"
#include "pim/vcard.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <zip.h>

namespace {

using namespace pavex;

// Measures how the time of eight readers grows with their input. Shapes() gives a table in which
// each entry builds its input for a scale and hands back a closure; main() asks for scales 1, 2, 4
// and 8, lets SecondsOf() time each closure, and prints the ratios. Building the input is never
// timed, but whatever a closure does itself is. Each closure adds something from its result to
// this variable, which is volatile so that the compiler can't drop the work as unused.
volatile int64_t g_sink = 0;

// A reader run on the input of `scale` times the base size; it prepares its input first, and
// returns the run to time.
struct Shape {
    const char* reader;
    const char* shape;
    std::function<std::function<void()>(int scale)> prepare;
};

// Gives the mean seconds of one run. The loop tests the time after running, so even a very slow
// reader runs once: a run of 0.1 s is repeated three times and 0.3 / 3 is returned, a run of 2 s
// happens once.
double SecondsOf(const std::function<void()>& run)
{
    // At least a quarter of a second of runs, so that the small sizes are not all noise.
    int runs = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        run();
        ++runs;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < 0.25);
    return elapsed / runs;
}

// A small valid network of three stations and one line, with `trailerBytes` zero bytes after it.
// The network part is the same at each scale, so the whole growth of the input lies in the
// trailer.
QByteArray NetworkBytes(qsizetype trailerBytes)
{
    NetworkSource source;
    source.properties.name = QStringLiteral("Bench");
    source.properties.creationDate = QDate(2026, 6, 1);
    for (const char* name : {"North", "Centre", "South"}) {
        source.stations.push_back(SourceStation{QString::fromLatin1(name), QString()});
    }
    SourceLine line;
    line.name = QStringLiteral("1");
    line.stopTime = 9;
    line.stops = {QStringLiteral("North"), QStringLiteral("Centre"), QStringLiteral("South")};
    source.lines.push_back(line);
    auto contents = BuildNetworkImage(source);
    if (!contents) {
        std::fprintf(stderr, "%s\n", qPrintable(contents.message()));
        // Without a valid network there is nothing to time, so the program stops here.
        std::abort();
    }
    contents->trailer = QByteArray(trailerBytes, '\0');
    return WriteNetworkImage(*contents);
}

// A zip of `count` empty entries besides stops.txt.
QString ManyEntryZip(const QString& path, int count)
{
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    static const char stops[] = "stop_id,stop_name,stop_lat,stop_lon\nA,Alma,48.8,2.3\n";
    // The size leaves out the terminating zero of the array. The last 0 tells libzip not to free
    // the buffer, and as libzip reads it only in zip_close, the array must live until then; being
    // static, it does.
    zip_file_add(archive, "stops.txt", zip_source_buffer(archive, stops, sizeof stops - 1, 0), 0);
    for (int i = 0; i < count; ++i) {
        const std::string name = "notes/" + std::to_string(i) + ".txt";
        const zip_int64_t at =
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, "", 0, 0), 0);
        // Stored without compression, which keeps the preparation short.
        zip_set_file_compression(archive, zip_uint64_t(at), ZIP_CM_STORE, 0);
    }
    // Nothing reaches the disk before this call, so the archive can be opened by a reader only
    // afterwards.
    zip_close(archive);
    return path;
}

// The closures outlive this call, so they capture `base`, `folder` and their inputs by value; a
// reference would dangle by the time main() runs them. The two entries that write files also need
// the folder to exist until their runs are over.
std::vector<Shape> Shapes(int base, const QString& folder)
{
    return {
        // Up to 8 MiB: past 32 MiB the allocator maps fresh pages for every copy of the file,
        // a jump in the times that is not the reader's.
        {"network file", "a sound network followed by megabytes of bytes",
         [base](int scale) {
             // Megabytes: 1, 2, 4 and 8 MiB of trailer at base 1. The cast comes first so that the
             // product is computed in the wider type and a large base does not overflow an int.
             const QByteArray bytes = NetworkBytes(qsizetype(base) * scale * (1 << 20));
             return std::function<void()>([bytes] {
                 const auto image = NetworkImageFromBytes(bytes);
                 NetworkHeader header;
                 g_sink = g_sink + ReadNetworkHeader(*image, header).ok() +
                          ValidateNetworkImage(*image).message().size();
             });
         }},
        {"update answer", "a newer network file followed by megabytes of bytes",
         [base](int scale) {
             UpdateAnswer answer;
             // Marked as a complete transfer with status 200 at each scale, so only the size of
             // the body differs.
             answer.transfer = UpdateAnswer::Transfer::Complete;
             answer.httpStatus = 200;
             answer.body = NetworkBytes(qsizetype(base) * scale * (1 << 20));
             return std::function<void()>([answer] {
                 g_sink = g_sink + DecideUpdate(answer, 1, QStringLiteral("all/b.pdb")).ok();
             });
         }},
        {"build source", "a source of thousands of stations and one line through them",
         [base](int scale) {
             QByteArray json = R"({"properties": {"name": "Bench", "creationDate": "2026-06-01"},
                 "stations": [)";
             QByteArray stops;
             const int count = base * scale * 2000;
             // Stations and stops are written in one pass with the same names, so each stop of the
             // line names a station that exists. The comma goes before each element but the first.
             for (int i = 0; i < count; ++i) {
                 json += (i ? ",{\"name\": \"S" : "{\"name\": \"S") + QByteArray::number(i) + "\"}";
                 stops += (i ? ",\"S" : "\"S") + QByteArray::number(i) + '"';
             }
             // Closes the station list, then opens the single line; the final brackets close its
             // stops, the line, the list of lines and the whole object.
             json += R"(], "lines": [{"name": "1", "stopTime": 9, "stops": [)" + stops + "]}]}";
             return std::function<void()>(
                 [json] { g_sink = g_sink + BuildNetworkFromJson(json).message().size(); });
         }},
        {"GTFS table", "stop times of one trip after another",
         [base](int scale) {
             std::string table = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
             const int rows = base * scale * 100000;
             // Twenty rows make a trip. Row 45, for instance, is trip T2 (45 / 20), stop S5 (45 %
             // 20) and sequence 6.
             for (int i = 0; i < rows; ++i) {
                 table += "T" + std::to_string(i / 20) + ",06:00:00,06:00:30,S" +
                          std::to_string(i % 20) + "," + std::to_string(i % 20 + 1) + "\n";
             }
             return std::function<void()>([table] {
                 gtfs::CsvReader reader(gtfs::MemorySource(table), "stop_times.txt");
                 reader.readHeader();
                 int64_t n = 0;
                 // One field of each row is touched, so the count depends on the whole table
                 // having been read.
                 while (reader.next()) {
                     n += int64_t(reader.field(0).size());
                 }
                 g_sink = g_sink + n;
             });
         }},
        {"GTFS zip", "thousands of entries that are not tables",
         [base, folder](int scale) {
             // Each scale has a file of its own, named after it, with 10000 to 80000 extra entries
             // at base 1.
             const QString zip = ManyEntryZip(folder + QStringLiteral("/many-%1.zip").arg(scale),
                                              base * scale * 10000);
             return std::function<void()>(
                 [zip] { g_sink = g_sink + gtfs::FeedFiles::Open(zip).ok(); });
         }},
        {"GTFS stops", "stops of one name spread east to west, in near pairs",
         [base](int scale) {
             gtfs::Feed feed;
             const int count = base * scale * 5000;
             for (int i = 0; i < count; ++i) {
                 gtfs::Stop stop;
                 stop.id = std::to_string(i);
                 stop.name = QStringLiteral("Halte");
                 stop.hasPosition = true;
                 stop.lat = 48.8;
                 // Stops 0 and 1 lie at 2.35 and 2.3504, stop 2 at 2.36. At this latitude that is
                 // about 29 m within a pair and over 700 m from one pair to the next.
                 stop.lon = 2.35 + (i / 2) * 0.01 + (i % 2) * 0.0004;
                 stop.station = i;
                 feed.stops.push_back(stop);
             }
             return std::function<void()>([feed] {
                 // The merge works on a fresh copy, or the second run would get stops that are
                 // already merged. The copying is part of the measured time, and it grows
                 // linearly.
                 gtfs::Feed copy = feed;
                 g_sink = g_sink + gtfs::MergeStations(copy, 100);
             });
         }},
        {"vCard", "a note of city attributes that are never closed",
         [base](int scale) {
             QByteArray card = "BEGIN:VCARD\r\nN:Lee;Ann\r\nNOTE:";
             // Each repeat opens a quote that is not closed before the next tag begins. The one
             // complete tag stands at the very end, behind all of them.
             card += QByteArray("<pavex city=\"x").repeated(qsizetype(base) * scale * 10000);
             card += "<pavex>Opera</pavex>\r\nEND:VCARD\r\n";
             return std::function<void()>([card] {
                 const VCardReadResult cards = ReadVCards(card);
                 StationTexts texts;
                 for (const ContactRecord& record : cards.records) {
                     ParseStationTags(record.notes, QStringLiteral("Valmont"), texts);
                 }
                 g_sink = g_sink + texts[0].size();
             });
         }},
        {"settings", "a settings file of many values (up to the size a settings file may have)",
         [base, folder](int scale) {
             const QString dir = folder + QStringLiteral("/settings-%1").arg(scale);
             // The folder and file name follow the layout in which QSettings looks for an
             // organisation and an application below the path set in the run.
             QDir().mkpath(dir + QStringLiteral("/paveX"));
             QFile file(dir + QStringLiteral("/paveX/paveX.conf"));
             file.open(QIODevice::WriteOnly);
             file.write("[General]\nLanguage=French\n");
             for (int i = 0; i < base * scale * 700; ++i) {
                 file.write("Note" + QByteArray::number(i) + "=a value of the user's\n");
             }
             file.close();
             return std::function<void()>([dir] {
                 // These paths are global to the process, so each run sets them before reading;
                 // otherwise it could read the folder of another scale.
                 QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
                 QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
                 Settings settings;
                 StationHistory history;
                 g_sink = g_sink + ReadSettings(settings, history).ok();
             });
         }},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and the maximum turns that, like a negative value,
    // into 1.
    const int base = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    QTemporaryDir folder;
    std::printf("%-14s %10s %10s %10s %10s   %s\n", "reader", "1x ms", "2x/1x", "4x/2x", "8x/4x",
                "shape");
    for (const Shape& shape : Shapes(base, folder.path())) {
        double times[4] = {};
        for (int k = 0; k < 4; ++k) {
            // The closure is a temporary, so the input it holds is released before the next,
            // larger one is built.
            times[k] = SecondsOf(shape.prepare(1 << k));
        }
        // Times of 2, 4, 8 and 16 ms print 2.00 three times; 2, 8, 32 and 128 ms print 4.00.
        std::printf("%-14s %10.2f %10.2f %10.2f %10.2f   %s\n", shape.reader, times[0] * 1000,
                    times[1] / times[0], times[2] / times[1], times[3] / times[2], shape.shape);
        // Shows each row as soon as it is measured, even when the output goes to a pipe.
        std::fflush(stdout);
    }
    return 0;
}
