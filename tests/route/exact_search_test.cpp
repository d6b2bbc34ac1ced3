// The quicker route: the least-cost route under the route search's rules, on small networks whose
// optimum is worked out by hand.
#include "route/exact_search.h"
#include "route/layout.h"
#include "route_fixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace pavex {
namespace {

using test::LineIndex;
using test::LoadSource;
using test::StationIndex;

// Four short lines in a row beside one slow line, and a network that lets the route search take
// at most two counted connections: the optimum takes three.
constexpr const char* kChain = R"({
  "properties": {"name": "Chain", "maxConnections": 0},
  "stations": ["A", "B", "C", "D", "E"],
  "lines": [
    {"name": "Slow", "stopTime": 100, "stops": ["A", "B", "C", "D", "E"]},
    {"name": "L1", "stopTime": 10, "stops": ["A", "B"]},
    {"name": "L2", "stopTime": 10, "stops": ["B", "C"]},
    {"name": "L3", "stopTime": 10, "stops": ["C", "D"]},
    {"name": "L4", "stopTime": 10, "stops": ["D", "E"]}
  ]
})";

// A one-way line beside a slow two-way one; Blue goes on as Blue North at D; Day runs on Monday
// at 9 only, beside a slow bus; P and S are a walk away from A and F.
constexpr const char* kTown = R"({
  "properties": {"name": "Town", "maxConnections": 4, "hasServicePeriods": true},
  "stations": ["A", "B", "C", "D", "E", "F", "P", "S"],
  "lines": [
    {"name": "Fast", "type": "{", "stopTime": 5, "stops": ["A", "B", "C"]},
    {"name": "Slow", "stopTime": 30, "stops": ["A", "B", "C"]},
    {"name": "Blue", "stopTime": 10, "wait": 6, "stops": ["C", "D"]},
    {"name": "Blue North", "stopTime": 10, "wait": 9, "stops": ["D", "E"]},
    {"name": "Day", "stopTime": 5, "hours": {"mon": "9"}, "stops": ["E", "F"]},
    {"name": "Bus", "stopTime": 40, "stops": ["E", "F"]}
  ],
  "changes": {"through": [{"from": "Blue", "to": "Blue North", "station": "D"}]},
  "walks": [{"from": "P", "to": "A", "time": 12}, {"from": "S", "to": "F", "time": 7}]
})";

// X to Y at the same cost through M: changing there, or on a vehicle that goes on (listed last).
constexpr const char* kTie = R"({
  "properties": {"name": "Tie", "maxConnections": 4},
  "stations": ["X", "M", "Y"],
  "lines": [
    {"name": "B1", "stopTime": 6, "stops": ["X", "M"]},
    {"name": "B2", "stopTime": 6, "stops": ["M", "Y"]},
    {"name": "A1", "stopTime": 15, "stops": ["X", "M"]},
    {"name": "A2", "stopTime": 15, "stops": ["M", "Y"]},
    {"name": "P", "stopTime": 30, "stops": ["X", "Y"]},
    {"name": "Q", "stopTime": 30, "stops": ["X", "Y"]}
  ],
  "changes": {"through": [{"from": "A1", "to": "A2", "station": "M"}]}
})";

// From A, X reaches B, a short walk from C on line Y; Z goes from A to C slowly.
constexpr const char* kNowhere = R"({
  "properties": {"name": "Nowhere", "maxConnections": 4},
  "stations": ["A", "B", "C", "D"],
  "lines": [
    {"name": "X", "stopTime": 10, "stops": ["A", "B"]},
    {"name": "Y", "stopTime": 10, "stops": ["C", "D"]},
    {"name": "Z", "stopTime": 60, "stops": ["A", "C"]}
  ],
  "changes": {"links": [{"stations": ["B", "C"], "time": 5}]}
})";

