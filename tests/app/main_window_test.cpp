// The main window on a loaded network: the station fields, the panes, the day and hour, the
// menu in the chosen language and the two boxes.
#include "app/gui/info_boxes.h"
#include "app/gui/program_hooks.h"
#include "catalogue/dialog/files_resources.h"
#include "views/gui/list_rows.h"
#include "app_fixture.h"
#include "platform/device_window.h"
#include "platform/display_text.h"
#include "request/route_request.h"
#include "i18n/languages.h"
#include "views/icons/view_icons.h"
#include "platform/text_recorder.h"

#include <QApplication>
#include <QLabel>

namespace pavex::test {
namespace {

using platform::testing::DialogHarness;

// Adds to the base fixture a run on the two-line town network with the auto-fill option at a known
// value, so a test depends neither on the default of that option nor on how soon the load ends.
// The helpers below open a modal window from inside a script and read a tree back as plain texts.
class MainWindowOnTown : public MainWindowTest {
protected:
    // Runs the window on the town network with auto-fill on or off.
    int RunOnTown(bool autoFill, const std::function<void(MainDialog&)>& script)
    {
        // The lambda is what the harness runs inside the open window. An ASSERT in it leaves the
        // lambda only: the window then closes and the checks after RunOnTown still run, on
        // whatever was collected so far.
        return RunMain(townPath_, [&](MainDialog& window) {
            // The script may touch fields and trees only once the network is there, so the wait
            // comes first.
            ASSERT_TRUE(WaitForNetwork(QStringLiteral("Town")));
            OptionFlags& flags = window.SettingsRecord().options.optionFlags;
            // Sets or clears the one bit and keeps the other option flags as the window had them.
            flags = autoFill ? (flags | kOptAutoFill) : (flags & ~kOptAutoFill);
            script(window);
        });
    }

    // A window over the main window that does `work` and closes with Ok, as the files dialog,
    // the station list and the route view do.
    void RunOver(const std::function<void()>& work)
    {
        // An empty template is enough: the window has no controls of its own and matters only for
        // taking the activation from the main window and giving it back.
        platform::Dialog over(platform::DialogTemplate{});
        // The answer has to be queued before RunModal, which does not return until the dialog
        // ends. Queued afterwards, nothing would be there to call End.
        harness_.AnswerNextDialog([&work](platform::Dialog& shown) {
            work();
            shown.End(1);
        });
        over.RunModal();
    }

    // Reads the rows from index 0 to Count() - 1, so the result has the tree's own order and
    // comparisons with it check the order as well as the contents. An empty tree gives an empty
    // list.
    static QStringList TreeTexts(const MainDialog& window, int id)
    {
        QStringList texts;
        const platform::TreeView tree = window.Tree(id);
        for (int i = 0; i < tree.Count(); ++i) {
            texts.append(tree.ItemText(tree.ItemAt(i)));
        }
        return texts;
    }
};

// Checks how the text decides the mode: no text asks for the history, two letters for the nearest
// station, three letters for the filtered list, and auto-fill turns the three-letter case back
// into the nearest station.
TEST_F(MainWindowOnTown, EnterOpensTheStationListInTheModeOfTheTypedText)
{
    struct Case {
        bool autoFill;
        const char* typed;
        int mode;
    };
    // The last case shows that only the part after the semicolon counts. "Alpha;Ga" has eight
    // characters, yet "Ga" has two, so the mode is the nearest station and not the filtered list.
    const Case cases[] = {{false, "", kStationListHistory},
                          {false, "Ga", kStationListNearest},
                          {false, "Gam", kStationListFiltered},
                          {true, "Gam", kStationListNearest},
                          {false, "Alpha;Ga", kStationListNearest}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The log belongs to the fixture and outlives one pass of the loop. Emptied here, it lets
        // the comparison below demand exactly one opening for this case.
        log_.listModes.clear();
        RunOnTown(c.autoFill, [&c](MainDialog& window) {
            DialogHarness::Type(window, kArrivalFieldId, QString::fromUtf8(c.typed));
            // Holds for the first case too, where nothing is typed: typing an empty text still
            // makes the arrival field the current one, which Return then works on.
            EXPECT_EQ(window.CurrentField(), kArrivalFieldId);
            DialogHarness::PressKey(window, Qt::Key_Return);
        });
        EXPECT_EQ(log_.listModes, std::vector<int>({c.mode}));
        // The network is shared by the whole process and WaitForNetwork compares just its name.
        // Left loaded, it would satisfy the wait of the next case at once, before the new window
        // had loaded anything.
        ReleaseNetwork(TheNetwork());
    }
}

// Follows one field through fill, delete and further typing. The fill must stay away after a
// delete, or the user could not shorten a filled name: the letters would come back with the next
// key.
TEST_F(MainWindowOnTown, AutoFillSelectsTheFilledLettersAndDoesNotRefillAfterADelete)
{
    RunOnTown(true, [](MainDialog& window) {
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("ope"));
        // Three typed letters find the station despite the missing capital and accent, and the
        // field takes over the station's own spelling with the closing semicolon.
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Opéra;"));
        const platform::TextSelection filled = window.ItemSelection(kDepartureFieldId);
        // The selection covers "ra", positions 3 up to 5 of "Opéra;". The typed letters before it
        // and the semicolon after it stay outside, so typing on replaces the filled letters alone.
        EXPECT_EQ(filled.start, 3);
        EXPECT_EQ(filled.end, 5);
        // The platform's cancel key is the fields' delete key.
        DialogHarness::PressKey(window, Qt::Key_Escape);
        // Deleting the selection 3 to 5 leaves "Opé" and the semicolon, with the caret at 3. The
        // next letter therefore goes in before the semicolon.
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Opé;"));
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("r"));
        // "Opér" still fits the same station, but no "a" is added: this is the letter typed right
        // after the delete.
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Opér;"));
        // The full list follows the typing with the station as its caret item.
        const platform::TreeView tree = window.Tree(kFullStationTreeId);
        EXPECT_TRUE(window.IsItemVisible(kFullStationTreeId));
        EXPECT_EQ(tree.ItemText(tree.SelectedItem()), QStringLiteral("Opéra"));
        // Another station is filled in as usual.
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("nat"));
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QStringLiteral("Nation;"));
    });
}

