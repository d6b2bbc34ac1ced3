// The lines view and the line details view on the sample city and on small networks: the rows
// and their icons at the selected period, Close/Open on groups and lines and where it shows,
// and the line diagram of branches and one-way pairs.
#include "netbuild/network_builder.h"
#include "network/network.h"
#include "network/network_file.h"
#include "route/line_state.h"
#include "platform/testing/dialog_harness.h"
#include "test_main_window.h"
#include "views/gui/line_details_view.h"
#include "views/gui/lines_model.h"
#include "views/gui/lines_view.h"
#include "views/gui/list_rows.h"
#include "views/gui/route_result_view.h"
#include "views/gui/view_chain.h"
#include "views/gui/view_resources.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;
using platform::testing::ShownMenuItem;

// One list row as the view shows it. The defaulted comparison takes text, icon and data together,
// so one EXPECT_EQ on a vector of these checks a whole list, order included.
struct Row {
    QString text;
    int icon = 0;
    int32_t data = 0;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
// Without it a failed comparison would print the raw bytes of the rows.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << "{\"" << row.text.toStdString() << "\", " << row.icon << ", " << row.data << "}";
}

// Copies the list out row by row, so the result stays as it was read even when the view changes
// its icons later.
std::vector<Row> Rows(const Dialog& view, int list)
{
    const platform::ListView rows = view.List(list);
    std::vector<Row> result;
    for (int r = 0; r < rows.RowCount(); ++r)
        result.push_back({rows.RowText(r), rows.RowIcon(r), rows.RowData(r)});
    return result;
}

// Takes the first row with exactly this text. A missing row is recorded as a failure here and the
// caller goes on with -1, so the test fails even where that result is not checked.
int RowOf(const Dialog& view, int list, const QString& text)
{
    const platform::ListView rows = view.List(list);
    for (int r = 0; r < rows.RowCount(); ++r)
        if (rows.RowText(r) == text)
            return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return -1;
}

int Disc(int lineNumber)
{
    return kFirstLineIcon + lineNumber;
}

// Loads a network for each test, because Close/Open writes into its line and group states and a
// shared one would carry closed lines from test to test.
class LinesViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The network comes first because the window is built over it. A fatal failure here makes
        // GoogleTest skip the test body, so the tests may use the pointer unchecked.
        network = test::LoadValmont();
        ASSERT_TRUE(network);
        main = std::make_unique<test::TestMainWindow>(*network);
        // The hand-over is reached through a function and outlives a single test. Without the
        // reset a line or station chosen by an earlier test would still be selected here.
        TheViewHandOver() = ViewHandOver{};
    }

    // Opens the lines view and runs the script in it; later views of the chain take the
    // answers queued after it.
    void OpenLines(const std::function<void(Dialog&)>& script)
    {
        // The host is taken here, after the test has filled in the window's fields, and kept in
        // the fixture so that a test can run further views with it.
        host = main->Host();
        // The script has to be queued before the chain starts, since the views ask for their
        // answers while RunViewChain is running.
        harness.AnswerNextDialog(script);
        RunViewChain(host, ViewKind::Lines);
    }

    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    // Declared before the window, which is built over this network. Members are destroyed in
    // reverse order, so the window goes first.
    std::unique_ptr<Network> network;
    std::unique_ptr<test::TestMainWindow> main;
    RouteViewHost host;
};

// Monday at 9: every line runs but the night bus N1.
TEST_F(LinesViewTest, GroupsThenTheEmptyRowThenOneRowPerLine)
{
    OpenLines([&](Dialog& view) {
        const std::vector<Row> expected = {
            {"Métro", kIconGroupFirst + 0, -1},
            {"Tramway", kIconGroupFirst + 1, -2},
            {"Bus de nuit", kIconGroupFirst + 2, -3},
            {"", kIconNone, -3},
            {"M1", Disc(0), 0},
            {"M2", Disc(1), 1},
            {"M3", Disc(2), 4},
            {"M4", Disc(3), 5},
            {"T1", Disc(4), 6},
            {"T2", Disc(5), 7},
            {"N1", kIconNotRunning, 9},
        };
        EXPECT_EQ(Rows(view, kLinesList), expected);
        EXPECT_EQ(view.Bar().ButtonLabel(kCmdViewOptions), "Options");
        EXPECT_EQ(view.Bar().ButtonMenu(kCmdViewOptions).ItemLabel(kCmdLinesCloseOpen),
                  "2 Close/Open");
        view.End(1);
    });
}

