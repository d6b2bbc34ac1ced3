// The station picker: the names it lists in each station-list mode, and what Ok and Cancel do
// to the current field.
#include "platform/testing/dialog_harness.h"
#include "test_main_window.h"
#include "views/gui/station_picker_view.h"
#include "views/gui/view_resources.h"

#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

// Builds `count` names numbered from 00 with two digits, so Names("Station", 30) runs from
// "Station 00" to "Station 29". The number equals the row index, which lets a test name the text
// it expects for a given row.
QStringList Names(const char* prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0'));
    return names;
}

// Reads the list from top to bottom, so comparing the result with an expected QStringList checks
// the count and order of the rows as well as their texts.
QStringList Rows(const Dialog& view)
{
    const platform::ListView list = view.List(kStationPickerList);
    QStringList rows;
    for (int r = 0; r < list.RowCount(); ++r)
        rows << list.RowText(r);
    return rows;
}

class StationPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = test::LoadValmont();
        ASSERT_TRUE(network);
        main = std::make_unique<test::TestMainWindow>(*network);
        // Both trees hold more than the 20 names expected in nearest mode. The 30 stations must
        // therefore be cut, while all 25 filtered names must appear, which shows that the limit
        // does not apply to the filtered mode.
        main->stationTree = Names("Station", 30);
        main->filteredTree = Names("Filtered", 25);
    }

    DialogHarness harness;
    // Declared before `main`, which is built from *network, so that the window is destroyed first.
    std::unique_ptr<Network> network;
    std::unique_ptr<test::TestMainWindow> main;
};

TEST_F(StationPickerTest, ListsTheNamesOfTheModeTheMainWindowSet)
{
    // The history as the route requests leave it: at most ten texts, the latest on top. A
    // history text may be a whole list of stations, longer than any station name.
    QStringList tenTexts = Names("Request", 9);
    tenTexts.prepend(QStringLiteral("Opéra;Port-Ouest;") + QString(480, QLatin1Char('x')));
    const struct {
        int mode;
        QStringList history;
        QStringList rows;
    } cases[] = {
        {kStationListHistory, tenTexts, tenTexts},
        {kStationListHistory, {}, {}},
        {kStationListNearest, {}, Names("Station", 20)},
        {kStationListFiltered, {}, Names("Filtered", 25)},
        {7, {"Only;"}, {"Only;"}},  // any other mode lists the history
    };
    for (const auto& c : cases) {
        main->stationListMode = c.mode;
        main->history = c.history;
        // The answer has to be registered before RunStationPicker, because the checks run inside
        // that call while the dialog is open. This is also why capturing the loop's `c` by
        // reference works.
        harness.AnswerNextDialog([&](Dialog& view) {
            EXPECT_EQ(Rows(view), c.rows) << c.mode;
            // An empty list has no selected row, reported as -1; otherwise the first row opens
            // selected.
            EXPECT_EQ(view.List(kStationPickerList).SelectedRow(), c.rows.isEmpty() ? -1 : 0);
            EXPECT_EQ(view.FocusedItem(), kStationPickerList);
            EXPECT_EQ(view.Bar().ButtonLabel(kCmdViewOk), "Ok");
            EXPECT_EQ(view.Bar().ButtonLabel(kCmdViewCancel), "Cancel");
            view.End(2);
        });
        RunStationPicker(main->Host());
    }
    // One start per case. Without this, a picker that never opened would skip the checks in the
    // callbacks unnoticed.
    EXPECT_EQ(harness.StartedDialogs(), std::vector<int>(5, kStationPickerDialog));
}

TEST_F(StationPickerTest, NearestStationsComeFromTheFullListOfTheNetwork)
{
    // Twenty names from the first visible one on, as the main window's tree gives them.
    QStringList all;
    for (int i = 3; i < network->stationCount; ++i)
        all << network->stationNames[static_cast<size_t>(i)];
    main->stationTree = all;
    main->stationListMode = kStationListNearest;
    harness.AnswerNextDialog([&](Dialog& view) {
        EXPECT_EQ(Rows(view), all.mid(0, kPickerNearestLimit));
        view.End(2);
    });
    RunStationPicker(main->Host());
}

TEST_F(StationPickerTest, OkPutsTheChosenNameInPlaceOfThePartUnderTheCaret)
{
    main->stationListMode = kStationListNearest;
    main->currentField = kArrivalFieldId;
    main->arrival = "Alpha;Beta;";
    // "Alpha;" fills positions 0 to 5 and "Beta" 6 to 9, so 8 falls between "e" and "t". Only that
    // part is replaced: "Alpha;" stays in front and the result still ends in a single semicolon.
    main->caret = 8;  // inside "Beta"
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_TRUE(DialogHarness::ClickRow(view, kStationPickerList, 2));
        DialogHarness::ClickBarButton(view, kCmdViewOk);
    });
    EXPECT_EQ(RunStationPicker(main->Host()), 1);
    EXPECT_EQ(main->arrival, "Alpha;Station 02;");
    EXPECT_EQ(main->departure, "");
}

TEST_F(StationPickerTest, EnterTakesTheFirstRowThatOpensSelected)
{
    main->stationListMode = kStationListFiltered;
    // No row is clicked first, so the name comes from the initial selection, row 0. The field was
    // empty, and the name arrives with its semicolon.
    harness.AnswerNextDialog([](Dialog& view) { view.SendCommand(platform::kCmdDialogOk); });
    EXPECT_EQ(RunStationPicker(main->Host()), 1);
    EXPECT_EQ(main->departure, "Filtered 00;");
}

TEST_F(StationPickerTest, CancelAndAnEmptyListLeaveTheFieldAsItWas)
{
    main->departure = "Opéra;";
    main->stationListMode = kStationListNearest;
    harness.AnswerNextDialog(
        [](Dialog& view) { DialogHarness::ClickBarButton(view, kCmdViewCancel); });
    EXPECT_EQ(RunStationPicker(main->Host()), kCmdViewCancel);
    EXPECT_EQ(main->departure, "Opéra;");

    // The second half reuses the departure text that Cancel left in place. Ok returns 1 even with
    // no row to take, so the result alone does not tell whether a name was inserted; the field has
    // to be checked too.
    main->stationListMode = kStationListHistory;
    main->history.clear();
    harness.AnswerNextDialog([](Dialog& view) { DialogHarness::ClickBarButton(view, kCmdViewOk); });
    EXPECT_EQ(RunStationPicker(main->Host()), 1);
    EXPECT_EQ(main->departure, "Opéra;");
}

}  // namespace
}  // namespace pavex
