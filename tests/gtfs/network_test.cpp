// Imported feeds as the application loads them: the model, the connections derived from
// transfers.txt, walking links by distance, zip feeds and stop_times.txt in any order.
#include "gtfs_fixture.h"
#include "netbuild/gtfs/stop_times.h"

#include <algorithm>
#include <random>
#include <zip.h>

namespace pavex::gtfs {
namespace {

using testing::FeedCopy;
using testing::FeedDir;
using testing::Import;
using testing::LoadSource;

// The transfer time of the connection from `line` at `station` to `target`, -1 when none.
int ChangeTime(const Network& n, int line, const QString& station, int target,
               const QString& targetStation)
{
    const LineRecord& rec = n.lines[size_t(line)];
    for (int k = rec.firstConnection; k < rec.endConnection; ++k) {
        const Connection& c = n.connections[size_t(k)];
        const ConnectionStations& s = n.connectionStations[size_t(k)];
        if (c.targetLine == target && n.stationNames[size_t(s.fromStation)] == station &&
            n.stationNames[size_t(s.toStation)] == targetStation) {
            return c.transferTime;
        }
    }
    return -1;
}

TEST(GtfsNetworkTest, ImportedFeedLoadsWithItsLinesStationsAndProperties)
{
    const auto r = Import(FeedDir("city"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    const auto n = LoadSource(r.source);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->lineCount, 3);
    EXPECT_EQ(n->lineNumberCount, 3);
    ASSERT_EQ(n->stationCount, 8);
    QStringList names;
    for (int s = 0; s < n->stationCount; ++s) {
        names << n->stationNames[size_t(s)];
    }
    EXPECT_EQ(names, QStringList({"Alma", "Bastille", "Concorde", "Dauphine", "Étoile", "Faubourg",
                                  "Gobelins", "Hameau"}));
    EXPECT_TRUE(n->utf16Strings);
    EXPECT_EQ(n->hasServicePeriods, 1);
    EXPECT_EQ(n->usesLineColours, 1);
    EXPECT_EQ(LineNameText(*n, 0), QStringLiteral("M1"));
    EXPECT_EQ(PoolText(*n, n->lines[0].forwardNameOffset), QStringLiteral("Dauphine"));
    EXPECT_EQ(PoolText(*n, n->lines[0].backwardNameOffset), QStringLiteral("Alma"));
    EXPECT_EQ(n->lines[0].red, 0xE2);
    EXPECT_EQ(n->lines[0].green, 0x23);
    EXPECT_EQ(n->lines[0].blue, 0x1A);
    EXPECT_EQ(n->lines[0].stopTime, 12);
    EXPECT_EQ(n->lines[0].wait, 15);  // every 5 minutes
    EXPECT_EQ(n->lines[1].wait, 18);  // every 6 minutes
    EXPECT_EQ(n->lines[0].hourDays[5], 0);
    for (int h = 6; h <= 9; ++h) {
        EXPECT_EQ(n->lines[0].hourDays[size_t(h)], 0x1F) << h;
    }
    EXPECT_EQ(n->lineInfo[2], QStringLiteral("Night and day"));
    ASSERT_EQ(n->groupCount, 2);
    EXPECT_EQ(GroupName(*n, 0), QStringLiteral("Metro"));
    EXPECT_EQ(GroupIconDigit(*n, 0), '0');
    EXPECT_EQ(GroupName(*n, 1), QStringLiteral("Bus"));
    EXPECT_EQ(GroupIconDigit(*n, 1), '3');
    // Two agencies: the publisher names the network; the description names them all.
    EXPECT_EQ(n->name, QStringLiteral("Valmont Open Data"));
    EXPECT_TRUE(n->description.startsWith(QStringLiteral("Valmont Métro, Valmont Bus\r\n")))
        << n->description.toStdString();
    EXPECT_TRUE(n->description.contains(QStringLiteral("Feed version 2026.03.01")));
    // The creation date comes from the feed version when no date is given.
    ImportOptions options;
    const auto dated = Import(FeedDir("city"), options);
    const auto m = LoadSource(dated.source);
    const CalendarDate date = PalmSecondsToCalendarDate(m->creationDate);
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 1);
}

TEST(GtfsNetworkTest, ChangeTimesComeFromTransfersOrTheDefault)
{
    // Line 1 and line 2 meet at Croix on different platforms (240 s one way, 200 s the other:
    // the station gets the longer); Yser and Zola are linked on foot (300 s); Ashby to
    // Cerisaie is marked impossible and gives nothing.
    const auto r = Import(FeedDir("transfers"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.source.changes.defaultTime, 18);
    const auto n = LoadSource(r.source);
    ASSERT_TRUE(n);
    EXPECT_EQ(ChangeTime(*n, 0, "Croix", 1, "Croix"), 24);
    EXPECT_EQ(ChangeTime(*n, 1, "Croix", 0, "Croix"), 24);
    EXPECT_EQ(ChangeTime(*n, 0, "Yser", 2, "Zola"), 30);
    EXPECT_EQ(ChangeTime(*n, 2, "Zola", 0, "Yser"), 30);
    EXPECT_EQ(ChangeTime(*n, 0, "Ashby", 1, "Cerisaie"), -1);

    // Without transfers.txt every shared station takes the change-time option, and Yser and
    // Zola, 133 m apart on different lines, are still linked on foot by their distance: the
    // walk takes 111 s, the change time is the least.
    FeedCopy feed("transfers");
    feed.remove(QStringLiteral("transfers.txt"));
    ImportOptions options = testing::FixedDate();
    options.changeSeconds = 120;
    const auto plain = Import(feed.path(), options);
    ASSERT_TRUE(plain.status) << plain.status.message().toStdString();
    const auto m = LoadSource(plain.source);
    EXPECT_EQ(ChangeTime(*m, 0, "Croix", 1, "Croix"), 12);
    EXPECT_EQ(ChangeTime(*m, 0, "Yser", 2, "Zola"), 12);
}

TEST(GtfsNetworkTest, AChangeTakesTheWaitForTheRecordBoarded)
{
    // Line 1 runs Abbey - Bourse - Canal, 3 minutes a hop, every 10 minutes from 06:00 and
    // every 30 minutes from 20:00 to 23:30. Line 2 leaves Bourse for Dune 4 minutes after each
    // train of line 1 arrives there (the change takes 3), so a rider off line 1 waits a minute.
    // Line 3 leaves Canal for Etang every two hours. Weekdays; the default change of 3 minutes.
    const auto r = Import(FeedDir("change_wait"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    const auto n = LoadSource(r.source);
    ASSERT_TRUE(n);
    ASSERT_EQ(n->lineCount, 3);
    // Timed to the trains it meets: the change and the minute's wait.
    EXPECT_EQ(ChangeTime(*n, 0, "Bourse", 1, "Bourse"), 18 + 6);
    // Onto line 1 from elsewhere: half its headway in the hours that hold most of its service
    // (5 minutes), not the mean with the sparse evening (7 minutes).
    EXPECT_EQ(ChangeTime(*n, 1, "Bourse", 0, "Bourse"), 18 + 30);
    // Nearly two hours for line 3 is more than a change holds.
    EXPECT_EQ(ChangeTime(*n, 0, "Canal", 2, "Canal"), 255);
    // Line 1 ends at Canal: no trip of it to wait for there.
    EXPECT_EQ(ChangeTime(*n, 2, "Canal", 0, "Canal"), 18);
    // The first wait of a route is still the record's own.
    EXPECT_EQ(n->lines[0].wait, 30);
    EXPECT_EQ(n->lines[1].wait, 30);
}

TEST(GtfsNetworkTest, WalkingLinksBetweenNearStations)
{
    // Pont and Quai are 200 m apart, Rivage a kilometre from both.
    auto r = Import(FeedDir("walks"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.walks.size(), 2u);
    const auto n = LoadSource(r.source);
    ASSERT_TRUE(n);
    const int first = n->walkingLinksBegin();
    ASSERT_EQ(n->connectionCount - first, 2);
    for (int k = first; k < n->connectionCount; ++k) {
        const auto& s = n->connectionStations[size_t(k)];
        const QString from = n->stationNames[size_t(s.fromStation)];
        const QString to = n->stationNames[size_t(s.toStation)];
        EXPECT_TRUE((from == "Pont" && to == "Quai") || (from == "Quai" && to == "Pont"))
            << from.toStdString();
        EXPECT_EQ(n->connections[size_t(k)].transferTime, 17);  // 200 m at 1.2 m/s
    }

    ImportOptions options = testing::FixedDate();
    options.walkSpeed = 0.5;
    r = Import(FeedDir("walks"), options);
    EXPECT_EQ(r.source.walks[0].time, 40);
    options.walkMetres = 150;
    r = Import(FeedDir("walks"), options);
    EXPECT_TRUE(r.source.walks.empty());
    options.walkMetres = 1100;
    r = Import(FeedDir("walks"), options);
    EXPECT_EQ(r.source.walks.size(), 6u);  // Pont-Quai, Pont-Rivage, Quai-Rivage, both ways
}

// The lines of a source as text, to compare two imports.
std::string Describe(const NetworkSource& s)
{
    std::string out;
    for (const SourceLine& l : s.lines) {
        out += l.name.toStdString() + " " + char(l.type) + " " + std::to_string(l.stopTime) + " " +
               std::to_string(l.wait) + " " + l.forwardLabel.toStdString() + "/" +
               l.backwardLabel.toStdString();
        for (const auto& stop : l.stops) {
            out += " " + stop->toStdString();
        }
        for (uint8_t h : l.hourDays) {
            out += " " + std::to_string(h);
        }
        out += "\n";
    }
    return out;
}

TEST(GtfsNetworkTest, StopTimesInAnyOrderGiveTheSameNetwork)
{
    const auto sorted = Import(FeedDir("city"));
    ASSERT_TRUE(sorted.status);
    EXPECT_EQ(sorted.summary.stopTimesPasses, 1);

    FeedCopy feed("city");
    QList<QByteArray> rows = feed.read(QStringLiteral("stop_times.txt")).trimmed().split('\n');
    const QByteArray header = rows.takeFirst();
    std::mt19937 random(7);
    std::shuffle(rows.begin(), rows.end(), random);
    feed.write(QStringLiteral("stop_times.txt"), header + '\n' + rows.join('\n') + '\n');
    for (const int64_t budget : {int64_t(4'000'000), int64_t(100), int64_t(1)}) {
        ImportOptions options = testing::FixedDate();
        options.rowBudget = budget;
        const auto shuffled = Import(feed.path(), options);
        ASSERT_TRUE(shuffled.status) << shuffled.status.message().toStdString();
        EXPECT_EQ(Describe(shuffled.source), Describe(sorted.source)) << budget;
        EXPECT_EQ(shuffled.summary.stopTimes, sorted.summary.stopTimes);
        EXPECT_GT(shuffled.summary.stopTimesPasses, budget == 1 ? 100 : 1) << budget;
    }
}

TEST(GtfsNetworkTest, ZipFeedsWithTablesAtTheRootOrInAFolder)
{
    const auto folder = Import(FeedDir("city"));
    for (const char* prefix : {"", "city/"}) {
        QTemporaryDir dir;
        const QString zipPath = dir.filePath(QStringLiteral("feed.zip"));
        int code = 0;
        zip_t* archive =
            zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(archive, nullptr);
        const QDir from(FeedDir("city"));
        for (const QString& name : from.entryList(QDir::Files)) {
            const std::string file = QFile::encodeName(from.filePath(name)).toStdString();
            zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
            ASSERT_GE(zip_file_add(archive, (prefix + name.toStdString()).c_str(), source, 0), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
        const auto zipped = Import(zipPath);
        ASSERT_TRUE(zipped.status) << zipped.status.message().toStdString();
        EXPECT_EQ(Describe(zipped.source), Describe(folder.source)) << prefix;
    }
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("feed.zip"));
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a zip file");
    f.close();
    const auto refused = Import(notZip);
    EXPECT_EQ(refused.status.code(), GtfsError::Unreadable);
    EXPECT_TRUE(refused.status.message().startsWith(
        notZip + QStringLiteral(": not a GTFS folder or zip file")))
        << refused.status.message().toStdString();
}

}  // namespace
}  // namespace pavex::gtfs

namespace pavex::gtfs {
namespace {

TEST(GtfsNetworkTest, StopsOfOneNameCanBeMergedIntoOneStation)
{
    // Line 1 stops at "Pont" on one side of the street, line 2 on the other, 40 m away, and
    // neither stop has a parent station. A third "Pont" lies 2 km off, on line 1.
    testing::FeedCopy feed("walks");
    feed.write(QStringLiteral("stops.txt"),
               "stop_id,stop_name,stop_lat,stop_lon\nP1,Pont,48.8000,2.36\nP2,Pont,48.80036,2.36\n"
               "P3,Pont,48.8180,2.36\nR,Rivage,48.8108,2.36\nS,Square,48.8200,2.36\n");
    feed.write(QStringLiteral("stop_times.txt"),
               "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
               "P0,07:00:00,07:00:00,P1,1\nP0,07:02:00,07:02:00,R,2\nP0,07:04:00,07:04:00,P3,3\n"
               "Q0,07:00:00,07:00:00,P2,1\nQ0,07:02:00,07:02:00,S,2\n");
    auto r = Import(feed.path());
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.summary.notes, QStringList({"1 stations merged into stations of the same name"}));
    QStringList names;
    for (const SourceStation& s : r.source.stations) {
        names << s.name;
    }
    EXPECT_EQ(names, QStringList({"Pont (1, 2)", "Pont (1)", "Rivage", "Square"}));
    const auto n = LoadSource(r.source);
    EXPECT_EQ(ChangeTime(*n, 0, "Pont (1, 2)", 1, "Pont (1, 2)"), 18);
    EXPECT_EQ(ChangeTime(*n, 1, "Pont (1, 2)", 0, "Pont (1, 2)"), 18);

    ImportOptions options = testing::FixedDate();
    options.mergeMetres = 0;
    r = Import(feed.path(), options);
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.source.stations.size(), 5u);
    EXPECT_TRUE(r.summary.notes.isEmpty());
}

}  // namespace
}  // namespace pavex::gtfs

namespace pavex::gtfs {
namespace {

TEST(GtfsNetworkTest, ChangesOnFootTakeTheRoomTheConnectionTableLeavesNearestFirst)
{
    // 70 routes leave from Nord, 70 from Ouest 30 m away, 90 from Est 250 m away; each runs to a
    // terminus of its own. Nord-Ouest would add 9,800 connections, Nord-Est 12,600: either fits
    // beside the 17,970 that the stations and walking links take, not both. The nearer is kept.
    testing::FeedCopy feed("walks");
    QByteArray stops =
        "stop_id,stop_name,stop_lat,stop_lon\n"
        "N,Nord,48.8000,2.3600\nW,Ouest,48.8000,2.35959\nE,Est,48.8000,2.36342\n";
    QByteArray routes = "route_id,route_short_name,route_type\n";
    QByteArray trips = "route_id,service_id,trip_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    const std::pair<const char*, int> from[] = {{"N", 70}, {"W", 70}, {"E", 90}};
    int route = 0;
    for (const auto& [station, count] : from) {
        for (int i = 0; i < count; ++i, ++route) {
            const QByteArray n = QByteArray::number(route);
            stops += "T" + n + ",Terminus " + n + "," + QByteArray::number(49.0 + route * 0.01) +
                     ",2.36\n";
            routes += "R" + n + "," + n + ",3\n";
            trips += "R" + n + ",WK,X" + n + "\n";
            times += "X" + n + ",07:00:00,07:00:00," + station + ",1\nX" + n +
                     ",07:10:00,07:10:00,T" + n + ",2\n";
        }
    }
    feed.write(QStringLiteral("stops.txt"), stops);
    feed.write(QStringLiteral("routes.txt"), routes);
    feed.write(QStringLiteral("trips.txt"), trips);
    feed.write(QStringLiteral("stop_times.txt"), times);
    ImportOptions options = testing::FixedDate();
    options.walkMetres = 260;  // Ouest and Est, 280 m apart, are not near
    const auto r = Import(feed.path(), options);
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.summary.notes,
              QStringList({"1 changes on foot between near stations are left out: the connection "
                           "table is full (the nearest are kept)"}));
    ASSERT_EQ(r.source.changes.links.size(), 1u);
    const SourceChangeLink& link = r.source.changes.links[0];
    EXPECT_EQ(std::minmax(link.first, link.second),
              std::minmax(QStringLiteral("N"), QStringLiteral("W")));
    const auto n = LoadSource(r.source);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->connectionCount, 17970 + 9800);
}

}  // namespace
}  // namespace pavex::gtfs
