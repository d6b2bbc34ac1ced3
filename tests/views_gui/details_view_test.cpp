// The details view of a station and of a ride, and the sites view, on the sample city and on
// small networks: which rows come in which order with which icons, and where their commands
// lead.
#include "network/network.h"
#include "platform/testing/dialog_harness.h"
#include "test_main_window.h"
#include "views/gui/details_view.h"
#include "views/gui/route_result_view.h"
#include "views/gui/sites_view.h"
#include "views/gui/view_chain.h"
#include "views/gui/view_resources.h"

#include "platform/text_recorder.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;
using platform::testing::ShownMenuItem;

// Drives the details, sites and route result dialogs by script and compares their list rows as
// pairs of text and icon. A test first sets the fields of the test main window and the shared
// hand-over, then queues a script for a dialog it expects, and then starts RunViewChain or
// RunRouteResultView. The scripts are taken in the order they were queued, one for each dialog
// that opens, so they must be queued before the run starts. A script that chooses a command which
// leads to another view hands over to the next script. The hand-over outlives a test, so it is
// reset before use.
struct Row {
    QString text;
    int icon = 0;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this overload through the namespace of Row and uses it when a comparison of
// rows fails, so it must stay in the same namespace as Row. Without it a failure would print the
// bytes of the struct.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << "{\"" << row.text.toStdString() << "\", " << row.icon << "}";
}

// Long texts are wrapped into rows of one icon and one item; they are read back joined, so that
// the checks do not depend on the widths of the font.
std::vector<Row> Rows(const Dialog& view, int list)
{
    const platform::ListView rows = view.List(list);
    std::vector<Row> result;
    for (int r = 0; r < rows.RowCount(); ++r) {
        const QString text = rows.RowText(r);
        // A row continues the one before it when both have no icon, both carry the same item data
        // and neither is empty. The empty row between the places text and the stations therefore
        // stays a row of its own, and the text after an empty row starts a new one. Row 0 is
        // pushed unconditionally, so result.back() exists whenever r > 0.
        if (r > 0 && rows.RowIcon(r) == kIconNone && rows.RowIcon(r - 1) == kIconNone &&
            rows.RowData(r) == rows.RowData(r - 1) && !text.isEmpty() &&
            !result.back().text.isEmpty()) {
            result.back().text += " " + text;
            continue;
        }
        result.push_back({text, rows.RowIcon(r)});
    }
    return result;
}

// Returns the first row whose text is exactly equal, so a title that occurs twice gives the upper
// row. A missing text is recorded as a failure but does not stop the script: the caller goes on
// with -1.
int RowOf(const Dialog& view, int list, const QString& text)
{
    const platform::ListView rows = view.List(list);
    for (int r = 0; r < rows.RowCount(); ++r)
        if (rows.RowText(r) == text)
            return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return -1;
}

// The discs follow one another from kFirstLineIcon in the order of the line numbers, counted from
// 0. The argument is the line number and not the index of a line record: T1 has Disc(4), while its
// record is 6.
int Disc(int lineNumber)
{
    return kFirstLineIcon + lineNumber;
}

class DetailsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use network
        // and main without checking them again.
        network = test::LoadValmont();
        ASSERT_TRUE(network);
        main = std::make_unique<test::TestMainWindow>(*network);
        // The hand-over is shared by the whole program; a station or selection left by an earlier
        // test would otherwise decide what the next view shows.
        TheViewHandOver() = ViewHandOver{};
    }

    // Opens the details view for the station text, reads its rows and ends the view. The result is
    // empty when no dialog opens, which the test of empty and unknown texts relies on.
    std::vector<Row> DetailsOf(const QString& station)
    {
        std::vector<Row> rows;
        TheViewHandOver().detailsStationName = station;
        host = main->Host();
        harness.AnswerNextDialog([&](Dialog& view) {
            rows = Rows(view, kDetailsList);
            view.End(1);
        });
        // Counted before the run, so that a box from an earlier call in the same test is not held
        // against this one.
        const size_t boxes = harness.Boxes().size();
        RunViewChain(host, ViewKind::Details);
        EXPECT_EQ(harness.Boxes().size(), boxes) << harness.BoxTexts().join("|").toStdString();
        return rows;
    }

    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    // Declared before main, so that it is destroyed after the window that was built from it.
    std::unique_ptr<Network> network;
    std::unique_ptr<test::TestMainWindow> main;
    RouteViewHost host;
};

