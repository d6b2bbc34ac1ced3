// Feeds the import refuses: malformed files name the file, the line and the field; feeds
// beyond the limits of a network file say which options bring them within.
#include "gtfs_fixture.h"

#include <numeric>
#include <set>

namespace pavex::gtfs {
namespace {

using testing::FeedCopy;

TEST(GtfsRefusalTest, MalformedFeedsNameTheFileLineAndField)
{
    // Each case changes one thing in a copy of the city feed.
    const struct {
        const char* file;
        const char* from;  // nullptr: remove the file; "" : replace the whole file with `to`
        // A QByteArray keeps the length given by QByteArrayLiteral, so "06:02:00,B\0x,2" reaches
        // the file whole. As a plain C string it would end at the NUL, and the case that expects
        // "B\x00x" in the message would test something else.
        QByteArray to;     // may hold a NUL
        // The full text of the message, compared for equality and not as a part of it.
        const char* expected;
    } cases[] = {
        {"stops.txt", nullptr, nullptr, "stops.txt: file missing from the feed"},
        {"stop_times.txt", nullptr, nullptr, "stop_times.txt: file missing from the feed"},
        {"calendar.txt", nullptr, nullptr,
         "calendar.txt: file missing from the feed (and there is no calendar_dates.txt either)"},
        {"agency.txt", "", "", "agency.txt, line 1: the file is empty, the header is missing"},
        {"stops.txt", "stop_id,", "id,",
         "stops.txt, line 1, field stop_id: required column missing"},
        {"stop_times.txt", ",stop_sequence", ",seq",
         "stop_times.txt, line 1, field stop_sequence: required column missing"},
        {"routes.txt", "route_short_name,route_long_name,", "a,b,",
         "routes.txt, line 1, field route_short_name: required column missing (neither "
         "route_short_name "
         "nor route_long_name is given)"},
        {"stop_times.txt", "A000,06:02:00", "A000,6:2:00",
         "stop_times.txt, line 3, field arrival_time: \"6:2:00\" is not a time H:MM:SS"},
        {"stop_times.txt", "06:02:00,B", "06:02:xx,B",
         "stop_times.txt, line 3, field departure_time: \"06:02:xx\" is not a time H:MM:SS"},
        {"stop_times.txt", "A000,06:04:00,06:04:00", "A000,06:01:00,06:01:00",
         "stop_times.txt, line 4, field arrival_time: earlier than at the stop before it in trip "
         "\"A000\""},
        {"stop_times.txt", "06:02:00,B,2", "06:02:00,ZZ,2",
         "stop_times.txt, line 3, field stop_id: no stop \"ZZ\" in stops.txt"},
        {"stop_times.txt", "B,2\n", "B,1\n",
         "stop_times.txt, line 3, field stop_sequence: stop_sequence 1 given twice in trip "
         "\"A000\""},
        {"stop_times.txt", "06:02:00,B,2", "06:02:00,B,two",
         "stop_times.txt, line 3, field stop_sequence: \"two\" is not a stop sequence number"},
        {"stop_times.txt", "A000,06:02:00,06:02:00,B,2", "A000,06:02:00,B,2",
         "stop_times.txt, line 3: 4 fields where the header has 5"},
        {"stop_times.txt", "A000,06:00:00,06:00:00,A,1", "A000,,,A,1",
         "stop_times.txt, line 2, field departure_time: the first stop of trip \"A000\" has no "
         "time"},
        {"stop_times.txt", "A000,06:00:00", "Q000,06:00:00",
         "stop_times.txt, line 2, field trip_id: no trip \"Q000\" in trips.txt"},
        {"stops.txt", "B,Bastille,", "B,\"Bastille,", "stops.txt, line 3: quoted field not closed"},
        {"stops.txt", "48.8600,2.3100", "48.86.00,2.3100",
         "stops.txt, line 3, field stop_lat: \"48.86.00\" is not a latitude"},
        {"stops.txt", "B,Bastille,", "B,,", "stops.txt, line 3, field stop_name: empty stop name"},
        {"stops.txt", "C1,Concorde ligne 1,48.8600,2.3200,0,C",
         "C1,Concorde ligne 1,48.8600,2.3200,0,CC",
         "stops.txt, line 5, field parent_station: no stop \"CC\" in stops.txt"},
        {"stops.txt", "D,Dauphine", "A,Dauphine",
         "stops.txt, line 7, field stop_id: stop \"A\" given twice"},
        {"stops.txt", "C,Concorde,48.8600,2.3200,1,", "C,Concorde,48.8600,2.3200,1,C",
         "stops.txt, line 4, field parent_station: stop \"C\" is its own parent station"},
        {"stops.txt", "48.8600,2.3100", "nan,2.3100",
         "stops.txt, line 3, field stop_lat: \"nan\" is not a latitude"},
        {"stops.txt", "48.8600,2.3100", "48.8600,inf",
         "stops.txt, line 3, field stop_lon: \"inf\" is not a longitude"},
        {"stop_times.txt", "06:02:00,B,2", QByteArrayLiteral("06:02:00,B\0x,2"),
         "stop_times.txt, line 3, field stop_id: no stop \"B\\x00x\" in stops.txt"},
        {"stops.txt", "B,Bastille", "B,Bas\xE9tille",
         "stops.txt, line 3, field stop_name: byte 0xE9 is not UTF-8 text; save the file as UTF-8"},
        {"stops.txt", "B,Bastille", "B,Bas\xED\xA0\x80tille",
         "stops.txt, line 3, field stop_name: byte 0xED is not UTF-8 text; save the file as UTF-8"},
        {"stops.txt", "stop_name", "stop_n\xC3me",
         "stops.txt, line 1: byte 0xC3 is not UTF-8 text; save the file as UTF-8"},
        {"routes.txt", "E2231A", "red",
         "routes.txt, line 2, field route_color: \"red\" is not a colour RRGGBB"},
        {"routes.txt", "Dauphine - Hameau,Night and day,3", "Dauphine - Hameau,Night and day,bus",
         "routes.txt, line 4, field route_type: \"bus\" is not a route type"},
        {"trips.txt", "M1,WK,A000", "M9,WK,A000",
         "trips.txt, line 2, field route_id: no route \"M9\" in routes.txt"},
        {"trips.txt", "M1,WK,A000", "M1,XX,A000",
         "trips.txt, line 2, field service_id: no service \"XX\" in calendar.txt or "
         "calendar_dates.txt"},
        {"trips.txt", "Dauphine,0", "Dauphine,2",
         "trips.txt, line 2, field direction_id: \"2\" is not 0 or 1"},
        {"calendar.txt", "20260301,20260331", "2026-03-01,20260331",
         "calendar.txt, line 2, field start_date: \"2026-03-01\" is not a date YYYYMMDD"},
        {"calendar.txt", "WK,1,1", "WK,yes,1",
         "calendar.txt, line 2, field monday: \"yes\" is not 0 or 1"},
        {"calendar_dates.txt", "", "service_id,date,exception_type\nWK,20260310,3\n",
         "calendar_dates.txt, line 2, field exception_type: \"3\" is not 1 (added) or 2 (removed)"},
        {"transfers.txt", "C1,C2,2,240", "C1,C2,2,",
         "transfers.txt, line 2, field min_transfer_time: transfer type 2 needs a minimum transfer "
         "time"},
        {"transfers.txt", "C2,C1", "C2,C9",
         "transfers.txt, line 3, field to_stop_id: no stop \"C9\" in stops.txt"},
        {"frequencies.txt", "",
         "trip_id,start_time,end_time,headway_secs\nA000,06:00:00,07:00:00,0\n",
         "frequencies.txt, line 2, field headway_secs: \"0\" is not a headway in seconds"},
        {"feed_info.txt", "20260301,20260331", "20260301,March",
         "feed_info.txt, line 2, field feed_end_date: \"March\" is not a date YYYYMMDD"},
    };
    // Each case starts from a fresh copy, so the damage of one never reaches the next.
    for (const auto& c : cases) {
        FeedCopy feed("city");
        const QString file = QString::fromLatin1(c.file);
        // The null test has to come first, because the next branch reads the first character of
        // `from`.
        if (!c.from) {
            feed.remove(file);
        } else if (!*c.from) {
            // This branch also brings in tables that the city feed does not have, such as
            // calendar_dates.txt: the message expected for a missing calendar.txt says there is
            // none.
            feed.write(file, c.to);
        } else {
            feed.replace(file, c.from, c.to);
        }
        const auto r = testing::Import(feed.path());
        // The checks in this loop do not stop the test, so one run reports every case that fails.
        EXPECT_EQ(r.status.message().toStdString(), c.expected)
            << c.file << ": " << (c.from ? c.from : "(removed)");
        EXPECT_EQ(r.status.code(), GtfsError::Malformed) << c.expected;
    }
}

// Passes only if columns are found by their header names and files that are no table of the feed
// do not stop the import.
TEST(GtfsRefusalTest, UnknownColumnsAndFilesAreRead)
{
    FeedCopy feed("city");
    // The new column goes in front, so every known column moves one place to the right. A reader
    // that went by position would take the zone for the stop id.
    feed.replace(QStringLiteral("stops.txt"), "stop_id,stop_name", "zone_id,stop_id,stop_name");
    QByteArray stops = feed.read(QStringLiteral("stops.txt"));
    // Each line end is followed by the value for the new column, which gives every row after the
    // header its "z1,". The header has no line end before it and so stays as it is.
    stops.replace("\n", "\nz1,");
    // Left in place, those three characters would form a last row with fewer fields than the
    // header, which is refused as malformed.
    stops.chop(3);  // the last line end gained a "z1," too
    feed.write(QStringLiteral("stops.txt"), stops);
    feed.write(QStringLiteral("pathways.txt"), "pathway_id,whatever\n1,2\n");
    // The quote is never closed, which in a table such as stops.txt is an error, so this file
    // would fail the import if it were parsed as one.
    feed.write(QStringLiteral("notes.md"), "not a table at all, \"\n");
    const auto r = testing::Import(feed.path());
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    // The same number of stations as the unchanged city feed gives.
    EXPECT_EQ(r.source.stations.size(), 8u);
}

// A feed of the given routes, each a list of stop ids run both ways once a day.
void WriteRoutes(const FeedCopy& feed, const std::vector<std::vector<int>>& routes)
{
    // The tables grow side by side in memory and are written at the end. A route's index is its id
    // and its short name, and its trip is "t" with that index: route 1 has trip t1, and stop 10 is
    // "s10". The expected messages quote these ids.
    QByteArray stops = "stop_id,stop_name,stop_lat,stop_lon\n";
    // Routes may share stops, as those from one hub do, but a stop id given twice in stops.txt is
    // refused, so a stop gets its row only the first time it is met.
    std::set<int> seen;
    QByteArray routeRows = "route_id,route_short_name,route_type\n";
    QByteArray trips = "route_id,service_id,trip_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (size_t r = 0; r < routes.size(); ++r) {
        // Every route is of type 3. A test that needs other types or more columns must write
        // routes.txt again after this function.
        routeRows +=
            QByteArray::number(qulonglong(r)) + ',' + QByteArray::number(qulonglong(r)) + ",3\n";
        trips +=
            QByteArray::number(qulonglong(r)) + ",WK,t" + QByteArray::number(qulonglong(r)) + '\n';
        for (size_t i = 0; i < routes[r].size(); ++i) {
            const int s = routes[r][i];
            if (seen.insert(s).second) {
                // A kilometre apart: no walking links to weigh on the connection table.
                stops += 's' + QByteArray::number(s) + ",Stop " + QByteArray::number(s) + ',' +
                         QByteArray::number(s * 0.01, 'f', 2) + ",20\n";
            }
            // Stops are 30 seconds apart from 08:00:00, so times never run backwards, which would
            // be refused. The longest run used here, 256 stops, ends at 28800 + 255 x 30 = 36450
            // seconds, which is 10:07:30.
            const int seconds = 8 * 3600 + int(i) * 30;
            const QByteArray t = QStringLiteral("%1:%2:%3")
                                     .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                     .toLatin1();
            // The index within the route serves as stop_sequence, so no number comes twice in a
            // trip.
            times += 't' + QByteArray::number(qulonglong(r)) + ',' + t + ',' + t + ",s" +
                     QByteArray::number(s) + ',' + QByteArray::number(qulonglong(i)) + '\n';
        }
    }
    // One agency, which is the "agencies: 1" in the hints of the expected messages.
    feed.write(QStringLiteral("agency.txt"),
               "agency_name,agency_url,agency_timezone\nA,https://a.example,UTC\n");
    // Four whole weeks, Monday to Sunday, of the weekday service WK that every trip above names.
    feed.write(
        QStringLiteral("calendar.txt"),
        "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
        "WK,1,1,1,1,1,0,0,20260302,20260329\n");
    feed.write(QStringLiteral("stops.txt"), stops);
    feed.write(QStringLiteral("routes.txt"), routeRows);
    feed.write(QStringLiteral("trips.txt"), trips);
    feed.write(QStringLiteral("stop_times.txt"), times);
}

// Consecutive stop numbers: StopRun(2750, 251) gives 2750 to 3000. Two runs share no station as
// long as the second starts at or after `first` + `count` of the one before.
std::vector<int> StopRun(int first, int count)
{
    // The parentheses matter: in braces the two values would be taken as the elements of the
    // vector, not as a size and a fill value.
    std::vector<int> stops(static_cast<size_t>(count), 0);
    std::iota(stops.begin(), stops.end(), first);
    return stops;
}

// `count` routes of two stations each, none shared.
std::vector<std::vector<int>> Shuttles(int count)
{
    std::vector<std::vector<int>> routes;
    for (int r = 0; r < count; ++r) {
        // Route 2 stops at 4 and 5, route 3 at 6 and 7. With no station in common there are no
        // changes between the lines, and 257 routes need only 514 stations, so the number of line
        // records is the one limit they can pass.
        routes.push_back(StopRun(2 * r, 2));
    }
    return routes;
}

// Each feed goes one past a single limit and stays within the others, so the message can only be
// about that limit. The 3001 stations, for example, are spread over 12 routes of at most 251
// stops. The second half of the test takes one away from each and expects the import to succeed.
TEST(GtfsRefusalTest, FeedsBeyondTheLimitsSayWhichOptionsHelp)
{
    const struct {
        // Names the case in the output of a failed check.
        const char* what;
        std::vector<std::vector<int>> routes;
        const char* expected;
    } cases[] = {
        {"3001 stations",
         {StopRun(0, 250), StopRun(250, 250), StopRun(500, 250), StopRun(750, 250),
          StopRun(1000, 250), StopRun(1250, 250), StopRun(1500, 250), StopRun(1750, 250),
          StopRun(2000, 250), StopRun(2250, 250), StopRun(2500, 250), StopRun(2750, 251)},
         "the feed gives 3001 stations, more than the 3000 that a network file holds; keep part of "
         "the "
         "feed with --route-types, --agencies, --routes or --skip-routes (route types here: 3 (12 "
         "routes); agencies: 1)"},
        {"257 line records", Shuttles(257),
         "the feed gives 257 line records for 257 routes, more than the 256 that a network file "
         "holds; "
         "keep part of the feed with --route-types, --agencies, --routes or --skip-routes (route "
         "types "
         "here: 3 (257 routes); agencies: 1), or drop more rare stop patterns with "
         "--min-pattern-share "
         "(now 0.02)"},
        {"256 positions",
         {StopRun(0, 2), StopRun(10, 256)},
         "route \"1\" (1) stops at 256 stations in a row, more than the 255 positions of a line "
         "record; "
         "leave it out with --skip-routes 1 or keep other routes with --routes or --route-types"},
    };
    // The feed with 256 positions has a short route 0 before the long one, so its message must
    // name route "1", the one at fault, and not simply the first.
    for (const auto& c : cases) {
        FeedCopy feed;
        WriteRoutes(feed, c.routes);
        const auto r = testing::Import(feed.path());
        EXPECT_EQ(r.status.code(), GtfsError::BeyondLimits) << c.what;
        EXPECT_EQ(r.status.message().toStdString(), c.expected) << c.what;
    }
    // Buses given as 3 and 711 (one kind: --route-types keeps them together) over 3001
    // stations, a metro line of type 1, and a bus route without trips, which nobody can keep
    // or leave out for a reason: the hint counts routes with trips by kind, and names the
    // selection that fits.
    {
        FeedCopy feed;
        // A copy of the 12 routes over 3001 stations, to which a thirteenth is added.
        std::vector<std::vector<int>> routes = cases[0].routes;
        // Stops 4000 to 4002 lie outside the 0 to 3000 of the others, so the total is 3001 + 3 =
        // 3004 and this route alone has three stations.
        routes.push_back(StopRun(4000, 3));
        WriteRoutes(feed, routes);
        // The rewrite must follow WriteRoutes, which gives every route type 3. The ids 0 to 12
        // have to stay the same, since trips.txt already refers to them.
        QByteArray rows = "route_id,route_short_name,route_type\n";
        for (int r = 0; r < 12; ++r) {
            // Route 0 is given as 711 and the other eleven as 3. The message counts them as one
            // kind, "3 (12 routes, given as 3, 711)".
            rows +=
                QByteArray::number(r) + ',' + QByteArray::number(r) + (r == 0 ? ",711\n" : ",3\n");
        }
        // Route 12 is the metro line. Route 99 has no trip, and counting it would make the hint
        // say 13 routes of type 3.
        rows += "12,12,1\n99,99,3\n";
        feed.write(QStringLiteral("routes.txt"), rows);
        const auto r = testing::Import(feed.path());
        EXPECT_EQ(r.status.code(), GtfsError::BeyondLimits);
        // Only type 1 is offered as a selection that fits: it leaves 3 stations, while type 3
        // alone would still leave 3001.
        EXPECT_EQ(r.status.message().toStdString(),
                  "the feed gives 3004 stations, more than the 3000 that a network file holds; "
                  "keep part of the feed with --route-types, --agencies, --routes or "
                  "--skip-routes (route types here: 1 (1 routes), 3 (12 routes, given as 3, "
                  "711); agencies: 1); --route-types 1 fits");
    }
    // At the limits themselves the feed is imported.
    const struct {
        // Exactly at the limits: 12 runs of 250 make 3000 stations, and StopRun(0, 255) fills the
        // last position of a line record.
        const char* what;
        std::vector<std::vector<int>> routes;
    } fits[] = {
        {"3000 stations",
         {StopRun(0, 250), StopRun(250, 250), StopRun(500, 250), StopRun(750, 250),
          StopRun(1000, 250), StopRun(1250, 250), StopRun(1500, 250), StopRun(1750, 250),
          StopRun(2000, 250), StopRun(2250, 250), StopRun(2500, 250), StopRun(2750, 250)}},
        {"256 line records", Shuttles(256)},
        {"255 positions", {StopRun(0, 255)}},
    };
    for (const auto& c : fits) {
        FeedCopy feed;
        WriteRoutes(feed, c.routes);
        const auto r = testing::Import(feed.path());
        // A feed that was refused leaves nothing worth loading, so this check ends the test,
        // unlike those of the loop above.
        ASSERT_TRUE(r.status) << c.what << ": " << r.status.message().toStdString();
        // Importing is half of the claim; a network at the limit must also load.
        EXPECT_TRUE(testing::LoadSource(r.source)) << c.what;
    }
}

}  // namespace
}  // namespace pavex::gtfs