RouteEnd End(const Network& net, int16_t kind, std::initializer_list<const char*> stations)
{
    RouteEnd end;
    end.kind = kind;
    int k = 0;
    for (const char* name : stations) {
        end.candidates[size_t(k++)] = int16_t(StationIndex(net, name));
    }
    return end;
}
RouteEnd Station(const Network& net, const char* name)
{
    return End(net, kRouteEndStation, {name});
}

PeriodSelection At(int day, int hour)
{
    PeriodSelection period;
    period.dayHour = uint8_t((hour << 3) | day);
    ShowDayHour(period);
    return period;
}

// The lines ridden, one name a step.
std::vector<std::string> LinesOf(const Network& net, const Route& route)
{
    std::vector<std::string> names;
    for (int i = 0; i <= route.lastStep; ++i) {
        names.push_back(LineNameText(net, route.steps[size_t(i)].line).toStdString());
    }
    return names;
}

TEST(ExactSearch, TakesTheConnectionsTheSearchLimitLeavesOut)
{
    const auto net = LoadSource(kChain);
    ASSERT_TRUE(net);
    const test::Outcome shown = test::Ask{*net}("A", "E");
    ASSERT_EQ(shown.result, 1);
    // Two counted connections at most: L1, L2, then Slow from C (10 + 18 + 10 + 18 + 200).
    EXPECT_EQ(shown.routes[0].cost, 256);

    ExactRouteSearch exact(*net);
    const auto route = exact.Find(Station(*net, "A"), Station(*net, "E"), At(0, 9));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->cost, 4 * 10 + 3 * 18);
    EXPECT_EQ(route->connections, 3);
    EXPECT_EQ(route->egress, 0);
    EXPECT_EQ(LinesOf(*net, *route), (std::vector<std::string>{"L1", "L2", "L3", "L4"}));
    for (int i = 0; i <= route->lastStep; ++i) {
        EXPECT_EQ(route->steps[size_t(i)].boardPosition, 0) << i;
        EXPECT_EQ(route->steps[size_t(i)].alightPosition, 1) << i;
        EXPECT_EQ(route->steps[size_t(i)].transferTime, i == 0 ? 0 : 18) << i;
    }
    EXPECT_FALSE(exact.stopped());
}

TEST(ExactSearch, FindsTheHandWorkedOptimumOfEachTrip)
{
    const auto net = LoadSource(kTown);
    ASSERT_TRUE(net);
    const Network& n = *net;
    struct Case {
        const char* what;
        RouteEnd from, to;
        PeriodSelection period;
        int cost, connections;
        std::vector<std::string> lines;
        int access, egress;
    };
    const std::vector<Case> cases = {
        {"one-way line forwards",
         Station(n, "A"),
         Station(n, "C"),
         At(0, 9),
         10,
         0,
         {"Fast"},
         0,
         0},
        // Back on the slow line; Fast cannot be ridden towards A.
        {"one-way line backwards",
         Station(n, "C"),
         Station(n, "A"),
         At(0, 9),
         60,
         0,
         {"Slow"},
         0,
         0},
        // Wait 6, 10, the higher wait of Blue North (9 - 6), 10.
        {"through connection",
         Station(n, "C"),
         Station(n, "E"),
         At(0, 9),
         29,
         0,
         {"Blue", "Blue North"},
         0,
         0},
        // The vehicle goes on only northwards: back it is a change (9 + 10 + 18 + 6 + 10).
        {"through connection one way only",
         Station(n, "E"),
         Station(n, "C"),
         At(0, 9),
         53,
         1,
         {"Blue North", "Blue"},
         0,
         0},
        {"walking link at the departure",
         Station(n, "P"),
         Station(n, "C"),
         At(0, 9),
         22,
         0,
         {"Fast"},
         12,
         0},
        {"walking link at the arrival, line in service",
         Station(n, "E"),
         Station(n, "S"),
         At(0, 9),
         12,
         0,
         {"Day"},
         0,
         7},
        {"walking link at the arrival, line closed",
         Station(n, "E"),
         Station(n, "S"),
         At(0, 10),
         47,
         0,
         {"Bus"},
         0,
         7},
        {"closed on another day", Station(n, "E"), Station(n, "F"), At(1, 9), 40, 0, {"Bus"}, 0, 0},
        // Both are on Fast: boarding at B costs 30 + 5, at A 30 + 10.
        {"list departure walks five minutes",
         End(n, kRouteEndList, {"A", "B"}),
         Station(n, "C"),
         At(0, 9),
         35,
         0,
         {"Fast"},
         30,
         0},
        {"contact arrival walks five minutes",
         Station(n, "C"),
         End(n, kRouteEndContactBase, {"E", "F"}),
         At(0, 9),
         59,
         0,
         {"Blue", "Blue North"},
         0,
         30},
    };
    ExactRouteSearch exact(n);
    for (const Case& c : cases) {
        const auto route = exact.Find(c.from, c.to, c.period);
        ASSERT_TRUE(route) << c.what;
        EXPECT_EQ(route->cost, c.cost) << c.what;
        EXPECT_EQ(route->connections, c.connections) << c.what;
        EXPECT_EQ(LinesOf(n, *route), c.lines) << c.what;
        EXPECT_EQ(route->steps[0].transferTime, c.access) << c.what;
        EXPECT_EQ(route->egress, c.egress) << c.what;
    }
}

