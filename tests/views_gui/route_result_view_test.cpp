// The route result view driven as a user drives it: Go and Back from the main window's fields,
// the rows of both routes with their icons, the menu by the selected row, and the commands that
// compute again.
#include "platform/clipboard.h"
#include "platform/testing/dialog_harness.h"
#include "route/line_state.h"
#include "test_main_window.h"
#include "views/gui/route_result_view.h"
#include "views/gui/view_resources.h"

#include <QDir>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

// A list item as the description made it: wrapped rows share icon and data, so consecutive rows
// with the same icon and data are read as one, their texts joined by a blank.
struct Item {
    // An index into the view's shared image list: 2 on headings and separators, then from
    // kFirstLineIcon one disc for each user-visible line, followed by one track for each.
    int icon = 0;
    // What this holds depends on the icon: the station's index on a station row, the line record
    // on a "Take" row, and route × 128 + step on a ride row.
    int32_t data = 0;
    QString text;
    // Compares all three fields, so that whole vectors of items can be handed to EXPECT_EQ.
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable items
// instead of raw bytes. It has to stay in the namespace of Item for that.
void PrintTo(const Item& item, std::ostream* out)
{
    *out << "{" << item.icon << ", " << item.data << ", \"" << item.text.toStdString() << "\"}";
}

// Reads the rows back into the items they were wrapped from, so the expectations need not know
// where a text was broken. Two neighbouring items that share icon and data would also be read as
// one.
std::vector<Item> Items(const Dialog& view)
{
    const platform::ListView list = view.List(kRouteResultList);
    std::vector<Item> items;
    for (int r = 0; r < list.RowCount(); ++r) {
        const int icon = list.RowIcon(r);
        const int32_t data = list.RowData(r);
        const QString text = list.RowText(r);
        if (!items.empty() && items.back().icon == icon && items.back().data == data) {
            // An empty row adds no text, and the first text after one gets no leading blank. The
            // separator above the second route has the heading's icon and data, so it opens the
            // item that then becomes "Fewest connections 7 station(s) ...".
            if (!text.isEmpty())
                items.back().text += (items.back().text.isEmpty() ? "" : " ") + text;
        } else {
            items.push_back({icon, data, text});
        }
    }
    return items;
}

// The first row whose text begins with the given text.
int RowStartingWith(const Dialog& view, const QString& text)
{
    // The match is on the beginning of one wrapped row, and the first hit wins. A text found in
    // both routes, such as "At Port-Ouest", therefore gives the row of the first route.
    const platform::ListView list = view.List(kRouteResultList);
    for (int r = 0; r < list.RowCount(); ++r)
        if (list.RowText(r).startsWith(text))
            return r;
    // This failure does not stop the test: the caller carries on with -1, which as a selection
    // means no row.
    ADD_FAILURE() << "no row " << text.toStdString();
    return -1;
}

// Finds a row by its kind rather than its text, again from the top. The icon of the tracks' start
// or of the discs' start stands for line number 0 alone, not for whichever line comes first.
int FirstRowWithIcon(const Dialog& view, int icon)
{
    const platform::ListView list = view.List(kRouteResultList);
    for (int r = 0; r < list.RowCount(); ++r)
        if (list.RowIcon(r) == icon)
            return r;
    ADD_FAILURE() << "no row with icon " << icon;
    return -1;
}

// The station (or walk) rows that start and end the first route.
QString FirstRouteEnds(const Dialog& view)
{
    // Works on the merged items, so a station name wrapped over several rows comes back whole.
    const std::vector<Item> items = Items(view);
    QString start, end;
    for (const Item& item : items) {
        // The first heading has icon 2 as well, but start is still empty there. The next icon 2
        // after a start is found is the second route's heading, where the reading ends.
        if (item.icon == 2 && !start.isEmpty())
            break;
        // The first station item fills start and each later one overwrites end, so the last one
        // remains: "At Port-Ouest", "Connect at Opéra", "Get off at Musée des Beaux-Arts" leaves
        // the first and the third.
        if (item.icon == kIconWalk || item.icon == kIconStation || item.icon == kIconSiteStation ||
            item.icon == kIconSiteStationMatch) {
            (start.isEmpty() ? start : end) = item.text;
        }
    }
    return start + " | " + end;
}

// Gives each test a freshly loaded Valmont network and a window with both fields filled. A test
// first queues its answers in harness, then calls Go, which returns once the last view has closed.
class RouteResultViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = test::LoadValmont();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use network
        // and main without checking them.
        ASSERT_TRUE(network);
        main = std::make_unique<test::TestMainWindow>(*network);
        main->departure = QStringLiteral("Port-Ouest;");
        main->arrival = QStringLiteral("Musée des Beaux-Arts;");
    }

    // Sets the direction in the window as well as passing it on, so that the two agree at the
    // start. Back and Select later change main->direction, which the tests read to see which way
    // was computed. The value returned is the result with which the view ended.
    int Go(int direction = kRouteForward)
    {
        main->direction = direction;
        return RunRouteResultView(main->Host(), direction);
    }

    // Answers are used in the order they were queued, one for each dialog that opens. All those a
    // run needs must be queued before it starts, because the run returns only after its dialogs
    // are closed.
    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    std::unique_ptr<Network> network;
    // Built from *network and declared after it, so it is destroyed first.
    std::unique_ptr<test::TestMainWindow> main;
};