TEST_F(LinesViewTest, ExcludingAGroupMarksItAndItsRunningLinesIncludingItRestoresThem)
{
    OpenLines([&](Dialog& view) {
        const platform::ListView list = view.List(kLinesList);
        // The night bus group: N1 does not run now and keeps its cross either way.
        for (const auto& [group, lines] : std::vector<std::pair<QString, std::vector<QString>>>{
                 {"Tramway", {"T1", "T2"}}, {"Bus de nuit", {"N1"}}}) {
            SCOPED_TRACE(group.toStdString());
            const int row = RowOf(view, kLinesList, group);
            const int picture = list.RowIcon(row);
            std::vector<int> before;
            for (const QString& line : lines)
                before.push_back(list.RowIcon(RowOf(view, kLinesList, line)));

            ASSERT_TRUE(DialogHarness::ClickRow(view, kLinesList, row));
            ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdLinesCloseOpen));
            EXPECT_EQ(list.RowIcon(row), kIconExcluded);
            for (size_t i = 0; i < lines.size(); ++i) {
                const int icon = list.RowIcon(RowOf(view, kLinesList, lines[i]));
                EXPECT_EQ(icon, before[i] == kIconNotRunning ? kIconNotRunning : kIconExcluded)
                    << lines[i].toStdString();
            }
            ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdLinesCloseOpen));
            EXPECT_EQ(list.RowIcon(row), picture);
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(list.RowIcon(RowOf(view, kLinesList, lines[i])), before[i]);
        }
        // T1 and both T2 records were excluded and are included again; the group bytes tell.
        EXPECT_EQ(network->groupState[1], kFirstLineIcon);
        for (const int record : {6, 7, 8})
            EXPECT_NE(network->lineState[size_t(record)], kLineExcluded) << record;
        view.End(1);
    });
}

TEST_F(LinesViewTest, ALineThatDoesNotRunNowShowsTheCrossAndCannotBeToggled)
{
    OpenLines([&](Dialog& view) {
        const int row = RowOf(view, kLinesList, "N1");
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLinesList, row));
        ASSERT_TRUE(DialogHarness::PeekMenu(view, kCmdViewOptions));
        for (const ShownMenuItem& item : DialogHarness::LastMenu())
            EXPECT_FALSE(item.enabled) << item.label.toStdString();
        view.SendCommand(kCmdLinesCloseOpen);
        EXPECT_EQ(network->lineState[9], kLineNotRunning);
        EXPECT_EQ(view.List(kLinesList).RowIcon(row), kIconNotRunning);
        view.SendCommand(kCmdLinesDetails);
        EXPECT_FALSE(view.IsEnded());
        view.End(1);
    });
    // Excluded and not running: still the cross.
    ToggleLineNumber(*network, 9);
    EXPECT_EQ(LineIconState(*network, 6, main->period), kIconNotRunning);
}

// Port-Ouest to Valmont-Est is one ride on M1; with M1 closed the answer takes the tram.
TEST_F(LinesViewTest, AClosedLineIsSeenByTheDetailsViewAndTheNextRouteRequest)
{
    main->departure = "Port-Ouest;";
    main->arrival = "Valmont-Est;";
    OpenLines([&](Dialog& view) {
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLinesList, RowOf(view, kLinesList, "M1")));
        ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdLinesCloseOpen));
        EXPECT_EQ(view.List(kLinesList).RowIcon(RowOf(view, kLinesList, "M1")), kIconExcluded);
        view.End(1);
    });
    EXPECT_EQ(network->lineState[0], kLineExcluded);

    TheViewHandOver().detailsStationName = "Port-Ouest";
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(view.List(kDetailsList).RowIcon(RowOf(view, kDetailsList, "M1")), kIconExcluded);
        EXPECT_EQ(view.List(kDetailsList).RowIcon(RowOf(view, kDetailsList, "T1")), Disc(4));
        view.End(1);
    });
    RunViewChain(host, ViewKind::Details);

    harness.AnswerNextDialog([&](Dialog& view) {
        const platform::ListView list = view.List(kRouteResultList);
        for (int r = 0; r < list.RowCount(); ++r)
            EXPECT_NE(list.RowText(r), "Take M1") << r;
        EXPECT_GE(RowOf(view, kRouteResultList, "Take T1"), 0);
        view.End(1);
    });
    RunRouteResultView(host, kRouteForward);
    EXPECT_EQ(harness.StartedDialogs(),
              (std::vector<int>{kLinesDialog, kDetailsDialog, kRouteResultDialog}));
}