TEST_F(DetailsViewTest, AStationShowsItsPlacesItselfAndItsLines)
{
    // The places text is split at ";" (read back joined) and wrapped; the station and its
    // lines follow.
    const std::vector<Row> expected = {
        {"Grand Opéra de Valmont (1874) guided tours daily at 11:00 and 15:00", kIconNone},
        {"", kIconNone},
        {"Opéra", kIconStation},
        {"M1", Disc(0)},
        {"M4", Disc(3)},
        {"T2", Disc(5)},
    };
    // The text is handed over as an entry field holds it, with the closing ";". Other tests pass
    // the bare name, and both forms must find the station.
    EXPECT_EQ(DetailsOf("Opéra;"), expected);
    // Exactly one dialog in all: ending the details view must not open another.
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>{kDetailsDialog});
}

// Opéra is the counterexample: a view that put the row at the top for all stations would pass the
// first check and fail the last.
TEST_F(DetailsViewTest, AStationWithLimitedHoursStartsWithThatRow)
{
    const std::vector<Row> rows = DetailsOf("Stade*");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (Row{"(limited operating hours)", kIconNone}));
    EXPECT_NE(DetailsOf("Opéra")[0].text, "(limited operating hours)");
}

// The castle is served by no line: one walks from it to the museum (M4, T1) and to Belvédère
// (T1), in the order of the walking links, and one walks to Belvédère from the castle and from
// the stadium.
TEST_F(DetailsViewTest, APlaceReachedOnFootShowsWhereOneWalksAndFromWhere)
{
    // The two rows with the station icon are where one walks to, and the lines after them are
    // those of these destinations. T1 serves both of them and still gets one row. The last two
    // rows are the same starting points that Belvédère lists below.
    const std::vector<Row> castle = {
        {"The counts' castle above the city gardens and ramparts", kIconNone},
        {"", kIconNone},
        {"Musée des Beaux-Arts", kIconStation},
        {"Belvédère", kIconStation},
        {"M4", Disc(3)},
        {"T1", Disc(4)},
        {"Château de Valmont", kIconSiteStation},
        {"Stade*", kIconSiteStation},
    };
    EXPECT_EQ(DetailsOf("Château de Valmont"), castle);
    const std::vector<Row> belvedere = {
        {"T1", Disc(4)},
        {"Château de Valmont", kIconSiteStation},
        {"Stade*", kIconSiteStation},
    };
    EXPECT_EQ(DetailsOf("Belvédère"), belvedere);
    // A filter the castle's text matches draws its star red.
    main->siteFilter = "RAMPARTS";
    // The filter is in capitals while the castle's text has "ramparts", so the match must ignore
    // case. Row 1 is the castle, because T1 takes row 0.
    EXPECT_EQ(DetailsOf("Belvédère")[1], (Row{"Château de Valmont", kIconSiteStationMatch}));
}

// S is on both branches of line A and on two lines both named B.
const char* const kNamesTwice = R"({
  "properties": {"name": "Twice"},
  "stations": ["P", "S", "Q", "R", "U", "V"],
  "lines": [
    {"name": "A", "stopTime": 10, "stops": ["P", "S", "Q"]},
    {"name": "A", "type": "b", "stopTime": 10, "stops": ["R", "S"]},
    {"name": "B", "stopTime": 10, "stops": ["S", "U"]},
    {"name": "C", "stopTime": 10, "stops": ["U", "V"]},
    {"name": "B", "stopTime": 10, "stops": ["V", "S"]}
  ]
})";

TEST(DetailsLines, ALineOnTwoBranchesAndTwoLinesOfOneNameAreListedOnce)
{
    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    const auto network = test::LoadBuilt(kNamesTwice);
    ASSERT_TRUE(network);
    // The two lines named B must really have different line numbers. If they shared one, the
    // single row for B would show no more than the row for A does, whose two records are branches
    // of one line.
    ASSERT_NE(network->lines[2].lineNumber, network->lines[4].lineNumber);
    test::TestMainWindow main(*network);
    const RouteViewHost host = main.Host();
    TheViewHandOver() = ViewHandOver{};
    TheViewHandOver().detailsStationName = "S";
    harness.AnswerNextDialog([&](Dialog& view) {
        // B keeps the disc of the first line of that name, number 1. C is absent because it does
        // not stop at S.
        const std::vector<Row> expected = {{"A", Disc(0)}, {"B", Disc(1)}};
        EXPECT_EQ(Rows(view, kDetailsList), expected);
        view.End(1);
    });
    RunViewChain(host, ViewKind::Details);
}

