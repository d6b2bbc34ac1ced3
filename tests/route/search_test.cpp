// The route search: slots, one-way records, through connections, ties, limits and closed ends.
#include "route_fixture.h"

namespace pavex {
namespace {

using test::Ask;
using test::LineIndex;
using test::LoadFixture;
using test::StationIndex;

TEST(RouteSearch, BothEndsOnACircularLineUseBothSlotsOfItsFirstStation)
{
    const auto net = LoadFixture("circle");
    ASSERT_TRUE(net);
    const test::Outcome o = Ask{*net}("X", "W");
    ASSERT_EQ(o.result, 1);
    const int c = LineIndex(*net, "C");
    // X is position 0 and position 4; the ride from 4 back to W (3) is the short one.
    EXPECT_EQ(net->departureStops[c].position, (std::array<uint8_t, 2>{0, 4}));
    // W stands at one position only, so its second slot holds 255.
    EXPECT_EQ(net->arrivalStops[c].position, (std::array<uint8_t, 2>{3, 255}));
    // The fields are line, boarding position, alighting position and transfer time. Boarding at 4
    // and leaving at 3 means the line is ridden against its position order, one stop instead of
    // the three from position 0.
    EXPECT_EQ(o.routes[0].steps[0], (RouteStep{uint8_t(c), 4, 3, 0}));
    EXPECT_EQ(o.routes[0].cost, 10);
    EXPECT_EQ(o.routes[0].lastStep, 0);
}

TEST(RouteSearch, OneWayRecordsAreNeverRiddenBackwards)
{
    const auto net = LoadFixture("oneway");
    ASSERT_TRUE(net);
    const int fast = LineIndex(*net, "Fast");
    const int slow = LineIndex(*net, "Slow");
    // With both lines able to make the trip forwards, the fast one wins; the way back has to take
    // the slow one, at a cost of 60.
    EXPECT_EQ(Ask{*net}("A", "C").routes[0].steps[0].line, fast);
    const test::Outcome back = Ask{*net}("C", "A");
    ASSERT_EQ(back.result, 1);
    EXPECT_EQ(back.routes[0].steps[0].line, slow);
    EXPECT_EQ(back.routes[0].cost, 60);
    // Neither route of any trip, direct or with changes, rides the one-way record backwards.
    for (const char* from : {"A", "B", "C", "D"}) {
        // All sixteen ordered pairs are tried, including a station to itself, which must also give
        // a result.
        for (const char* to : {"A", "B", "C", "D"}) {
            const test::Outcome o = Ask{*net}(from, to);
            ASSERT_EQ(o.result, 1) << from << " " << to;
            for (const Route& route : o.routes) {
                // lastStep is the index of the last ride, not a count, so the loop includes it: a
                // single ride has lastStep 0.
                for (int i = 0; i <= route.lastStep; ++i) {
                    if (route.steps[i].line == fast) {
                        // Positions grow in the direction a one-way record runs, so boarding after
                        // alighting would mean riding it backwards. Equal positions are allowed.
                        EXPECT_LE(route.steps[i].boardPosition, route.steps[i].alightPosition)
                            << from << " " << to;
                    }
                }
            }
        }
    }
}

TEST(RouteSearch, AThroughConnectionCountsNoConnectionAndAddsOnlyTheHigherWait)
{
    const auto net = LoadFixture("through");
    ASSERT_TRUE(net);
    const test::Outcome o = Ask{*net}("A", "E");
    ASSERT_EQ(o.result, 1);
    const Route& r = o.routes[0];
    // There are two steps, as the line record changes on the way, yet the passenger stays aboard,
    // so neither a connection nor a transfer time is counted.
    EXPECT_EQ(r.connections, 0);
    EXPECT_EQ(r.lastStep, 1);
    EXPECT_EQ(r.steps[1].transferTime, 0);
    // Wait 6 on boarding, 20 + 20 riding, and 9 - 6 more for the higher wait of Blue North.
    EXPECT_EQ(r.cost, 49);
    EXPECT_EQ(o.routes[1].connections, 0);
}

TEST(RouteSearch, EqualRoutesGoLastFoundToShortestAndFirstFoundToFewest)
{
    const auto net = LoadFixture("parallel");
    ASSERT_TRUE(net);
    const test::Outcome o = Ask{*net}("X", "Y");
    ASSERT_EQ(o.result, 1);
    // Equal cost and equal connections are what make this a tie; without them the choice of line
    // below would say nothing about the order of finding. routes[0] is the shortest route, where a
    // later equal one replaces the earlier, leaving Q. routes[1] is the one with fewest
    // connections, where the first found stays, leaving P.
    EXPECT_EQ(o.routes[0].cost, o.routes[1].cost);
    EXPECT_EQ(o.routes[0].connections, o.routes[1].connections);
    EXPECT_EQ(o.routes[0].steps[0].line, LineIndex(*net, "Q"));
    EXPECT_EQ(o.routes[1].steps[0].line, LineIndex(*net, "P"));
}

TEST(RouteSearch, TypedListsWalkThirtyUnitsAtEitherEnd)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    const test::Outcome single = Ask{*net}("North", "East");
    const test::Outcome lists = Ask{*net}("North;South;", "East;Harbour*");
    ASSERT_EQ(single.result, 1);
    ASSERT_EQ(lists.result, 1);
    EXPECT_EQ(lists.departure.kind, kRouteEndList);
    EXPECT_EQ(lists.arrival.kind, kRouteEndList);
    // The walk to the first station is kept in the transfer time of the first step, and the walk
    // from the last station in egress. Each is 30 here, so the list request costs 60 more than the
    // single one over the same trip.
    EXPECT_EQ(lists.routes[0].steps[0].transferTime, 30);
    EXPECT_EQ(lists.routes[0].egress, 30);
    EXPECT_EQ(lists.routes[0].cost, single.routes[0].cost + 60);
    EXPECT_EQ(single.routes[0].steps[0].transferTime, 0);
    EXPECT_EQ(single.routes[0].egress, 0);
}

TEST(RouteSearch, AWalkingLinkServesAStationThatNoLineServes)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    const test::Outcome from = Ask{*net}("Walkers Rest", "East");
    ASSERT_EQ(from.result, 1) << from.errors.join(QLatin1Char('|')).toStdString();
    // The 12 units of the link stand in the transfer time of the first ride; the walk is not a
    // step of its own. They count in the cost, which comes to 35.
    EXPECT_EQ(from.routes[0].steps[0], (RouteStep{uint8_t(LineIndex(*net, "2")), 0, 2, 12}));
    EXPECT_EQ(from.routes[0].cost, 12 + 3 + 20);
    const test::Outcome to = Ask{*net}("East", "Walkers Rest");
    ASSERT_EQ(to.result, 1);
    // In the other direction the link follows the last ride, so its 12 units move to egress, and
    // the ride ends at position 0, where the first trip boarded.
    EXPECT_EQ(to.routes[0].egress, 12);
    EXPECT_EQ(to.routes[0].steps[0].alightPosition, 0);
}