TEST_F(LinesViewTest, CloseOpenInTheRouteResultIsSeenInTheLinesView)
{
    main->departure = "Port-Ouest;";
    main->arrival = "Valmont-Est;";
    host = main->Host();
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList,
                                            RowOf(view, kRouteResultList, "Take M1")));
        ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCloseOpen));
    });
    harness.AnswerNextDialog([&](Dialog& view) { view.End(1); });
    RunRouteResultView(host, kRouteForward);
    OpenLines([&](Dialog& view) {
        EXPECT_EQ(view.List(kLinesList).RowIcon(RowOf(view, kLinesList, "M1")), kIconExcluded);
        // Included again here, the next request may ride it.
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLinesList, RowOf(view, kLinesList, "M1")));
        ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdLinesCloseOpen));
        EXPECT_EQ(view.List(kLinesList).RowIcon(RowOf(view, kLinesList, "M1")), Disc(0));
        view.End(1);
    });
    EXPECT_EQ(network->lineState[0], kLineNotRunning);
}

TEST_F(LinesViewTest, AGroupPictureIsTheSameBitmapInBothViews)
{
    const platform::SharedImageList viewIcons = ViewIconList();
    const platform::SharedImageList stopIcons = LineStopIconList();
    ASSERT_TRUE(viewIcons && stopIcons);
    for (int d = 0; d < kGroupPictureCount; ++d) {
        const QImage shared = viewIcons->Image(kIconGroupFirst + d);
        const QImage diagram = stopIcons->Image(kStopIconGroupFirst + d);
        ASSERT_EQ(diagram.height(), 17) << d;
        EXPECT_EQ(diagram.copy(0, 0, 16, 16), shared) << d;
    }
    // M1's details start with its group, the metro (digit 0), as picture 11.
    TheViewHandOver().viewSelection = ViewItem::Line(0);
    host = main->Host();
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(Rows(view, kLineDetailsList)[0], (Row{"Métro", kStopIconGroupFirst + 0, 0}));
        view.End(1);
    });
    RunViewChain(host, ViewKind::LineDetails);
}

TEST_F(LinesViewTest, DetailsOfALineOpenItsDiagramUnderABandInItsColour)
{
    OpenLines([&](Dialog& view) {
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLinesList, RowOf(view, kLinesList, "T2")));
        ASSERT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdLinesDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        // The one-way pair: the stops both directions serve with marks on both sides, in the
        // order of the outward record, each direction's own stops with a mark on its side;
        // interchanges in red (+1).
        const std::vector<Row> expected = {
            {"Tramway", kStopIconGroupFirst + 1, 0},
            {"Old town loop, one way: Hôtel de Ville, Cathédrale, Opéra, Pont de Pierre.",
             kStopIconEmpty, 0},
            {"Hôtel de Ville", kStopIconFirst + 1, 0},
            {"Cathédrale", kStopIconThisWay + 1, 0},
            {"Place Sainte-Anne", kStopIconThisWay, 0},
            {"Pont de Pierre", kStopIconOtherWay + 1, 0},
            {"Rue de la Monnaie", kStopIconOtherWay, 0},
            {"Opéra", kStopIconLast + 1, 0},
        };
        EXPECT_EQ(Rows(view, kLineDetailsList), expected);
        EXPECT_EQ(view.ItemText(kDetailTitleId).trimmed(), "T2");
        EXPECT_EQ(TheViewHandOver().viewSelection, ViewItem::Line(7));
        const platform::Menu menu = view.Bar().ButtonMenu(kCmdViewOptions);
        EXPECT_FALSE(menu.IsItemEnabled(kCmdViewCloseOpen));

        // The band: T2's purple with white text.
        const QImage shot = DialogHarness::Grab();
        const LineColour colour = LineColours(*network, 7);
        const QRect band = view.ItemPlace(kDetailTitleId);
        EXPECT_EQ(colour.text, 255);
        int purple = 0;
        for (int x = 0; x < shot.width(); ++x)
            purple += QColor(shot.pixel(x, shot.height() / 20 + 1)) ==
                              QColor(colour.red, colour.green, colour.blue)
                          ? 1
                          : 0;
        EXPECT_GT(purple, shot.width() / 3) << band.x() << "," << band.y();
        view.End(1);
    });
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{kLinesDialog, kLineDetailsDialog}));
}