// No text names the end of the current field; a typed text that names no station is named
// itself, as the route request names it.
TEST_F(DetailsViewTest, AnEmptyTextNamesTheEndOfTheFieldAnUnknownOneIsNamed)
{
    struct Case {
        int field;
        const char* text;
        const char* box;
    };
    // Separators and spaces alone count as no text, as " ;; " shows. Trailing separators are not
    // part of the name: "Nowhere;;" is reported as "Nowhere".
    const Case cases[] = {
        {kDepartureFieldId, "", "Error\nYou did not enter\ndeparture station"},
        {kArrivalFieldId, ";", "Error\nYou did not enter\narrival station"},
        {kArrivalFieldId, " ;; ", "Error\nYou did not enter\narrival station"},
        {kDepartureFieldId, "Nowhere;", "Error\nNowhere station\nis unknown"},
        {kDepartureFieldId, "Nowhere;;", "Error\nNowhere station\nis unknown"},
        {kArrivalFieldId, "Nowhere", "Error\nNowhere station\nis unknown"},
    };
    for (const Case& c : cases) {
        // While this harness lives it must receive the boxes. DetailsOf compares the box count of
        // the fixture's harness before and after the run, and that count has to stay the same here
        // although an error is shown.
        DialogHarness local;
        // With an empty text the current field decides whether the message speaks of the departure
        // or the arrival station.
        main->currentField = c.field;
        EXPECT_TRUE(DetailsOf(QString::fromUtf8(c.text)).empty());
        ASSERT_EQ(local.Boxes().size(), 1u) << c.text;
        EXPECT_EQ(test::Plain(local.Boxes()[0].text), QString::fromUtf8(c.box));
        EXPECT_TRUE(local.StartedDialogs().empty());
    }
}

// A station name wider than the title is drawn from its beginning and cut at its end with an
// ellipsis, in Greek where such names are long; a name that fits is drawn whole.
TEST(DetailsTitle, ALongNameIsCutAtItsEnd)
{
    const QString longName = QStringLiteral(
        "\u039c\u03b7\u03c4\u03c1\u03cc\u03c0\u03bf\u03bb\u03b7 \u0391\u03b3\u03af\u03b1"
        "\u03c2 \u03a4\u03c1\u03b9\u03ac\u03b4\u03b1\u03c2 \u039c\u03b5\u03b3\u03ac"
        "\u03bb\u03bf \u038c\u03c1\u03bf\u03c2");
    const QString shortName = QStringLiteral("\u0386\u03bd\u03c9");
    // The arg() call with two strings replaces all places of %1 and %2 in one pass, so the list of
    // stations and the stops of the line get the same spelling.
    const auto network =
        test::LoadBuilt(QStringLiteral(R"({"properties": {"name": "Long names", "encoding": "U"},
            "stations": ["%1", "%2"],
            "lines": [{"name": "1", "stopTime": 10, "stops": ["%1", "%2"]}]})")
                            .arg(longName, shortName)
                            .toUtf8());
    ASSERT_TRUE(network);
    test::TestMainWindow main(*network);
    // The setting outlasts this test and is put back at its end. The checks in the test body after
    // this point are EXPECT_ checks, which do not return, so a failure among them cannot skip the
    // reset.
    SetLanguageName(QStringLiteral("Greek"));
    for (const QString& name : {longName, shortName}) {
        DialogHarness harness;
        TheViewHandOver() = ViewHandOver{};
        TheViewHandOver().detailsStationName = name + QLatin1Char(';');
        QString drawn;
        harness.AnswerNextDialog([&](Dialog& view) {
            // The item keeps the whole name even when it is drawn cut, so its text cannot show
            // whether the cut works. That takes the painting below.
            EXPECT_EQ(view.ItemText(kDetailStationTitleId).trimmed(), name);
            for (QLabel* label : QApplication::activeWindow()->findChildren<QLabel*>()) {
                // The title's label is recognised by the first three characters of the name, which
                // for the short name are all of it.
                if (label->isVisible() && label->text().contains(name.left(3))) {
                    // Rendering into a recorder yields the text as it is painted, after any
                    // shortening. The runs are joined because one title may be painted in several
                    // pieces.
                    platform::TextRecorder recorder(label->size());
                    label->render(&recorder);
                    for (const auto& run : recorder.Runs()) {
                        drawn += run.text;
                    }
                }
            }
            view.End(1);
        });
        RunViewChain(main.Host(), ViewKind::Details);
        if (name == shortName) {
            EXPECT_EQ(drawn.trimmed(), name);
            continue;
        }
        EXPECT_TRUE(drawn.startsWith(name.left(8))) << drawn.toStdString();
        EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
        // Rules out a name that is drawn whole with an ellipsis merely added: that would pass the
        // two checks above but be longer than the name.
        EXPECT_LT(drawn.size(), name.size());
    }
    SetLanguageName(QStringLiteral("English"));
}