// Checks the same answer in four forms: the list's rows, the images they draw from, the transcript
// left in the window, and the pixels on screen.
TEST_F(RouteResultViewTest, ListsBothRoutesWithTheLineDiscsAndTracks)
{
    // Tracks follow the discs in the image list. With 7 lines and tracks starting at 26, the discs
    // start at 19; M4, line number 3, has disc 22 and track 29.
    const int tracks = kFirstLineIcon + network->lineNumberCount;  // 7 user-visible lines
    ASSERT_EQ(tracks, 26);
    // The headings are wrapped at 120 pixels as measured in DejaVu Sans, 14 pixels.
    ASSERT_EQ(QFontInfo(*main->Host().normalFont).family(), "DejaVu Sans");
    // Filled while the view is open and examined after it has closed.
    QImage shot;
    harness.AnswerNextDialog([&](Dialog& view) {
        // M1 is line record 0 (line 0), M4 record 5 (line 3), T1 record 6 (line 4); Opéra (5)
        // and the museum (28) have places of interest. Ride rows carry route × 128 + step.
        const std::vector<Item> expected = {
            {2, 0, "Shortest route 7 station(s) - 1 connection(s) Time about 14 min"},
            {kIconStation, 0, "At Port-Ouest"},
            {kFirstLineIcon + 0, 0, "Take M1"},
            {tracks + 0, 0, "Direction Valmont-Est (eastbound)"},
            {kIconSiteStation, 5, "Connect at Opéra"},
            {kFirstLineIcon + 3, 5, "Take M4"},
            {tracks + 3, 1, "Direction Stade*"},
            {kIconSiteStation, 28, "Get off at Musée des Beaux-Arts"},
            {2, 0, "Fewest connections 7 station(s) - 0 connection(s) Time about 17 min"},
            {kIconStation, 0, "At Port-Ouest"},
            {kFirstLineIcon + 4, 6, "Take T1"},
            {tracks + 4, 128, "Direction Valmont-Est"},
            {kIconSiteStation, 28, "Get off at Musée des Beaux-Arts"},
        };
        EXPECT_EQ(Items(view), expected);

        const platform::ListView list = view.List(kRouteResultList);
        // The second route's heading follows an empty separator row. ("Fewest connections" is
        // wider than a row in bold DejaVu Sans: 156 pixels.)
        const int second = RowStartingWith(view, "Fewest");
        // Looks at the raw rows because Items merges the separator into the heading that follows
        // it.
        EXPECT_EQ(list.RowText(second - 1), "");
        EXPECT_EQ(list.RowIcon(second - 1), 2);
        EXPECT_EQ(list.SelectedRow(), 0);
        EXPECT_EQ(view.FocusedItem(), kRouteResultList);

        // The rows draw from the shared list: its discs and tracks have the lines' colours.
        const platform::SharedImageList images = list.GetImageList();
        ASSERT_TRUE(images);
        // One disc and one track for each user-visible line on top of the fixed icons: 19 + 2 × 7
        // = 33.
        EXPECT_EQ(images->Count(), kFirstLineIcon + 2 * network->lineNumberCount);
        for (const int line : {0, 5, 6}) {
            // Colours are asked for by line record, but images are placed by lineNumber, so the
            // record has to be translated first: record 5 is line number 3.
            const LineColour c = LineColours(*network, line);
            const QColor colour(c.red, c.green, c.blue);
            const int n = network->lines[static_cast<size_t>(line)].lineNumber;
            EXPECT_EQ(images->Image(kFirstLineIcon + n).pixelColor(7, 7), colour) << line;
            EXPECT_EQ(images->Image(tracks + n).pixelColor(2, 0), colour) << line;
        }
        // The picture must be taken before the next line, which closes the view.
        shot = DialogHarness::Grab();
        DialogHarness::ClickBarButton(view, kCmdViewOk);
    });
    EXPECT_EQ(Go(), 1);
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>{kRouteResultDialog});
    EXPECT_TRUE(harness.Boxes().empty());

    // The transcript itself ends its lines with \r\n; here it is compared in the plain form with
    // \n. Unlike the rows it is not wrapped, it frames the headings with ¤, and an empty line
    // parts the two routes.
    EXPECT_EQ(test::Plain(main->hiddenEdit),
              "¤ Shortest route ¤\n7 station(s) - 1 connection(s)\nTime about 14 min\n"
              "At Port-Ouest\nTake M1\nDirection Valmont-Est (eastbound)\nConnect at Opéra\n"
              "Take M4\nDirection Stade*\nGet off at Musée des Beaux-Arts\n\n"
              "¤ Fewest connections ¤\n7 station(s) - 0 connection(s)\nTime about 17 min\n"
              "At Port-Ouest\nTake T1\nDirection Valmont-Est\nGet off at Musée des Beaux-Arts\n");
    // The departure text comes before the arrival text, each as typed, with its semicolon.
    EXPECT_EQ(main->history, (QStringList{"Port-Ouest;", "Musée des Beaux-Arts;"}));

    // On screen the discs are drawn: the first route's rows show M1's and M4's colours.
    ASSERT_FALSE(shot.isNull());
    // Saving the picture is optional: without the variable the test writes no file and checks the
    // same things.
    const QString shots = qEnvironmentVariable("PAVEX_VIEW_SHOTS");
    if (!shots.isEmpty())
        shot.save(QDir(shots).filePath("route_result_view.png"));
    // Only the lines of the first route are looked for: record 0 is M1 and record 5 is M4.
    for (const int line : {0, 5}) {
        const LineColour c = LineColours(*network, line);
        const QRgb colour = qRgb(c.red, c.green, c.blue);
        int seen = 0;
        // Counts exact matches over the whole picture. The mask drops the alpha byte, so only red,
        // green and blue are compared.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                seen += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        // A lower bound rather than an exact count, high enough that a few stray pixels of the
        // same colour do not pass for a disc.
        EXPECT_GE(seen, 40) << "line " << line;
    }
}

