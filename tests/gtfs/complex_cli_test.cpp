// Station complexes, stations that share a name far apart, and changes on foot that only the
// distance gives, as a rider asks for routes over them. The feed (tests/gtfs/feeds/complex): line
// A runs West End - Main St - Union Sq - Elm St, line B Union Sq - North - Main St, line C Oak St -
// East, two minutes a hop. Union Sq is published as two parent stations 330 m apart, one per
// line, joined by transfers of 240 s one way and 300 s the other; the two Main St lie 6 km apart;
// Elm St and Oak St are 110 m apart and transfers.txt says nothing about them.
#include "../cli/cli_run.h"
#include "gtfs_fixture.h"

namespace pavex::gtfs {
namespace {

using pavex::testing::RunCliCaptured;
using testing::FeedDir;

class ComplexCliTest : public ::testing::Test {
protected:
    void Import(std::initializer_list<QString> options = {})
    {
        QStringList args{"import-gtfs", FeedDir("complex"), network_, "--date", "2026-03-01"};
        for (const QString& o : options) {
            args << o;
        }
        const auto r = RunCliCaptured(args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    QString Route(const char* from, const char* to) const
    {
        const auto r = RunCliCaptured({"route", network_, from, to, "--day", "mon", "--hour", "8"});
        return r.status == 0 ? r.out : r.err;
    }
    QStringList Stations() const
    {
        QStringList names;
        for (const QString& row :
             RunCliCaptured({"stations", network_}).out.split(u'\n', Qt::SkipEmptyParts)) {
            names << row.section(u'\t', 1);
        }
        return names;
    }
    QTemporaryDir dir_;
    QString network_ = dir_.filePath(QStringLiteral("complex.pdb"));
};

TEST_F(ComplexCliTest, AComplexIsOneStationAndFarNamesakesAreToldApart)
{
    Import();
    EXPECT_EQ(Stations(), QStringList({"East", "Elm St", "Main St (A)", "Main St (B)", "North",
                                       "Oak St", "Union Sq", "West End"}));
    // Two hops of A, the longer of the two transfers, one hop of B: no walk inside the complex.
    // The change also holds the 6 minutes that a rider off A waits for B, which leaves Union
    // Sq at :00, :15, :30 and :45 while A comes in at :04, :19...
    EXPECT_EQ(Route("West End", "North").toStdString(),
              "¤ Shortest route ¤\n"
              "3 station(s) - 1 connection(s)\n"
              "Time about 17 min\n"
              "At West End\n"
              "Take A\n"
              "Direction Elm St (Elm St)\n"
              "Connect at Union Sq\n"
              "Take B\n"
              "Direction Main St (B) (Main St (B))\n"
              "Get off at North\n");

    // Merging turned off: the complex is two stations again, told apart by their lines, and
    // the change between them is a change on foot.
    Import({"--merge-stops", "0"});
    EXPECT_EQ(Stations(), QStringList({"East", "Elm St", "Main St (A)", "Main St (B)", "North",
                                       "Oak St", "Union Sq (A)", "Union Sq (B)", "West End"}));
    EXPECT_TRUE(Route("West End", "North")
                    .contains(QStringLiteral("Connect at Union Sq (A)\nWalk to Union Sq (B)\n")));
}

TEST_F(ComplexCliTest, ARideAWalkBetweenNearStationsAndASecondRide)
{
    Import();
    // Three hops of A and one of C; the 110 m walk takes less than the 3-minute change time,
    // which the wait for C (every 15 minutes, so 7.5 on average) lengthens.
    EXPECT_EQ(Route("West End", "East").toStdString(),
              "¤ Shortest route ¤\n"
              "4 station(s) - 1 connection(s)\n"
              "Time about 19 min\n"
              "At West End\n"
              "Take A\n"
              "Direction Elm St (Elm St)\n"
              "Connect at Elm St\n"
              "Walk to Oak St\n"
              "Take C\n"
              "Direction East (East)\n"
              "Get off at East\n");

    // Beyond the walking distance there is no such change, and no route.
    Import({"--walk-distance", "100"});
    EXPECT_TRUE(Route("West End", "East").contains(QStringLiteral("could not be computed")));
}

}  // namespace
}  // namespace pavex::gtfs