TEST_F(LinesViewTest, SelectPutsTheStopIntoTheCurrentFieldDetailsOpensIt)
{
    TheViewHandOver().viewSelection = ViewItem::Line(0);  // M1
    main->currentField = kArrivalFieldId;
    host = main->Host();
    harness.AnswerNextDialog([&](Dialog& view) {
        // Group and information rows qualify for nothing.
        for (const int row : {0, 1}) {
            ASSERT_TRUE(DialogHarness::ClickRow(view, kLineDetailsList, row));
            ASSERT_TRUE(DialogHarness::PeekMenu(view, kCmdViewOptions));
            for (const ShownMenuItem& item : DialogHarness::LastMenu())
                EXPECT_FALSE(item.enabled) << row << " " << item.label.toStdString();
            view.SendCommand(kCmdStationSelect);
            view.SendCommand(kCmdStationDetails);
            EXPECT_FALSE(view.IsEnded());
        }
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLineDetailsList,
                                            RowOf(view, kLineDetailsList, "Opéra")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(view.ItemText(kDetailStationTitleId), "Opéra");
        view.End(1);
    });
    RunViewChain(host, ViewKind::LineDetails);
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLineDetailsList,
                                            RowOf(view, kLineDetailsList, "Beaulieu")));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdStationSelect));
    });
    RunViewChain(host, ViewKind::LineDetails);
    EXPECT_EQ(main->arrival, "Beaulieu;");
    EXPECT_EQ(harness.StartedDialogs(),
              (std::vector<int>{kLineDetailsDialog, kDetailsDialog, kLineDetailsDialog}));
}

// No groups; line A has a trunk and a one-way branch that starts at the trunk's end, and line B
// is a single record that serves only its own stops.
const char* const kPlainLines = R"({
  "properties": {"name": "Plain"},
  "stations": ["P", "Q", "R", "S", "T", "U"],
  "lines": [
    {"name": "A", "stopTime": 10, "stops": ["P", "Q", "R"]},
    {"name": "A", "type": "~", "stopTime": 10, "stops": ["R", "S"]},
    {"name": "B", "stopTime": 10, "stops": ["T", "U"]}
  ]
})";

// Two groups; line A has two records, then the file numbers its next line 2: line number 1
// has no record. The builder numbers lines without gaps, so the number is set in the built
// file, as another tool could have written it; the reader takes it as it is.
std::unique_ptr<Network> LoadWithALineNumberGap()
{
    const char* const source = R"({
      "properties": {"name": "Gap"},
      "stations": ["P", "Q", "R", "S", "T"],
      "groups": [{"id": "m", "name": "Metro", "icon": 0}, {"id": "t", "name": "Tram", "icon": 1}],
      "lines": [
        {"name": "A", "group": "m", "stopTime": 10, "stops": ["P", "Q", "R"]},
        {"name": "A", "type": "b", "group": "m", "stopTime": 10, "stops": ["R", "S"]},
        {"name": "C", "group": "t", "stopTime": 10, "stops": ["S", "T"]}
      ]
    })";
    const auto built = BuildNetworkFromJson(source);
    EXPECT_TRUE(built) << built.message().toStdString();
    if (!built) {
        return nullptr;
    }
    QByteArray file = *built;
    const auto byte = [&file](qsizetype at) { return uint32_t(uint8_t(file[at])); };
    const qsizetype lineTable = kHeaderSize + 8 * 4;  // record 4 of the record list
    qsizetype head = qsizetype(byte(lineTable) << 24 | byte(lineTable + 1) << 16 |
                               byte(lineTable + 2) << 8 | byte(lineTable + 3)) +
                     2;
    for (int record = 0; record < 2; ++record)
        head += kLineHeadSize + 2 * qsizetype(byte(head + 38));
    file[head + 11] = 2;  // the third record's line number
    const auto image = NetworkImageFromBytes(file);
    EXPECT_TRUE(image);
    if (!image) {
        return nullptr;
    }
    auto network = std::make_unique<Network>();
    const LoadStatus loaded = LoadNetworkImage(*network, *image, QStringLiteral("gap.pdb"));
    EXPECT_TRUE(loaded) << loaded.message().toStdString();
    BuildViewIcons(*network);
    return network;
}