// Each Back ends the view and opens another one for the opposite direction, so one call of Go runs
// through all three queued answers.
TEST_F(RouteResultViewTest, BackTwiceComputesTheReturnTripThenTheForwardTripAgain)
{
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(FirstRouteEnds(view), "At Port-Ouest | Get off at Musée des Beaux-Arts");
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewBack));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        // The direction is already turned in the window when the new view opens, which is what
        // makes the second Back lead forward again.
        EXPECT_EQ(main->direction, kRouteReturn);
        EXPECT_EQ(FirstRouteEnds(view), "At Musée des Beaux-Arts | Get off at Port-Ouest");
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewBack));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(main->direction, kRouteForward);
        EXPECT_EQ(FirstRouteEnds(view), "At Port-Ouest | Get off at Musée des Beaux-Arts");
        view.End(1);
    });
    Go();
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>(3, kRouteResultDialog));
    // A further view after the third would find no answer queued and be listed here.
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());
    // The fields are untouched; the last search put the departure text back on top.
    EXPECT_EQ(main->departure, "Port-Ouest;");
    EXPECT_EQ(main->arrival, "Musée des Beaux-Arts;");
    // Three searches leave just two entries: a text that is used again moves up instead of being
    // added a second time.
    EXPECT_EQ(main->history, (QStringList{"Port-Ouest;", "Musée des Beaux-Arts;"}));
}

