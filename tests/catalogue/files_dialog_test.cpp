// The network files dialog on a real device folder: its menu, the fill after it shows, the hint
// on an empty root, Select, Delete, Beam and Receive, Cancel.
#include "catalogue/dialog/files_dialog.h"
#include "catalogue/dialog/files_resources.h"
#include "catalogue_fixture.h"
#include "i18n/text_id.h"
#include "network/byte_order.h"
#include "network/network.h"
#include "platform/device_window.h"
#include "platform/testing/dialog_harness.h"
#include "platform/text_recorder.h"
#include "server/distribution_server.h"

#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace pavex {
namespace {

using platform::BoxAnswer;
using platform::BoxKind;
using platform::Dialog;
using platform::testing::DialogHarness;
using testing::DeviceFolder;
using testing::ErrorBoxes;
using testing::NetworkFile;

// The hint on an empty device root, naming the root.
QString Hint(const QString& root)
{
    // Goes through ErrorBoxText like the dialog's own message, so that the root is put in place of
    // %s in the same way.
    return ErrorBoxText(kNoText,
                        QStringLiteral("Copy the files you need with the pdb extension from "
                                       "your computer to your pda!\r\n%s"),
                        QDir::toNativeSeparators(root));
}

// Each test gets its own device folder, harness and error collector. The setup it hands to the
// dialog records loads and clears in the members below, so no real main window is needed.
class FilesDialogTest : public ::testing::Test {
protected:
    // The loaded network is shared by the whole program and decides which row starts selected, so
    // one left over from another test would change the result. It is released before and after
    // each test.
    void SetUp() override { ReleaseNetwork(TheNetwork()); }
    void TearDown() override { ReleaseNetwork(TheNetwork()); }

    // The callbacks keep a pointer to the fixture, which outlives the dialogs made in the test.
    // Loading only notes the path and does not touch the shared network.
    FilesDialogSetup MakeSetup()
    {
        FilesDialogSetup setup;
        setup.deviceRoot = device.Root();
        setup.loadNetwork = [this](const QString& path) {
            loads.append(path);
            // Read at the time of the call, so a test can change the outcome while the dialog is
            // open.
            return loadResult;
        };
        setup.clearMainFields = [this] { ++clears; };
        return setup;
    }

    // Waits for the fill that follows the dialog's first showing.
    static void WaitForFill(Dialog& d)
    {
        // The timer is gone once the fill has run. The rows and the selection may be checked only
        // after this; an ASSERT that fails here leaves this helper but not the test's own
        // function.
        ASSERT_TRUE(DialogHarness::WaitUntil([&] { return !d.HasTimer(kFilesStartTimer); }));
    }

    // The harness clicks the middle of a row, which lies past the device screen's edge in a list
    // as wide as this one; the row is chosen through the list instead.
    static void ChooseRow(Dialog& d, int row)
    {
        d.List(kFilesListId).SelectRow(row);
        // Catches a row that does not exist here, before a command would act on a different
        // selection.
        ASSERT_EQ(d.List(kFilesListId).SelectedRow(), row);
    }

    static QStringList ListNames(Dialog& d)
    {
        QStringList names;
        const platform::ListView list = d.List(kFilesListId);
        // Reads what the list on screen shows, not the catalogue behind it, so a difference
        // between the two is noticed.
        for (int r = 0; r < list.RowCount(); ++r) {
            names.append(list.RowText(r));
        }
        return names;
    }

