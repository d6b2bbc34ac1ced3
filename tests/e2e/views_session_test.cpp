// A user's session with the views, as the program runs it: the lines view closes a line, the
// next route goes without it, the route's line opens its stops, the preferences change the
// language of the menus at once, and the next start still has the line closed.
#include "app/gui/item_text.h"
#include "app/gui/main_window.h"
#include "app/gui/program.h"
#include "common/isolated_folders.h"
#include "i18n/languages.h"
#include "network/network.h"
#include "platform/testing/dialog_harness.h"
#include "resources/app_resources.h"
#include "settings/dialog/preferences_dialog.h"
#include "settings/settings_store.h"
#include "views/gui/view_resources.h"
#include "views/icons/view_icons.h"

#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

::testing::Environment* const kIsolatedFolders =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

// Compares whole row texts and gives the first match, or -1 when no row has that text. The -1 is a
// result in its own right here: the route check uses it to show that a line is absent.
int RowNamed(const platform::ListView& list, const QString& text)
{
    for (int r = 0; r < list.RowCount(); ++r) {
        if (list.RowText(r) == text) {
            return r;
        }
    }
    return -1;
}

// The bounds of 7 and 24 clicks end the loops even if the wanted label never comes up. The day is
// compared with its English name, so with Hebrew labels, as on the second start, all seven clicks
// are made and only the hour is asserted.
void MondayAtNine(Dialog& main)
{
    for (int i = 0; i < 7 && main.ItemText(kDayButtonId) != QStringLiteral("Mon"); ++i) {
        DialogHarness::Click(main, kDayButtonId);
    }
    for (int i = 0; i < 24 && main.ItemText(kHourButtonId) != QStringLiteral("09:00"); ++i) {
        DialogHarness::Click(main, kHourButtonId);
    }
    // A failed ASSERT returns from this helper only; the answer that called it goes on.
    ASSERT_EQ(main.ItemText(kHourButtonId), QStringLiteral("09:00"));
}