TEST(ExactSearch, LeavesExcludedLinesAloneAndWritesNoLineState)
{
    const auto net = LoadSource(kTown);
    ASSERT_TRUE(net);
    const int fast = LineIndex(*net, "Fast");
    net->lineState[size_t(fast)] = kLineExcluded;
    const auto before = net->lineState;
    ExactRouteSearch exact(*net);
    const auto route = exact.Find(Station(*net, "A"), Station(*net, "C"), At(0, 9));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->cost, 60);
    EXPECT_EQ(LinesOf(*net, *route), (std::vector<std::string>{"Slow"}));
    EXPECT_EQ(net->lineState, before);
}

TEST(ExactSearch, TiesGoToFewerConnectionsThenToTheFirstLine)
{
    const auto net = LoadSource(kTie);
    ASSERT_TRUE(net);
    ExactRouteSearch exact(*net);
    // Lines P and Q cost 30 as well, in one ride: fewer rides first.
    auto route = exact.Find(Station(*net, "X"), Station(*net, "Y"), At(0, 9));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->cost, 30);
    EXPECT_EQ(LinesOf(*net, *route), (std::vector<std::string>{"P"}));

    net->lineState[size_t(LineIndex(*net, "P"))] = kLineExcluded;
    net->lineState[size_t(LineIndex(*net, "Q"))] = kLineExcluded;
    route = exact.Find(Station(*net, "X"), Station(*net, "Y"), At(0, 9));
    ASSERT_TRUE(route);
    // B1, B2 with a change cost 6 + 18 + 6 = 30 too, but count a connection.
    EXPECT_EQ(route->cost, 30);
    EXPECT_EQ(route->connections, 0);
    EXPECT_EQ(LinesOf(*net, *route), (std::vector<std::string>{"A1", "A2"}));
}

TEST(ExactSearch, NoRideIsLeftWhereItWasBoarded)
{
    const auto net = LoadSource(kNowhere);
    ASSERT_TRUE(net);
    // Boarding Y at C only to leave it there would cost 10 + 5: the cost model's optimum, which
    // the search's rules of travel refuse (and so would a traveller).
    ExactRouteSearch any(*net, {.stationaryRides = true});
    auto route = any.Find(Station(*net, "A"), Station(*net, "C"), At(0, 9));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->cost, 15);
    EXPECT_EQ(LinesOf(*net, *route), (std::vector<std::string>{"X", "Y"}));

    ExactRouteSearch exact(*net);
    route = exact.Find(Station(*net, "A"), Station(*net, "C"), At(0, 9));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->cost, 60);
    EXPECT_EQ(LinesOf(*net, *route), (std::vector<std::string>{"Z"}));
    // Going on to D is a ride somewhere: 10 + 5 + 10.
    route = exact.Find(Station(*net, "A"), Station(*net, "D"), At(0, 9));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->cost, 25);
    // Departure and arrival at one station: the route of one ride that goes nowhere.
    route = exact.Find(Station(*net, "C"), Station(*net, "C"), At(0, 9));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->cost, 0);
    EXPECT_EQ(route->steps[0].boardPosition, route->steps[0].alightPosition);
}