// On the way back the trip starts at the arrival field, so that is the field Select replaces. The
// departure field stays, and the next search runs from it to the chosen station.
TEST_F(RouteResultViewTest, SelectOnTheReturnTripWritesTheArrivalFieldAndGoesForwardToIt)
{
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(FirstRouteEnds(view), "At Musée des Beaux-Arts | Get off at Port-Ouest");
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList,
                                            RowStartingWith(view, "Connect at Opéra")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewSelect));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(main->arrival, "Opéra;");
        EXPECT_EQ(main->direction, kRouteForward);
        EXPECT_EQ(FirstRouteEnds(view), "At Port-Ouest | Get off at Opéra");
        view.End(1);
    });
    Go(kRouteReturn);
    EXPECT_EQ(main->departure, "Port-Ouest;");
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>(2, kRouteResultDialog));
    // The second search puts its two texts in front. Port-Ouest, part of both searches, is listed
    // once, and the replaced arrival text of the first search stays behind them.
    EXPECT_EQ(main->history, (QStringList{"Port-Ouest;", "Opéra;", "Musée des Beaux-Arts;"}));
}

// Covers a heading, row 0, and a row with a line's disc, one after the other in the same view.
TEST_F(RouteResultViewTest, SelectOnARowThatIsNoStationDoesNothing)
{
    harness.AnswerNextDialog([&](Dialog& view) {
        for (const int row : {0, FirstRowWithIcon(view, kFirstLineIcon)}) {
            ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList, row));
            // The command is sent directly because the menu has Select disabled on these rows.
            // This shows that the command itself also checks the row, and does not rely on the
            // menu.
            view.SendCommand(kCmdViewSelect);
            EXPECT_FALSE(view.IsEnded()) << row;
        }
        view.End(1);
    });
    Go();
    EXPECT_EQ(main->departure, "Port-Ouest;");
    // A single dialog means that no new search was started.
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>{kRouteResultDialog});
}

// Each failed request shows one box and the view closes before it is seen. Only a search that
// ran moves the field texts to the top of the history.
TEST_F(RouteResultViewTest, AFailedRequestShowsItsBoxAndTheViewNeverAppears)
{
    // The order of the checks shows in the mixed cases. Empty fields come before unknown names:
    // "Nowhere" with an empty arrival is told of the missing arrival. With two faults of the same
    // kind, the departure is the one named.
    const struct {
        const char* departure;
        const char* arrival;
        int direction;
        int hour;  // 3 o'clock: no line runs
        const char* box;
        bool remembered;
    } cases[] = {
        {"", "Opéra;", kRouteForward, 9, "Error\nYou did not enter\ndeparture station", false},
        {"Opéra;", "", kRouteForward, 9, "Error\nYou did not enter\narrival station", false},
        // The words name the ends of the trip: the way back starts at the arrival field.
        {"Opéra;", "", kRouteReturn, 9, "Error\nYou did not enter\ndeparture station", false},
        {"", "Opéra;", kRouteReturn, 9, "Error\nYou did not enter\narrival station", false},
        {"", "", kRouteForward, 9, "Error\nYou did not enter\ndeparture station", false},
        {"Nowhere", "Opéra;", kRouteForward, 9, "Error\nNowhere station\nis unknown", false},
        {"Opéra;", "Nowhere", kRouteForward, 9, "Error\nNowhere station\nis unknown", false},
        {"Opéra;", "Nowhere", kRouteReturn, 9, "Error\nNowhere station\nis unknown", false},
        {"Nowhere", "Neither", kRouteForward, 9, "Error\nNowhere station\nis unknown", false},
        {"Nowhere", "", kRouteForward, 9, "Error\nYou did not enter\narrival station", false},
        {"Port-Ouest;", "Opéra;", kRouteForward, 3,
         "Error\nThe path could not be computed\nThe arrival station is closed on selected "
         "period",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.departure) + " / " + c.arrival);
        // A harness for each case, so the boxes and dialogs counted below belong to this case
        // alone.
        DialogHarness local;
        test::TestMainWindow window(*network);
        // The hour lies above the three low bits, which stay zero here: 9 gives 72 and 3 gives 24.
        window.period.dayHour = static_cast<uint8_t>(c.hour << 3);
        ShowDayHour(window.period);
        window.departure = QString::fromUtf8(c.departure);
        window.arrival = QString::fromUtf8(c.arrival);
        // An older entry shows both that a remembered request goes in front of it and that a
        // rejected one leaves the list as it was.
        window.history = {"Earlier;"};
        // A text is put here beforehand so that leaving the old answer alone can be told from
        // clearing it.
        window.hiddenEdit = "the answer before";
        window.direction = c.direction;

        // A failed request returns 1, just as a view closed with Ok does. The result cannot tell
        // the two apart; only the box does.
        EXPECT_EQ(RunRouteResultView(window.Host(), c.direction), 1);
        EXPECT_TRUE(local.StartedDialogs().empty());
        // Has to be fatal, since the next line reads the first box.
        ASSERT_EQ(local.Boxes().size(), 1u);
        EXPECT_EQ(test::Plain(local.Boxes()[0].text), QString::fromUtf8(c.box));
        EXPECT_EQ(window.hiddenEdit, "the answer before");
        const QStringList expected = c.remembered
                                         ? QStringList{window.departure, window.arrival, "Earlier;"}
                                         : QStringList{"Earlier;"};
        EXPECT_EQ(window.history, expected);
    }
}