// Follows one chain through four dialogs: the castle, Belvédère, the line T1, and Belvédère again,
// from where Select ends the chain. The dialog list at the end proves that each command opened the
// view meant.
TEST_F(DetailsViewTest, RowsLeadToTheLineTheStationOrTheField)
{
    // Select writes into the current field, so this is what makes the last step change the arrival
    // and not the departure.
    main->currentField = kArrivalFieldId;
    TheViewHandOver().detailsStationName = "Château de Valmont";
    host = main->Host();
    harness.AnswerNextDialog([&](Dialog& view) {
        const platform::ListView list = view.List(kDetailsList);
        // A text row qualifies for nothing.
        ASSERT_TRUE(DialogHarness::ClickRow(view, kDetailsList, 0));
        ASSERT_TRUE(DialogHarness::PeekMenu(view, kCmdViewOptions));
        for (const ShownMenuItem& item : DialogHarness::LastMenu())
            EXPECT_FALSE(item.enabled) << item.label.toStdString();
        // Close/Open on a line row excludes it here and now; again includes it.
        const int t1 = RowOf(view, kDetailsList, "T1");
        ASSERT_TRUE(DialogHarness::ClickRow(view, kDetailsList, t1));
        ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCloseOpen));
        EXPECT_EQ(list.RowIcon(t1), kIconExcluded);
        // lineState is indexed by line record, not by line number. T1 is line number 4 but record
        // 6, since M2 before it has several records.
        EXPECT_EQ(network->lineState[6], kLineExcluded);
        ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCloseOpen));
        // The list object was taken before the toggles and still reads the current icons, so the
        // view changes its rows in place.
        EXPECT_EQ(list.RowIcon(t1), Disc(4));
        // Details of a walk's destination opens that station.
        ASSERT_TRUE(
            DialogHarness::ClickRow(view, kDetailsList, RowOf(view, kDetailsList, "Belvédère")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(view.ItemText(kDetailStationTitleId), "Belvédère");
        ASSERT_TRUE(DialogHarness::ClickRow(view, kDetailsList, RowOf(view, kDetailsList, "T1")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(view.ItemText(kDetailTitleId).trimmed(), "T1");
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLineDetailsList,
                                            RowOf(view, kLineDetailsList, "Belvédère")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_TRUE(
            DialogHarness::ClickRow(view, kDetailsList, RowOf(view, kDetailsList, "Stade*")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationSelect));
    });
    RunViewChain(host, ViewKind::Details);
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{kDetailsDialog, kDetailsDialog,
                                                          kLineDetailsDialog, kDetailsDialog}));
    EXPECT_EQ(main->arrival, "Stade*;");
}