// Checks that the filtered list matches anywhere in a name and ignores case and accents: "cha"
// finds the start of "Chá" and the middle of "ACHAT". "Chacha" holds it twice and is still listed
// once.
TEST_F(MainWindowOnTown, ThreeLettersWithoutAutoFillListEveryStationHoldingThem)
{
    RunOnTown(false, [](MainDialog& window) {
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("cha"));
        // With auto-fill off the field keeps what was typed, without a completed name or a
        // semicolon.
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("cha"));
        EXPECT_EQ(TreeTexts(window, kFilteredStationTreeId),
                  QStringList(
                      {QStringLiteral("Chá"), QStringLiteral("ACHAT"), QStringLiteral("Chacha")}));
        // The panes exclude one another: the filtered list replaces both the full list and the
        // home picture.
        EXPECT_TRUE(window.IsItemVisible(kFilteredStationTreeId));
        EXPECT_FALSE(window.IsItemVisible(kFullStationTreeId));
        EXPECT_FALSE(window.IsItemVisible(kHomePictureId));
        // The list is rebuilt at each change of the text.
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("t"));
        // The field now holds "chat", which of the three stations only "ACHAT" contains.
        EXPECT_EQ(TreeTexts(window, kFilteredStationTreeId), QStringList({"ACHAT"}));
    });
}

// Two letters are too few for the filtered list, so all nine stations stay in the tree and the
// typed text merely moves the selection.
TEST_F(MainWindowOnTown, TwoLettersScrollTheFullListToTheFirstMatch)
{
    RunOnTown(false, [](MainDialog& window) {
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("ba"));
        // The tree is filled on demand, and typing in a field is what brings that about here.
        EXPECT_TRUE(window.StationTreeFilled());
        EXPECT_EQ(TreeTexts(window, kFullStationTreeId).size(), 9);
        const platform::TreeView tree = window.Tree(kFullStationTreeId);
        EXPECT_EQ(tree.ItemText(tree.SelectedItem()), QStringLiteral("Bastille"));
        EXPECT_FALSE(window.IsItemVisible(kFilteredStationTreeId));
        // The station with a place of interest is bold.
        EXPECT_EQ(tree.ItemState(tree.ItemAt(4)) & platform::kStateBold, platform::kStateBold);
        EXPECT_EQ(tree.ItemState(tree.ItemAt(3)) & platform::kStateBold, 0u);
    });
}

// Uses the sample city in place of the town network: in a list that fits on one page the first
// visible row would prove nothing about scrolling.
TEST_F(MainWindowTest, TheFullListScrollsTheNearestStationToTheTop)
{
    // The sample city has more stations than the list shows at once.
    RunMain(QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb"), [](MainDialog& window) {
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Valmont")));
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("pl"));
        const platform::TreeView tree = window.Tree(kFullStationTreeId);
        EXPECT_EQ(tree.ItemText(tree.SelectedItem()), QStringLiteral("Place du March\u00e9"));
        // Being selected would be true of a row anywhere in view. The first visible row shows that
        // the station was brought to the top.
        EXPECT_EQ(tree.ItemText(tree.FirstVisibleItem()), QStringLiteral("Place du March\u00e9"));
        // No station begins with the text: the last one in table order that sorts before it,
        // or the first station when none does.
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("Oz"));
        EXPECT_EQ(tree.ItemText(tree.SelectedItem()), QStringLiteral("Ch\u00e2teau de Valmont"));
        // Two backspaces take "Oz" out again. Without them the next letters would make "OzAa",
        // which is a different search from "Aa".
        DialogHarness::PressKey(window, Qt::Key_Backspace);
        DialogHarness::PressKey(window, Qt::Key_Backspace);
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("Aa"));
        // Nothing sorts before "Aa", so the choice falls on the first station of the table, which
        // need not be the first one by alphabet.
        EXPECT_EQ(tree.ItemText(tree.SelectedItem()), QStringLiteral("Port-Ouest"));
    });
}

// A field may hold several stations divided by semicolons. The caret decides which of them a
// chosen station replaces, and an empty part at the end means that the station is added.
TEST_F(MainWindowOnTown, ChosenStationReplacesThePartUnderTheCaret)
{
    RunOnTown(false, [](MainDialog& window) {
        window.SetFocusTo(kDepartureFieldId);
        // The qualified call is the base dialog's plain setter, so the text goes in exactly as
        // written, without the rules that pavex::SetItemText has for each control.
        window.platform::Dialog::SetItemText(kDepartureFieldId, QStringLiteral("Alpha;Beta;"));
        // Position 8 lies between "e" and "t" of "Beta", which takes up positions 6 to 9. "Gamma"
        // thus replaces the second part and "Alpha;" stays.
        window.SetItemSelection(kDepartureFieldId, 8, 8);
        window.InsertChosenStation(QStringLiteral("Gamma"));
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Alpha;Gamma;"));
        EXPECT_TRUE(window.IsItemVisible(kHomePictureId));

        // "Alpha;Gamma;" is 12 characters long, so 12 is the end, behind the last semicolon. The
        // part there is empty and "Nation;" is appended.
        window.SetItemSelection(kDepartureFieldId, 12, 12);
        window.InsertChosenStation(QStringLiteral("Nation"));
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Alpha;Gamma;Nation;"));
    });
}

// Checks the order, the limit and the handling of duplicates in the one history that departure and
// arrival texts share. Each remembered request puts its departure on top and its arrival second.
TEST_F(MainWindowOnTown, TheSharedHistoryKeepsTenTextsWithTheLastRequestOnTop)
{
    RunOnTown(false, [](MainDialog& window) {
        // Seven requests bring 14 different texts. Ten are kept, so "From0;", "To0;", "From1;" and
        // "To1;" have dropped off the end by the time the loop is done.
        for (int i = 0; i < 7; ++i) {
            pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("From%1").arg(i));
            pavex::SetItemText(window, kArrivalFieldId, QStringLiteral("To%1").arg(i));
            window.RememberRequest();
        }
        // A text already in the list moves to the top instead of standing twice.
        pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("To5"));
        pavex::SetItemText(window, kArrivalFieldId, QStringLiteral("From6"));
        window.RememberRequest();
        // Before the last request the list began "From6;", "To6;", "From5;", "To5;". "To5;" and
        // "From6;" move to the top, the others close up behind them in their old order, and the
        // length stays ten. The semicolons come from SetItemText, which ends a station field's
        // text with one.
        const QStringList expected = {"To5;", "From6;", "To6;", "From5;", "From4;",
                                      "To4;", "From3;", "To3;", "From2;", "To2;"};
        EXPECT_EQ(window.StationHistoryEntries(), expected);
        const platform::ComboBox departure = window.Combo(kDepartureFieldId);
        // An ASSERT, because the loop below reads ten rows by index.
        ASSERT_EQ(departure.Count(), 10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(departure.ItemText(i), expected[i]);
        }
        // Refilling the drop-down list must not disturb the text standing in the fields.
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("To5;"));
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QStringLiteral("From6;"));
    });
}

