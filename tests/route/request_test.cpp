// The checks of a route request, in their order, and the route ends it fills.
#include "route_fixture.h"

namespace pavex {
namespace {

using test::Ask;
using test::LoadFixture;
using test::StationIndex;

// One refused request: the two fields as typed, the direction of travel and the single message it
// has to produce.
struct RequestCase {
    const char* departureField;
    const char* arrivalField;
    int direction;
    const char* error;
};

class RequestChecks : public ::testing::TestWithParam<RequestCase> {};

// The complete error list is compared, so a second message fails the case. With an empty departure
// and an unknown arrival only the empty field is reported; with two unknown names only the
// departure is.
TEST_P(RequestChecks, ReportTheFirstProblemOnly)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    const RequestCase& c = GetParam();
    Ask ask{*net};
    ask.direction = c.direction;
    const test::Outcome o = ask(c.departureField, c.arrivalField);
    // Result 0 goes with a reported error; the requests below that find a route return 1.
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.errors, QStringList{QString::fromUtf8(c.error)});
    // A request stopped by these checks never searches, so the history is left alone.
    EXPECT_FALSE(o.searched);
    EXPECT_TRUE(o.transcript.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestChecks,
    ::testing::Values(
        RequestCase{"", "", kRouteForward, "Error\nYou did not enter\ndeparture station"},
        RequestCase{"", "Nowhere", kRouteForward, "Error\nYou did not enter\ndeparture station"},
        RequestCase{"North", "", kRouteForward, "Error\nYou did not enter\narrival station"},
        // On the way back the empty arrival field is the missing departure.
        RequestCase{"North", "", kRouteReturn, "Error\nYou did not enter\ndeparture station"},
        RequestCase{"Nowhere", "Neither", kRouteForward, "Error\nNowhere station\nis unknown"},
        RequestCase{"North", "Neither;", kRouteForward, "Error\nNeither; station\nis unknown"},
        RequestCase{"Nowhere", "North", kRouteReturn, "Error\nNowhere station\nis unknown"}));

TEST(RouteRequest, TheWayBackStartsAtTheArrivalField)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    Ask ask{*net};
    // The fields keep their places and only the direction changes, so "East", typed as the
    // arrival, becomes the start.
    ask.direction = kRouteReturn;
    const test::Outcome o = ask("North", "East");
    ASSERT_EQ(o.result, 1);
    // The newlines on both sides make this match a complete line, not part of a longer station
    // name.
    EXPECT_TRUE(o.transcript.contains(QStringLiteral("\nAt East\n")));
    EXPECT_TRUE(o.transcript.endsWith(QStringLiteral("\nGet off at North\n")));
}

TEST(RouteRequest, AListKeepsItsFirstFiveStations)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    // Six names are typed but the route end has room for five, so Harbour* is cut from the
    // departures while it remains the arrival.
    const test::Outcome o = Ask{*net}("North;Central;South;West;East;Harbour*", "Harbour*");
    ASSERT_EQ(o.result, 1);
    EXPECT_EQ(o.departure.kind, kRouteEndList);
    const std::array<int16_t, 5> five = {
        int16_t(StationIndex(*net, "North")), int16_t(StationIndex(*net, "Central")),
        int16_t(StationIndex(*net, "South")), int16_t(StationIndex(*net, "West")),
        int16_t(StationIndex(*net, "East"))};
    // The candidates keep the order in which the names were typed.
    EXPECT_EQ(o.departure.candidates, five);
    EXPECT_EQ(o.arrival.kind, kRouteEndStation);
    EXPECT_EQ(o.arrival.candidates[0], StationIndex(*net, "Harbour*"));
    // Harbour* itself is not among the departures, so the route rides at least one stop.
    EXPECT_NE(o.routes[0].steps[0].boardPosition, o.routes[0].steps[0].alightPosition);
}

TEST(RouteRequest, AFieldThatWasAListBeforeIsOneStationNow)
{
    const auto net = LoadFixture("city");
    ASSERT_TRUE(net);
    // Both requests share one search and one answer, because the test is about what the first
    // leaves behind.
    RouteSearch search(*net);
    RouteAnswer answer;
    RouteRequest request{search, answer, 0, {}, false};
    ASSERT_TRUE(RunRouteRequest(request, QStringLiteral("North;South"), QStringLiteral("East")));
    ASSERT_TRUE(RunRouteRequest(request, QStringLiteral("North"), QStringLiteral("East")));
    EXPECT_EQ(search.departure.kind, kRouteEndStation);
    // The list request put South into this slot. The single station has to reset it to -1, or the
    // search could still start from South.
    EXPECT_EQ(search.departure.candidates[1], -1);
    // The raw answer separates its lines with \r\n, unlike the transcript of test::Outcome in the
    // tests above.
    EXPECT_TRUE(answer.transcript.startsWith(
        QStringLiteral("\u00a4 Shortest route \u00a4\r\nTime about 7 min\r\n")));
}

}  // namespace
}  // namespace pavex