    DeviceFolder device;
    DialogHarness harness;
    ErrorBoxes errors;
    QStringList loads;
    LoadStatus loadResult = Ok();
    int clears = 0;
};

// The menu is looked at before the fill has ended, so its items do not depend on the rows.
TEST_F(FilesDialogTest, MenuBarAndMenuAsLabelledWithTheUpdateItemsGreyed)
{
    device.Put("/paris.pdb", NetworkFile());
    FilesDialog dialog(MakeSetup());
    harness.Run(dialog, [](Dialog& d) {
        EXPECT_EQ(d.TemplateId(), kFilesDialogId);
        EXPECT_EQ(d.Title(), QStringLiteral("Pavex"));
        EXPECT_EQ(d.Bar().ButtonCommands(), (std::vector<int>{kCmdFilesOk, kCmdFilesOptions}));
        EXPECT_EQ(d.Bar().ButtonLabel(kCmdFilesOk), QStringLiteral("Ok"));
        EXPECT_EQ(d.Bar().ButtonLabel(kCmdFilesOptions), QStringLiteral("Options"));
        ASSERT_TRUE(DialogHarness::PeekMenu(d, kCmdFilesOptions));
        QStringList shown;
        for (const auto& item : DialogHarness::LastMenu()) {
            shown.append(item.separator ? QStringLiteral("-")
                                        : item.label + (item.enabled ? "" : " (greyed)"));
        }
        EXPECT_EQ(shown,
                  QStringList({"1 Update (greyed)", "2 Update All (greyed)", "-", "3 Delete", "-",
                               "4 Beam IR", "5 Receive IT", "-", "6 Select", "7 Cancel"}));
        // A greyed item cannot be chosen, which the harness reports with false. The update test
        // therefore sends its command directly.
        EXPECT_FALSE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdUpdate));

        WaitForFill(d);
        const platform::ListView list = d.List(kFilesListId);
        ASSERT_EQ(list.ColumnCount(), 10);
        EXPECT_EQ(list.ColumnTitle(0), QStringLiteral("Network"));
        EXPECT_EQ(list.ColumnTitle(9), QStringLiteral("Groups"));
    });
}

// An empty folder is not an error that closes the dialog: the fill ends with no rows, and the hint
// is shown once through the error sink.
TEST_F(FilesDialogTest, AnEmptyRootGivesTheHintAndTheDialogStaysOpen)
{
    FilesDialog dialog(MakeSetup());
    const int result = harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        EXPECT_EQ(d.List(kFilesListId).RowCount(), 0);
        EXPECT_TRUE(d.IsRunning());
    });
    // The result the harness gives when the steps end and the dialog has not closed by itself.
    EXPECT_EQ(result, platform::testing::kLeftOpen);
    EXPECT_EQ(errors.boxes, std::vector<QString>{Hint(device.Root())});
    EXPECT_TRUE(errors.boxes.front().endsWith(QStringLiteral("your pda!\r\n") + device.Root()));
}

TEST_F(FilesDialogTest, FillShowsTheRowsSortedWithTheLoadedNetworkSelected)
{
    device.Put("/a.pdb", NetworkFile({.name = "Paris"}));
    const QString lyon = device.Put("/sub/b.pdb", NetworkFile({.name = "Lyon"}));
    device.Put("/c.pdb", NetworkFile({.name = "Nice"}));
    // Loaded before the dialog runs, since the fill selects the row whose path equals that of the
    // loaded network.
    ASSERT_TRUE(LoadNetwork(TheNetwork(), lyon));
    FilesDialog dialog(MakeSetup());
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        // Lyon lies in a subfolder and was written second, yet it has to be in row 0 and selected.
        EXPECT_EQ(ListNames(d), QStringList({"Lyon", "Nice", "Paris"}));
        const platform::ListView list = d.List(kFilesListId);
        EXPECT_EQ(list.SelectedRow(), 0);
        EXPECT_EQ(d.FocusedItem(), kFilesListId);
        // Row and column numbers must agree between the list on screen and the catalogue, because
        // a row chosen on screen stands for the catalogue entry with the same number.
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(list.RowText(0, c), dialog.Catalogue().rows[0].cells[size_t(c)]) << c;
        }
        EXPECT_EQ(list.RowText(0, 4), lyon);
    });
    EXPECT_TRUE(errors.boxes.empty());
}

TEST_F(FilesDialogTest, SelectNeedsARowAndClosesOnlyWhenTheLoadSucceeds)
{
    const QString paris = device.Put("/paris.pdb", NetworkFile({.name = "Paris"}));
    device.Put("/lyon.pdb", NetworkFile({.name = "Lyon"}));
    // A network is loaded from elsewhere, so that no row starts selected.
    DeviceFolder elsewhere;
    // This file is outside the device root, so its path equals that of no row. With no network
    // loaded at all, the first row would be selected instead.
    ASSERT_TRUE(LoadNetwork(TheNetwork(), elsewhere.Put("/nice.pdb", NetworkFile())));
    FilesDialog dialog(MakeSetup());
    const int result = harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        ASSERT_EQ(d.List(kFilesListId).SelectedRow(), -1);
        // Without a row nothing happens, whichever way Select is given.
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdSelect));
        // The menu item, the bar button and the OK of the dialog are tried in turn; none may load
        // or clear anything without a row.
        DialogHarness::ClickBarButton(d, kCmdFilesOk);
        DialogHarness::ClickOk(d);
        EXPECT_TRUE(d.IsRunning());
        EXPECT_TRUE(loads.isEmpty());
        EXPECT_EQ(clears, 0);

        // Row 1 is Paris, as Lyon sorts before it.
        ChooseRow(d, 1);
        loadResult = Fail(LoadError::NotANetworkFile);  // the file does not load: the dialog stays
        DialogHarness::ClickBarButton(d, kCmdFilesOk);
        EXPECT_TRUE(d.IsRunning());
        loadResult = Ok();
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdSelect));
    });
    // A successful load closes the dialog with 1; the failed one before it left the dialog open
    // with the row still chosen.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(loads, QStringList({paris, paris}));
    // The main fields are cleared on both attempts, including the one whose load failed, but not
    // on the three tries without a row.
    EXPECT_EQ(clears, 2);
}