// What the Options menu offers for the selected row.
struct Offered {
    bool details = false;
    bool closeOpen = false;
    bool operator==(const Offered&) const = default;
};

void PrintTo(const Offered& offered, std::ostream* out)
{
    *out << "{details " << offered.details << ", Close/Open " << offered.closeOpen << "}";
}

// What a screen reader says after the text of row r of the list shown.
QString DescriptionOf(int r)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* tree = qobject_cast<QTreeWidget*>(widget);
        if (tree != nullptr && tree->isVisible() && r < tree->topLevelItemCount())
            return tree->topLevelItem(r)->data(0, Qt::AccessibleDescriptionRole).toString();
    }
    ADD_FAILURE() << "no list shows row " << r;
    return {};
}

// Each kind of row: what its menu offers, what Close/Open does to the rows, the line and group
// bytes and the hand-over, what the row then says and offers, and that a second Close/Open
// undoes it. The row of line number 1, which has no record, is a line row that does nothing:
// it neither acts as the first group nor hands that group over.
TEST(LinesViewRowKinds, EachKindOfRowOffersAndTogglesWhatItStandsFor)
{
    const int metro = kIconGroupFirst + 0;
    const int tram = kIconGroupFirst + 1;
    const std::vector<Row> shown = {
        {"Metro", metro, -1}, {"Tram", tram, -2},        {"", kIconNone, -2},
        {"A", Disc(0), 0},    {"", kIconNotRunning, -1}, {"C", Disc(2), 2},
    };
    const ViewItem before = ViewItem::Line(2);  // C, handed over by an earlier view
    struct Case {
        const char* name;
        int row;
        Offered menu;
        std::vector<int> icons;       // after Close/Open
        std::vector<uint8_t> lines;   // lineState of the three records
        std::vector<uint8_t> groups;  // groupState of the two groups
        ViewItem handedOver;
        QString said;  // the row's description
        Offered menuAfter;
    };
    const uint8_t on = kLineNotRunning;
    const uint8_t off = kLineExcluded;
    const uint8_t in = kFirstLineIcon;
    const uint8_t out = kIconExcluded;
    const std::vector<int> unchanged = {metro, tram, kIconNone, Disc(0), kIconNotRunning, Disc(2)};
    const Case cases[] = {
        {"group",
         1,
         {false, true},
         {metro, kIconExcluded, kIconNone, Disc(0), kIconNotRunning, kIconExcluded},
         {on, on, off},
         {in, out},
         ViewItem::Group(1),
         "Closed",
         {false, true}},
        {"line",
         3,
         {true, true},
         {metro, tram, kIconNone, kIconExcluded, kIconNotRunning, Disc(2)},
         {off, off, on},
         {in, in},
         before,
         "Closed",
         {false, true}},
        {"heading",
         2,
         {false, false},
         unchanged,
         {on, on, on},
         {in, in},
         ViewItem::Group(1),
         "",
         {false, false}},
        {"line number without a record",
         4,
         {false, false},
         unchanged,
         {on, on, on},
         {in, in},
         before,
         "Does not run at the chosen time",
         {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHarness harness;
        test::ErrorsToBoxes errorsToBoxes;
        const auto network = LoadWithALineNumberGap();
        ASSERT_TRUE(network);
        ASSERT_EQ(network->lineNumberCount, 3);
        test::TestMainWindow main(*network);
        TheViewHandOver() = ViewHandOver{};
        harness.AnswerNextDialog([&](Dialog& view) {
            ASSERT_EQ(Rows(view, kLinesList), shown);
            const auto offered = [&view] {
                EXPECT_TRUE(DialogHarness::PeekMenu(view, kCmdViewOptions));
                const platform::Menu menu = view.Bar().ButtonMenu(kCmdViewOptions);
                return Offered{menu.IsItemEnabled(kCmdLinesDetails),
                               menu.IsItemEnabled(kCmdLinesCloseOpen)};
            };
            const auto icons = [&view] {
                std::vector<int> result;
                for (const Row& row : Rows(view, kLinesList))
                    result.push_back(row.icon);
                return result;
            };
            ASSERT_TRUE(DialogHarness::ClickRow(view, kLinesList, c.row));
            EXPECT_EQ(offered(), c.menu);
            TheViewHandOver().viewSelection = before;

            view.SendCommand(kCmdLinesCloseOpen);
            EXPECT_EQ(icons(), c.icons);
            EXPECT_EQ(
                std::vector<uint8_t>(network->lineState.begin(), network->lineState.begin() + 3),
                c.lines);
            EXPECT_EQ(
                std::vector<uint8_t>(network->groupState.begin(), network->groupState.begin() + 2),
                c.groups);
            EXPECT_EQ(TheViewHandOver().viewSelection, c.handedOver);
            EXPECT_EQ(DescriptionOf(c.row), c.said);
            EXPECT_EQ(offered(), c.menuAfter);

            view.SendCommand(kCmdLinesCloseOpen);
            EXPECT_EQ(icons(), unchanged);
            EXPECT_EQ(
                std::vector<uint8_t>(network->lineState.begin(), network->lineState.begin() + 3),
                (std::vector<uint8_t>{on, on, on}));
            EXPECT_EQ(offered(), c.menu);
            view.SendCommand(kCmdLinesDetails);
            EXPECT_EQ(view.IsEnded(), c.menu.details);
            if (!view.IsEnded())
                view.End(1);
        });
        if (c.menu.details) {
            harness.AnswerNextDialog([&](Dialog& view) {
                EXPECT_EQ(view.ItemText(kDetailTitleId).trimmed(), "A");
                view.End(1);
            });
        }
        RunViewChain(main.Host(), ViewKind::Lines);
    }
}

// The lines view opens on the row of what was handed over: a group's row, a line's row (by its
// user-visible line), and the first row for anything else.
TEST(LinesViewRowFor, TheRowOfTheHandedOverGroupOrLine)
{
    const auto network = test::LoadValmont();
    ASSERT_TRUE(network);
    ASSERT_GE(network->groupCount, 2);
    const std::vector<LinesRow> rows = LinesViewRows(*network, PeriodSelection{});
    const int lineRows = network->groupCount + 1;
    const int last = network->lineCount - 1;
    const int lastRow = lineRows + network->lines[size_t(last)].lineNumber;
    struct Case {
        ViewItem item;
        int row;
    };
    for (const Case& c :
         {Case{ViewItem::Group(1), 1}, Case{ViewItem::Line(0), lineRows},
          Case{ViewItem::Line(last), lastRow}, Case{ViewItem::Line(last + 1), 0},
          Case{ViewItem::Group(network->groupCount), 0}, Case{ViewItem::RideOfRow(130), 0}}) {
        EXPECT_EQ(LinesViewRowFor(*network, rows, c.item), c.row)
            << int(c.item.kind) << " " << c.item.index;
    }
    // A row's data hands over what the row stands for.
    EXPECT_EQ(ViewItem::OfLinesRow(rows[1].data), ViewItem::Group(1));
    EXPECT_EQ(ViewItem::OfLinesRow(rows[size_t(lineRows)].data), ViewItem::Line(0));
}

// Room for the longest diagram: a line with its branches (each branch a row more), or the site
// list when that is longer.
TEST(LineStopsCapacity, TheLongestLineWithItsBranchesOrTheSites)
{
    struct Case {
        int first, second, expected;
    };
    for (const Case c : {Case{10, 12, 40}, Case{30, 12, 43}}) {
        auto network = std::make_unique<Network>();
        network->siteCount = 40;
        network->lineCount = 2;
        network->lines[0].positionCount = uint8_t(c.first);
        network->lines[1].positionCount = uint8_t(c.second);
        EXPECT_EQ(LineStopsCapacity(*network), c.expected) << c.first;
    }
}

// The one-way branch starts where the trunk ends: R is listed once, as the branch's first stop.
TEST(LinesWithoutGroups, LineRowsStartAtRowZeroTheJunctionIsListedOnceTheFirstRowOpensNothing)
{
    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    const auto network = test::LoadBuilt(kPlainLines);
    ASSERT_TRUE(network);
    test::TestMainWindow main(*network);
    const RouteViewHost host = main.Host();
    TheViewHandOver() = ViewHandOver{};
    harness.AnswerNextDialog([&](Dialog& view) {
        const std::vector<Row> expected = {{"A", Disc(0), 0}, {"B", Disc(1), 2}};
        EXPECT_EQ(Rows(view, kLinesList), expected);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdLinesDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        const std::vector<Row> expected = {{"P", kStopIconFirst, 0},
                                           {"Q", kStopIconBothWays, 0},
                                           {"R", kStopIconFirst, 0},
                                           {"S", kStopIconLast, 0}};
        EXPECT_EQ(Rows(view, kLineDetailsList), expected);
        // The first row is a stop, and still Details does nothing on it.
        ASSERT_EQ(view.List(kLineDetailsList).SelectedRow(), 0);
        view.SendCommand(kCmdStationDetails);
        EXPECT_FALSE(view.IsEnded());
        view.End(1);
    });
    RunViewChain(host, ViewKind::Lines);
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{kLinesDialog, kLineDetailsDialog}));
}

