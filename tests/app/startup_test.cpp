// Start-up: which network is opened, when, what the settings bring back, and Exit.
#include "app_fixture.h"
#include "common/fifo_watchdog.h"

#include <QApplication>
#include <QWidget>

namespace pavex::test {
namespace {

using platform::testing::DialogHarness;

// Records what the window looks like when its initialisation is over, before it is shown.
class ObservedMainDialog : public MainDialog {
public:
    using MainDialog::MainDialog;
    // The two flags tell the ways of starting apart. After OnInit an ordinary start has no network
    // yet but a pending timer; a quiet start has the network and no timer.
    bool loadedAtInit = false;
    bool deferredLoadPending = false;

protected:
    void OnInit() override
    {
        // The base class comes first, since it is what loads the network or sets the timer that
        // the next two lines look at.
        MainDialog::OnInit();
        loadedAtInit = TheNetwork().stationCount > 0;
        deferredLoadPending = HasTimer(kDeferredLoadTimer);
    }
};

// Starts the main window with recording hooks, so the tests can read from log_ that a dialog was
// asked for. Settings and history have to be stored before Run, as the window picks them up while
// starting.
class StartUpTest : public MainWindowTest {
protected:
    // Runs the window to its end, with the script called while it is up. The returned window
    // belongs to main_: it can still be examined after the run, but a second Run in the same test
    // replaces it.
    ObservedMainDialog* Run(const QString& commandLine,
                            const std::function<void(MainDialog&)>& script = {})
    {
        main_ = std::make_unique<ObservedMainDialog>(commandLine, RecordingHooks());
        result_ = harness_.Run(*main_, [&script](platform::Dialog& dialog) {
            if (script) {
                // The cast holds because the harness is given *main_, which is a MainDialog.
                script(static_cast<MainDialog&>(dialog));
            }
        });
        return main_.get();
    }

