// What the answer says: transcripts compared whole, direction texts, totals and minutes.
#include "i18n/text_id.h"
#include "route/description.h"
#include "route_fixture.h"

namespace pavex {
namespace {

using test::Ask;
using test::Block;
using test::LineIndex;
using test::LoadFixture;

// Stations are counted as stops ridden to, so the departure is left out: Central and East make 2.
// The arrival is typed as "East;", a list with a single name, and reads like a plain station:
// there is no closing walk line and no extra walking time, unlike the two-name lists further down.
TEST(DescribeRoute, AChangeBetweenTwoLines)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    // The two routes are the same one: one heading, no separator.
    EXPECT_EQ(Ask{*net}("North", "East;").transcript, Block({
                                                          "\u00a4 Shortest route \u00a4",
                                                          "2 station(s) - 1 connection(s)",
                                                          "Time about 7 min",
                                                          "At North",
                                                          "Take 1",
                                                          "Direction South",
                                                          "Connect at Central",
                                                          "Take 2",
                                                          "Direction Harbour*",
                                                          "Get off at East",
                                                      }));
}

// A walk at either end is neither a connection nor a counted station: the 3 stations are the stops
// ridden between West and Harbour*. The opening-hours note belongs to the starred station where
// the traveller enters or leaves the network. The same name after "Direction" does not bring it
// out, as the first transcript shows.
TEST(DescribeRoute, WalksAndLimitedOpeningHours)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    EXPECT_EQ(Ask{*net}("Walkers Rest", "Harbour*").transcript,
              Block({
                  "\u00a4 Shortest route \u00a4",
                  "3 station(s) - 0 connection(s)",
                  "Time about 7 min",
                  "At Walkers Rest",
                  "Walk to West",
                  "Take 2",
                  "Direction Harbour*",
                  "Get off at Harbour*",
                  "(limited operating hours)",
              }));
    // In the other direction the note comes straight after the departure, ahead of the ride,
    // because the station with short hours is now the one to be entered. Counts and time stay the
    // same as on the way out.
    EXPECT_EQ(Ask{*net}("Harbour*", "Walkers Rest").transcript,
              Block({
                  "\u00a4 Shortest route \u00a4",
                  "3 station(s) - 0 connection(s)",
                  "Time about 7 min",
                  "At Harbour*",
                  "(limited operating hours)",
                  "Take 2",
                  "Direction West",
                  "Get off at West",
                  "Walk to Walkers Rest",
              }));
}

// Changing lines by walking between two stations still counts as 1 connection. The note has to
// stand between "Connect at Q*" and the walk: it concerns Q*, which the traveller leaves there,
// and after "Walk to R" it would seem to speak of R.
TEST(DescribeRoute, AChangeOnFootWarnsAboutTheStationItLeaves)
{
    const auto net = LoadFixture("walkchange");
    ASSERT_TRUE(net);
    EXPECT_EQ(Ask{*net}("P", "S").transcript, Block({
                                                  "\u00a4 Shortest route \u00a4",
                                                  "2 station(s) - 1 connection(s)",
                                                  "Time about 7 min",
                                                  "At P",
                                                  "Take A",
                                                  "Direction Q*",
                                                  "Connect at Q*",
                                                  "(limited operating hours)",
                                                  "Walk to R",
                                                  "Take B",
                                                  "Direction S",
                                                  "Get off at S",
                                              }));
}

// With equal ends there is no real ride, so a single walk line replaces the "Take", "Direction"
// and "Get off at" lines. The request still succeeds, with totals that are all zero.
TEST(DescribeRoute, TheSameStationAtBothEnds)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    EXPECT_EQ(Ask{*net}("Central", "Central").transcript, Block({
                                                              "\u00a4 Shortest route \u00a4",
                                                              "0 station(s) - 0 connection(s)",
                                                              "Time about 0 min",
                                                              "At Central",
                                                              "Walk to Central",
                                                          }));
}

// An end typed as several stations adds a five-minute walk, with a walk line that names the
// station chosen at the departure and the typed list at the arrival. North to East alone takes 7
// minutes in the first transcript, so with a list at both ends the total is 7 + 5 + 5 = 17.
TEST(DescribeRoute, TypedListsAtBothEnds)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    // From North and from South cost the same: the shortest keeps the last found, the other
    // record the first, so both are shown.
    EXPECT_EQ(Ask{*net}("North;South;", "East;Harbour*").transcript,
              Block({
                  "\u00a4 Shortest route \u00a4",
                  "2 station(s) - 1 connection(s)",
                  "Time about 17 min",
                  "At North;South",
                  "Walk to South",
                  "Take 1",
                  "Direction North",
                  "Connect at Central",
                  "Take 2",
                  "Direction Harbour*",
                  "Get off at East",
                  "Walk to East;Harbour*",
                  "",
                  "\u00a4 Fewest connections \u00a4",
                  "2 station(s) - 1 connection(s)",
                  "Time about 17 min",
                  "At North;South",
                  "Walk to North",
                  "Take 1",
                  "Direction South",
                  "Connect at Central",
                  "Take 2",
                  "Direction Harbour*",
                  "Get off at East",
                  "Walk to East;Harbour*",
              }));
}