// Goes through three loads in one window: the same file again, another network, and a file that is
// not there. Station names mean something only within their network, which is why the second load
// empties the fields and the first does not.
TEST_F(MainWindowOnTown, TheSameNetworkKeepsTheFieldsAnotherClearsThem)
{
    RunOnTown(false, [this](MainDialog& window) {
        pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Alpha"));
        pavex::SetItemText(window, kArrivalFieldId, QStringLiteral("Beta"));
        // The file is the one already loaded, so the texts below survive, semicolons included.
        EXPECT_TRUE(window.LoadNetworkAndRefresh(townPath_, false));
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Alpha;"));
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QStringLiteral("Beta;"));
        // The tree counts as unfilled after a load even when the network is the same, so its rows
        // are built afresh when it is next needed.
        EXPECT_FALSE(window.StationTreeFilled());

        // Every load rebuilds the shared icons: 19 fixed pictures, then a disc and a track for
        // each of the network's lines.
        EXPECT_EQ(FirstTrackIcon(), 19 + 2);
        // For the town's two lines: pictures 0 to 18 are the fixed ones, 19 and 20 the discs, 21
        // and 22 the tracks, 23 in all.
        EXPECT_EQ(CurrentViewIcons()->count(), 19 + 2 * 2);

        EXPECT_TRUE(window.LoadNetworkAndRefresh(plainPath_, false));
        // The plain network has a single line. Its disc is picture 19 and its track picture 20; a
        // count left over from the town would give 21.
        EXPECT_EQ(FirstTrackIcon(), 19 + 1);
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QString());
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QString());
        EXPECT_EQ(window.ItemText(kNetworkTitleId), QStringLiteral("Plainville"));

        // A failed load leaves network, path and window as they were.
        pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("North"));
        EXPECT_EQ(
            window.LoadNetworkAndRefresh(dir_.path() + QLatin1String("/none.pdb"), true).code(),
            LoadError::Unreadable);
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("North;"));
        // The path must keep pointing to the network that is in use, and not to the file that
        // failed.
        EXPECT_EQ(window.CurrentNetworkPath(), plainPath_);
        EXPECT_EQ(TheNetwork().name, QStringLiteral("Plainville"));
    });
}

// Compares a network that has places of interest and service periods with one that has neither.
// Controls without a meaning for the loaded network are hidden, and the menu command for places is
// greyed instead of removed.
TEST_F(MainWindowOnTown, PlacesAndServicePeriodsDecideWhatIsShown)
{
    RunOnTown(false, [this](MainDialog& window) {
        const platform::Menu menu = window.Bar().GetMenu();
        for (int id : {kSitesHintId, kSitesCaptionId, kSiteCountId, kDayButtonId, kHourButtonId}) {
            EXPECT_TRUE(window.IsItemVisible(id)) << id;
        }
        EXPECT_TRUE(menu.IsItemEnabled(kCmdPlaces));

        ASSERT_TRUE(window.LoadNetworkAndRefresh(plainPath_, false));
        for (int id : {kSitesHintId, kSitesCaptionId, kSiteCountId, kDayButtonId, kHourButtonId}) {
            EXPECT_FALSE(window.IsItemVisible(id)) << id;
        }
        // The line count has a meaning for either network. It shows that the home pane is still on
        // screen and that just the controls above were taken out of it.
        EXPECT_TRUE(window.IsItemVisible(kLineCountId));
        // Opens the menu without choosing anything, which leaves the items as the user would see
        // them in LastMenu.
        ASSERT_TRUE(DialogHarness::PeekMenu(window, kCmdOptions));
        bool sawPlaces = false;
        for (const platform::testing::ShownMenuItem& item : DialogHarness::LastMenu()) {
            if (item.command == kCmdPlaces) {
                sawPlaces = true;
                EXPECT_FALSE(item.enabled);
            }
        }
        // Without this the loop would pass just as well if the menu had no places item at all.
        EXPECT_TRUE(sawPlaces);
        // The buttons stay hidden in the tree panes too.
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("No"));
        // Changing the pane shows and hides groups of controls. Here two letters bring up the tree
        // pane, and the day button must not reappear with it.
        EXPECT_FALSE(window.IsItemVisible(kDayButtonId));
    });
}

// The day and hour buttons pressed while a station list shows bring back the home pane whole:
// the picture, the title and the summary of lines, stations, places and date.
TEST_F(MainWindowOnTown, TheDayAndHourButtonsBringBackTheWholeHomePane)
{
    RunOnTown(false, [](MainDialog& window) {
        for (const int button : {kDayButtonId, kHourButtonId}) {
            // The first pass leaves "ba" in the field. Typed on top of it, the second pass would
            // make "baba", and four letters with auto-fill off ask for the filtered list, not the
            // full one awaited below.
            pavex::SetItemText(window, kArrivalFieldId, QString());
            DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("ba"));
            ASSERT_TRUE(window.IsItemVisible(kFullStationTreeId));
            // Makes sure that the home pane was really gone. Otherwise the checks after the click
            // would hold even if the button did nothing.
            ASSERT_FALSE(window.IsItemVisible(kLineCountId));
            DialogHarness::Click(window, button);
            EXPECT_FALSE(window.IsItemVisible(kFullStationTreeId)) << button;
            for (int id : {kHomePictureId, kNetworkTitleId, kLinesCaptionId, kLineCountId,
                           kStationsCaptionId, kStationCountId, kSitesCaptionId, kSiteCountId,
                           kDateCaptionId, kDateId}) {
                EXPECT_TRUE(window.IsItemVisible(id)) << button << ": " << id;
            }
        }
    });
}