// Stations A1..A5 lie far from T, A6 next to it; a departure list of six keeps the first five.
const char* const kStationListNetwork = R"({
  "properties": {"name": "List"},
  "stations": ["A1", "A2", "A3", "A4", "A5", "M1", "M2", "M3", "A6", "T"],
  "lines": [{"name": "L", "stopTime": 10,
             "stops": ["A1", "A2", "A3", "A4", "A5", "M1", "M2", "M3", "A6", "T"]}]
})";

// The same six stations in two orders. With A6 last it is dropped, and A5, five stops from T, is
// the nearest one left; with A6 first it is kept and wins, one stop from T. The route then starts
// with "Walk to" instead of "At".
TEST(RouteResultViewLists, AStationListOfMoreThanFiveUsesTheFirstFive)
{
    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    const auto network = test::LoadBuilt(kStationListNetwork);
    ASSERT_TRUE(network);
    const struct {
        const char* departure;
        const char* start;
    } cases[] = {
        {"A1;A2;A3;A4;A5;A6;", "Walk to A5 | Get off at T"},
        {"A6;A1;A2;A3;A4;A5;", "Walk to A6 | Get off at T"},
    };
    for (const auto& c : cases) {
        test::TestMainWindow main(*network);
        main.departure = c.departure;
        main.arrival = "T;";
        harness.AnswerNextDialog([&](Dialog& view) {
            EXPECT_EQ(FirstRouteEnds(view), c.start) << c.departure;
            view.End(1);
        });
        RunRouteResultView(main.Host(), kRouteForward);
    }
    // The harness spans both cases, so it has counted one view for each.
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>(2, kRouteResultDialog));
}

// Line A has a trunk X-Y-Z and a quicker branch X-Z, both one user-visible line; B is slow.
const char* const kBranchedNetwork = R"({
  "properties": {"name": "Branched"},
  "stations": ["X", "Y", "Z", "M", "N"],
  "lines": [
    {"name": "A", "stopTime": 10, "stops": ["X", "Y", "Z"]},
    {"name": "A", "type": "b", "stopTime": 12, "stops": ["X", "Z"]},
    {"name": "B", "stopTime": 30, "stops": ["X", "M", "N", "Z"]}
  ]
})";

// Trunk and branch are two line records under one line number. Close/Open is chosen on a row that
// carries one record, and must exclude both, or the next answer could still ride the other half of
// line A.
TEST(RouteResultViewLines, CloseOpenOnABranchedLineAvoidsTheWholeLine)
{
    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    const auto network = test::LoadBuilt(kBranchedNetwork);
    ASSERT_TRUE(network);
    // The test depends on this: with two different line numbers, excluding one record would be all
    // that Close/Open had to do.
    ASSERT_EQ(network->lines[0].lineNumber, network->lines[1].lineNumber);
    const int lineB = kFirstLineIcon + network->lines[2].lineNumber;
    test::TestMainWindow main(*network);
    main.departure = "X;";
    main.arrival = "Z;";

    // Collects the line records of the "Take" rows. There are two user-visible lines, so the discs
    // take two icons; the icons after them are tracks, whose data is a step and not a line. The
    // record is used because trunk and branch share a disc.
    auto linesShown = [&](const Dialog& view) {
        std::vector<int32_t> lines;
        for (const Item& item : Items(view))
            if (item.icon >= kFirstLineIcon && item.icon < kFirstLineIcon + 2)
                lines.push_back(item.data);
        return lines;
    };
    harness.AnswerNextDialog([&](Dialog& view) {
        const std::vector<int32_t> lines = linesShown(view);
        ASSERT_FALSE(lines.empty());
        // Records 0 and 1 are both line A and B is record 2, so either half is accepted here.
        for (const int32_t line : lines)
            EXPECT_LT(line, 2) << "the first answer rides line A";
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList,
                                            FirstRowWithIcon(view, kFirstLineIcon)));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCloseOpen));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        // The states are already written when the second view opens, so the search behind it has
        // used them.
        EXPECT_EQ(network->lineState[0], kLineExcluded);
        EXPECT_EQ(network->lineState[1], kLineExcluded);
        const std::vector<int32_t> lines = linesShown(view);
        ASSERT_FALSE(lines.empty());
        for (const int32_t line : lines)
            EXPECT_EQ(line, 2) << "the next answer rides line B only";
        EXPECT_EQ(view.List(kRouteResultList).RowIcon(RowStartingWith(view, "Take B")), lineB);
        view.End(1);
    });
    RunRouteResultView(main.Host(), kRouteForward);
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>(2, kRouteResultDialog));
    // Computing again after Close/Open keeps the direction, unlike Back.
    EXPECT_EQ(main.direction, kRouteForward);
}