// Nord-Village to Aéroport: M2 runs on into its Aéroport branch at Carrefour Saint-Luc without a
// change. The ride's details list the whole run, from Nord-Village.
TEST_F(DetailsViewTest, TheStopsOfARideThroughAThroughConnectionIncludeThoseBeforeIt)
{
    main->departure = "Nord-Village;";
    main->arrival = "Aéroport;";
    host = main->Host();
    // Found in the first run and used in the second. This works because both runs make the same
    // request and so list the same rows.
    int rideRow = -1;
    harness.AnswerNextDialog([&](Dialog& view) {
        const platform::ListView list = view.List(kRouteResultList);
        // Icons below this bound are line discs and other pictures; those from it upwards mark the
        // rows of a ride. With three lines, for example, the discs take kFirstLineIcon + 0 to + 2
        // and the bound is kFirstLineIcon + 3.
        const int tracks = kFirstLineIcon + network->lineNumberCount;
        // The search ends at the first empty row. It does not stop at a match, so rideRow is the
        // last ride row before that point.
        for (int r = 0; r < list.RowCount() && list.RowText(r) != ""; ++r)
            if (list.RowIcon(r) >= tracks)
                rideRow = r;
        ASSERT_GE(rideRow, 0);
        // lastStep is an index, so a value above 0 means at least two steps. With a single step
        // there would be no through connection to test.
        ASSERT_GT(LastRoutes()[0].lastStep, 0) << "the run is two steps";
        // Details of the first station row, the start, show that station.
        int start = 0;
        while (start < list.RowCount() && list.RowIcon(start) != kIconStation)
            ++start;
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList, start));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(view.ItemText(kDetailStationTitleId), "Nord-Village");
        view.End(1);
    });
    RunRouteResultView(host, kRouteForward);

    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList, rideRow));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        // The list must cover both steps of the run. One made from the second step alone would
        // start at Carrefour Saint-Luc and miss the eight stops before it.
        const std::vector<Row> expected = {
            {"Nord-Village", kIconStation},        {"Les Lilas", kIconStation},
            {"Champ-Fleuri", kIconStation},        {"Université", kIconStation},
            {"Cathédrale", kIconStation},          {"Hôtel de Ville", kIconStation},
            {"Pont de Pierre", kIconStation},      {"Place du Marché", kIconStation},
            {"Carrefour Saint-Luc", kIconStation}, {"Clinique Saint-Luc", kIconStation},
            {"Zone d'Activités", kIconStation},    {"Aéroport", kIconStation},
        };
        EXPECT_EQ(Rows(view, kDetailsList), expected);
        // A ride is titled by its line in the other title item, and the item for a station's name
        // is hidden.
        EXPECT_FALSE(view.IsItemShown(kDetailStationTitleId));
        EXPECT_EQ(view.ItemText(kDetailTitleId).trimmed(), "M2");
        EXPECT_EQ(view.List(kDetailsList).SelectedRow(), -1);
        // The request for a ride's details must be used up once the view is open. Left set in the
        // shared hand-over, it would still be there for the next details view.
        EXPECT_FALSE(TheViewHandOver().rideDetailsPending);
        view.End(1);
    });
    RunRouteResultView(host, kRouteForward);
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{kRouteResultDialog, kDetailsDialog,
                                                          kRouteResultDialog, kDetailsDialog}));
}

// The current field is not set here, so the test relies on the departure being the test window's
// default. That is why Cathédrale is the selected row and Stade* ends up in the departure.
TEST_F(DetailsViewTest, TheSitesViewListsEveryPlaceAndSelectsTheCurrentFieldsStation)
{
    main->departure = "Cathédrale;";
    // One place has a text that matches, the Jardin Botanique, so one star differs from the
    // others. The filter marks places and does not shorten the list.
    main->siteFilter = "free entry";
    host = main->Host();
    harness.AnswerNextDialog([&](Dialog& view) {
        const std::vector<Row> expected = {
            {"Gare Centrale", kIconSiteStation},
            {"Hôtel de Ville", kIconSiteStation},
            {"Opéra", kIconSiteStation},
            {"Jardin Botanique", kIconSiteStationMatch},
            {"Université", kIconSiteStation},
            {"Cathédrale", kIconSiteStation},
            {"Musée des Beaux-Arts", kIconSiteStation},
            {"Stade*", kIconSiteStation},
            {"Château de Valmont", kIconSiteStation},
            {"Plage des Sables", kIconSiteStation},
        };
        EXPECT_EQ(Rows(view, kSitesList), expected);
        EXPECT_EQ(view.List(kSitesList).SelectedRow(), RowOf(view, kSitesList, "Cathédrale"));
        // The selected row is a station and not a line, so there is nothing to close or open.
        EXPECT_FALSE(view.Bar().ButtonMenu(kCmdViewOptions).IsItemEnabled(kCmdViewCloseOpen));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(view.ItemText(kDetailStationTitleId), "Cathédrale");
        view.End(1);
    });
    RunViewChain(host, ViewKind::Sites);

    // With no row selected, Select closes the view and leaves the field as it was.
    harness.AnswerNextDialog([&](Dialog& view) {
        // Row -1 clears the selection that the view made on opening. The command is then sent
        // directly instead of being chosen from the menu.
        view.List(kSitesList).SelectRow(-1);
        view.SendCommand(kCmdStationSelect);
        EXPECT_TRUE(view.IsEnded());
    });
    RunViewChain(host, ViewKind::Sites);
    // Also shows that no stray ";" is added when nothing was selected.
    EXPECT_EQ(main->departure, "Cathédrale;");

    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_TRUE(DialogHarness::ClickRow(view, kSitesList, RowOf(view, kSitesList, "Stade*")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationSelect));
    });
    RunViewChain(host, ViewKind::Sites);
    // The caret stood after the field's last ";": the name is added as a part of its own.
    EXPECT_EQ(main->departure, "Cathédrale;Stade*;");
}

}  // namespace
}  // namespace pavex
