// The views opened by the real main window: the route result view reads the station fields and
// writes the hidden transcript edit, and the station picker lists what the main window's
// drop-down list and station trees hold for the mode that the typed text chose.
#include "app/gui/program_hooks.h"
#include "app_fixture.h"
#include "common/combo_entries.h"
#include "platform/clipboard.h"
#include "route/search.h"
#include "views/gui/station_picker_view.h"
#include "views/gui/view_resources.h"

#include <algorithm>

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
            EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCopy));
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

// The search that the route view keeps lives as long as one load of the network: every load
// drops it, so the next Go answers on the network now loaded, and a network loaded again answers
// as it did. The moved town has tables of the same sizes as the town's, with Blue meeting Red
// one stop further on: were its tables to land where the town's were, only the load would tell
// the two apart.
TEST_F(MainWindowTest, AfterEachLoadGoAnswersOnTheNetworkNowLoaded)
{
    const QString movedPath = dir_.path() + QLatin1String("/networks/town-moved.pdb");
    BuildNetwork(QStringLiteral("town"), movedPath, [](QByteArray& json) {
        json.replace("[\"Bastille\", \"Chá\",", "[\"Chá\", \"Bastille\",");
    });
    RegisterProgramResources();
    MainDialog window(townPath_, ProgramHooks());
    harness_.Run(window, [&](Dialog& main) {
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Town")));
        const auto go = [&](const char* from, const char* to) {
            pavex::SetItemText(main, kDepartureFieldId, QString::fromUtf8(from));
            pavex::SetItemText(main, kArrivalFieldId, QString::fromUtf8(to));
            harness_.AnswerNextDialog([](Dialog& view) { view.End(1); });
            DialogHarness::ClickBarButton(main, kCmdGo);
            EXPECT_TRUE(window.KeptSearch().Holds(TheNetwork()));
            // The first route only, from its heading to its last station.
            const QString transcript = main.ItemText(kTranscriptEditId);
            return transcript.left(transcript.indexOf(QLatin1String("\r\n\r\n")))
                .replace(QLatin1String("\r\n"), QLatin1String("|"))
                .toStdString();
        };
        const auto load = [&](const QString& path) {
            ASSERT_TRUE(window.LoadNetworkAndRefresh(path, false));
            EXPECT_FALSE(window.KeptSearch().Holds(TheNetwork())) << path.toStdString();
        };
        const std::string town =
            "¤ Shortest route ¤|7 station(s) - 1 connection(s)|Time about 15 min|At Alpha|"
            "Take Red|Direction Opéra|Connect at Bastille|Take Blue|Direction Nation|"
            "Get off at Nation|";
        EXPECT_EQ(go("Alpha", "Nation"), town);
        load(plainPath_);
        EXPECT_EQ(go("North", "South"),
                  "¤ Shortest route ¤|2 station(s) - 0 connection(s)|Time about 3 min|"
                  "At North|Take 1|Direction South|Get off at South|");
        load(townPath_);
        EXPECT_EQ(go("Alpha", "Nation"), town);
        load(movedPath);
        EXPECT_EQ(go("Alpha", "Nation"),
                  "¤ Shortest route ¤|6 station(s) - 1 connection(s)|Time about 13 min|"
                  "At Alpha|Take Red|Direction Opéra|Connect at Bastille|Take Blue|"
                  "Direction Nation|Get off at Nation|");
        main.End(0);
    });
    EXPECT_EQ(std::count(harness_.StartedDialogs().begin(), harness_.StartedDialogs().end(),
                         kRouteResultDialog),
              4);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("\n").toStdString();
}

// The line whose details were shown last belongs to its network: after another network is
// loaded, the lines view opens on its first row again.
TEST_F(MainWindowTest, TheLinesViewOfANewNetworkOpensOnItsFirstRow)
{
    const QString otherPath = dir_.path() + QLatin1String("/networks/other-town.pdb");
    BuildNetwork(QStringLiteral("town"), otherPath, [](QByteArray& json) {
        json.replace("\"name\": \"Town\"", "\"name\": \"Other town\"");
    });
    RegisterProgramResources();
    MainDialog window(townPath_, ProgramHooks());
    std::vector<int> selectedRows;
    const auto openLines = [&](Dialog& main, bool details) {
        harness_.AnswerNextDialog([&, details](Dialog& lines) {
            EXPECT_EQ(lines.TemplateId(), kLinesDialog);
            selectedRows.push_back(lines.List(kLinesList).SelectedRow());
            if (!details) {
                lines.End(1);
                return;
            }
            ASSERT_TRUE(DialogHarness::ClickRow(lines, kLinesList, 1));
            harness_.AnswerNextDialog([](Dialog& stops) { stops.End(1); });
            EXPECT_TRUE(DialogHarness::ChooseMenuItem(lines, kCmdViewOptions, kCmdLinesDetails));
        });
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdLines));
    };
    harness_.Run(window, [&](Dialog& main) {
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Town")));
        openLines(main, true);   // the details of Blue, the second line
        openLines(main, false);  // the same network: Blue is selected again
        ASSERT_TRUE(window.LoadNetworkAndRefresh(otherPath, false));
        openLines(main, false);
        main.End(0);
    });
    EXPECT_EQ(selectedRows, std::vector<int>({0, 1, 0}));
    EXPECT_TRUE(harness_.UnexpectedDialogs().empty());
}

}  // namespace
}  // namespace pavex::test