// A first start: no network is loaded yet, and Enter takes the first row.
TEST_F(FilesDialogTest, WithNoNetworkLoadedTheFirstRowIsSelected)
{
    const QString lyon = device.Put("/lyon.pdb", NetworkFile({.name = "Lyon"}));
    device.Put("/paris.pdb", NetworkFile({.name = "Paris"}));
    FilesDialog dialog(MakeSetup());
    const int result = harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        // No path can match here, so the selection does not come from the loaded network.
        EXPECT_EQ(d.List(kFilesListId).SelectedRow(), 0);
        // Enter does the same as Select: it loads the chosen row and closes the dialog.
        DialogHarness::PressKey(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(loads, QStringList({lyon}));
}

// Three files of one city differ only in their file names and dates: every column is as wide as
// what it holds, so each title and cell shows whole, at zoom 1 as at a large zoom.
TEST_F(FilesDialogTest, EveryColumnShowsItsTitleAndCellsWhole)
{
    // The three names have very different lengths, so a fixed width for the File column could not
    // fit them all.
    for (const char* file : {"/valmont.pdb", "/archive/valmont-2025-summer.pdb",
                             "/archive/valmont-2026-winter-timetable.pdb"}) {
        device.Put(QString::fromLatin1(file),
                   NetworkFile({.name = "Valmont", .date = QDate(2026, 12, 1)}));
    }
    FilesDialog dialog(MakeSetup());
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        const platform::ListView list = d.List(kFilesListId);
        ASSERT_EQ(list.RowCount(), 3);
        // The columns past the screen's edge are scrolled into view one after the other.
        platform::ResizeDeviceScreen(QSize(2000, 320));
        for (const double zoom : {1.0, 2.5}) {
            platform::SetDeviceZoom(zoom);
            // Taken after the zoom is set, so that the texts belong to that zoom.
            const QStringList drawn = platform::DrawnTexts();
            for (int c = 0; c < list.ColumnCount(); ++c) {
                // Looks for the complete text as one entry, so a shortened title would not be
                // found.
                EXPECT_TRUE(drawn.contains(list.ColumnTitle(c))) << zoom << " " << c;
                for (int r = 0; r < list.RowCount(); ++r) {
                    // Empty cells, such as Colour and Groups of these plain networks, have no text
                    // to look for and are let through.
                    EXPECT_TRUE(list.RowText(r, c).isEmpty() || drawn.contains(list.RowText(r, c)))
                        << "zoom " << zoom << ": " << list.RowText(r, c).toStdString();
                }
            }
        }
        // Zoom and screen size belong to the platform and not to this dialog, so both are put back
        // for the tests that follow.
        platform::SetDeviceZoom(1);
        platform::ResizeDeviceScreen(platform::kDeviceScreenSize);
    });
}