namespace pavex::gtfs {
namespace {

// The texts are optional, so a full pool costs the network its descriptions and a note in the
// summary, not the import.
TEST(GtfsRefusalTest, InformationTextsGiveWayWhenTheTextPoolIsFull)
{
    // 200 routes with 200-character descriptions: 80 000 bytes of UTF-16, past the 64 KiB pool.
    FeedCopy feed;
    // Supplies the other tables. The routes.txt it writes has no descriptions and is replaced
    // below.
    WriteRoutes(feed, Shuttles(200));
    QByteArray routes = "route_id,route_short_name,route_desc,route_type\n";
    for (int r = 0; r < 200; ++r) {
        // Padding on the left makes each text exactly 200 characters long and keeps its number at
        // the end: route 7 has 199 times "d" and then 7. No two are equal, so storing equal texts
        // once would not make them fit.
        routes += QByteArray::number(r) + ',' + QByteArray::number(r) + ',' +
                  QByteArray::number(r).rightJustified(200, 'd') + ",3\n";
    }
    feed.write(QStringLiteral("routes.txt"), routes);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("n.pdb"));
    ImportSummary summary;
    const auto imported = ImportGtfsToFile(feed.path(), path, testing::FixedDate(), summary);
    ASSERT_TRUE(imported) << imported.message().toStdString();
    // This must be the only note, so nothing else was reported as left out.
    EXPECT_EQ(
        summary.notes,
        QStringList(
            {"the lines' information texts are left out: they do not fit the 64 KiB text pool"}));
    // The file is read back, so the checks below are on what was written and not on what the
    // import held in memory.
    auto network = std::make_unique<Network>();
    ASSERT_TRUE(LoadNetwork(*network, path));
    EXPECT_EQ(network->lineCount, 200);
    // The text is absent, not an empty string, while all 200 lines are still there.
    EXPECT_FALSE(network->lineInfo[0].has_value());
}

// This table is full of changes at a shared station, not of walking links. The import fails here
// instead of leaving some out, and must not leave a partial network file behind.
TEST(GtfsRefusalTest, AFullConnectionTableNamesTheOptionsThatHelpAndWritesNothing)
{
    // 200 routes from one hub: 200 x 199 changes there, past the table's 32767 entries.
    std::vector<std::vector<int>> routes;
    for (int r = 0; r < 200; ++r) {
        // Stop 0 is the hub and each route has its own terminus, 1 to 200. That is 201 stations,
        // 200 lines and 2 positions a line, all within their limits, so only the 200 x 199 =
        // 39,800 changes are too many.
        routes.push_back({0, r + 1});
    }
    FeedCopy feed;
    WriteRoutes(feed, routes);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("n.pdb"));
    ImportSummary summary;
    const auto imported = ImportGtfsToFile(feed.path(), path, testing::FixedDate(), summary);
    EXPECT_EQ(imported.code(), GtfsError::BeyondLimits);
    EXPECT_EQ(imported.message().toStdString(),
              "changes: the connection table would hold more than 32767 entries; lower "
              "--walk-distance, or keep part of the feed with --route-types, --agencies, --routes "
              "or --skip-routes");
    // The folder is new and empty, so a file at this path could only come from the import.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A failed write has its own code, apart from those for a malformed feed and for one beyond the
// limits.
TEST(GtfsRefusalTest, AnOutFileThatCannotBeWrittenIsAWriteFailure)
{
    QTemporaryDir out;
    // The folder is missing from a new temporary directory, so the file cannot be created whatever
    // rights the user running the test has.
    const QString path = out.filePath(QStringLiteral("no such folder/n.pdb"));
    ImportSummary summary;
    // The city feed imports without error in the tests of its network, which leaves the output
    // path as the cause of the failure.
    const auto imported =
        ImportGtfsToFile(testing::FeedDir("city"), path, testing::FixedDate(), summary);
    EXPECT_EQ(imported.code(), GtfsError::WriteFailed);
    // Only the start is compared: the path and the fixed words. The reason in brackets is left
    // open and is printed if the check fails.
    EXPECT_TRUE(imported.message().startsWith(path + QStringLiteral(": cannot be written (")))
        << imported.message().toStdString();
}

}  // namespace
}  // namespace pavex::gtfs