    std::unique_ptr<ObservedMainDialog> main_;
    int result_ = 0;
};

TEST_F(StartUpTest, CommandLinePathLoadedAfterTheWindowShows)
{
    ObservedMainDialog* main = Run(townPath_, [](MainDialog& window) {
        EXPECT_TRUE(WaitForNetwork(QStringLiteral("Town")));
        // Once the network is in, the timer that brought it must be gone, or it would load again.
        EXPECT_FALSE(window.HasTimer(kDeferredLoadTimer));
        EXPECT_EQ(window.ItemText(kNetworkTitleId), QStringLiteral("Town"));
        EXPECT_EQ(window.ItemText(kStationCountId), QStringLiteral("9"));
        EXPECT_EQ(window.CurrentNetworkPath(), TheNetwork().path);
    });
    EXPECT_FALSE(main->loadedAtInit);
    EXPECT_TRUE(main->deferredLoadPending);
    EXPECT_EQ(log_.filesDialogs, 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

TEST_F(StartUpTest, StoredNetworkWinsOverTheCommandLine)
{
    Settings stored;
    stored.currentNetworkPath = plainPath_;
    StoreSettings(stored);
    Run(townPath_, [](MainDialog& window) {
        EXPECT_TRUE(WaitForNetwork(QStringLiteral("Plainville")));
        EXPECT_EQ(window.CurrentNetworkPath(), TheNetwork().path);
    });
    // The command line named the other network, so this path can only have come from the settings.
    EXPECT_EQ(TheNetwork().path, plainPath_);
}

TEST_F(StartUpTest, PathWithBlanksAndQuotesTakenWhole)
{
    // The path goes in as it is, unquoted and unescaped: blanks must not split it and the quotes
    // in the file name must stay.
    const QString path = dir_.path() + QLatin1String("/My Networks/\"Town\" two.pdb");
    BuildNetwork(QStringLiteral("town"), path);
    Run(path, [](MainDialog&) { EXPECT_TRUE(WaitForNetwork(QStringLiteral("Town"))); });
    EXPECT_EQ(TheNetwork().path, path);
}

TEST_F(StartUpTest, CityCommandLineIsSetAsideInAnyCase)
{
    Settings stored;
    stored.currentNetworkPath = townPath_;
    StoreSettings(stored);
    Run(QStringLiteral("-cItY=") + plainPath_,
        [](MainDialog&) { EXPECT_TRUE(WaitForNetwork(QStringLiteral("Town"))); });
    EXPECT_EQ(TheNetwork().path, townPath_);
    EXPECT_EQ(log_.filesDialogs, 0);
}

TEST_F(StartUpTest, WithoutAnyPathTheFilesDialogOpensOnAClearedWindow)
{
    // History is stored but no network path, so neither source names a file to load.
    StoreSettings(Settings(), {QStringLiteral("Alpha;"), QStringLiteral("Beta;")});
    Run(QString(), [this](MainDialog& window) {
        EXPECT_TRUE(DialogHarness::WaitUntil([this] { return log_.filesDialogs == 1; }));
        // The history is still offered in both lists.
        EXPECT_EQ(window.Combo(kDepartureFieldId).Count(), 2);
        EXPECT_EQ(window.Combo(kArrivalFieldId).Count(), 2);
    });
    // Recorded at the moment the dialog was asked for: both station fields were already empty
    // although the history had entries.
    EXPECT_EQ(log_.fieldsWhenFilesOpened, QStringList({QString(), QString()}));
    EXPECT_EQ(TheNetwork().stationCount, 0);
}

TEST_F(StartUpTest, AFailedFirstLoadOpensTheFilesDialog)
{
    const QString missing = dir_.path() + QLatin1String("/nowhere.pdb");
    Run(missing, [this](MainDialog& window) {
        EXPECT_TRUE(DialogHarness::WaitUntil([this] { return log_.filesDialogs == 1; }));
        EXPECT_EQ(window.ItemText(kNetworkTitleId), QString());
    });
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(missing)) << errors_[0].toStdString();
}

// FIFOs as the network path and as the settings file would block the start before any window.
TEST_F(StartUpTest, FifosAsTheNetworkAndTheSettingsAreRefusedWithoutWaiting)
{
    const QString fifo = dir_.path() + QLatin1String("/city.pdb");
    // A FIFO can't be created in a folder that does not exist, and no settings have been saved yet
    // that would have made it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFilePath()).path()));
    ASSERT_TRUE(MakeFifo(fifo));
    ASSERT_TRUE(MakeFifo(SettingsFilePath()));
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so a start
    // that did so would hang here and not fail.
    FifoWatchdog watchdog({fifo, SettingsFilePath()});
    Run(fifo, [this](MainDialog& window) {
        EXPECT_TRUE(DialogHarness::WaitUntil([this] { return log_.filesDialogs == 1; }));
        EXPECT_EQ(window.ItemText(kNetworkTitleId), QString());
    });
    // The order matters too: the settings are read first, then the network is tried.
    EXPECT_EQ(errors_, QStringList({QStringLiteral("Error\r\nCould not open registry"),
                                    QStringLiteral("Error\r\nCould not open the file [") + fifo +
                                        QLatin1Char(']')}));
}

TEST_F(StartUpTest, SavedFiltersComeBackOnlyForTheSameVersion)
{
    Network saved;
    ASSERT_TRUE(LoadNetwork(saved, townPath_));
    FinishNetworkLoad(saved);
    // Both values differ from what the network file gives, 1 for the line and 19 for the group, so
    // a restored filter can be told from a fresh one.
    saved.lineState[1] = kLineExcluded;
    saved.groupState[0] = 7;

    struct Case {
        const char* date;
        bool restored;
    };
    for (const Case c : {Case{"2026-03-01", true}, Case{"2026-03-02", false}}) {
        SCOPED_TRACE(c.date);
        // Rebuilds the network at the same path with the date swapped, so the two cases differ in
        // nothing but the version. The saved filters come from the file as it was before the loop.
        BuildNetwork(QStringLiteral("town"), townPath_, [&c](QByteArray& json) {
            json.replace("\"2026-03-01\"", QByteArray("\"") + c.date + "\"");
        });
        Settings stored;
        stored.currentNetworkPath = townPath_;
        StoreSettings(stored, {}, saved);
        Run(QString(), [](MainDialog&) { EXPECT_TRUE(WaitForNetwork(QStringLiteral("Town"))); });
        EXPECT_EQ(TheNetwork().lineState[0], 1);
        EXPECT_EQ(TheNetwork().lineState[1], c.restored ? kLineExcluded : 1);
        EXPECT_EQ(TheNetwork().groupState[0], c.restored ? 7 : 19);
        // The next case loads a network of the same name; were this one left in place,
        // WaitForNetwork could be content with it.
        ReleaseNetwork(TheNetwork());
    }
}

TEST_F(StartUpTest, QuietModeLoadsAtOnceShowsNoErrorAndKeepsTheFilters)
{
    Network saved;
    ASSERT_TRUE(LoadNetwork(saved, townPath_));
    FinishNetworkLoad(saved);
    saved.lineState[1] = kLineExcluded;
    Settings stored;
    stored.currentNetworkPath = townPath_;
    StoreSettings(stored, {}, saved);

    // No waiting for the network here: a quiet start has it loaded before OnInit returns, as the
    // flags below confirm.
    ObservedMainDialog* main = Run(QStringLiteral("-Message "), [](MainDialog& window) {
        EXPECT_TRUE(window.QuietMode());
        EXPECT_TRUE(QuietMode());
        // Raised while quiet mode is on; the empty error list at the end shows that it was
        // swallowed.
        ReportError(kNoText, QStringLiteral("%s"), QStringLiteral("not shown"));
    });
    EXPECT_TRUE(main->loadedAtInit);
    EXPECT_FALSE(main->deferredLoadPending);
    // The excluded state was saved for this very network and version, yet a quiet start leaves the
    // line at the file's own value, 1.
    EXPECT_EQ(TheNetwork().lineState[1], 1);
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(StartUpTest, ExitSavesTheHistoryAndTheSystemFontName)
{
    Run(townPath_, [](MainDialog& window) {
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Town")));
        pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Alpha"));
        pavex::SetItemText(window, kArrivalFieldId, QStringLiteral("Gamma"));
        // Puts the two field texts into the history, the departure first; Exit then writes them
        // out, each with a closing semicolon.
        window.RememberRequest();
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdExit));
        EXPECT_TRUE(window.IsEnded());
    });
    EXPECT_EQ(result_, 0);
    // Reads the settings file back and fills storedHistory_ as well, so it has to come before the
    // history is checked.
    const Settings stored = StoredSettings();
    EXPECT_EQ(stored.currentNetworkPath, townPath_);
    EXPECT_EQ(storedHistory_, QStringList({QStringLiteral("Alpha;"), QStringLiteral("Gamma;")}));
    // The face name was empty: the system font was taken and its name stored.
    EXPECT_FALSE(stored.fontFaceName.isEmpty());
    EXPECT_EQ(stored.fontFaceName, TheDisplayFonts().normalFont.family());
    EXPECT_EQ(TheNetwork().stationCount, 0);  // released at Exit
}

TEST_F(StartUpTest, StoredHistoryFillsBothListsAndQuietModeKeepsTheFieldTexts)
{
    Settings stored;
    stored.currentNetworkPath = townPath_;
    // Stored with the latest first: the first two entries become the departure and arrival texts.
    // The lists are sorted by name instead, with É treated as E, so Élysée stands between Beta and
    // Gamma; by plain character codes it would come after Zoo.
    StoreSettings(stored,
                  {QStringLiteral("Gamma;"), QStringLiteral("Zoo;"), QStringLiteral("Élysée;"),
                   QStringLiteral("Alpha;"), QStringLiteral("Beta;")});
    Run(QStringLiteral("-Message "), [](MainDialog& window) {
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Gamma;"));
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QStringLiteral("Zoo;"));
        // Added to both lists in the order of station names, accents aside.
        for (int field : {kDepartureFieldId, kArrivalFieldId}) {
            QStringList entries;
            const platform::ComboBox combo = window.Combo(field);
            for (int i = 0; i < combo.Count(); ++i) {
                entries.append(combo.ItemText(i));
            }
            EXPECT_EQ(entries, QStringList({"Alpha;", "Beta;", "Élysée;", "Gamma;", "Zoo;"}));
        }
    });
}

}  // namespace
}  // namespace pavex::test

namespace pavex::test {
namespace {

TEST_F(StartUpTest, ClosingTheWindowFromTheDesktopQuitsAsExitDoes)
{
    Run(townPath_, [](MainDialog& window) {
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Town")));
        pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Beta"));
        window.RememberRequest();
        QWidget* device = nullptr;
        // The window on the desktop is a separate widget from the MainDialog, so it is looked up
        // by its title among the visible ones and closed the way a window manager would.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowTitle() == QLatin1String("Pavex")) {
                device = top;
            }
        }
        ASSERT_NE(device, nullptr);
        device->close();
        EXPECT_TRUE(window.IsEnded());
    });
    EXPECT_EQ(result_, 0);
    // Called for its side effect of filling storedHistory_; the settings themselves are not
    // needed.
    StoredSettings();
    // The arrival field was left empty and still takes its place in the history, as an empty
    // second entry.
    EXPECT_EQ(storedHistory_, QStringList({QStringLiteral("Beta;"), QString()}));
}

}  // namespace
}  // namespace pavex::test