TEST_F(FilesDialogTest, DeleteAsksThenDeletesTheFileAndItsRow)
{
    const QString lyon = device.Put("/lyon.pdb", NetworkFile({.name = "Lyon"}));
    const QString nice = device.Put("/my files/nice.pdb", NetworkFile({.name = "Nice"}));
    const QString paris = device.Put("/paris.pdb", NetworkFile({.name = "Paris"}));
    FilesDialog dialog(MakeSetup());
    // The answers are used in the order given: No for the first question, Yes for the ones after
    // it. Delete is chosen three times and asks three times, so the last answer is left over.
    harness.AnswerNextBox(BoxAnswer::No);
    harness.AnswerNextBox(BoxAnswer::Yes);
    harness.AnswerNextBox(BoxAnswer::Yes);
    harness.AnswerNextBox(BoxAnswer::Yes);
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        // This follows the list as it changes, so the checks after a deletion see the new rows.
        const platform::ListView list = d.List(kFilesListId);
        ChooseRow(d, 1);
        // No: nothing changes.
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdDelete));
        EXPECT_TRUE(QFile::exists(nice));
        EXPECT_EQ(ListNames(d), QStringList({"Lyon", "Nice", "Paris"}));
        // Yes: the file goes, and the row that takes its place is selected.
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdDelete));
        // Both the file and the row have to go. Paris then moves from row 2 to row 1, where the
        // selection stays.
        EXPECT_FALSE(QFile::exists(nice));
        EXPECT_EQ(ListNames(d), QStringList({"Lyon", "Paris"}));
        EXPECT_EQ(list.SelectedRow(), 1);
        EXPECT_EQ(list.RowText(1, 4), paris);
        EXPECT_EQ(d.FocusedItem(), kFilesListId);
        // A file already gone from the disk: the deletion fails and the row stays.
        ASSERT_TRUE(QFile::remove(paris));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdDelete));
        // The row goes only when the file was really deleted. The failure shows no further box,
        // which the count of three below confirms.
        EXPECT_EQ(ListNames(d), QStringList({"Lyon", "Paris"}));
        // Deleting must touch the chosen file alone.
        EXPECT_TRUE(QFile::exists(lyon));
    });
    ASSERT_EQ(harness.Boxes().size(), 3u);
    EXPECT_EQ(harness.Boxes()[0].kind, BoxKind::YesNo);
    EXPECT_EQ(harness.Boxes()[1].text, "Do you want to delete\r\n\"" + nice + "\" ?");
    // The main fields are cleared for each Delete on a row, even when the answer is No or the file
    // cannot be deleted.
    EXPECT_EQ(clears, 3);
}

// In Hebrew, whose texts are stored reversed, the question still names the file to delete.
TEST_F(FilesDialogTest, TheDeleteQuestionNamesTheFileInHebrew)
{
    const QString paris = device.Put("/paris.pdb", NetworkFile());
    // The language holds for the whole program, so it is set before the dialog is made and put
    // back after it has run.
    SetLanguageName(QStringLiteral("Hebrew"));
    FilesDialog dialog(MakeSetup());
    harness.AnswerNextBox(BoxAnswer::No);
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        ChooseRow(d, 0);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdDelete));
    });
    // Comes before the assertions, since a failing ASSERT would end the test and leave later ones
    // in Hebrew.
    SetLanguageName(QStringLiteral("English"));
    ASSERT_EQ(harness.Boxes().size(), 1u);
    EXPECT_TRUE(harness.Boxes()[0].text.contains(paris)) << harness.Boxes()[0].text.toStdString();
    // "s%" is the placeholder "%s" read backwards. If it still appeared, the path would not have
    // been filled in.
    EXPECT_FALSE(harness.Boxes()[0].text.contains(QLatin1String("s%")));
}

TEST_F(FilesDialogTest, DeletingTheLastRowLeavesAnEmptyListWithoutSelection)
{
    const QString paris = device.Put("/paris.pdb", NetworkFile());
    // Makes this row the selected one and also shows that deleting a file does not unload the
    // network read from it.
    ASSERT_TRUE(LoadNetwork(TheNetwork(), paris));  // its file may go; the network stays
    FilesDialog dialog(MakeSetup());
    harness.AnswerNextBox(BoxAnswer::Yes);
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        ASSERT_EQ(d.List(kFilesListId).SelectedRow(), 0);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdDelete));
        EXPECT_EQ(d.List(kFilesListId).RowCount(), 0);
        // No row is left to take the place of the deleted one, so the selection has to become -1
        // and not stay at 0.
        EXPECT_EQ(d.List(kFilesListId).SelectedRow(), -1);
        EXPECT_TRUE(dialog.Catalogue().rows.empty());
        EXPECT_FALSE(QFile::exists(paris));
        // With no row left, Delete asks nothing more.
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdDelete));
        EXPECT_TRUE(d.IsRunning());
    });
    // The second Delete found no row and returned before asking.
    EXPECT_EQ(harness.Boxes().size(), 1u);
    // The loaded network keeps its path and name although its file is gone from the disk.
    EXPECT_EQ(TheNetwork().path, paris);
    EXPECT_EQ(TheNetwork().name, QStringLiteral("Paris"));
}