// The day-and-hour byte has the hour in the bits from 3 up and the day in the lowest three, with
// Monday as 0. The test takes both parts over their end and checks that neither carries into the
// other.
TEST_F(MainWindowOnTown, HourAfter23AndDayAfterSunday)
{
    RunOnTown(false, [](MainDialog& window) {
        // 23 * 8 + 6 = 190. One more hour wraps to 0 and leaves the day alone, and one more day
        // wraps from 6 to 0 and leaves the hour alone.
        ThePeriod().dayHour = uint8_t((23 << 3) | 6);  // Sunday, 23:00
        // The period was written directly, behind the window's back, so the buttons have to be
        // told to read it again.
        window.ShowDayHourButtons();
        EXPECT_EQ(window.ItemText(kDayButtonId), QStringLiteral("Sun"));
        // Leaves the home pane first, so that the click has something to bring back.
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("Al"));
        DialogHarness::Click(window, kHourButtonId);
        EXPECT_EQ(window.ItemText(kHourButtonId), QStringLiteral("00:00"));
        EXPECT_EQ(window.ItemText(kDayButtonId), QStringLiteral("Sun"));
        // Back to the home look.
        EXPECT_TRUE(window.IsItemVisible(kHomePictureId));
        EXPECT_FALSE(window.IsItemVisible(kFullStationTreeId));

        DialogHarness::Click(window, kDayButtonId);
        EXPECT_EQ(window.ItemText(kDayButtonId), QStringLiteral("Mon"));
        EXPECT_EQ(window.ItemText(kHourButtonId), QStringLiteral("00:00"));
        // The selected day follows the day button and is counted the same way, with 0 for Monday.
        EXPECT_EQ(ThePeriod().selectedDay, 0);

        SetLanguageName(QStringLiteral("French"));
        // Setting the language changes what the lookups return. The texts already in the window
        // stay until they are relabelled.
        window.RelabelMainWindow();
        EXPECT_EQ(window.ItemText(kDayButtonId), QStringLiteral("Lun"));
        EXPECT_TRUE(window.ItemFont(kDayButtonId).bold());
    });
}

// A menu label is a digit, a blank and a text. Relabelling replaces the text and keeps the digit,
// also in Hebrew, where the text is turned round for drawing from left to right.
TEST_F(MainWindowOnTown, MenuLabelsFollowTheLanguageAndKeepTheirDigit)
{
    RunOnTown(false, [](MainDialog& window) {
        const platform::Menu menu = window.Bar().GetMenu();
        EXPECT_EQ(menu.ItemLabel(kCmdDetails), QStringLiteral("2 Details"));
        EXPECT_EQ(menu.ItemLabel(kCmdExit), QStringLiteral("8 Exit"));
        // This item carries the name of the loaded network in place of a fixed text.
        EXPECT_EQ(menu.ItemLabel(kCmdNetworkInfo), QStringLiteral("2 Town"));
        EXPECT_EQ(menu.SubmenuLabel(0), QStringLiteral("1 Pavex"));
        EXPECT_EQ(window.Bar().ButtonLabel(kCmdOptions), QStringLiteral("Options"));

        SetLanguageName(QStringLiteral("French"));
        window.RelabelMainWindow();
        EXPECT_EQ(menu.ItemLabel(kCmdDetails), QStringLiteral("2 ") + LookupText(kDetailsText));
        // The check above would also pass if the lookup still answered in English. This one shows
        // that the label really changed.
        EXPECT_NE(menu.ItemLabel(kCmdDetails), QStringLiteral("2 Details"));
        SetLanguageName(QStringLiteral("English"));
        window.RelabelMainWindow();
        EXPECT_EQ(menu.ItemLabel(kCmdDetails), QStringLiteral("2 Details"));

        SetLanguageName(QStringLiteral("Hebrew"));
        window.RelabelMainWindow();
        // Only the language name goes back. No relabelling follows, so the menu keeps its Hebrew
        // labels for the checks below.
        SetLanguageName(QStringLiteral("English"));
        EXPECT_EQ(menu.ItemLabel(kCmdDetails),
                  QStringLiteral("2 ") + ReversedForLeftToRightDisplay(QStringLiteral("Details")));
        // LookupText answers in the language set at that moment, so the expected text has to be
        // fetched while Hebrew is on.
        SetLanguageName(QStringLiteral("Hebrew"));
        const QString preferences = LookupText(kPreferencesText);
        SetLanguageName(QStringLiteral("English"));
        EXPECT_EQ(menu.ItemLabel(kCmdPreferences), QStringLiteral("3 ") + preferences);
        EXPECT_TRUE(menu.ItemLabel(kCmdPreferences).startsWith(QStringLiteral("3 ")));
        EXPECT_EQ(menu.SubmenuLabel(0), QStringLiteral("1 Pavex"));
    });
}

// Screen readers get Hebrew texts turned back in whichever way the language was set (the
// preferences, the stored settings, a test), before any relabelling.
TEST_F(MainWindowOnTown, ReadingOrderFollowsTheLanguageWhereverItIsSet)
{
    RunOnTown(false, [](MainDialog&) {
        // Two Hebrew letters, a blank and "M1", in the order in which they are drawn from left to
        // right. Read aloud, "M1" comes first and the Hebrew letters swap places, while "M1"
        // itself keeps its order.
        const QString drawn = QStringLiteral("\u05D0\u05D1 M1");
        SetLanguageName(QStringLiteral("Hebrew"));
        EXPECT_EQ(platform::ReadingOrder(drawn), QStringLiteral("M1 \u05D1\u05D0"));
        SetLanguageName(QStringLiteral("English"));
        EXPECT_EQ(platform::ReadingOrder(drawn), drawn);
    });
}

