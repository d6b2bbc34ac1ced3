// The calendar and mail hand-overs through the desktop's handlers, caught at the handler.
#include "common/isolated_folders.h"
#include "pim/dialog/hand_over.h"
#include "pim/mail.h"
#include "platform/clipboard.h"

#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <gtest/gtest.h>
#include <libical/ical.h>

namespace pavex {

// Receives what the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls this by its name, given as a string in SetUp, so it must stay a slot, and a new
    // name has to be changed there too.
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

::testing::Environment* const kFolders =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The calendar file is opened through a file URL and mail through mailto. With both
        // schemes caught, no desktop program starts during the tests.
        for (const char* scheme : {"file", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher_, "open");
    }
    void TearDown() override
    {
        // Handlers are registered for the whole process, while the catcher dies with the fixture,
        // so they are removed first.
        for (const char* scheme : {"file", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    UrlCatcher catcher_;
};

TEST_F(HandOverTest, CalendarGetsTheEventFileEvenWithAnEmptyTranscript)
{
    // A known text to start from, so that an unchanged clipboard can be told from an emptied one.
    platform::CopyToClipboard(QStringLiteral("before"));
    CalendarEvent event;
    event.summary = QStringLiteral("Port-Ouest \u2013 Les Lilas");
    event.start = QDateTime(QDate(2026, 12, 21), QTime(9, 0));
    event.durationMinutes = 17;
    const QString path = OpenCalendarWithRoute(QString(), event);

    // An empty text leaves the clipboard as it was; the calendar is still handed the route.
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
    ASSERT_FALSE(path.isEmpty());
    // The event file belongs in the user's runtime directory.
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR"))) << path.toStdString();
    ASSERT_EQ(catcher_.urls.size(), 1);
    EXPECT_EQ(catcher_.urls[0], QUrl::fromLocalFile(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The temporary byte array lives until the end of this statement, which is long enough for the
    // parser to read it.
    icalcomponent* calendar = icalparser_parse_string(file.readAll().constData());
    ASSERT_NE(calendar, nullptr);
    icalcomponent* vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(vevent, nullptr);
    // libical gives the duration in seconds: 17 minutes are 1020.
    EXPECT_EQ(icaldurationtype_as_int(icalcomponent_get_duration(vevent)), 17 * 60);
    EXPECT_EQ(icalcomponent_get_dtstart(vevent).hour, 9);
    // Frees the event along with its parent, so vevent must not be used after this.
    icalcomponent_free(calendar);

    // A second hand-over replaces the file and copies its transcript.
    OpenCalendarWithRoute(QStringLiteral("Shortest route\r\n"), event);
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("Shortest route\r\n"));
    // The catcher keeps the first URL, so the second hand-over brings the count to two.
    EXPECT_EQ(catcher_.urls.size(), 2);
}

TEST_F(HandOverTest, MailGoesToTheDesktopsMailHandler)
{
    LaunchMail(CommentsMailUrl(QStringLiteral("me@example.org")));
    ASSERT_EQ(catcher_.urls.size(), 1);
    // The fully encoded form keeps each space as %20, so the comparison covers the escaping of the
    // subject as well.
    EXPECT_EQ(
        catcher_.urls[0].toString(QUrl::FullyEncoded),
        QStringLiteral("mailto:me@example.org?subject=Comments%20on%20Pavex%20for%20PocketPC"));
}

}  // namespace
}  // namespace pavex

#include "hand_over_test.moc"
