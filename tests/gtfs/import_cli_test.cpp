// pavex-cli import-gtfs, and the imported city asked for routes as a rider would.
#include "../cli/cli_run.h"
#include "gtfs_fixture.h"

#include <QFileInfo>

namespace pavex::gtfs {
namespace {

using pavex::testing::RunCliCaptured;
using testing::FeedDir;

// Runs the command line tool on fixture feeds and judges it by exit status, output and error text.
// One test imports a city and then asks the written file for routes, so that import and routing
// are checked together; the others cover refused feeds, options and wrong usage. Status 0 stands
// for success, 1 for a refused feed or a route not found, and 2 for wrong arguments. Each test has
// its own temporary folder, so files pass between the commands of one test but not between tests.
class ImportCliTest : public ::testing::Test {
protected:
    // Gives a path in the test's folder and creates nothing, so a test can check that a file is
    // absent.
    QString Out(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    QTemporaryDir dir_;
};

TEST_F(ImportCliTest, ImportedCityAnswersRoutes)
{
    // Metro lines M1 (Alma - Dauphine, 2 minutes a hop) and M2 (Étoile - Gobelins, 3 minutes a
    // hop) cross at Concorde, where transfers.txt asks 4 minutes between the platforms; bus 10
    // leaves from Dauphine (4 minutes to Hameau). Weekdays 06:00 to 10:00.
    const QString city = Out("city.pdb");
    const auto imported =
        RunCliCaptured({"import-gtfs", FeedDir("city"), city, "--date", "2026-03-01"});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out,
              city + QStringLiteral(": 3 lines in 3 line records, 8 stations, 208 trips "
                                    "from 768 stop times; hours and days of the week of "
                                    "2026-03-02\n"));

    auto route = RunCliCaptured({"route", city, "Alma", "Faubourg", "--day", "Mon", "--hour", "8"});
    ASSERT_EQ(route.status, 0) << route.err.toStdString();
    EXPECT_EQ(route.out.toStdString(),
              "¤ Shortest route ¤\n"
              "3 station(s) - 1 connection(s)\n"
              // 2 hops of M1, the 4-minute change and the 2 minutes that a rider off M1 waits
              // for M2 after it, 1 hop of M2
              "Time about 13 min\n"
              "At Alma\n"
              "Take M1\n"
              "Direction Dauphine (Dauphine)\n"
              "Connect at Concorde\n"
              "Take M2\n"
              "Direction Gobelins (Gobelins)\n"
              "Get off at Faubourg\n");

    route = RunCliCaptured({"route", city, "Gobelins", "Hameau", "--day", "Fri", "--hour", "7"});
    ASSERT_EQ(route.status, 0) << route.err.toStdString();
    EXPECT_EQ(route.out.toStdString(),
              "¤ Shortest route ¤\n"
              "4 station(s) - 2 connection(s)\n"
              // 6 on M2, 4 to change at Concorde and 2 to wait for M1, 2 on M1, 3 (the default
              // change) at Dauphine and 6 to wait for the bus, 4 by bus
              "Time about 27 min\n"
              "At Gobelins\n"
              "Take M2\n"
              "Direction Étoile (Étoile)\n"
              "Connect at Concorde\n"
              "Take M1\n"
              "Direction Dauphine (Dauphine)\n"
              "Connect at Dauphine\n"
              "Take 10\n"
              "Direction Hameau (Hameau)\n"
              "Get off at Hameau\n");