TEST_F(MainWindowTest, NetworkInformationIsGreyedUntilANetworkIsLoaded)
{
    // No path: the window waits for the files dialog with no network.
    RunMain(QString(), [this](MainDialog& window) {
        EXPECT_FALSE(window.Bar().GetMenu().IsItemEnabled(kCmdNetworkInfo));
        // ChooseMenuItem returns false for an item that cannot be chosen. This tests the menu as
        // it is shown, beside the flag checked above.
        EXPECT_FALSE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdNetworkInfo));
        ASSERT_TRUE(window.LoadNetworkAndRefresh(townPath_, false));
        EXPECT_TRUE(window.Bar().GetMenu().IsItemEnabled(kCmdNetworkInfo));
    });
}

// Each box is modal and is answered from inside its own loop, so the answers are queued before the
// window runs and copy what they see into locals that are checked afterwards.
TEST_F(MainWindowOnTown, TheTwoBoxesShowTheirTexts)
{
    QString name;
    QString info;
    QStringList about;
    // Starts with a value other than the expected one, so the check fails if the box never opened.
    platform::ButtonState cancelState = platform::ButtonState::Enabled;
    // Answers are used in the order in which they are queued: this one meets the information box
    // and the next one the about box, as the script opens them. The template ids confirm it.
    harness_.AnswerNextDialog([&](platform::Dialog& box) {
        EXPECT_EQ(box.TemplateId(), kNetworkInfoDialogId);
        name = box.ItemText(kInfoNameId);
        info = box.ItemText(kInfoTextId);
        cancelState = box.Bar().GetButtonState(kCmdBoxCancel);
        EXPECT_EQ(box.Bar().ButtonLabel(kCmdBoxCancel), QString());
        EXPECT_EQ(box.Bar().ButtonLabel(kCmdBoxOk), QStringLiteral("Ok"));
        DialogHarness::ClickBarButton(box, kCmdBoxOk);
    });
    harness_.AnswerNextDialog([&](platform::Dialog& box) {
        EXPECT_EQ(box.TemplateId(), kAboutDialogId);
        for (int id : {kAboutVersionId, kAboutSubtitleId, kAboutAddressId, kAboutCreditsId}) {
            about.append(box.ItemText(id));
        }
        EXPECT_TRUE(box.ItemFont(kAboutVersionId).bold());
        // The information box was closed with its Ok button, this one with Escape, so both ways
        // out are covered.
        DialogHarness::PressKey(box, Qt::Key_Escape);
    });
    RunOnTown(false, [](MainDialog& window) {
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdNetworkInfo));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdAbout));
    });
    EXPECT_EQ(name, QStringLiteral("Town"));
    // The network's own description comes first, then an empty line, then the figures. Lines end
    // with a carriage return and a line feed.
    EXPECT_TRUE(info.startsWith(QStringLiteral("A small town.\r\n\r\nLines: 2")))
        << info.toStdString();
    EXPECT_EQ(cancelState, platform::ButtonState::Indeterminate);
    // An ASSERT, since the lines below index the list, which is empty if the about box did not
    // open.
    ASSERT_EQ(about.size(), 4);
    EXPECT_EQ(about[0], QStringLiteral("Pavex 4.3.4"));
    EXPECT_EQ(about[1], QStringLiteral("Subway route calculator"));
    EXPECT_EQ(about[2], ProjectAddress());
    EXPECT_TRUE(
        about[3].startsWith(ProjectAddress() + QLatin1String("\r\nWritten by the paveX team")))
        << about[3].toStdString();
    EXPECT_EQ(harness_.StartedDialogs(),
              std::vector<int>({kMainDialogId, kNetworkInfoDialogId, kAboutDialogId}));
}

// A network name with "&" shows literally and whole, in Greek where it is long: in the home
// title, in the title of the information box, and in the menu item that opens it.
TEST_F(MainWindowTest, ANetworkNameWithAnAmpersandShowsLiterally)
{
    const QString name = QStringLiteral(
        "\u0398\u03b5\u03c3\u03c3\u03b1\u03bb\u03bf\u03bd\u03af"
        "\u03ba\u03b7 & \u03a0\u03b5\u03c1\u03af\u03c7\u03c9"
        "\u03c1\u03b1");
    const QString path = dir_.path() + QLatin1String("/networks/greek.pdb");
    // The network is the town under another name. The edit replaces the name in the JSON text and
    // adds a headerName beside it. If the text to replace were not found, the name would stay
    // "Town" and the wait for the new one below would fail.
    BuildNetwork(QStringLiteral("town"), path, [&name](QByteArray& json) {
        json.replace("\"name\": \"Town\"",
                     "\"name\": \"" + name.toUtf8() + "\", \"headerName\": \"thessaloniki\"");
    });
    SetLanguageName(QStringLiteral("Greek"));
    QString infoTitle;
    bool infoTitleFits = false;
    harness_.AnswerNextDialog([&](platform::Dialog& box) {
        // ItemText would return the ampersand doubled, as the control stores it. The shown text is
        // what the user reads, with a single one.
        infoTitle = box.ItemShownText(kInfoNameId);
        infoTitleFits = box.ItemTextFits(kInfoNameId);
        DialogHarness::ClickBarButton(box, kCmdBoxOk);
    });
    // RunOnTown cannot be used here, as it waits for a network named "Town".
    RunMain(path, [&](MainDialog& window) {
        ASSERT_TRUE(WaitForNetwork(name));
        EXPECT_EQ(window.ItemShownText(kNetworkTitleId).trimmed(), name);
        EXPECT_TRUE(window.ItemTextFits(kNetworkTitleId));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdNetworkInfo));
        bool listed = false;
        for (const platform::testing::ShownMenuItem& item : DialogHarness::LastMenu()) {
            // Compares the whole label, so a name cut short or an ampersand swallowed as a
            // shortcut mark would not count as listed.
            listed = listed || item.label == QStringLiteral("2 ") + name;
        }
        EXPECT_TRUE(listed);
    });
    EXPECT_EQ(infoTitle, name);
    EXPECT_TRUE(infoTitleFits);
}