// A label resolved through the contacts callback behaves like a list end: the transcript keeps the
// typed label after "At", then walks to the station the contact gave.
TEST(DescribeRoute, AContactEnd)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    Ask ask{*net};
    // Without kOptStatistics the line with stations and connections disappears, but the time line
    // stays.
    ask.options = 0;
    // Labels the callback does not know yield nullopt, so "Central" has to be resolved as an
    // ordinary station name.
    ask.contacts = [](const QString& label) -> std::optional<ContactMatch> {
        if (label == QLatin1String("@Ann"))
            return ContactMatch{2, QStringLiteral("South")};
        return std::nullopt;
    };
    const test::Outcome o = ask("@Ann", "Central");
    // Stops here on a failed request, since the departure and transcript checked below mean
    // something only for a route that was found.
    ASSERT_EQ(o.result, 1);
    EXPECT_EQ(o.departure.kind, 12);
    EXPECT_EQ(o.transcript, Block({
                                "\u00a4 Shortest route \u00a4",
                                "Time about 7 min",
                                "At @Ann",
                                "Walk to South",
                                "Take 1",
                                "Direction North",
                                "Get off at Central",
                            }));
}

// Where the vehicle itself goes on as another line, the traveller stays seated: one "Take", one
// "Direction", no "Connect at" and 0 connections, while the stops of the whole ride are still
// added up to 4.
TEST(DescribeRoute, AThroughConnectionIsOneRide)
{
    const auto net = LoadFixture("through");
    ASSERT_TRUE(net);
    EXPECT_EQ(Ask{*net}("A", "E").transcript, Block({
                                                  "\u00a4 Shortest route \u00a4",
                                                  "4 station(s) - 0 connection(s)",
                                                  "Time about 7 min",
                                                  "At A",
                                                  "Take Blue North",
                                                  "Direction E",
                                                  "Get off at E",
                                              }));
}

// The two routes differ here, 6 minutes with one change against 10 minutes without any, so both
// are described. The option alters their order and nothing inside either block.
TEST(DescribeRoute, TheFewestConnectionsOptionPutsThatRouteFirst)
{
    const auto net = LoadFixture("fewest");
    ASSERT_TRUE(net);
    const QString shortest = Block({
        "\u00a4 Shortest route \u00a4",
        "2 station(s) - 1 connection(s)",
        "Time about 6 min",
        "At A",
        "Take X",
        "Direction M",
        "Connect at M",
        "Take Y",
        "Direction B",
        "Get off at B",
    });
    const QString fewest = Block({
        "\u00a4 Fewest connections \u00a4",
        "1 station(s) - 0 connection(s)",
        "Time about 10 min",
        "At A",
        "Take Direct",
        "Direction B",
        "Get off at B",
    });
    Ask ask{*net};
    // Block ends its last line with a newline, so the single extra newline makes the blank line
    // that separates two routes.
    EXPECT_EQ(ask("A", "B").transcript, shortest + QLatin1Char('\n') + fewest);
    // The statistics bit must be kept beside the new one, or the count lines would vanish and the
    // two expected blocks would no longer fit.
    ask.options = kOptStatistics | kOptFewestConnections;
    EXPECT_EQ(ask("A", "B").transcript, fewest + QLatin1Char('\n') + shortest);
}

// When one route wins both records it is shown once, and the option decides which heading it gets.
// Compare the first transcript, where the same situation without the option reads "Shortest
// route".
TEST(DescribeRoute, IdenticalRoutesUnderTheFewestConnectionsOptionShowOnlyThatHeading)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    Ask ask{*net};
    ask.options = kOptFewestConnections;
    EXPECT_EQ(ask("North", "South").transcript, Block({
                                                    "\u00a4 Fewest connections \u00a4",
                                                    "Time about 4 min",
                                                    "At North",
                                                    "Take 1",
                                                    "Direction South",
                                                    "Get off at South",
                                                }));
}