TEST(RouteSearch, NineRidesAreFoundAndTenAreNot)
{
    const auto net = LoadFixture("chain");
    ASSERT_TRUE(net);
    const test::Outcome nine = Ask{*net}("S0", "S9");
    ASSERT_EQ(nine.result, 1);
    // Nine rides fill steps 0 to 8 with eight connections between them. S10 lies one ride further,
    // which no route may hold.
    EXPECT_EQ(nine.routes[0].lastStep, 8);
    EXPECT_EQ(nine.routes[0].connections, 8);
    const test::Outcome ten = Ask{*net}("S0", "S10");
    EXPECT_EQ(ten.result, 0);
    EXPECT_EQ(ten.errors, QStringList{QStringLiteral("Error\nThe path could not be computed\n")});
    // A failed search leaves the no-route value in the cost, so a caller can tell it from a real
    // route by that alone.
    EXPECT_EQ(ten.routes[0].cost, kNoRouteCost);
}

TEST(RouteSearch, WithNoConnectionsAllowedTwoCountedConnectionsAreStillFound)
{
    const auto net = LoadFixture("chain");
    ASSERT_TRUE(net);
    // Ask holds the network by reference, so a property changed here applies from the next call
    // without building the network again.
    net->properties[2] = 0;  // maxConnections
    const test::Outcome three = Ask{*net}("S0", "S3");
    ASSERT_EQ(three.result, 1);
    // Three rides make two connections, still accepted with the property at 0, while S4 needs
    // three and is refused.
    EXPECT_EQ(three.routes[0].connections, 2);
    EXPECT_EQ(Ask{*net}("S0", "S4").result, 0);
    net->properties[2] = 1;
    // Raising the property by one moves the limit by one: S4 with three connections is now found,
    // and S5 with four is not. In both settings the most accepted is the property plus two.
    EXPECT_EQ(Ask{*net}("S0", "S4").result, 1);
    EXPECT_EQ(Ask{*net}("S0", "S5").result, 0);
}

// One trip on one day, with the full text of the box it must bring up. Day 0 is Monday and day 6
// is Sunday.
struct ClosedCase {
    const char* from;
    const char* to;
    int day;
    const char* error;  // empty: a route is found
};

class ClosedEnds : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedEnds, AreReportedDepartureFirst)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    const ClosedCase& c = GetParam();
    Ask ask{*net};
    ask.day = c.day;
    const test::Outcome o = ask(c.from, c.to);
    if (*c.error == 0) {
        EXPECT_EQ(o.result, 1);
        EXPECT_TRUE(o.errors.isEmpty());
    } else {
        EXPECT_EQ(o.result, 0);
        // Comparing the whole list also requires that exactly one box came up, so two closed ends
        // may not give two messages.
        EXPECT_EQ(o.errors, QStringList{QString::fromUtf8(c.error)});
    }
    // The failed search still counts as a request that ran.
    EXPECT_TRUE(o.searched);
}