    // No service at weekends, nor after 10:00.
    for (const auto& [day, hour] : {std::pair{"Sat", "8"}, std::pair{"Mon", "11"}}) {
        route = RunCliCaptured({"route", city, "Alma", "Faubourg", "--day", day, "--hour", hour});
        EXPECT_EQ(route.status, 1) << day << hour;
        EXPECT_TRUE(route.err.contains(
            QStringLiteral("The departure station is closed on selected period")))
            << route.err.toStdString();
    }
}

TEST_F(ImportCliTest, RefusalsLeaveNoFileBehind)
{
    const QString out = Out("city.pdb");
    testing::FeedCopy feed("city");
    feed.replace(QStringLiteral("trips.txt"), "M1,WK,A000", "M9,WK,A000");
    auto r = RunCliCaptured({"import-gtfs", feed.path(), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        QStringLiteral("pavex-cli import-gtfs: trips.txt, line 2, field route_id: no route \"M9\" "
                       "in routes.txt\n"));
    EXPECT_FALSE(QFileInfo::exists(out));

    // A refused import keeps the file that was there.
    ASSERT_EQ(RunCliCaptured({"import-gtfs", FeedDir("trunk"), out, "--quiet"}).status, 0);
    const qint64 size = QFileInfo(out).size();
    r = RunCliCaptured({"import-gtfs", feed.path(), out, "--quiet"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(QFileInfo(out).size(), size);
}

TEST_F(ImportCliTest, OptionsAndWrongUsage)
{
    const QString out = Out("n.pdb");
    // Route type 1 keeps the metro lines M1 and M2 and leaves out the bus, hence the two lines
    // counted below. With --quiet a successful import prints nothing at all.
    auto r = RunCliCaptured({"import-gtfs", FeedDir("city"), out, "--route-types", "1", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
    const auto lines = RunCliCaptured({"lines", out});
    EXPECT_EQ(lines.out.count(u'\n'), 2);

    // The run to the depot is 1 of 21 trips, about 4.8 %, so a share of 10% drops that one
    // pattern. The same file is written again, now with the new name and week.
    r = RunCliCaptured({"import-gtfs", FeedDir("branch"), out, "--min-pattern-share", "10%",
                        "--name", "Branches", "--week", "2026-03-09", "--walk-distance", "0",
                        "--change-time", "240"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("1 rare stop patterns dropped; hours and days of the week of 2026-03-09")))
        << r.out.toStdString();
    EXPECT_TRUE(RunCliCaptured({"info", out}).out.startsWith(QStringLiteral("Branches\n")));

    // Each row has one mistake, so the message can only come from that one: a missing OUT, a
    // malformed value, an option without its value, or an unknown option.
    const struct {
        QStringList args;
        const char* message;
    } wrong[] = {
        {{"import-gtfs", FeedDir("city")}, "expected FEED and OUT"},
        {{"import-gtfs", FeedDir("city"), out, "--week", "next"},
         "--week takes a date YYYY-MM-DD, not next"},
        {{"import-gtfs", FeedDir("city"), out, "--min-pattern-share", "2"},
         "--min-pattern-share takes a fraction 0 to 1 (or a percentage), not 2"},
        {{"import-gtfs", FeedDir("city"), out, "--route-types", "bus"},
         "--route-types takes route_type numbers, not bus"},
        {{"import-gtfs", FeedDir("city"), out, "--walk-speed"}, "--walk-speed needs a value"},
        {{"import-gtfs", FeedDir("city"), out, "--colour", "x"}, "unknown option --colour"},
    };
    for (const auto& w : wrong) {
        r = RunCliCaptured(w.args);
        EXPECT_EQ(r.status, 2) << w.message;
        // The line end is part of the comparison, so the first line must match in full, while
        // further text may follow it.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("pavex-cli import-gtfs: ") +
                                     QString::fromUtf8(w.message) + '\n'))
            << r.err.toStdString();
    }
}

TEST_F(ImportCliTest, ARiderStaysAboardWhereTheVehicleGoesOnAsAnotherRoute)
{
    // Buses of one block (one vehicle): X Ashby - Cerisaie, then two minutes later on as Y
    // Cerisaie - Etoile, then after 30 minutes at Etoile as W Etoile - Fontaine. Riding X into
    // Y is no change, and the route names only the line ridden on to (Y); waiting half an hour
    // for W at Etoile is one, and its minutes count: the 3-minute change and the 27 minutes
    // after it until W leaves.
    const QString network = Out("through.pdb");
    const auto imported = RunCliCaptured(
        {"import-gtfs", FeedDir("through_block"), network, "--date", "2026-03-01", "--quiet"});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    struct Case {
        const char* to;
        const char* answer;
    };
    const Case cases[] = {
        {"Etoile",
         "¤ Shortest route ¤\n4 station(s) - 0 connection(s)\nTime about 16 min\nAt Ashby\n"
         "Take Y\nDirection Etoile (Etoile)\nGet off at Etoile\n"},
        {"Fontaine",
         "¤ Shortest route ¤\n5 station(s) - 1 connection(s)\nTime about 50 min\nAt Ashby\n"
         "Take Y\nDirection Etoile (Etoile)\nConnect at Etoile\nTake W\n"
         "Direction Fontaine (Fontaine)\nGet off at Fontaine\n"},
    };
    for (const Case& c : cases) {
        const auto route = RunCliCaptured(
            {"route", network, "Ashby", c.to, "--day", "Mon", "--hour", "8", "--options", "1"});
        ASSERT_EQ(route.status, 0) << route.err.toStdString();
        EXPECT_EQ(route.out.toStdString(), c.answer) << c.to;
    }
}

}  // namespace
}  // namespace pavex::gtfs
