// How routes and their stop patterns become line records, with their names, labels, colours,
// groups and times. Each fixture feed under feeds/ is written for the case it shows.
#include "gtfs_fixture.h"

namespace pavex::gtfs {
namespace {

using testing::FeedDir;
using testing::Import;
using testing::StopNames;

QStringList Names(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names) {
        out << QString::fromUtf8(n);
    }
    return out;
}

// The hours of a record that have any day set, as "hour:mask" items.
std::string Hours(const SourceLine& line)
{
    std::string out;
    for (int h = 0; h < 24; ++h) {
        if (line.hourDays[size_t(h)]) {
            out += (out.empty() ? "" : " ") + std::to_string(h) + ":" +
                   std::to_string(line.hourDays[size_t(h)]);
        }
    }
    return out;
}

TEST(LineRecordsTest, TwoDirectionsOverTheSameStationsMakeOneTrunk)
{
    // Four trips each way between Ashby and Dover, two minutes a hop, every ten minutes on
    // weekdays 07:00-07:41, and one short run Bel Air - Cerisaie that folds into the trunk.
    const auto r = Import(FeedDir("trunk"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 1u);
    const SourceLine& line = r.source.lines[0];
    EXPECT_EQ(line.type, ' ');
    // Platforms stand for their parent station; the entrance is no station. The stops file
    // has a byte-order mark, CRLF line ends and quoted names.
    EXPECT_EQ(StopNames(r.source, line),
              Names({"Ashby", "Bel Air", "Cerisaie, \"Les Halles\"", "Dover"}));
    EXPECT_EQ(r.source.stations.size(), 4u);
    EXPECT_EQ(line.name, QStringLiteral("1"));
    EXPECT_EQ(line.info, QStringLiteral("Ashby - Dover"));
    EXPECT_EQ(line.forwardLabel, QStringLiteral("Dover"));
    EXPECT_EQ(line.backwardLabel, QStringLiteral("Ashby"));
    EXPECT_EQ(line.colour, (std::array<uint8_t, 3>{0xFF, 0xCE, 0x00}));
    EXPECT_EQ(line.stopTime, 12);    // 120 s
    EXPECT_EQ(line.wait, 30);        // half of a ten-minute headway
    EXPECT_EQ(Hours(line), "7:31");  // Monday to Friday
    ASSERT_EQ(r.source.groups.size(), 1u);
    EXPECT_EQ(r.source.groups[0].name, QStringLiteral("Metro"));
    EXPECT_EQ(r.source.groups[0].icon, '0');
    EXPECT_EQ(line.group, r.source.groups[0].id);
    EXPECT_EQ(r.source.properties.usesLineColours, 1);
    EXPECT_EQ(r.source.properties.hasServicePeriods, 1);
}

TEST(LineRecordsTest, DirectionsOverDifferentStationsMakeAOneWayPair)
{
    const auto r = Import(FeedDir("pair"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 2u);
    EXPECT_EQ(r.source.lines[0].type, '{');
    EXPECT_EQ(r.source.lines[1].type, '}');
    EXPECT_EQ(r.source.lines[0].lineNumber, r.source.lines[1].lineNumber);
    EXPECT_EQ(StopNames(r.source, r.source.lines[0]),
              Names({"Ashby", "Bel Air", "Cerisaie", "Dover"}));
    EXPECT_EQ(StopNames(r.source, r.source.lines[1]),
              Names({"Dover", "Etoile", "Fontaine", "Ashby"}));
    EXPECT_EQ(r.source.lines[0].forwardLabel, QStringLiteral("Dover"));
    EXPECT_EQ(r.source.lines[1].forwardLabel, QStringLiteral("Ashby"));
    EXPECT_EQ(r.source.lines[0].stopTime, 18);
    EXPECT_EQ(r.source.lines[0].wait, 45);  // every 15 minutes
    EXPECT_EQ(r.source.properties.usesLineColours, 0);
    EXPECT_EQ(r.source.groups[0].name, QStringLiteral("Bus"));
    EXPECT_EQ(r.source.groups[0].icon, '3');
}

TEST(LineRecordsTest, AShortTurnGoesWithTheRecordOfItsOwnDirection)
{
    // Towards Etoile L calls at Dover, towards Ashby at Fontaine instead; two short turns run
    // Cerisaie - Ashby. They lie on both records, in reverse on the one towards Etoile: folded
    // there, that record would run both ways and offer a ride from Dover towards Ashby, which
    // no trip makes.
    const auto r = Import(FeedDir("one_way_stop"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 2u);
    EXPECT_EQ(r.source.lines[0].type, '{');
    EXPECT_EQ(StopNames(r.source, r.source.lines[0]),
              Names({"Ashby", "Bel Air", "Cerisaie", "Dover", "Etoile"}));
    EXPECT_EQ(r.source.lines[1].type, '}');
    EXPECT_EQ(StopNames(r.source, r.source.lines[1]),
              Names({"Etoile", "Fontaine", "Cerisaie", "Bel Air", "Ashby"}));
}

TEST(LineRecordsTest, BranchesAreFurtherRecordsAndRarePatternsCanBeDropped)
{
    // Ashby - Cerisaie, then on to Dover or Etoile, ten trips each; one run to the depot.
    auto r = Import(FeedDir("branch"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 3u);
    EXPECT_EQ(StopNames(r.source, r.source.lines[0]),
              Names({"Ashby", "Bel Air", "Cerisaie", "Dover"}));
    EXPECT_EQ(StopNames(r.source, r.source.lines[1]),
              Names({"Ashby", "Bel Air", "Cerisaie", "Etoile"}));
    EXPECT_EQ(StopNames(r.source, r.source.lines[2]), Names({"Ashby", "Bel Air", "Depot"}));
    // Records run both ways that are several of one line take '+', so that each names its own
    // terminus.
    EXPECT_EQ(r.source.lines[0].type, '+');
    EXPECT_EQ(r.source.lines[1].type, '+');
    EXPECT_EQ(r.source.lines[2].type, '{');
    for (const SourceLine& line : r.source.lines) {
        EXPECT_EQ(line.lineNumber, 0);
        EXPECT_EQ(line.info, QStringLiteral("Runs every 10 minutes"));  // route_desc first
    }
    EXPECT_EQ(r.source.lines[1].forwardLabel, QStringLiteral("Etoile"));
    EXPECT_EQ(r.summary.droppedPatterns, 0);

    ImportOptions options = testing::FixedDate();
    options.minPatternShare = 0.1;  // the depot run is 1 of 21 trips
    r = Import(FeedDir("branch"), options);
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.source.lines.size(), 2u);
    EXPECT_EQ(r.summary.droppedPatterns, 1);
    EXPECT_EQ(r.source.stations.size(), 5u);  // the depot is no longer served
}

TEST(LineRecordsTest, LoopsAreCircularRecords)
{
    // The circle runs both ways (the second way starts elsewhere on the ring); the town loop
    // runs one way only.
    const auto r = Import(FeedDir("loop"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 2u);
    const SourceLine& circle = r.source.lines[0];
    EXPECT_EQ(circle.name, QStringLiteral("C"));
    EXPECT_EQ(circle.type, ' ');
    EXPECT_EQ(StopNames(r.source, circle),
              Names({"Ashby", "Bel Air", "Cerisaie", "Dover", "Ashby"}));
    const SourceLine& town = r.source.lines[1];
    EXPECT_EQ(town.type, '{');
    EXPECT_EQ(StopNames(r.source, town), Names({"Gare", "Etoile", "Fontaine", "Gare"}));
    EXPECT_EQ(town.forwardLabel, QStringLiteral("Gare"));
}

TEST(LineRecordsTest, ServiceHoursFollowCalendarExceptions)
{
    // W runs on weekdays at 09:00, but not on Wednesday 4 March and also on Saturday 7 March;
    // S runs only on Sunday 8 March, from calendar_dates.txt alone. The week of 2 March, asked
    // for: its days are not the usual ones, so it is not the week the import would choose.
    ImportOptions first = testing::FixedDate();
    first.week = QDate(2026, 3, 2);
    auto r = Import(FeedDir("calendar"), first);
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.summary.weekStart, QDate(2026, 3, 2));
    ASSERT_EQ(r.source.lines.size(), 2u);
    EXPECT_EQ(r.source.lines[0].name, QStringLiteral("S"));
    EXPECT_EQ(Hours(r.source.lines[0]), "9:64");  // Sunday
    EXPECT_EQ(Hours(r.source.lines[1]), "9:59");  // Mon Tue Thu Fri Sat
    EXPECT_EQ(r.source.lines[1].wait, 127);       // once a day: the longest wait there is

    ImportOptions options = testing::FixedDate();
    options.week = QDate(2026, 3, 12);  // a Thursday: the week of 9 March
    r = Import(FeedDir("calendar"), options);
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.summary.weekStart, QDate(2026, 3, 9));
    EXPECT_EQ(Hours(r.source.lines[0]), "");
    EXPECT_EQ(Hours(r.source.lines[1]), "9:31");
    EXPECT_EQ(r.summary.notes,
              QStringList(
                  {"no service in the week of 2026-03-09 on line S; --week chooses another week"}));
}

TEST(LineRecordsTest, TimesPastMidnightCountOnTheNextDay)
{
    // N: Fridays 23:50-24:20 over three stations and 25:10-25:20 over the first two (a short
    // run, so a record of its own: the long pattern does not run then). M: Sundays 24:30-24:40,
    // so early on Monday, the Monday of the reference week from the Sunday before it.
    const auto r = Import(FeedDir("midnight"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 3u);
    EXPECT_EQ(r.source.lines[0].name, QStringLiteral("M"));
    EXPECT_EQ(Hours(r.source.lines[0]), "0:1");
    std::map<qsizetype, std::string> hoursByLength;
    for (size_t i = 1; i < 3; ++i) {
        hoursByLength[qsizetype(r.source.lines[i].stops.size())] = Hours(r.source.lines[i]);
    }
    // The long run leaves its middle station, which has no time, at about 00:05 on Saturday:
    // its last departure, from one of its two stations, early in the hour, so Saturday 0 does
    // not count (a rider at the other finds it gone).
    EXPECT_EQ(hoursByLength, (std::map<qsizetype, std::string>{{2, "1:32"}, {3, "23:16"}}));
    // Intermediate stops may leave their times empty.
    EXPECT_EQ(r.source.lines[1].stopTime, 90);  // 30 minutes over two hops
}

TEST(LineRecordsTest, FrequencyBasedTripsRunEveryHeadway)
{
    // One template trip each way, repeated every 8 minutes from 06:00 (and 06:04) until 09:00
    // (and 09:04); each run takes 6 minutes, so the last ones end after 09:00. At 9 only the
    // 09:00 towards A leaves, early in the hour: the last hour of the day does not count, as a
    // rider at A would find nothing.
    const auto r = Import(FeedDir("frequencies"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 1u);
    const SourceLine& line = r.source.lines[0];
    EXPECT_EQ(line.type, ' ');
    EXPECT_EQ(line.stopTime, 18);
    EXPECT_EQ(line.wait, 24);  // half of 480 s
    EXPECT_EQ(Hours(line), "6:31 7:31 8:31");
    EXPECT_EQ(r.source.groups[0].name, QStringLiteral("Tram"));
    EXPECT_EQ(r.source.groups[0].icon, '1');
}

TEST(LineRecordsTest, LinesFollowSortOrderThenNaturalNameOrder)
{
    testing::FeedCopy feed("pair");
    feed.write(QStringLiteral("routes.txt"),
               "route_id,route_short_name,route_long_name,route_type\n"
               "R10,10,,3\nR2,2,,3\nRA,,Airport shuttle,3\n");
    feed.write(QStringLiteral("trips.txt"),
               "route_id,service_id,trip_id\nR10,WK,U00\nR2,WK,U01\nRA,WK,U02\n"
               "R10,WK,U10\nR2,WK,U11\nRA,WK,U12\n");
    auto r = Import(feed.path());
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    QStringList names;
    for (const auto& line : r.source.lines) {
        if (line.type != '}') {  // each route runs as a one-way pair here
            names << QStringLiteral("%1:%2").arg(*line.lineNumber).arg(line.name);
        }
    }
    EXPECT_EQ(names, QStringList({"0:2", "1:10", "2:Airport shuttle"}));

    feed.write(QStringLiteral("routes.txt"),
               "route_id,route_short_name,route_long_name,route_type,route_sort_order\n"
               "R10,10,,3,1\nR2,2,,3,2\nRA,,Airport shuttle,3,0\n");
    r = Import(feed.path());
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    names.clear();
    for (const auto& line : r.source.lines) {
        if (line.type != '}') {
            names << line.name;
        }
    }
    EXPECT_EQ(names, QStringList({"Airport shuttle", "10", "2"}));
}

TEST(LineRecordsTest, OptionsKeepPartOfTheFeed)
{
    const struct {
        const char* what;
        RouteFilter keep;
        std::vector<std::string> skip;
        QStringList lines;
    } cases[] = {
        {"everything", {}, {}, {"M1", "M2", "10"}},
        {"by route type", {{1}, {}, {}}, {}, {"M1", "M2"}},
        {"by extended route type", {{700}, {}, {}}, {}, {"10"}},
        {"by agency id", {{}, {"VB"}, {}}, {}, {"10"}},
        {"by agency name", {{}, {"Valmont Métro"}, {}}, {}, {"M1", "M2"}},
        {"by route id and short name", {{}, {}, {"M2", "10"}}, {}, {"M2", "10"}},
        {"skipping a route", {}, {"M1"}, {"M2", "10"}},
    };
    for (const auto& c : cases) {
        ImportOptions options = testing::FixedDate();
        options.keep = c.keep;
        options.skipRoutes = c.skip;
        const auto r = Import(FeedDir("city"), options);
        ASSERT_TRUE(r.status) << c.what << ": " << r.status.message().toStdString();
        QStringList names;
        for (const auto& line : r.source.lines) {
            names << line.name;
        }
        EXPECT_EQ(names, c.lines) << c.what;
    }
    // Options that leave nothing to import.
    const struct {
        RouteFilter keep;
        std::vector<std::string> skip;
        const char* expected;
    } nothing[] = {
        {{{}, {}, {"M9"}},
         {},
         "routes.txt: no route \"M9\" (by route_id or route_short_name) for --routes"},
        {{{4}, {}, {}}, {}, "routes.txt: the options keep none of the feed's 3 routes"},
        {{}, {"M1", "M2", "10"}, "the feed has no trips with stop times on the routes kept"},
    };
    for (const auto& c : nothing) {
        ImportOptions options = testing::FixedDate();
        options.keep = c.keep;
        options.skipRoutes = c.skip;
        const auto r = Import(FeedDir("city"), options);
        EXPECT_EQ(r.status.code(), GtfsError::NothingKept) << c.expected;
        EXPECT_EQ(r.status.message().toStdString(), c.expected);
    }
}

}  // namespace
}  // namespace pavex::gtfs
