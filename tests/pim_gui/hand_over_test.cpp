// The calendar and mail hand-overs through the desktop's handlers, caught at the handler.
#include "common/file_size_limit.h"
#include "common/isolated_folders.h"
#include "i18n/error_box.h"
#include "pim/dialog/hand_over.h"
#include "pim/mail.h"
#include "platform/clipboard.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // Qt finds this slot by the name "open" given to setUrlHandler, so the name and the QUrl
    // parameter must stay as they are.
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

::testing::Environment* const kFolders =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

// The error boxes shown while it lives.
class ShownBoxes {
public:
    // boxes is declared before previous_, so the list exists by the time the sink that appends to
    // it is installed. The sink captures this, which is why the object cannot be copied.
    ShownBoxes() : previous_(SetErrorSink([this](const QString& box) { boxes.append(box); })) {}
    ~ShownBoxes() { SetErrorSink(previous_); }
    ShownBoxes(const ShownBoxes&) = delete;
    ShownBoxes& operator=(const ShownBoxes&) = delete;
    QStringList boxes;

private:
    ErrorSink previous_;
};

// Takes over both URL schemes the hand-overs use: file for the event file and mailto for mail.
// Nothing reaches a real calendar or mail program.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* scheme : {"file", "mailto"}) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher_, "open");
        }
    }
    void TearDown() override
    {
        // Qt keeps a pointer to the handler object, so the handlers are removed before catcher_ is
        // destroyed.
        for (const char* scheme : {"file", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }
    UrlCatcher catcher_;
};

TEST_F(HandOverTest, CalendarGetsTheEventFileEvenWithAnEmptyTranscript)
{
    // A known text lets the test tell an untouched clipboard from one that was emptied.
    platform::CopyToClipboard(QStringLiteral("before"));
    CalendarEvent event;
    event.summary = QStringLiteral("Port-Ouest \u2013 Les Lilas");
    event.start = QDateTime(QDate(2026, 12, 21), QTime(9, 0));
    event.durationMinutes = 17;
    const QString path = OpenCalendarWithRoute(QString(), event);

    // An empty text leaves the clipboard as it was; the calendar is still handed the route.
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("before"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR"))) << path.toStdString();
    ASSERT_EQ(catcher_.urls.size(), 1);
    EXPECT_EQ(catcher_.urls[0], QUrl::fromLocalFile(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Parsing the file checks what a calendar would understand rather than the exact text. The
    // parsed tree belongs to this test; the event is part of it, so freeing the calendar frees
    // both.
    icalcomponent* calendar = icalparser_parse_string(file.readAll().constData());
    ASSERT_NE(calendar, nullptr);
    icalcomponent* vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(vevent, nullptr);
    // The duration comes back in seconds: 17 minutes are 1020.
    EXPECT_EQ(icaldurationtype_as_int(icalcomponent_get_duration(vevent)), 17 * 60);
    EXPECT_EQ(icalcomponent_get_dtstart(vevent).hour, 9);
    icalcomponent_free(calendar);

    // A second hand-over replaces the file and copies its transcript.
    OpenCalendarWithRoute(QStringLiteral("Shortest route\r\n"), event);
    EXPECT_EQ(platform::ClipboardText(), QStringLiteral("Shortest route\r\n"));
    // One URL from each hand-over: the catcher is not cleared in between.
    EXPECT_EQ(catcher_.urls.size(), 2);
}

// The disk fills up at `room` bytes: before the first byte, or part way into the event file.
TEST_F(HandOverTest, AFullDiskKeepsTheLastEventFileAndOpensNoCalendar)
{
    CalendarEvent event;
    event.summary = QStringLiteral("Port-Ouest \u2013 Les Lilas");
    event.start = QDateTime(QDate(2026, 12, 21), QTime(9, 0));
    event.durationMinutes = 17;
    const QString path = CalendarFilePath();
    const QDir folder = QFileInfo(path).dir();
    ShownBoxes shown;
    for (const bool earlier : {false, true}) {
        for (const rlim_t room : {rlim_t(0), rlim_t(100)}) {
            SCOPED_TRACE(testing::Message() << "earlier file " << earlier << ", room " << room);
            // Each of the four cases starts without an event file, so nothing carries over from
            // the case before.
            QFile::remove(path);
            QByteArray before;
            if (earlier) {
                ASSERT_EQ(OpenCalendarWithRoute(QString(), event), path);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                before = file.readAll();
                // The same event is written again below, so a file larger than the room proves
                // that the limit of 100 strikes part way through.
                ASSERT_GT(before.size(), qsizetype(room));
            }
            // Writing the earlier file opened a URL of its own, which must not count for the
            // failing hand-over.
            catcher_.urls.clear();
            shown.boxes.clear();
            QString written;
            {
                // The limit lasts for the inner block, so it covers the failing hand-over and is
                // lifted before the results are read back.
                test::FileSizeLimit full(room);
                ASSERT_TRUE(full.active());
                written = OpenCalendarWithRoute(QString(), event);
            }
            // Failure is told by the empty path alone: no URL is opened and no error box is shown
            // from here.
            EXPECT_TRUE(written.isEmpty()) << written.toStdString();
            EXPECT_TRUE(catcher_.urls.isEmpty());
            EXPECT_TRUE(shown.boxes.isEmpty()) << shown.boxes.join("|").toStdString();
            // The last event file is whole, or there is none; no temporary is left beside it.
            QFile file(path);
            if (earlier) {
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), before);
            } else {
                EXPECT_FALSE(file.exists());
            }
            // Hidden and system entries are counted too, so a leftover temporary with a dot name
            // would show. With an earlier file the count is 1, otherwise 0.
            EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                      earlier ? 1 : 0);
        }
    }
}

TEST_F(HandOverTest, MailGoesToTheDesktopsMailHandler)
{
    LaunchMail(CommentsMailUrl(QStringLiteral("me@example.org")));
    ASSERT_EQ(catcher_.urls.size(), 1);
    // The fully encoded form keeps the spaces of the subject as %20; the default form of toString
    // would show them decoded.
    EXPECT_EQ(
        catcher_.urls[0].toString(QUrl::FullyEncoded),
        QStringLiteral("mailto:me@example.org?subject=Comments%20on%20Pavex%20for%20PocketPC"));
}

}  // namespace
}  // namespace pavex

#include "hand_over_test.moc"