// An exchange program that writes each of its arguments on a line of `out`.
QString WriteExchangeScript(const DeviceFolder& folder, const QString& out)
{
    // The script writes to a temporary name and then renames the file, so once `out` exists it is
    // complete and a test may wait for it and read it at once. The quotes around $@ keep an
    // argument with spaces on one line. With no arguments the file is still made, but empty.
    const QString script = folder.Put(
        "/tools/exchange", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                               out.toUtf8() + ".tmp\"\nmv \"" + out.toUtf8() + ".tmp\" \"" +
                               out.toUtf8() + "\"\n");
    // Without the right to execute, the script could not be started.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

// A missing file gives "<missing>", whereas an empty one gives an empty list, so a program that
// never ran cannot pass for one started without arguments. Skipping empty parts drops the piece
// after the last line break.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("<missing>")};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(FilesDialogTest, BeamHandsTheWholePathOverAsOneArgumentAndReceiveNone)
{
    // Spaces in both the folder and the file name, to show that the path is not split on its way
    // to the program.
    const QString path = device.Put("/my networks/paris by night.pdb", NetworkFile());
    DeviceFolder tools;
    const QString sent = tools.Root() + "/sent";
    const QString received = tools.Root() + "/received";
    FilesDialogSetup setup = MakeSetup();
    setup.exchangeProgram = WriteExchangeScript(tools, sent);
    FilesDialog dialog(setup);
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        // Without a row there is nothing to send.
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdBeam));
        ChooseRow(d, 0);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdBeam));
        // The program runs on its own beside the dialog, so its output may come some time after
        // the command returns.
        EXPECT_TRUE(DialogHarness::WaitUntil([&] { return QFile::exists(sent); }));
        EXPECT_TRUE(d.IsRunning());
    });
    // Two lines mean two arguments: the option, then the path in one piece.
    EXPECT_EQ(ReadLines(sent), QStringList({"-f", path}));

    DeviceFolder receiverTools;
    FilesDialogSetup receive = MakeSetup();
    // A second script with its own output file, so that nothing left from sending can satisfy the
    // check on receiving.
    receive.exchangeProgram = WriteExchangeScript(receiverTools, received);
    FilesDialog second(receive);
    harness.Run(second, [&](Dialog& d) {
        WaitForFill(d);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdReceive));
        EXPECT_TRUE(DialogHarness::WaitUntil([&] { return QFile::exists(received); }));
    });
    // An empty list means that the program ran and was given nothing.
    EXPECT_EQ(ReadLines(received), QStringList());
    EXPECT_TRUE(errors.boxes.empty());
}

// A program that cannot be started gives neither an error box nor a question, for sending and
// receiving alike, and the dialog stays open.
TEST_F(FilesDialogTest, AnExchangeProgramThatCannotStartIsNotReported)
{
    device.Put("/paris.pdb", NetworkFile());
    FilesDialogSetup setup = MakeSetup();
    setup.exchangeProgram = device.Root() + "/no such program";
    FilesDialog dialog(setup);
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        ChooseRow(d, 0);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdBeam));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdReceive));
        EXPECT_TRUE(d.IsRunning());
    });
    EXPECT_TRUE(errors.boxes.empty());
    EXPECT_TRUE(harness.Boxes().empty());
}

