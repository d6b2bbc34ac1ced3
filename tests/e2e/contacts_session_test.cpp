// A user's address book as route ends, as the program runs it: three cards in the default address
// book folder, one tagged for the sample city; the contacts dialog puts Ann's home into the
// departure field, Go finds the route from her home, Calendar hands it to the desktop's calendar,
// and Back finds the way to her home.
#include "app/gui/main_window.h"
#include "app/gui/program.h"
#include "common/isolated_folders.h"
#include "network/network.h"
#include "pim/dialog/pim_resources.h"
#include "platform/testing/dialog_harness.h"
#include "resources/app_resources.h"
#include "views/gui/view_resources.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>
#include <libical/ical.h>

namespace pavex {

// What the program hands to the desktop.
class DesktopCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

::testing::Environment* const kFolders =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

QStringList Rows(const platform::ListView& list)
{
    QStringList rows;
    for (int r = 0; r < list.RowCount(); ++r)
        rows.append(list.RowText(r));
    return rows;
}

// The rows of a route as one text: wrapped items read whole.
QString RouteText(const Dialog& view)
{
    return Rows(view.List(kRouteResultList)).join(QLatin1Char(' '));
}

TEST(ContactsSession, AContactsHomeAsDepartureAndArrival)
{
    const QString book =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/contacts";
    ASSERT_TRUE(QDir().mkpath(book));
    for (const char* card : {"ann.vcf", "bob.vcf", "carla.vcf"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(PAVEX_SOURCE_DIR "/tests/pim/book/") + card,
                                book + "/" + card));
    DesktopCatcher desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");

    DialogHarness harness;
    ReleaseNetwork(TheNetwork());
    harness.AnswerNextDialog([&](Dialog& main) {
        ASSERT_TRUE(DialogHarness::WaitUntil([] { return TheNetwork().name == "Valmont"; }));
        for (int i = 0; i < 7 && main.ItemText(kDayButtonId) != QStringLiteral("Mon"); ++i)
            DialogHarness::Click(main, kDayButtonId);
        for (int i = 0; i < 24 && main.ItemText(kHourButtonId) != QStringLiteral("09:00"); ++i)
            DialogHarness::Click(main, kHourButtonId);
        DialogHarness::Type(main, kDepartureFieldId, QString());
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdContacts));
        EXPECT_EQ(main.ItemText(kDepartureFieldId), QStringLiteral("@Ann Lee(H);"));
        DialogHarness::Type(main, kArrivalFieldId, QStringLiteral("Les Lilas"));
        DialogHarness::ClickBarButton(main, kCmdGo);
        // The main window's own list holds the contacts that "@" texts name.
        EXPECT_EQ(main.List(kContactListId).RowCount(), 2);
        EXPECT_FALSE(main.IsItemVisible(kContactListId));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdBack));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdExit));
    });
    harness.AnswerNextDialog([&](Dialog& contacts) {
        ASSERT_EQ(contacts.TemplateId(), kContactsDialogId);
        const platform::ListView list = contacts.List(kContactsList);
        // Bob is tagged for another city and Carla not at all; Ann's two addresses, Z to A.
        ASSERT_EQ(Rows(list), (QStringList{"B", "H"}));
        EXPECT_EQ(list.RowText(1, 3), QStringLiteral("Opéra"));
        ASSERT_TRUE(DialogHarness::ClickRow(contacts, kContactsList, 1));
        DialogHarness::ClickBarButton(contacts, kCmdContactsOk);
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_EQ(view.TemplateId(), kRouteResultDialog);
        const QString rows = RouteText(view);
        EXPECT_TRUE(rows.contains(QStringLiteral("At @Ann Lee(H) Walk to Opéra Take M1")))
            << rows.toStdString();
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(view, kCmdViewOptions, kCmdViewCalendar));
        DialogHarness::ClickBarButton(view, kCmdViewOk);
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_EQ(view.TemplateId(), kRouteResultDialog);
        const QString rows = RouteText(view);
        EXPECT_TRUE(rows.contains(QStringLiteral("At Les Lilas"))) << rows.toStdString();
        EXPECT_TRUE(rows.endsWith(QStringLiteral("Get off at Opéra Walk to @Ann Lee(H)")))
            << rows.toStdString();
        DialogHarness::ClickBarButton(view, kCmdViewOk);
    });

    EXPECT_EQ(RunProgram({QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb")}), 0);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(harness.StartedDialogs(), (std::vector<int>{kMainDialogId, kContactsDialogId,
                                                          kRouteResultDialog, kRouteResultDialog}));
    EXPECT_TRUE(harness.Boxes().empty()) << harness.BoxTexts().join('|').toStdString();

    // The calendar got an event for the coming Monday at 9 o'clock, as long as the route.
    ASSERT_EQ(desktop.urls.size(), 1);
    QFile file(desktop.urls[0].toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    icalcomponent* calendar = icalparser_parse_string(file.readAll().constData());
    ASSERT_NE(calendar, nullptr);
    icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    EXPECT_EQ(icaltime_day_of_week(start), 2);  // Monday (Sunday is 1)
    EXPECT_EQ(start.hour, 9);
    EXPECT_EQ(start.minute, 0);
    EXPECT_EQ(icaldurationtype_as_int(icalcomponent_get_duration(event)), 17 * 60);
    EXPECT_STREQ(icalcomponent_get_summary(event), "@Ann Lee(H) \u2013 Les Lilas");
    const QString description = QString::fromUtf8(icalcomponent_get_description(event));
    EXPECT_TRUE(description.startsWith(QStringLiteral("¤ Shortest route ¤\n")))
        << description.toStdString();
    icalcomponent_free(calendar);
}

}  // namespace
}  // namespace pavex

#include "contacts_session_test.moc"