TEST(ExactSearch, NineRidesAtMost)
{
    // Ten lines in a row: nine rides reach the tenth stop, ten would be needed for the eleventh.
    QByteArray json = R"({"properties": {"name": "Ten", "maxConnections": 20}, "stations": [)";
    for (int s = 0; s <= 10; ++s) {
        json += (s ? ", " : "") + QByteArray("\"S") + QByteArray::number(s) + '"';
    }
    json += R"(], "lines": [)";
    for (int l = 0; l < 10; ++l) {
        json += (l ? ", " : "") + QByteArray(R"({"name": "L)") + QByteArray::number(l) +
                R"(", "stopTime": 10, "stops": ["S)" + QByteArray::number(l) + R"(", "S)" +
                QByteArray::number(l + 1) + "\"]}";
    }
    json += "]}";
    const auto net = LoadSource(json);
    ASSERT_TRUE(net);
    ExactRouteSearch exact(*net);
    const auto nine = exact.Find(Station(*net, "S0"), Station(*net, "S9"), At(0, 9));
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->lastStep, 8);
    EXPECT_EQ(nine->cost, 9 * 10 + 8 * 18);
    EXPECT_FALSE(exact.Find(Station(*net, "S0"), Station(*net, "S10"), At(0, 9)));
}

TEST(ExactSearch, ClosedEndsAndAStopGiveNoRoute)
{
    const auto net = LoadSource(kTown);
    ASSERT_TRUE(net);
    ExactRouteSearch exact(*net);
    // F is served by Day only on Monday at 9 and by Bus; with Bus excluded F is closed at 10.
    net->lineState[size_t(LineIndex(*net, "Bus"))] = kLineExcluded;
    EXPECT_FALSE(exact.Find(Station(*net, "A"), Station(*net, "F"), At(0, 10)));
    EXPECT_FALSE(exact.stopped());
    EXPECT_TRUE(exact.Find(Station(*net, "A"), Station(*net, "F"), At(0, 9)));

    const std::atomic<bool> stop{true};
    EXPECT_FALSE(exact.Find(Station(*net, "A"), Station(*net, "F"), At(0, 9), &stop));
    EXPECT_TRUE(exact.stopped());
}

// A route request as the route view makes it, with the quicker route asked for or not.
struct Asked {
    int result = 0;
    QString transcript;  // "\r\n" shown as "\n"
    std::optional<Route> quicker;
    bool stopped = false;
    std::vector<RouteRow> rows;
};
Asked AskQuicker(
    Network& net, const char* from, const char* to, bool quicker, uint8_t options = kOptStatistics,
    std::function<void(std::atomic<bool>& stop, const std::function<void()>&)> run = {})
{
    RouteSearch search(net);
    search.period = At(0, 9);
    std::atomic<bool> stop{false};
    search.stop = &stop;
    if (run) {
        search.runExploration = [&](const std::function<void()>& explore) { run(stop, explore); };
    }
    Asked asked;
    RouteListLayout layout(
        net, [&](const RouteRow& row) { asked.rows.push_back(row); },
        [](const QString& text, bool) { return int(text.size()); }, 10, 20, QString());
    RouteAnswer answer;
    answer.list = [&](const QString& text, RouteItemKind kind, int routeIndex, int data) {
        layout.AddRouteItem(text, kind, routeIndex, data);
    };
    RouteRequest request{search, answer, options, {}, false};
    request.quicker = quicker;
    // As the windows and pavex-cli do: a failure's box goes to the sink.
    const RequestStatus status =
        RunRouteRequest(request, QString::fromUtf8(from), QString::fromUtf8(to));
    ReportFailure(status);
    asked.result = status ? 1 : 0;
    asked.transcript = answer.transcript;
    asked.transcript.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    asked.quicker = request.quickerRoute;
    asked.stopped = request.stopped();
    return asked;
}