// Go and Back run the same route command with opposite directions. Details hands on the complete
// text of the current field, unlike the station list, which looks at one part of it.
TEST_F(MainWindowOnTown, GoAndBackSetTheDirectionAndDetailsTakesTheWholeField)
{
    RunOnTown(false, [](MainDialog& window) {
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("Alpha;Beta"));
        EXPECT_EQ(window.CurrentField(), kArrivalFieldId);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdDetails));
        EXPECT_EQ(window.DetailsStationName(), QStringLiteral("Alpha;Beta"));
        DialogHarness::ClickBarButton(window, kCmdGo);
        EXPECT_EQ(window.RouteDirection(), kRouteForward);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdBack));
        EXPECT_EQ(window.RouteDirection(), kRouteReturn);
    });
    // The hooks must receive the same values that the window reports, once for each command and in
    // the order given.
    EXPECT_EQ(log_.routeDirections, std::vector<int>({kRouteForward, kRouteReturn}));
    EXPECT_EQ(log_.details, QStringList({QStringLiteral("Alpha;Beta")}));
}

TEST_F(MainWindowOnTown, ClearEmptiesTheFieldsAndResetsTheTime)
{
    RunOnTown(false, [](MainDialog& window) {
        // Clear touches the day and hour only with this option on.
        window.SettingsRecord().options.optionFlags |= kOptClearResetsTime;
        pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Alpha"));
        // Flips the lowest bit of the hour, so that a period holding the present hour no longer
        // does: 13 becomes 12, and 22 becomes 23. The result stays within 0 to 23 and the day bits
        // are untouched.
        ThePeriod().dayHour = uint8_t(ThePeriod().dayHour ^ 0x08);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdClear));
        // Works out the present day and hour by the same function, after the command, as the value
        // to expect.
        PeriodSelection now;
        SetDayHourNow(now);
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QString());
        EXPECT_EQ(ThePeriod().dayHour, now.dayHour);
        EXPECT_EQ(window.ItemText(kHourButtonId), HourButtonText(ThePeriod()));
    });
}

// The departure field has the keyboard from the start, and again after Clear, while the home pane
// stays on screen: its list shows at the first letter typed there.
TEST_F(MainWindowOnTown, TheDepartureFieldHasTheKeyboardWhileTheHomePaneShows)
{
    RunOnTown(false, [](MainDialog& window) {
        // The home pane counts as shown only if its picture is visible and both trees are hidden;
        // a tree left on screen beside the picture would be a failure.
        const auto homePane = [&window] {
            return window.IsItemVisible(kHomePictureId) &&
                   !window.IsItemVisible(kFullStationTreeId) &&
                   !window.IsItemVisible(kFilteredStationTreeId);
        };
        // Nothing has been typed or clicked yet. The keyboard focus alone must not open the
        // station list.
        EXPECT_EQ(window.FocusedItem(), kDepartureFieldId);
        EXPECT_TRUE(homePane());

        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("A"));
        EXPECT_TRUE(window.IsItemVisible(kFullStationTreeId));
        EXPECT_EQ(window.CurrentField(), kDepartureFieldId);

        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdClear));
        EXPECT_EQ(window.FocusedItem(), kDepartureFieldId);
        EXPECT_TRUE(homePane());
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("gam"));
        EXPECT_TRUE(window.IsItemVisible(kFilteredStationTreeId));
        // The "A" typed earlier is gone: had Clear left it, the field would read "Agam".
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("gam"));
    });
}

// The home pane's captions follow the language where a text names them, and show whole.
TEST_F(MainWindowOnTown, HomePaneCaptionsFollowTheLanguage)
{
    RunOnTown(false, [](MainDialog& window) {
        for (const QString& language : LanguageNames()) {
            SetLanguageName(language);
            window.RelabelMainWindow();
            // Both sides use the language set at the top of the loop, so each caption is compared
            // with the text of the same language.
            EXPECT_EQ(window.ItemText(kLinesCaptionId), LookupText(kLinesText));
            EXPECT_EQ(window.ItemText(kSitesCaptionId), LookupText(kPlacesOfInterestText));
            EXPECT_EQ(window.ItemText(kDateCaptionId), LookupText(kDateText));
            EXPECT_EQ(window.ItemText(kStationsCaptionId), LookupText(kStationsCaptionText));
            EXPECT_EQ(window.ItemText(kSitesHintId), LookupText(kSitesHintText));
            // The values are measured as well as the captions, because the date and the counts
            // share the narrow rows with them.
            for (int id : {kLinesCaptionId, kStationsCaptionId, kSitesCaptionId, kDateCaptionId,
                           kLineCountId, kStationCountId, kSiteCountId, kDateId, kSitesHintId}) {
                EXPECT_TRUE(window.ItemTextFits(id))
                    << language.toStdString() << ": " << window.ItemText(id).toStdString();
            }
        }
        SetLanguageName(QStringLiteral("English"));
        window.RelabelMainWindow();
        // A fixed text at the end shows that the last relabelling took effect, without relying on
        // the lookup.
        EXPECT_EQ(window.ItemText(kDateCaptionId), QStringLiteral("Date"));
    });
}

// Nothing of the home pane or of the credits stays English in another language.
TEST_F(MainWindowOnTown, TheHomePaneAndTheCreditsSpeakTheInterfaceLanguage)
{
    QString credits;
    harness_.AnswerNextDialog([&](platform::Dialog& box) {
        credits = box.ItemText(kAboutCreditsId);
        box.End(1);
    });
    RunOnTown(false, [](MainDialog& window) {
        // The language changes while the window is open, and the about box is opened only
        // afterwards, so its credits have to be made in the language of that moment.
        SetLanguageName(QStringLiteral("German"));
        window.RelabelMainWindow();
        EXPECT_EQ(window.ItemShownText(kStationsCaptionId), QStringLiteral("Stationen"));
        EXPECT_EQ(window.ItemShownText(kSitesHintId),
                  QStringLiteral("Fette Namen: Sehensw\u00fcrdigkeiten"));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdAbout));
    });
    EXPECT_TRUE(credits.contains(QStringLiteral("Geschrieben von dem paveX-Team")))
        << credits.toStdString();
    EXPECT_TRUE(credits.contains(QStringLiteral("Und allen, die es")));
    // The search minds the case. "paveX-Team" has a capital T and does not match, while the
    // English "paveX team" would.
    EXPECT_FALSE(credits.contains(QStringLiteral("team"))) << credits.toStdString();
}