// Museum is closed on Monday, and the message names the end at which it was asked for. The last
// case expects the general message without a sentence about a closed station, which separates ends
// that are open but not joined from ends that are closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedEnds,
    ::testing::Values(ClosedCase{"Museum", "Far End", 0,
                                 "Error\nThe path could not be computed\nThe departure station is "
                                 "closed on selected period"},
                      ClosedCase{"North", "Museum", 0,
                                 "Error\nThe path could not be computed\nThe arrival station is "
                                 "closed on selected period"},
                      ClosedCase{"Museum", "North", 0,
                                 "Error\nThe path could not be computed\nThe departure station is "
                                 "closed on selected period"},
                      ClosedCase{"Museum", "Far End", 6, ""},
                      // Sunday: line 3 runs, but it does not meet the others.
                      ClosedCase{"Museum", "North", 6, "Error\nThe path could not be computed\n"}));

TEST(RouteSearch, ExcludedLinesAreNotUsedAndRunningLinesAreMarked)
{
    const auto net = LoadFixture("fewest");
    ASSERT_TRUE(net);
    const int direct = LineIndex(*net, "Direct");
    const int x = LineIndex(*net, "X");
    // The exclusion is kept in the network's line states, so it must be set before the request,
    // and it stays until it is switched back.
    ToggleLineNumber(*net, x);
    const test::Outcome o = Ask{*net}("A", "B");
    ASSERT_EQ(o.result, 1);
    EXPECT_EQ(o.routes[0].steps[0].line, direct);
    EXPECT_EQ(o.routes[0].lastStep, 0);
    EXPECT_EQ(net->lineState[x], kLineExcluded);
    // The search leaves its marks in the network: a line it found running is marked, while an
    // excluded one keeps its exclusion.
    EXPECT_EQ(net->lineState[direct], kLineRunning);
    ToggleLineNumber(*net, x);
    // Switching back does not bring up the running mark; that comes only from a later search.
    EXPECT_EQ(net->lineState[x], kLineNotRunning);
    // With X allowed again the best route takes two rides, so the direct line above was chosen
    // only because X was out.
    EXPECT_EQ(Ask{*net}("A", "B").routes[0].lastStep, 1);
}

// A stopped search ends as one without a route, with the records reset and no message; the
// next request on the same search runs in full.
TEST(RouteSearch, AStoppedSearchEndsWithoutARouteAndWithoutAMessage)
{
    const auto net = LoadFixture("circle");
    ASSERT_TRUE(net);
    // FindRoutesBetween is called here without RunRouteRequest, so the test supplies the marks
    // itself, one for each station.
    std::vector<StationMark> marks(size_t(net->stationCount));
    RouteSearch search(*net);
    search.marks = marks;
    std::atomic<bool> stop{true};
    // The search keeps the address of the flag, so clearing it further down reaches the second
    // call without setting it again.
    search.stop = &stop;
    QStringList boxes;
    const ErrorSink previous = SetErrorSink([&](const QString& box) { boxes << box; });
    bool described = false;
    search.describe = [&](int) { described = true; };
    const int x = StationIndex(*net, "X"), w = StationIndex(*net, "W");
    const SearchStatus stopped = search.FindRoutesBetween(x, w);
    EXPECT_EQ(stopped.code(), SearchError::Stopped);
    // The code tells a stop from an ordinary failure, and the null box means there is no text to
    // show.
    EXPECT_EQ(stopped.box(), nullptr);
    EXPECT_TRUE(search.stopped());
    EXPECT_FALSE(described);
    // Each route is checked by the value it is chosen by: cost for the first, connections for the
    // second.
    EXPECT_EQ(search.routes[0].cost, kNoRouteCost);
    EXPECT_EQ(search.routes[1].connections, kNoRouteConnections);

    stop = false;
    EXPECT_TRUE(search.FindRoutesBetween(x, w));
    EXPECT_FALSE(search.stopped());
    EXPECT_TRUE(described);
    // This is the same cost as the ordinary request from X to W on this network, so nothing is
    // left over from the stopped run.
    EXPECT_EQ(search.routes[0].cost, 10);
    SetErrorSink(previous);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST(ToggleLineNumber, SwitchesEveryRecordOfTheUserVisibleLine)
{
    const auto net = LoadFixture("branches");
    ASSERT_TRUE(net);
    // One record starts as running and must end up excluded like the others, whatever state it was
    // in.
    net->lineState[1] = kLineRunning;
    ToggleLineNumber(*net, 2);
    EXPECT_EQ(net->lineState[0], kLineExcluded);
    EXPECT_EQ(net->lineState[1], kLineExcluded);
    EXPECT_EQ(net->lineState[2], kLineExcluded);
    // Any record of the line can switch it back, here 0 after 2. Record 1 returns as not running,
    // as its earlier running state is not remembered.
    ToggleLineNumber(*net, 0);
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(net->lineState[l], kLineNotRunning);
    // Every record of the excluded line is avoided: P and R are served by line 7 only.
    ToggleLineNumber(*net, 1);
    const test::Outcome o = Ask{*net}("P", "R");
    EXPECT_EQ(o.result, 0);
    // A station whose lines are all excluded is reported just like one that is closed in the
    // period.
    EXPECT_EQ(o.errors,
              QStringList{QStringLiteral("Error\nThe path could not be computed\nThe departure "
                                         "station is closed on selected period")});
}

}  // namespace
}  // namespace pavex