const QString kChainQuicker = test::Block({
    "",
    "\u00a4 Quicker route \u00a4",
    "4 station(s) - 3 connection(s)",
    "Time about 16 min",
    "At A",
    "Take L1",
    "Direction B",
    "Connect at B",
    "Take L2",
    "Direction C",
    "Connect at C",
    "Take L3",
    "Direction D",
    "Connect at D",
    "Take L4",
    "Direction E",
    "Get off at E",
});

TEST(QuickerRouteRequest, IsDescribedThirdWhenItBeatsTheShortest)
{
    const auto net = LoadSource(kChain);
    ASSERT_TRUE(net);
    const Asked without = AskQuicker(*net, "A", "E", false);
    ASSERT_EQ(without.result, 1);
    EXPECT_FALSE(without.quicker);
    const Asked with = AskQuicker(*net, "A", "E", true);
    ASSERT_EQ(with.result, 1);
    ASSERT_TRUE(with.quicker);
    EXPECT_EQ(with.quicker->cost, 94);
    EXPECT_EQ(with.transcript, without.transcript + kChainQuicker);
    // With the fewest connections first, the quicker route still comes last.
    const Asked fewest = AskQuicker(*net, "A", "E", true, kOptStatistics | kOptFewestConnections);
    EXPECT_EQ(fewest.transcript,
              AskQuicker(*net, "A", "E", false, kOptStatistics | kOptFewestConnections).transcript +
                  kChainQuicker);

    // Its rows: the separator and heading as the second route's, its rides numbered past the
    // byte that numbers the two routes' rides (256 + step).
    const std::vector<RouteRow> rows(with.rows.begin() + qsizetype(without.rows.size()),
                                     with.rows.end());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, QString());
    EXPECT_EQ(rows[0].icon, 2);
    EXPECT_EQ(rows[1].text, QStringLiteral("Quicker route"));
    std::vector<int> rides;
    for (const RouteRow& row : rows) {
        if (row.icon >= 20) {
            rides.push_back(row.data);
        }
    }
    EXPECT_EQ(rides, (std::vector<int>{256, 257, 258, 259}));
}

TEST(QuickerRouteRequest, AddsNothingWhereTheShortestIsTheOptimum)
{
    const auto net = LoadSource(kTown);
    ASSERT_TRUE(net);
    for (const auto& [from, to] : {std::pair{"A", "C"}, {"C", "E"}, {"P", "S"}, {"A", "F"}}) {
        const Asked with = AskQuicker(*net, from, to, true);
        ASSERT_EQ(with.result, 1) << from << " " << to;
        EXPECT_FALSE(with.quicker) << from << " " << to;
        EXPECT_EQ(with.transcript, AskQuicker(*net, from, to, false).transcript) << from << to;
    }
}

TEST(QuickerRouteRequest, AStopDuringItsSearchEndsTheRequestAsAStoppedSearch)
{
    const auto net = LoadSource(kChain);
    ASSERT_TRUE(net);
    // The first run is the search's, the second the quicker route's: Escape during either ends
    // the request alike, stopped and without a route.
    for (const int stopAt : {1, 2}) {
        int runs = 0;
        const Asked asked =
            AskQuicker(*net, "A", "E", true, kOptStatistics,
                       [&](std::atomic<bool>& stop, const std::function<void()>& work) {
                           if (++runs == stopAt) {
                               stop = true;
                           }
                           work();
                       });
        EXPECT_EQ(runs, stopAt);
        EXPECT_EQ(asked.result, 0) << stopAt;
        EXPECT_TRUE(asked.stopped) << stopAt;
        EXPECT_FALSE(asked.quicker) << stopAt;
    }
}

}  // namespace
}  // namespace pavex
