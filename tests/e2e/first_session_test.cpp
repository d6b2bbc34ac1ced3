// A new user's first session, as the program runs it: no settings and no network file, the files
// dialog with the sample city, a route between two typed stations, Copy, Exit, and a second start
// that comes back to where the first one ended.
#include "app/gui/main_window.h"
#include "common/combo_entries.h"
#include "common/isolated_folders.h"
#include "app/gui/program.h"
#include "catalogue/dialog/files_resources.h"
#include "network/network.h"
#include "platform/clipboard.h"
#include "platform/testing/application.h"
#include "platform/testing/dialog_harness.h"
#include "resources/app_resources.h"
#include "views/gui/view_resources.h"
#include "views/icons/view_icons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;
using test::ComboEntries;

::testing::Environment* const kNewUserFolders =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

// A list item as the description made it: wrapped rows share icon and data and are read as one.
struct Item {
    int icon = 0;
    int32_t data = 0;
    QString text;
};

std::vector<Item> Items(const platform::ListView& list)
{
    std::vector<Item> items;
    for (int r = 0; r < list.RowCount(); ++r) {
        const int icon = list.RowIcon(r);
        const int32_t data = list.RowData(r);
        const QString text = list.RowText(r);
        if (!items.empty() && items.back().icon == icon && items.back().data == data) {
            if (!text.isEmpty()) {
                items.back().text += (items.back().text.isEmpty() ? "" : " ") + text;
            }
        } else {
            items.push_back({icon, data, text});
        }
    }
    return items;
}

int RowNamed(const platform::ListView& list, const QString& text)
{
    for (int r = 0; r < list.RowCount(); ++r) {
        if (list.RowText(r) == text) {
            return r;
        }
    }
    return -1;
}

// Pixels of the picture in exactly this colour.
int PixelsOf(const QImage& image, QRgb colour)
{
    int seen = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seen += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return seen;
}