// How a static draws its text: where its runs end and the baseline of its first line.
struct DrawnLine {
    // The furthest right end of any run, in the label's own coordinates.
    double right = 0;
    // Zero stands for "no run seen yet".
    double baseline = 0;
};
// Renders the label into a recorder of the same size, which notes the text runs in place of
// pixels. This shows where the text really lands, after alignment and text direction have been
// applied.
DrawnLine DrawnText(QLabel* label)
{
    platform::TextRecorder recorder(label->size());
    label->render(&recorder);
    DrawnLine drawn;
    for (const auto& run : recorder.Runs()) {
        // The largest end is taken because the runs need not come from left to right, above all in
        // mixed or right-to-left text.
        drawn.right = std::max(drawn.right, run.right);
        // Keeps the baseline of the first run, so that a second line does not replace it.
        drawn.baseline = drawn.baseline == 0 ? run.baseline : drawn.baseline;
    }
    return drawn;
}

// The captions of the home pane start at the left edge of their boxes in every language, as
// the device draws them, so that in Hebrew they do not run into the values beside them; and a
// caption stands on the same baseline as its value in every script.
TEST_F(MainWindowOnTown, HomePaneCaptionsStartAtTheLeftOnTheBaselineOfTheirValues)
{
    // Pairs of a caption and the value standing beside it on the same row.
    const std::pair<int, int> rows[] = {{kLinesCaptionId, kLineCountId},
                                        {kStationsCaptionId, kStationCountId},
                                        {kSitesCaptionId, kSiteCountId},
                                        {kDateCaptionId, kDateId}};
    RunOnTown(false, [&](MainDialog& window) {
        for (const double zoom : {1.0, 2.0}) {
            platform::SetDeviceZoom(zoom);
            for (const QString& language : LanguageNames()) {
                SetLanguageName(language);
                window.RelabelMainWindow();
                QList<QLabel*> labels = QApplication::activeWindow()->findChildren<QLabel*>();
                // The window is addressed by control ids, but drawing needs the widget behind one.
                // It is found by its place: a control at (10, 20) sized 60 by 12 is a label at
                // (20, 40) sized 120 by 24 at zoom 2. Hidden labels are passed over, as they may
                // lie at the same place.
                const auto labelOf = [&](int id) -> QLabel* {
                    for (QLabel* label : labels) {
                        if (label->isVisible() &&
                            label->geometry() ==
                                QRect(window.ItemPlace(id).topLeft() * zoom,
                                      window.ItemPlace(id).size() * zoom)
                                    .translated(label->parentWidget()->rect().topLeft())) {
                            return label;
                        }
                    }
                    return nullptr;
                };
                for (const auto& [captionId, valueId] : rows) {
                    const std::string where = language.toStdString() + " at zoom " +
                                              std::to_string(zoom) + ": " +
                                              window.ItemText(captionId).toStdString();
                    QLabel* caption = labelOf(captionId);
                    QLabel* value = labelOf(valueId);
                    // Both labels are drawn below, so a missing one has to stop the script here.
                    ASSERT_NE(caption, nullptr) << where;
                    ASSERT_NE(value, nullptr) << where;
                    const DrawnLine captionLine = DrawnText(caption);
                    const DrawnLine valueLine = DrawnText(value);
                    // The length of the text in the label's own font, which is how far it reaches
                    // when it starts at the left edge.
                    const int width = caption->fontMetrics().horizontalAdvance(caption->text());
                    // A caption 50 pixels long in a box of 80 ends near 50 when drawn from the
                    // left and near 80 when pushed to the right. The 2 pixels allow for rounding
                    // in the drawing.
                    EXPECT_LE(captionLine.right, caption->contentsRect().left() + width + 2)
                        << where << " is not drawn from the left";
                    // One pixel of difference is allowed for rounding. Scripts may take their
                    // glyphs from different fonts, whose heights could otherwise shift the text.
                    EXPECT_NEAR(captionLine.baseline, valueLine.baseline, 1.0) << where;
                }
            }
        }
        // The zoom holds for the whole process. TearDown puts the language back but not the zoom,
        // so later tests would inherit it.
        platform::SetDeviceZoom(1);
        SetLanguageName(QStringLiteral("English"));
    });
}

// The about box's lines show whole in every language and at every zoom (the subtitle is wider
// than the box in French, Italian and Greek).
TEST_F(MainWindowTest, TheAboutBoxShowsItsLinesWholeInEveryLanguage)
{
    for (const double zoom : {1.0, 3.0}) {
        platform::SetDeviceZoom(zoom);
        for (const QString& language : LanguageNames()) {
            SetLanguageName(language);
            // A new box for each language, made after the language is set, so that no text of the
            // previous one remains in it.
            AboutBox box;
            harness_.Run(box, [&](platform::Dialog& shown) {
                for (int id :
                     {kAboutVersionId, kAboutEditionsId, kAboutSubtitleId, kAboutAddressId}) {
                    EXPECT_TRUE(shown.ItemTextFits(id))
                        << language.toStdString() << " at zoom " << zoom << ": " << id << " "
                        << shown.ItemText(id).toStdString();
                }
                // Ends the box so that Run returns and the loop goes on to the next language.
                shown.End(1);
            });
        }
    }
    platform::SetDeviceZoom(1);
}

// Another network chosen in the files dialog while the arrival field keeps the focus: the full
// list is built again for the next letters typed there, though no focus notice comes.
TEST_F(MainWindowOnTown, TheFullListIsBuiltAgainForAFieldThatKeptTheFocusOverALoad)
{
    RunOnTown(false, [this](MainDialog& window) {
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("ba"));
        ASSERT_TRUE(window.StationTreeFilled());
        // Replaces the recording hook by one that opens a window over the main one and loads the
        // plain network from there, as a choice in the files dialog would.
        window.Hooks().openNetworkFiles = [this](MainDialog& main) {
            RunOver([&] { EXPECT_TRUE(main.LoadNetworkAndRefresh(plainPath_, false)); });
        };
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdNetworkFiles));
        EXPECT_EQ(window.CurrentField(), kArrivalFieldId);
        // The load has emptied the field, so it holds "So" alone and not "baSo".
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("So"));
        // All three stations of the new network in table order. A tree that was not rebuilt would
        // still show the nine of the town.
        EXPECT_EQ(TreeTexts(window, kFullStationTreeId),
                  QStringList({QStringLiteral("North"), QStringLiteral("Centre"),
                               QStringLiteral("South")}));
        const platform::TreeView tree = window.Tree(kFullStationTreeId);
        EXPECT_EQ(tree.ItemText(tree.SelectedItem()), QStringLiteral("South"));
        EXPECT_TRUE(window.IsItemVisible(kFullStationTreeId));
    });
}