// Answers are used in the order they are queued, so that order must match the dialogs as they
// open: main, lines, route, line details, preferences. The main answer is still running while the
// others are used, because its own menu choices and Go button open those dialogs.
TEST(ViewsSession, CloseALineRouteWithoutItSeeItsStopsAndChangeTheLanguage)
{
    Settings settings;
    // With a stored path the city loads at the start and the files dialog, which has no answer
    // here, stays away.
    settings.currentNetworkPath = QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb");
    ASSERT_TRUE(WriteSettings(settings, Network(), {}));
    SetLanguageName(QStringLiteral("English"));
    // The wait below looks at the global network's name, so a city left by an earlier test must
    // not satisfy it.
    ReleaseNetwork(TheNetwork());

    DialogHarness harness;
    harness.AnswerNextDialog([&](Dialog& main) {
        ASSERT_TRUE(DialogHarness::WaitUntil([] { return TheNetwork().name == "Valmont"; }));
        MondayAtNine(main);
        // Port-Ouest to Valmont-Est is one ride on M1 until M1 is closed.
        DialogHarness::Type(main, kDepartureFieldId, QStringLiteral("Port-Ouest"));
        DialogHarness::Type(main, kArrivalFieldId, QStringLiteral("Valmont-Est"));
        // The line has to be closed before Go, since the route answer expects no ride on M1.
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdLines));
        DialogHarness::ClickBarButton(main, kCmdGo);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdPreferences));

        // In Hebrew at once, reversed for the left-to-right display, the digit kept first.
        const platform::Menu menu = main.Bar().GetMenu();
        // Lookups follow the process-wide language, so it is switched just long enough to fetch
        // the expected labels.
        SetLanguageName(QStringLiteral("Hebrew"));
        const QString details = LookupText(kDetailsText);
        const QString lines = LookupText(kLinesText);
        SetLanguageName(QStringLiteral("English"));
        // Guards the label checks below: a lookup that gave the English word would prove no
        // translation.
        EXPECT_NE(details, QStringLiteral("Details"));
        EXPECT_EQ(menu.ItemLabel(kCmdDetails), QStringLiteral("2 ") + details);
        // Dropping two characters removes the position digit and its space, as in "2 " above.
        EXPECT_EQ(menu.ItemLabel(kCmdLines).mid(2), lines);
        // Back to the language picked in the preferences before Exit, because the next start is
        // expected in Hebrew.
        SetLanguageName(QStringLiteral("Hebrew"));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdExit));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_EQ(view.TemplateId(), kLinesDialog);
        const platform::ListView list = view.List(kLinesList);
        const int m1 = RowNamed(list, QStringLiteral("M1"));
        ASSERT_GE(m1, 0);
        ASSERT_TRUE(DialogHarness::ClickRow(view, kLinesList, m1));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdLinesCloseOpen));
        // The same list and row number are read again, so the closed line must keep its place.
        EXPECT_EQ(list.RowIcon(m1), kIconExcluded);
        DialogHarness::ClickBarButton(view, kCmdViewOk);
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_EQ(view.TemplateId(), kRouteResultDialog);
        const platform::ListView list = view.List(kRouteResultList);
        EXPECT_EQ(RowNamed(list, QStringLiteral("Take M1")), -1);
        const int t1 = RowNamed(list, QStringLiteral("Take T1"));
        // Finding T1 also shows that the list was filled, so the missing M1 row means something.
        ASSERT_GE(t1, 0);
        ASSERT_TRUE(DialogHarness::ClickRow(view, kRouteResultList, t1));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewDetails));
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_EQ(view.TemplateId(), kLineDetailsDialog);
        EXPECT_EQ(view.ItemShownText(kDetailTitleId).trimmed(), QStringLiteral("T1"));
        const platform::ListView list = view.List(kLineDetailsList);
        EXPECT_EQ(list.RowText(0), QStringLiteral("Tramway"));
        // The stops begin at row 2 and run to the last row, matching the two ends of the trip.
        EXPECT_EQ(list.RowText(2), QStringLiteral("Port-Ouest"));
        EXPECT_EQ(list.RowText(list.RowCount() - 1), QStringLiteral("Valmont-Est"));
        DialogHarness::ClickBarButton(view, kCmdViewOk);
    });
    harness.AnswerNextDialog([&](Dialog& dialog) {
        ASSERT_EQ(dialog.TemplateId(), kPreferencesDialog);
        EXPECT_GE(dialog.Spin(kLanguageList).SelectPrefix(QStringLiteral("Hebrew")), 0);
        DialogHarness::ClickBarButton(dialog, kCmdPreferencesOk);
    });
    EXPECT_EQ(RunProgram({}), 0);
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());

    // The next start comes back in Hebrew with M1 still closed.
    DialogHarness again;
    // No settings are written between the two starts, so the closed line must come from what the
    // first run stored.
    again.AnswerNextDialog([&](Dialog& main) {
        ASSERT_TRUE(DialogHarness::WaitUntil([] { return TheNetwork().name == "Valmont"; }));
        EXPECT_EQ(LanguageName(), QStringLiteral("Hebrew"));
        // Entry 0 is M1; its state is checked in the network before the view shows it.
        EXPECT_EQ(TheNetwork().lineState[0], kLineExcluded);
        // At an hour when M1 runs, whatever the time of the test: at night its icon is the
        // not-running cross.
        MondayAtNine(main);
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdLines));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdExit));
    });
    again.AnswerNextDialog([&](Dialog& view) {
        const platform::ListView list = view.List(kLinesList);
        EXPECT_EQ(list.RowIcon(RowNamed(list, QStringLiteral("M1"))), kIconExcluded);
        view.End(1);
    });
    EXPECT_EQ(RunProgram({}), 0);
    // The language outlives the test, so English is restored for whatever runs next in this
    // process.
    SetLanguageName(QStringLiteral("English"));
}

}  // namespace
}  // namespace pavex