// Branch records of one line, as the sample city's M2 has them: the junction they share is
// listed once, with marks on both sides, and only the ends of the line and of its branches get
// terminus blocks.
TEST(LinesWithoutGroups, BranchesListTheirSharedJunctionOnce)
{
    struct Case {
        const char* name;
        const char* records;
        std::vector<Row> stops;
    };
    const Case cases[] = {
        {"two branches from the trunk's end",
         R"({"name": "A", "stopTime": 10, "stops": ["P", "Q", "R"]},
            {"name": "A", "type": "b", "stopTime": 10, "stops": ["R", "S", "T"]},
            {"name": "A", "type": "a", "stopTime": 10, "stops": ["R", "U"]})",
         {{"P", kStopIconFirst, 0},
          {"Q", kStopIconBothWays, 0},
          {"R", kStopIconBothWays, 0},
          {"S", kStopIconBothWays, 0},
          {"T", kStopIconLast, 0},
          {"U", kStopIconLast, 0}}},
        {"a branch that ends at the junction",
         R"({"name": "A", "stopTime": 10, "stops": ["P", "Q", "R"]},
            {"name": "A", "type": "b", "stopTime": 10, "stops": ["T", "S", "R"]})",
         {{"P", kStopIconFirst, 0},
          {"Q", kStopIconBothWays, 0},
          {"R", kStopIconBothWays, 0},
          {"T", kStopIconFirst, 0},
          {"S", kStopIconLast, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHarness harness;
        test::ErrorsToBoxes errorsToBoxes;
        const auto network = test::LoadBuilt(QStringLiteral(R"({"properties": {"name": "Branches"},
                "stations": ["P", "Q", "R", "S", "T", "U"], "lines": [%1]})")
                                                 .arg(QString::fromUtf8(c.records))
                                                 .toUtf8());
        ASSERT_TRUE(network);
        test::TestMainWindow main(*network);
        TheViewHandOver() = ViewHandOver{};
        harness.AnswerNextDialog([&](Dialog& view) {
            EXPECT_EQ(Rows(view, kLineDetailsList), c.stops);
            view.End(1);
        });
        RunViewChain(main.Host(), ViewKind::LineDetails);
    }
}

}  // namespace
}  // namespace pavex
