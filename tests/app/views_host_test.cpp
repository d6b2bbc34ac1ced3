// The views opened by the real main window: the route result view reads the station fields and
// writes the hidden transcript edit, and the station picker lists what the main window's
// drop-down list and station trees hold for the mode that the typed text chose.
#include "app/gui/program_hooks.h"
#include "app_fixture.h"
#include "common/combo_entries.h"
#include "platform/clipboard.h"
#include "views/gui/station_picker_view.h"
#include "views/gui/view_resources.h"

namespace pavex::test {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

QStringList TreeFromFirstVisible(const Dialog& main, int id, int limit)
{
    QStringList names;
    const platform::TreeView tree = main.Tree(id);
    for (platform::TreeItem item = tree.FirstVisibleItem();
         item != platform::kNoTreeItem && names.size() < limit; item = tree.NextItem(item)) {
        names.append(tree.ItemText(item));
    }
    return names;
}

QStringList PickerRows(const Dialog& picker)
{
    const platform::ListView list = picker.List(kStationPickerList);
    QStringList rows;
    for (int r = 0; r < list.RowCount(); ++r) {
        rows.append(list.RowText(r));
    }
    return rows;
}

TEST_F(MainWindowTest, TheViewsReadAndWriteTheMainWindowsControls)
{
    RegisterProgramResources();
    MainDialog window(QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb"), ProgramHooks());
    harness_.Run(window, [this](Dialog& main) {
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Valmont")));
        for (int i = 0; i < 7 && main.ItemText(kDayButtonId) != QStringLiteral("Mon"); ++i) {
            DialogHarness::Click(main, kDayButtonId);
        }
        for (int i = 0; i < 24 && main.ItemText(kHourButtonId) != QStringLiteral("09:00"); ++i) {
            DialogHarness::Click(main, kHourButtonId);
        }
        ASSERT_EQ(main.ItemText(kHourButtonId), QStringLiteral("09:00"));

        // Back: the way from the arrival field to the departure field.
        pavex::SetItemText(main, kDepartureFieldId, QStringLiteral("Port-Ouest"));
        pavex::SetItemText(main, kArrivalFieldId, QStringLiteral("Musée des Beaux-Arts"));
        platform::CopyToClipboard(QStringLiteral("before"));
        harness_.AnswerNextDialog([](Dialog& view) {
            ASSERT_EQ(view.TemplateId(), kRouteResultDialog);
            EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCommandOptions, kCommandCopy));
            view.End(1);
        });
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdBack));
        const QString transcript = main.ItemText(kTranscriptEditId);
        EXPECT_TRUE(transcript.startsWith(
            "¤ Shortest route ¤\r\n7 station(s) - 1 connection(s)\r\nTime about 14 min\r\n"
            "At Musée des Beaux-Arts\r\n"))
            << transcript.toStdString();
        EXPECT_EQ(platform::ClipboardText(), transcript);
        // Both texts went to the top of the history, the departure first.
        EXPECT_EQ(ComboEntries(main, kDepartureFieldId),
                  (QStringList{"Port-Ouest;", "Musée des Beaux-Arts;"}));

        // Enter in the departure field: the picker lists the drop-down list, the full tree from
        // its first visible name, or the filtered tree, as the typed text decides.
        const struct {
            const char* typed;
            const char* firstRow;
        } cases[] = {
            {"", "Port-Ouest;"}, {"pl", "Place du Marché"}, {"beaux", "Musée des Beaux-Arts"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            pavex::SetItemText(main, kDepartureFieldId, QString());
            main.SetFocusTo(kDepartureFieldId);
            DialogHarness::Type(main, kDepartureFieldId, QString::fromUtf8(c.typed));
            QStringList expected;
            if (*c.typed == '\0') {
                expected = ComboEntries(main, kDepartureFieldId);
            } else if (main.IsItemVisible(kFilteredStationTreeId)) {
                expected = TreeFromFirstVisible(main, kFilteredStationTreeId, 1000);
            } else {
                expected = TreeFromFirstVisible(main, kFullStationTreeId, kPickerNearestLimit);
            }
            harness_.AnswerNextDialog([&](Dialog& picker) {
                ASSERT_EQ(picker.TemplateId(), kStationPickerDialog);
                const QStringList rows = PickerRows(picker);
                EXPECT_EQ(rows, expected);
                EXPECT_EQ(rows.value(0), QString::fromUtf8(c.firstRow));
                picker.End(2);
            });
            DialogHarness::PressKey(main, Qt::Key_Return);
        }
        main.End(0);
    });
    EXPECT_EQ(harness_.StartedDialogs(),
              (std::vector<int>{kMainDialogId, kRouteResultDialog, kStationPickerDialog,
                                kStationPickerDialog, kStationPickerDialog}));
    EXPECT_TRUE(harness_.UnexpectedDialogs().empty());
}

}  // namespace
}  // namespace pavex::test