// Costs are in sixths of a minute, and a half is rounded up: 26 is 4.33 minutes and gives 4, while
// 27 is exactly 4.5 and gives 5. The 2 stations counted on each trip leave out positions on the
// line that hold no station.
TEST(DescribeRoute, TotalsRoundMinutesHalfUpAndSkipPositionsWithoutAStation)
{
    const auto net = LoadFixture("minutes");
    ASSERT_TRUE(net);
    const test::Outcome t26 = Ask{*net}("A", "C");
    // The newline in front of the count anchors it to the start of a line, so that "12 station(s)"
    // could not pass for "2 station(s)".
    EXPECT_TRUE(t26.transcript.contains(
        QStringLiteral("\n2 station(s) - 0 connection(s)\nTime about 4 min\n")))
        << t26.transcript.toStdString();
    const test::Outcome t27 = Ask{*net}("D", "G");
    EXPECT_TRUE(t27.transcript.contains(
        QStringLiteral("\n2 station(s) - 0 connection(s)\nTime about 5 min\n")))
        << t27.transcript.toStdString();
    EXPECT_EQ(MinutesOf(36), 6);
    EXPECT_EQ(MinutesOf(26), 4);
    EXPECT_EQ(MinutesOf(27), 5);
    // A total is a plain sum, not a 16-bit one.
    EXPECT_EQ(MinutesOf(40000), 6667);
}

// Uses a route whose two counts differ, 1 connection and 2 stations, so that an answer with the
// counts in the wrong order cannot match.
TEST(DescribeRoute, HebrewStatisticsStartWithTheConnections)
{
    const auto net = LoadFixture("fewest");
    ASSERT_TRUE(net);
    // The language is global state shared with the other tests. LookupText answers in the current
    // language, so both the request and the expected text have to be made before English is put
    // back.
    SetLanguageName(QStringLiteral("Hebrew"));
    const test::Outcome o = Ask{*net}("A", "B");
    const QString expected = LookupText(kStatisticsLeadText) + QLatin1Char('1') +
                             LookupText(kConnectionsCountText) + QLatin1Char('2') +
                             LookupText(kStationsCountText);
    // Restored before the check, so the tests that follow get English whatever its outcome.
    SetLanguageName(QStringLiteral("English"));
    EXPECT_TRUE(o.transcript.contains(QLatin1Char('\n') + expected + QLatin1Char('\n')))
        << o.transcript.toStdString();
}

// A hand-made ride on a line of the network.
Route Ride(int line, int board, int alight)
{
    // Board and alight are positions along the line, not station numbers. All three values are
    // narrowed to a byte, so they must stay below 256.
    Route route;
    route.steps[0] = RouteStep{uint8_t(line), uint8_t(board), uint8_t(alight), 0};
    route.lastStep = 0;
    return route;
}

// The expected text starts with a space because DirectionText supplies the gap after the word
// "Direction" itself.
struct DirectionCase {
    int board;
    int alight;
    const char* text;
};

class RingDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(RingDirection, NamesTheNextStopAndTheOppositeOne)
{
    // Ring: 40 positions, position 39 is position 0 again; 11 and 30 have no station.
    const auto net = LoadFixture("circle");
    ASSERT_TRUE(net);
    const DirectionCase& c = GetParam();
    EXPECT_EQ(
        DirectionText(*net, Ride(LineIndex(*net, "Ring"), c.board, c.alight), 0, PeriodSelection{}),
        QString::fromUtf8(c.text));
}

// The first name is found by scanning from the boarding position in the direction of travel, the
// second by scanning on from half a ring (20 positions) further. Riding 10 to 12, position 11 is
// empty, so R12 is next; 10 + 20 = 30 is empty too, which gives R31. Riding 12 to 10, 12 - 20
// wraps round to 32. Riding 31 to 29, 31 - 20 = 11 is empty, and the scan goes on backwards to
// R10.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingDirection,
    ::testing::Values(DirectionCase{9, 13, " R10/ R29"}, DirectionCase{10, 12, " R12/ R31"},
                      DirectionCase{12, 10, " R10/ R32"}, DirectionCase{31, 29, " R29/ R10"},
                      // Scans that run past the last position go on around the ring.
                      DirectionCase{38, 39, " R0/ R18"}, DirectionCase{29, 28, " R28/ R9"},
                      DirectionCase{1, 0, " R0/ R21"}));