// A server in this process publishes a newer copy of one of the three files. The update has to
// fetch it, overwrite the file on the device and rebuild the row in place, while a file the server
// does not have must leave its row as it was.
TEST_F(FilesDialogTest, UpdateRebuildsTheChosenRowFromTheNewCopyAndKeepsItSelected)
{
    device.Put("/aachen.pdb", NetworkFile({.name = "Aachen"}));
    const QString paris = device.Put("/paris.pdb", NetworkFile({.name = "Paris"}));
    device.Put("/zagreb.pdb", NetworkFile({.name = "Zagreb"}));
    DeviceFolder published;
    const QByteArray newer = NetworkFile({.name = "Paris", .date = QDate(2026, 7, 14)});
    // The server's copies lie in the folder "all", which also appears in the name reported for a
    // missing file below.
    published.Put("/all/paris.pdb", newer);
    DistributionServer server(published.Root(), {});
    // Port 0 lets the system pick a free one, so tests cannot clash over a fixed number. The port
    // actually used is returned, and 0 then means that listening failed.
    const quint16 port = server.Listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);

    // A network is loaded from elsewhere, so that no row starts selected.
    DeviceFolder elsewhere;
    ASSERT_TRUE(LoadNetwork(TheNetwork(), elsewhere.Put("/nice.pdb", NetworkFile())));

    FilesDialogSetup setup = MakeSetup();
    setup.update.baseAddress =
        QStringLiteral("http://127.0.0.1:%1/servlet/lumenbox.pavex.downfile").arg(port);
    // Short limits, so that a server that does not answer makes the test fail instead of holding
    // it up.
    setup.update.connectTimeoutMs = 2000;
    setup.update.readTimeoutMs = 2000;
    FilesDialog dialog(setup);
    harness.Run(dialog, [&](Dialog& d) {
        WaitForFill(d);
        const platform::ListView list = d.List(kFilesListId);
        // Without a row there is nothing to update.
        ASSERT_EQ(list.SelectedRow(), -1);
        // Sent straight to the dialog because the menu item is greyed and could not be chosen.
        d.SendCommand(kCmdUpdate);
        EXPECT_EQ(clears, 0);

        // Row 1 is Paris, between Aachen and Zagreb. With a neighbour on each side, a row put back
        // at the wrong index would show in the names.
        ChooseRow(d, 1);
        d.SendCommand(kCmdUpdate);
        EXPECT_EQ(clears, 1);
        EXPECT_EQ(ListNames(d), QStringList({"Aachen", "Paris", "Zagreb"}));
        EXPECT_EQ(list.SelectedRow(), 1);
        EXPECT_EQ(list.RowText(1, 1),
                  PalmSecondsToDate(dialog.Catalogue().rows[1].entry.creationDate));
        // In a Palm database header the creation date follows 32 bytes of name, 2 of attributes
        // and 2 of version, so it starts at byte 36. It is stored with the high byte first.
        EXPECT_EQ(dialog.Catalogue().rows[1].entry.creationDate,
                  ReadU32BE(reinterpret_cast<const uint8_t*>(newer.constData()) + 36));
        // Every cell on screen has to be renewed along with the catalogue entry, not just the
        // date.
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(list.RowText(1, c), dialog.Catalogue().rows[1].cells[size_t(c)]) << c;
        }

        // The server has no copy of this one: its page is reported and the row stays as it was.
        ChooseRow(d, 2);
        const QString before = list.RowText(2, 1);
        // Zagreb is missing on the server. The command must neither remove the row nor change its
        // date, and the dialog goes on.
        d.SendCommand(kCmdUpdate);
        EXPECT_EQ(ListNames(d), QStringList({"Aachen", "Paris", "Zagreb"}));
        EXPECT_EQ(list.RowText(2, 1), before);
        EXPECT_TRUE(d.IsRunning());
    });
    QFile file(paris);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file on the device has to be the published copy byte for byte, not only show its date.
    EXPECT_TRUE(file.readAll() == newer);
    // Exactly one message, the one for Zagreb, so updating Paris reported nothing.
    EXPECT_EQ(errors.boxes, std::vector<QString>{ErrorBoxText(
                                kNoText, LookupText(kFileNotFoundText), "all/zagreb.pdb")});
}

// The two ways out give different results: the menu item returns kCmdCancel, and Escape returns
// the platform's own cancel command. Code that looks at the result has to allow for both.
TEST_F(FilesDialogTest, CancelClosesWithItsCommand)
{
    FilesDialog viaMenu(MakeSetup());
    EXPECT_EQ(harness.Run(viaMenu,
                          [](Dialog& d) {
                              WaitForFill(d);
                              DialogHarness::ChooseMenuItem(d, kCmdFilesOptions, kCmdCancel);
                          }),
              kCmdCancel);
    FilesDialog viaKey(MakeSetup());
    // Escape is pressed without waiting for the fill, so the dialog must also close when the list
    // may not be filled yet.
    EXPECT_EQ(harness.Run(viaKey, [](Dialog& d) { DialogHarness::PressKey(d, Qt::Key_Escape); }),
              platform::kCmdDialogCancel);
    // Leaving by either way must not load a network.
    EXPECT_TRUE(loads.isEmpty());
}

}  // namespace
}  // namespace pavex