// What of both routes is ever read: the totals and the steps up to the last.
std::vector<int> ReadRoutes(const std::array<Route, 2>& routes)
{
    // Flattens both routes into numbers that EXPECT_EQ can compare. Steps past lastStep are left
    // out, so whatever they hold cannot make two equal answers differ.
    std::vector<int> read;
    for (const Route& route : routes) {
        read.insert(read.end(), {route.cost, route.connections, route.egress, route.lastStep});
        // lastStep is itself a valid index, hence the <=. The second condition keeps the index
        // inside the array, and a negative lastStep reads no steps.
        for (int s = 0; s <= route.lastStep && s < kMaxRouteSteps; ++s) {
            const RouteStep& step = route.steps[static_cast<size_t>(s)];
            read.insert(read.end(),
                        {step.line, step.boardPosition, step.alightPosition, step.transferTime});
        }
    }
    return read;
}

// The windows keep one search per loaded network, so a request follows others on the same
// search: each must show what a search made for it alone shows, whatever came before (a typed
// list, the way back, a request that failed, another hour), and the search must hold nothing of
// a request that has ended.
TEST(RouteResultViewKeptSearch, EachRequestShowsWhatANewSearchWouldShow)
{
    test::ErrorsToBoxes errorsToBoxes;
    struct Shown {
        std::vector<Item> items;
        QString transcript;
        QStringList boxes;
        std::vector<int> routes;
    };
    const struct {
        const char* departure;
        const char* arrival;
        int direction;
        int hour;
    } requests[] = {
        {"Port-Ouest;", "Musée des Beaux-Arts;", kRouteForward, 9},
        {"Opéra;Gare Centrale;Université;", "Aéroport;", kRouteForward, 9},
        {"Port-Ouest;", "Musée des Beaux-Arts;", kRouteReturn, 9},
        {"Port-Ouest;", "Opéra;", kRouteForward, 3},  // no line runs: the search fails
        {"Les Docks;", "Aéroport;", kRouteForward, 23},
        {"Port-Ouest;", "Musée des Beaux-Arts;", kRouteForward, 9},
    };
    // Builds its own harness and window for every call, so only the network and the kept search
    // can carry anything from one request to the next. The parameter is auto because the type of
    // the requests has no name.
    const auto request = [](Network& network, KeptRouteSearch& kept, const auto& r) {
        DialogHarness harness;
        test::TestMainWindow main(network);
        main.period.dayHour = static_cast<uint8_t>(r.hour << 3);
        ShowDayHour(main.period);
        main.departure = QString::fromUtf8(r.departure);
        main.arrival = QString::fromUtf8(r.arrival);
        main.direction = r.direction;
        Shown shown;
        // For the request at 3 o'clock no view opens, so this answer goes unused and items stays
        // empty; that request is compared by its box.
        harness.AnswerNextDialog([&](Dialog& view) {
            shown.items = Items(view);
            view.End(1);
        });
        RouteViewHost host = main.Host();
        // The host is handed the caller's search, which lets the same code run once on the shared
        // search and once on a new one.
        host.keptSearch = &kept;
        RunRouteResultView(host, r.direction);
        shown.transcript = test::Plain(main.hiddenEdit);
        for (const auto& box : harness.Boxes())
            shown.boxes.append(test::Plain(box.text));
        // LastRoutes takes no request, so its result is copied at once, before the comparison
        // request runs.
        shown.routes = ReadRoutes(LastRoutes());
        return shown;
    };

    const auto network = test::LoadValmont();
    ASSERT_TRUE(network);
    KeptRouteSearch keptSearch;
    const RouteSearch* kept = nullptr;
    // Guards against a test that compares nothing: if every request failed alike, all the
    // comparisons below would still hold. Five of the six must show a view.
    int found = 0;
    for (const auto& r : requests) {
        SCOPED_TRACE(std::string(r.departure) + " / " + r.arrival + " at " +
                     std::to_string(r.hour));
        const Shown shown = request(*network, keptSearch, r);
        // A network of its own, loaded for this request only, gets a new search.
        const auto alone = test::LoadValmont();
        KeptRouteSearch aloneSearch;
        const Shown expected = request(*alone, aloneSearch, r);
        EXPECT_EQ(shown.items, expected.items);
        EXPECT_EQ(shown.transcript, expected.transcript);
        EXPECT_EQ(shown.boxes, expected.boxes);
        EXPECT_EQ(shown.routes, expected.routes);
        found += shown.items.empty() ? 0 : 1;

        // Checked before For is called, so that the address taken next is that of the search the
        // requests have used.
        ASSERT_TRUE(keptSearch.Holds(*network));
        const RouteSearch* search = &keptSearch.For(*network);
        // On the first round kept is still null and the search is compared with itself; from then
        // on the address must stay the same.
        EXPECT_EQ(search, kept != nullptr ? kept : search) << "one search for every request";
        kept = search;
        // Looked at after every request, the failed one included, because a search that ends early
        // has to let go of these as well.
        EXPECT_EQ(search->stop, nullptr);
        EXPECT_FALSE(search->runExploration);
        EXPECT_FALSE(search->describe);
        EXPECT_TRUE(search->marks.empty());
    }
    EXPECT_EQ(found, 5);
}