// A station chosen from the station list while a tree had the focus: the field that was current
// stays current and shows it, the home pane comes back, and the delete key acts on that field.
// A route view closed with Ok leaves the home pane and the current field as they were.
TEST_F(MainWindowOnTown, AChosenStationEndsOnTheHomePaneOfTheFieldThatWasCurrent)
{
    RunOnTown(false, [this](MainDialog& window) {
        // The station list is replaced by a window that chooses "Gamma" at once, while it still
        // lies over the main window.
        window.Hooks().openStationList = [this](MainDialog& main, int) {
            RunOver([&main] { main.InsertChosenStation(QStringLiteral("Gamma")); });
        };
        window.Hooks().openRoute = [this](MainDialog&, int) { RunOver([] {}); };
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("Alpha;"));
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("ga"));
        ASSERT_TRUE(DialogHarness::ClickRow(window, kFullStationTreeId, 2));
        // The focus has to be in the tree at this point, since the test is about returning to a
        // field that has lost it.
        ASSERT_EQ(window.FocusedItem(), kFullStationTreeId);
        DialogHarness::PressKey(window, Qt::Key_Return);

        EXPECT_EQ(window.CurrentField(), kArrivalFieldId);
        // The chosen name takes the place of the typed "ga" instead of being added to it.
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QStringLiteral("Gamma;"));
        EXPECT_TRUE(window.IsItemVisible(kHomePictureId));
        EXPECT_FALSE(window.IsItemVisible(kFullStationTreeId));
        EXPECT_FALSE(window.IsItemVisible(kFilteredStationTreeId));
        DialogHarness::PressKey(window, Qt::Key_Escape);
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QStringLiteral("Alpha;"));
        // The caret stands at the end of "Gamma;", so the delete key takes the semicolon. The
        // departure field, checked before it, still has its own.
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QStringLiteral("Gamma"));

        DialogHarness::ClickBarButton(window, kCmdGo);
        EXPECT_EQ(window.CurrentField(), kArrivalFieldId);
        EXPECT_TRUE(window.IsItemVisible(kHomePictureId));
        EXPECT_FALSE(window.IsItemVisible(kFullStationTreeId));
    });
}

// The files dialog's Delete empties the fields and shows the home pane, and nothing more: a
// declined deletion leaves the chosen day and hour, even with "'Clear' resets time" on.
TEST_F(MainWindowTest, ADeclinedDeleteInTheFilesDialogKeepsThePeriod)
{
    // This test opens the program's real files dialog, so the resources of the whole program are
    // registered as well as those of the main window.
    RegisterProgramResources();
    const uint8_t chosen = uint8_t((22 << 3) | 4);  // Friday, 22 o'clock
    harness_.AnswerNextDialog([](platform::Dialog& files) {
        ASSERT_EQ(files.TemplateId(), kFilesDialogId);
        // The dialog does its first work on a timer. The selection is looked at only after that
        // timer is gone.
        ASSERT_TRUE(DialogHarness::WaitUntil([&] { return !files.HasTimer(kFilesStartTimer); }));
        // A selected row gives the Delete command a file to ask about.
        ASSERT_GE(files.List(kFilesListId).SelectedRow(), 0);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(files, kCmdFilesOptions, kCmdDelete));
        DialogHarness::PressKey(files, Qt::Key_Escape);
    });
    // Declines the question that Delete asks. It is queued ahead, because the question is modal
    // like the dialogs.
    harness_.AnswerNextBox(platform::BoxAnswer::No);
    // Built by hand because RunMain puts in the recording hooks, with which no files dialog would
    // open.
    MainDialog main(townPath_, ProgramHooks());
    harness_.Run(main, [&](platform::Dialog& shown) {
        auto& window = static_cast<MainDialog&>(shown);
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Town")));
        // Points the files dialog at the folder of the test's own network files.
        window.SettingsRecord().deviceRoot = QFileInfo(townPath_).path();
        // With this option a full Clear would set the period to the present, so the final check on
        // the period can tell the two kinds of clearing apart.
        window.SettingsRecord().options.optionFlags |= kOptClearResetsTime;
        pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Alpha"));
        DialogHarness::Type(window, kArrivalFieldId, QStringLiteral("Bet"));
        ThePeriod().dayHour = chosen;
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(window, kCmdOptions, kCmdNetworkFiles));
        EXPECT_EQ(window.ItemText(kDepartureFieldId), QString());
        EXPECT_EQ(window.ItemText(kArrivalFieldId), QString());
        EXPECT_TRUE(window.IsItemVisible(kHomePictureId));
        // 22 * 8 + 4 = 180, the very byte that was set before the dialog opened.
        EXPECT_EQ(ThePeriod().dayHour, chosen);
    });
    // Exactly one question was asked, so the file below survived because of the answer and not
    // because Delete did nothing.
    EXPECT_EQ(harness_.Boxes().size(), 1u);
    EXPECT_TRUE(QFile::exists(townPath_));
}

// Exit stores the period the user chose in the "Option" value's day-and-hour byte.
TEST_F(MainWindowOnTown, ExitStoresTheChosenPeriod)
{
    RunOnTown(false, [](MainDialog& window) {
        ThePeriod().dayHour = uint8_t((22 << 3) | 4);  // Friday, 22 o'clock
        // The same command ids that the buttons carry, sent without a click: the hour goes from 22
        // to 23 and the day from Friday, 4, to Saturday, 5.
        window.SendCommand(kHourButtonId);
        window.SendCommand(kDayButtonId);
        // Leaves by the way that saves. A script that just returned would leave nothing for
        // StoredSettings to read.
        window.Quit();
    });
    // 23 * 8 + 5 = 189, read back from the settings store and not from the period in memory.
    EXPECT_EQ(StoredSettings().options.dayHour, (23 << 3) | 5);
}

}  // namespace
}  // namespace pavex::test