QString Plain(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

const QString kTranscript = QStringLiteral(
    "¤ Shortest route ¤\n7 station(s) - 1 connection(s)\nTime about 14 min\n"
    "At Port-Ouest\nTake M1\nDirection Valmont-Est (eastbound)\nConnect at Opéra\n"
    "Take M4\nDirection Stade*\nGet off at Musée des Beaux-Arts\n\n"
    "¤ Fewest connections ¤\n7 station(s) - 0 connection(s)\nTime about 17 min\n"
    "At Port-Ouest\nTake T1\nDirection Valmont-Est\nGet off at Musée des Beaux-Arts\n");

TEST(FirstSession, SampleCityRouteCopyExitAndBackAgain)
{
    const QString deviceRoot =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QLatin1String("/pavex/networks");
    const QString sample = deviceRoot + QLatin1String("/valmont.pdb");
    ASSERT_FALSE(QFileInfo::exists(deviceRoot));

    DialogHarness harness;
    ReleaseNetwork(TheNetwork());
    QString transcriptOnClipboard;
    QString transcriptInWindow;
    QImage routeShot;

    // ---- the first start: main window, files dialog, station picker, route view.
    harness.AnswerNextDialog([&](Dialog& main) {
        EXPECT_EQ(main.TemplateId(), kMainDialogId);
        // The files dialog opens by itself; its answer below picks the city.
        ASSERT_TRUE(DialogHarness::WaitUntil([] { return TheNetwork().name == "Valmont"; }));
        EXPECT_EQ(TheNetwork().path, sample);
        EXPECT_EQ(main.ItemText(kNetworkTitleId), QStringLiteral("Valmont"));

        // The trip is for Monday at 9 o'clock, set with the day and hour buttons.
        for (int i = 0; i < 7 && main.ItemText(kDayButtonId) != QStringLiteral("Mon"); ++i) {
            DialogHarness::Click(main, kDayButtonId);
        }
        for (int i = 0; i < 24 && main.ItemText(kHourButtonId) != QStringLiteral("09:00"); ++i) {
            DialogHarness::Click(main, kHourButtonId);
        }
        ASSERT_EQ(main.ItemText(kDayButtonId), QStringLiteral("Mon"));
        ASSERT_EQ(main.ItemText(kHourButtonId), QStringLiteral("09:00"));

        // The departure typed in full; auto-fill is off for a new user, so nothing is added.
        DialogHarness::Type(main, kDepartureFieldId, QStringLiteral("Port-Ouest"));
        EXPECT_EQ(main.ItemText(kDepartureFieldId), QStringLiteral("Port-Ouest"));
        // The arrival by part of its name: five letters list the stations holding them, and
        // Enter opens the list to choose from.
        DialogHarness::Type(main, kArrivalFieldId, QStringLiteral("beaux"));
        DialogHarness::PressKey(main, Qt::Key_Return);
        EXPECT_EQ(main.ItemText(kArrivalFieldId), QStringLiteral("Musée des Beaux-Arts;"));
        // The list hands the focus back to the arrival field, which stays the current one.
        EXPECT_EQ(main.FocusedItem(), kArrivalFieldId);
        EXPECT_EQ(static_cast<MainDialog&>(main).CurrentField(), kArrivalFieldId);
        EXPECT_EQ(main.ItemText(kDepartureFieldId), QStringLiteral("Port-Ouest"));

        DialogHarness::ClickBarButton(main, kCmdGo);
        EXPECT_EQ(main.FocusedItem(), kArrivalFieldId);
        transcriptInWindow = main.ItemText(kTranscriptEditId);
        EXPECT_EQ(ComboEntries(main, kDepartureFieldId),
                  (QStringList{"Port-Ouest", "Musée des Beaux-Arts;"}));
        EXPECT_EQ(ComboEntries(main, kArrivalFieldId), ComboEntries(main, kDepartureFieldId));

        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdExit));
        EXPECT_TRUE(main.IsEnded());
    });
    harness.AnswerNextDialog([&](Dialog& files) {
        ASSERT_EQ(files.TemplateId(), kFilesDialogId);
        ASSERT_TRUE(DialogHarness::WaitUntil([&] { return !files.HasTimer(kFilesStartTimer); }));
        const platform::ListView list = files.List(kFilesListId);
        ASSERT_EQ(list.RowCount(), 1);
        EXPECT_EQ(list.RowText(0), QStringLiteral("Valmont"));
        // No network is loaded yet: the first row is selected, ready for Enter.
        EXPECT_EQ(list.SelectedRow(), 0);
        // As the user does it: tap the row (the list is wider than the screen), then Select.
        ASSERT_TRUE(DialogHarness::ClickRow(files, kFilesListId, 0));
        EXPECT_EQ(list.SelectedRow(), 0);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(files, kCmdFilesOptions, kCmdSelect));
        EXPECT_TRUE(files.IsEnded());
    });
    harness.AnswerNextDialog([&](Dialog& picker) {
        ASSERT_EQ(picker.TemplateId(), kStationPickerDialog);
        const platform::ListView list = picker.List(kStationPickerList);
        const int row = RowNamed(list, QStringLiteral("Musée des Beaux-Arts"));
        ASSERT_GE(row, 0);
        ASSERT_TRUE(DialogHarness::ClickRow(picker, kStationPickerList, row));
        DialogHarness::ClickBarButton(picker, kCmdViewOk);
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_EQ(view.TemplateId(), kRouteResultDialog);
        const Network& network = TheNetwork();
        // The view shows both routes between the ends the session gave; what each row says is
        // the route view's own tests' business.
        const platform::ListView list = view.List(kRouteResultList);
        const std::vector<Item> items = Items(list);
        ASSERT_FALSE(items.empty());
        EXPECT_TRUE(items.front().text.startsWith(QStringLiteral("Shortest route")));
        const auto fewest = std::find_if(items.begin(), items.end(), [](const Item& item) {
            return item.text.startsWith(QStringLiteral("Fewest connections"));
        });
        ASSERT_NE(fewest, items.end());
        for (const auto& [first, end] :
             {std::pair{items.begin(), fewest}, std::pair{fewest, items.end()}}) {
            ASSERT_GE(end - first, 3);
            EXPECT_EQ((first + 1)->text, QStringLiteral("At Port-Ouest"));
            EXPECT_EQ((end - 1)->text, QStringLiteral("Get off at Musée des Beaux-Arts"));
        }

        // The discs are in the lines' colours, in the list the rows draw from and on screen.
        const platform::SharedImageList images = list.GetImageList();
        ASSERT_TRUE(images);
        routeShot = DialogHarness::Grab();
        for (const int line : {0, 5, 6}) {
            const LineColour c = LineColours(network, line);
            const int n = network.lines[size_t(line)].lineNumber;
            EXPECT_EQ(images->Image(kFirstLineIcon + n).pixelColor(7, 7),
                      QColor(c.red, c.green, c.blue))
                << line;
            // The first route fills the screen: its M1 and M4 discs are the ones drawn.
            if (line != 6) {
                EXPECT_GE(PixelsOf(routeShot, qRgb(c.red, c.green, c.blue)), 40) << line;
            }
        }

        platform::CopyToClipboard(QString());
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCopy));
        transcriptOnClipboard = platform::ClipboardText();
        DialogHarness::ClickBarButton(view, kCmdViewOk);
        EXPECT_TRUE(view.IsEnded());
    });

    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(harness.StartedDialogs(),
              (std::vector<int>{kMainDialogId, kFilesDialogId, kStationPickerDialog,
                                kRouteResultDialog}));
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());
    EXPECT_TRUE(harness.Boxes().empty()) << harness.BoxTexts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(sample).isFile());
    EXPECT_EQ(Plain(transcriptInWindow), kTranscript);
    EXPECT_EQ(transcriptOnClipboard, transcriptInWindow);
    EXPECT_EQ(TheNetwork().stationCount, 0) << "Exit releases the network";
    const QString shots = qEnvironmentVariable("PAVEX_E2E_SHOTS");
    if (!shots.isEmpty()) {
        routeShot.save(QDir(shots).filePath("first_session_route.png"));
    }

    // ---- a new start in the same folders: the same network, the same history, no files dialog.
    harness.AnswerNextDialog([&](Dialog& main) {
        ASSERT_TRUE(DialogHarness::WaitUntil([] { return TheNetwork().name == "Valmont"; }));
        EXPECT_EQ(TheNetwork().path, sample);
        // Every start clears the fields; the history is in both drop-down lists, which keep
        // their entries sorted when the stored history is read back.
        EXPECT_EQ(main.ItemText(kDepartureFieldId), QString());
        EXPECT_EQ(main.ItemText(kArrivalFieldId), QString());
        const QStringList history{"Musée des Beaux-Arts;", "Port-Ouest"};
        EXPECT_EQ(ComboEntries(main, kDepartureFieldId), history);
        EXPECT_EQ(ComboEntries(main, kArrivalFieldId), history);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdExit));
    });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_EQ(harness.StartedDialogs().size(), 5u);
    EXPECT_EQ(harness.StartedDialogs().back(), kMainDialogId);
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());
    EXPECT_TRUE(harness.Boxes().empty()) << harness.BoxTexts().join('|').toStdString();
    // The sample was not copied a second time over the user's file.
    EXPECT_EQ(QDir(deviceRoot).entryList(QDir::Files), QStringList{"valmont.pdb"});
}

}  // namespace
}  // namespace pavex