// Goes through the kinds of row in one open view and compares the whole menu each time, so a
// change in the order or the labels shows up too.
TEST_F(RouteResultViewTest, TheMenuFollowsTheSelectedRow)
{
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(view.Bar().ButtonLabel(kCmdViewOk), "Ok");
        EXPECT_EQ(view.Bar().ButtonLabel(kCmdViewOptions), "Options");
        // The first track icon belongs to line number 0, M1, whose ride is in the first route; the
        // row with M1's disc is found in the same way.
        const int tracks = kFirstLineIcon + network->lineNumberCount;
        const struct {
            const char* row;
            int index;
            // The expected states of entries 4, 5 and 6. The other entries are enabled on every
            // row tried here, even with none selected.
            bool select, details, closeOpen;
        } cases[] = {
            {"ride", FirstRowWithIcon(view, tracks), false, true, false},
            {"line", FirstRowWithIcon(view, kFirstLineIcon), false, true, true},
            {"station", FirstRowWithIcon(view, kIconStation), true, true, false},
            {"station with places", FirstRowWithIcon(view, kIconSiteStation), true, true, false},
            {"text", 0, false, false, false},
            {"none", -1, false, false, false},
        };
        for (const auto& c : cases) {
            view.List(kRouteResultList).SelectRow(c.index);
            // Opens the menu for reading only. No command is chosen, so the view stays open for
            // the next case.
            ASSERT_TRUE(DialogHarness::PeekMenu(view, kCmdViewOptions)) << c.row;
            std::vector<std::pair<QString, bool>> shown;
            // Separators are entered as "-" and true, whatever their own label and state, so that
            // they can be listed among the expected entries.
            for (const auto& item : DialogHarness::LastMenu())
                shown.emplace_back(item.separator ? "-" : item.label,
                                   item.separator || item.enabled);
            const std::vector<std::pair<QString, bool>> expected = {{"1 Calendar", true},
                                                                    {"2 Copy", true},
                                                                    {"-", true},
                                                                    {"3 Back", true},
                                                                    {"4 Select", c.select},
                                                                    {"5 Details", c.details},
                                                                    {"6 Close/Open", c.closeOpen}};
            EXPECT_EQ(shown, expected) << c.row;
        }
        view.End(1);
    });
    Go();
}

