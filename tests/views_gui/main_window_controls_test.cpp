// The views over a window with the main window's controls: the fields and the hidden transcript
// edit are read and written through the platform's controls, the picker reads the station trees
// and the field's drop-down list, and the views open modally over that window.
#include "platform/clipboard.h"
#include "platform/testing/dialog_harness.h"
#include "test_main_window.h"
#include "views/gui/main_window_controls.h"
#include "views/gui/route_result_view.h"
#include "views/gui/station_picker_view.h"
#include "views/gui/view_resources.h"

#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::ControlKind;
using platform::Dialog;
using platform::testing::DialogHarness;

// Holds the controls the views reach for, in a dialog of its own, so the test needs nothing else
// of the main window.
class MainWindowLike : public Dialog {
public:
    MainWindowLike() : Dialog(Template()) {}

protected:
    void OnInit() override { MakeFullScreen(); }

private:
    // Static because it is called for the base class constructor, when no MainWindowLike exists
    // yet.
    static platform::DialogTemplate Template()
    {
        platform::DialogTemplate t;
        // The same number heads the list of started dialogs at the end of the test.
        t.id = 103;
        // The two combo boxes are sorted, which decides the order of the picker's history rows.
        // The transcript edit is hidden but takes several lines, as the copied answer has many.
        t.controls = {
            {kDepartureField, ControlKind::ComboBox, QRect(0, 0, 160, 60), platform::kStyleSorted,
             QString(), 0},
            {kArrivalField, ControlKind::ComboBox, QRect(0, 14, 160, 60), platform::kStyleSorted,
             QString(), 0},
            {kFilteredStationTree, ControlKind::TreeView, QRect(0, 30, 160, 60),
             platform::kStyleNone, QString(), 0},
            {kFullStationTree, ControlKind::TreeView, QRect(0, 95, 160, 60), platform::kStyleNone,
             QString(), 0},
            {kTranscriptEdit, ControlKind::Edit, QRect(0, 0, 10, 10),
             platform::kStyleHidden | platform::kStyleMultiLine, QString(), 0},
        };
        return t;
    }
};

// Reads the rows of whatever mode the picker was opened in; the test compares texts alone.
QStringList PickerRows(const Dialog& view)
{
    const platform::ListView list = view.List(kStationPickerList);
    QStringList rows;
    for (int r = 0; r < list.RowCount(); ++r)
        rows << list.RowText(r);
    return rows;
}

TEST(MainWindowControls, TheViewsReadAndWriteTheMainWindowsControls)
{
    DialogHarness harness;
    test::ErrorsToBoxes errorsToBoxes;
    const auto network = test::LoadValmont();
    ASSERT_TRUE(network);
    PeriodSelection period;
    // The hour sits above the three lowest bits: 9 << 3 is 72, which leaves those three bits at 0.
    period.dayHour = static_cast<uint8_t>(9 << 3);
    ShowDayHour(period);

    MainWindowLike window;
    // The views run inside the window's own script, so the window and its controls are there as
    // long as they need them.
    harness.Run(window, [&](Dialog& main) {
        main.SetItemText(kDepartureField, "Port-Ouest;");
        main.SetItemText(kArrivalField, "Musée des Beaux-Arts;");
        RouteViewHost host;
        host.network = network.get();
        host.period = &period;
        host.options = OPT_STATISTICS;
        // The callback counts into this local by reference, so it must live as long as the host is
        // used.
        int remembered = 0;
        host.rememberRequest = [&] { ++remembered; };
        UseMainWindowControls(host, main, kArrivalField);

        // A known text goes in first. Otherwise a clipboard left over from an earlier copy could
        // pass for the result.
        platform::CopyToClipboard("before");
        harness.AnswerNextDialog([&](Dialog& view) {
            EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCommandOptions, kCommandCopy));
            // Copy leaves the view open, so the script has to end it.
            view.End(1);
        });
        // The return trip starts at the arrival field, which is why the transcript below begins at
        // the museum.
        RunRouteResultView(host, ROUTE_RETURN);
        // One request is remembered once, although the answer holds more than one route.
        EXPECT_EQ(remembered, 1);
        const QString transcript = main.ItemText(kTranscriptEdit);
        EXPECT_TRUE(transcript.startsWith(
            "¤ Shortest route ¤\r\n7 station(s) - 1 connection(s)\r\nTime about 14 min\r\n"
            "At Musée des Beaux-Arts\r\n"));
        EXPECT_EQ(platform::ClipboardText(), transcript);

        // The picker: the arrival field's drop-down list, the full tree from its first visible
        // item, and the filtered tree.
        platform::ComboBox history = main.Combo(kArrivalField);
        // Added out of alphabetical order on purpose: the expected rows show that the picker
        // follows the sorted list, not the order of adding.
        for (const char* text : {"Opéra;", "Arsenal;", "Stade*;"})
            history.AddItem(QString::fromUtf8(text));
        platform::TreeView full = main.Tree(kFullStationTree);
        QStringList names;
        for (int i = 0; i < network->stationCount; ++i) {
            // The names are collected in the order of the tree, so an index in one is the same
            // index in the other.
            names << network->stationNames[static_cast<size_t>(i)];
            full.AppendItem(names.back());
        }
        // With item 5 on top the picker must start there, which names.mid(5, kPickerNearestLimit)
        // mirrors. mid stops at the end of the list if fewer names are left.
        full.ScrollToTop(full.ItemAt(5));
        platform::TreeView filtered = main.Tree(kFilteredStationTree);
        for (const char* name : {"Saint-Jacques", "Saint-Roch", "Carrefour Saint-Luc"})
            filtered.AppendItem(QString::fromUtf8(name));

        const struct {
            int mode;
            QStringList rows;
        } cases[] = {
            {kStationListHistory, {"Arsenal;", "Opéra;", "Stade*;"}},  // sorted list order
            {kStationListNearest, names.mid(5, kPickerNearestLimit)},
            {kStationListFiltered, {"Saint-Jacques", "Saint-Roch", "Carrefour Saint-Luc"}},
        };
        for (const auto& c : cases) {
            // The mode is changed on the same host before each run, so the three pickers differ in
            // nothing else.
            host.stationListMode = c.mode;
            harness.AnswerNextDialog([&](Dialog& view) {
                EXPECT_EQ(PickerRows(view), c.rows) << c.mode;
                view.End(2);
            });
            RunStationPicker(host);
        }
        // Ends the main window as well, so that Run returns and the checks below are reached.
        main.End(0);
    });
    EXPECT_EQ(harness.StartedDialogs(),
              (std::vector<int>{103, kRouteResultDialog, kStationPickerDialog, kStationPickerDialog,
                                kStationPickerDialog}));
    // No view opened without a queued answer waiting for it.
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());
}

}  // namespace
}  // namespace pavex