// A scan that meets no station has to give up after one turn, otherwise this test would not end.
TEST(DirectionText, ARingWithoutStopsNamesNothing)
{
    auto net = std::make_unique<Network>();
    net->stationCount = 1;
    net->stationNames[0] = QStringLiteral("Only");
    net->lineCount = 1;
    LineRecord& line = net->lines[0];
    line.type = ' ';
    line.positionCount = 6;
    // With one station the valid index is 0, so 1 stands for an empty position. The first and last
    // positions are equal, as on the ring fixture.
    for (int p = 0; p < 6; ++p)
        line.positions[p] = 1;  // no station anywhere on the ring
    EXPECT_EQ(DirectionText(*net, Ride(0, 1, 3), 0, PeriodSelection{}), QString());
    // Now position 4 is the sole stop. The scan from 1 reaches it past the alighting position 3,
    // and the opposite point is 1 + 6 / 2 = 4, so both names are the same.
    line.positions[4] = 0;
    EXPECT_EQ(DirectionText(*net, Ride(0, 1, 3), 0, PeriodSelection{}),
              QStringLiteral(" Only/ Only"));
}

// Days count from Monday as 0 to Sunday as 6. On Sunday the S terminus drops out, because a record
// that does not run that day gives no name.
TEST(DirectionText, BranchesNameTheTerminiOfRecordsThatRun)
{
    const auto net = LoadFixture("branches");
    ASSERT_TRUE(net);
    PeriodSelection monday;
    monday.selectedDay = 0;
    PeriodSelection sunday;
    sunday.selectedDay = 6;
    // Both one-way records name their ends; the record marked '}' never does.
    EXPECT_EQ(DirectionText(*net, Ride(0, 0, 2), 0, monday), QStringLiteral(" R/ S (harbour)"));
    EXPECT_EQ(DirectionText(*net, Ride(0, 0, 2), 0, sunday), QStringLiteral(" R (harbour)"));
    EXPECT_EQ(DirectionText(*net, Ride(0, 2, 0), 0, monday), QStringLiteral(" P"));
    // A '}' record always reads backwards: it names the starts of the other records.
    EXPECT_EQ(DirectionText(*net, Ride(2, 0, 1), 0, monday), QStringLiteral(" Q/ P"));
    // Through the search: the weekday ride names both termini.
    Ask ask{*net};
    EXPECT_TRUE(ask("P", "R").transcript.contains(QStringLiteral("\nDirection R/ S (harbour)\n")));
    ask.day = 6;
    EXPECT_TRUE(ask("P", "R").transcript.contains(QStringLiteral("\nDirection R (harbour)\n")));
}

TEST(DescribeRoute, ItemsCarryKindsAndData)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    struct Item {
        QString text;
        RouteItemKind kind;
        int route;
        int data;
    };
    std::vector<Item> items;
    RouteSearch search(*net);
    // The low three bits hold the day and the rest the hour: 0x48 is 72 = 9 * 8 + 0, Monday at 9.
    // ShowDayHour is called after this assignment because it works from the value set here.
    search.period.dayHour = 0x48;
    ShowDayHour(search.period);
    RouteAnswer answer;
    // The callback receives the items one by one while the request runs and stores them by
    // reference in items, which therefore has to outlive the request.
    answer.list = [&](const QString& text, RouteItemKind kind, int route, int data) {
        items.push_back({text, kind, route, data});
    };
    RouteRequest request{search, answer, kOptStatistics, {}, false};
    ASSERT_TRUE(
        RunRouteRequest(request, QStringLiteral("Walkers Rest"), QStringLiteral("North;Central")));
    const int west = test::StationIndex(*net, "West");
    const int central = test::StationIndex(*net, "Central");
    // What the data means depends on the kind: a station index for stations and walks, a line
    // index for rides, 0 for headings, totals and directions. The last walk leads to a typed list
    // rather than one station, so it carries a negative value that cannot be taken for an index.
    const std::vector<std::pair<RouteItemKind, int>> expected = {
        {kRouteItemTitle, 0},     {kRouteItemSummary, 0},
        {kRouteItemSummary, 0},   {kRouteItemStation, test::StationIndex(*net, "Walkers Rest")},
        {kRouteItemWalk, west},   {kRouteItemLine, LineIndex(*net, "2")},
        {kRouteItemDirection, 0}, {kRouteItemStation, central},
        {kRouteItemWalk, -3},
    };
    // The sizes must agree before the loop, which reads expected with an index bounded by items.
    ASSERT_EQ(items.size(), expected.size()) << answer.transcript.toStdString();
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, expected[i].first) << i;
        EXPECT_EQ(items[i].data, expected[i].second) << i;
        EXPECT_EQ(items[i].route, 0) << i;
    }
}

}  // namespace
}  // namespace pavex