// Return (the action key, the title strip's ok) on a row does what Details does there, and
// nothing on a row that has no details.
TEST_F(RouteResultViewTest, ReturnOnARowOpensItsDetails)
{
    const int tracks = kFirstLineIcon + network->lineNumberCount;
    const struct {
        const char* row;
        // A function and not a number, because the rows exist only once the view is open. -1
        // leaves no row selected.
        std::function<int(const Dialog&)> index;
        int opens;        // the dialog that follows, 0: the view stays
        bool ofAStation;  // the details view with a station's title, not a ride's stops
    } cases[] = {
        {"ride", [&](const Dialog& v) { return FirstRowWithIcon(v, tracks); }, kDetailsDialog,
         false},
        {"line", [](const Dialog& v) { return FirstRowWithIcon(v, kFirstLineIcon); },
         kLineDetailsDialog, false},
        {"station", [](const Dialog& v) { return FirstRowWithIcon(v, kIconStation); },
         kDetailsDialog, true},
        {"heading", [](const Dialog&) { return 0; }, 0, false},
        {"none", [](const Dialog&) { return -1; }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        harness.AnswerNextDialog([&](Dialog& view) {
            view.List(kRouteResultList).SelectRow(c.index(view));
            DialogHarness::PressKey(view, Qt::Key_Return);
            // The view ends before the details open, so the two dialogs follow each other and do
            // not stack.
            EXPECT_EQ(view.IsEnded(), c.opens != 0);
            // On a row without details the view is still open and has to be closed here, or Go
            // would not return.
            if (!view.IsEnded()) {
                view.End(1);
            }
        });
        bool stationTitle = false;
        // Queued only where a second dialog is expected. An answer left over would be used up by
        // the view of the next case.
        if (c.opens != 0) {
            harness.AnswerNextDialog([&](Dialog& details) {
                // The line details dialog need not have this item, so its presence is checked
                // before asking whether it is shown.
                stationTitle = details.HasItem(kDetailStationTitleId) &&
                               details.IsItemShown(kDetailStationTitleId);
                details.End(1);
            });
        }
        // The harness is shared by all cases and its list keeps growing. The size before the run
        // marks where this case begins: the ride adds two dialogs, so the line starts at 2.
        const size_t before = harness.StartedDialogs().size();
        Go();
        std::vector<int> started(harness.StartedDialogs().begin() + long(before),
                                 harness.StartedDialogs().end());
        std::vector<int> expected{kRouteResultDialog};
        if (c.opens != 0) {
            expected.push_back(c.opens);
        }
        // Closing the details with 1 ends the run: the route view does not open a second time.
        EXPECT_EQ(started, expected);
        EXPECT_EQ(stationTitle, c.ofAStation);
    }
}

TEST_F(RouteResultViewTest, CopyPutsTheWholeTranscriptOnTheClipboard)
{
    // Something else is put there first, so that a text left from an earlier copy cannot pass for
    // this one.
    platform::CopyToClipboard("something else");
    harness.AnswerNextDialog([&](Dialog& view) {
        // A row in the middle is selected to show that Copy takes the whole transcript and not
        // that row.
        view.List(kRouteResultList).SelectRow(3);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCopy));
        EXPECT_FALSE(view.IsEnded());
        // Compared while the view is open, which shows that hiddenEdit is filled before the user
        // can choose Copy.
        EXPECT_EQ(platform::ClipboardText(), main->hiddenEdit);
        view.End(1);
    });
    Go();
    EXPECT_TRUE(main->hiddenEdit.startsWith("¤ Shortest route ¤\r\n7 station(s)"));
    EXPECT_EQ(platform::ClipboardText(), main->hiddenEdit);
}

// The three ways out give different results: Ok gives 1, Escape gives 2, and the cancel command
// sent by itself gives its own id.
TEST_F(RouteResultViewTest, OkAndCancelCloseTheView)
{
    const struct {
        std::function<void(Dialog&)> close;
        int result;
    } cases[] = {
        {[](Dialog& v) { DialogHarness::ClickBarButton(v, kCmdViewOk); }, 1},
        {[](Dialog& v) { DialogHarness::PressKey(v, Qt::Key_Escape); }, 2},
        {[](Dialog& v) { v.SendCommand(kCmdViewCancel); }, kCmdViewCancel},
    };
    for (const auto& c : cases) {
        harness.AnswerNextDialog(c.close);
        // The same window is used for all three runs, so closing the view one way must not keep it
        // from opening again.
        EXPECT_EQ(Go(), c.result);
    }
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>(3, kRouteResultDialog));
}

}  // namespace
}  // namespace pavex
