// The calendar file of a route, read back by an independent iCalendar parser, and the two
// prepared mails.
#include "pim/calendar_event.h"
#include "pim/mail.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <libical/ical.h>

namespace pavex {
namespace {

// A text without a zone is read as local time; one ending in Z is UTC.
QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Days count from Monday as 0 to Sunday as 6; 7 stands for public holidays, for which the next
// occurrence of the hour is taken, whatever the weekday. The start must still lie ahead, so at
// 09:00:00 sharp a Wednesday 9:00 start moves on a week, from the 16th to the 23rd.
TEST(CalendarStart, ComingSelectedDayAndHour)
{
    // 2026-12-16 is a Wednesday.
    struct Case {
        const char* now;
        int day;
        int hour;
        const char* start;
    } cases[] = {
        {"2026-12-16T08:59:59", 2, 9, "2026-12-16T09:00:00"},   // later today
        {"2026-12-16T09:00:00", 2, 9, "2026-12-23T09:00:00"},   // the hour has begun: next week
        {"2026-12-16T23:30:00", 3, 0, "2026-12-17T00:00:00"},   // tomorrow at midnight
        {"2026-12-16T10:00:00", 0, 9, "2026-12-21T09:00:00"},   // Monday after
        {"2026-12-27T10:00:00", 6, 23, "2026-12-27T23:00:00"},  // Sunday, across the year end
        {"2026-12-31T10:00:00", 4, 9, "2027-01-01T09:00:00"},
        {"2026-12-16T10:00:00", 7, 9, "2026-12-17T09:00:00"},  // public holidays: the next 9:00
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextSelectedStart(At(c.now), c.day, c.hour), At(c.start)) << c.now;
    }
}

TEST(CalendarFile, ParsesBackWithStartDurationAndTexts)
{
    CalendarEvent event;
    // The semicolon at the end of the first name must not reach the summary; the check below
    // expects "Port-Ouest" without it.
    event.summary = RouteEventSummary(QStringLiteral("Port-Ouest;"), QStringLiteral("@Ann Lee(H)"));
    event.start = At("2026-12-21T09:00:00");
    event.durationMinutes = 17;
    // The transcript: CRLF line ends, commas, semicolons, backslashes, and a long line of
    // accented letters that must be folded between characters.
    event.description =
        QStringLiteral(
            "Shortest route\r\nStations: 8, connections: 1; about 17 min\r\nC:\\route\r\n") +
        QString(60, QChar(u'é')) + QStringLiteral("\r\n");
    // Sixty é are 120 bytes in UTF-8, more than the 75 a line may have, so the text has to be
    // folded, and a fold must not part the two bytes of one letter.
    const QByteArray file =
        CalendarFileText(event, QStringLiteral("route-1@pavex"), At("2026-12-18T20:00:00Z"));

    for (const QByteArray& line : file.split('\n')) {
        EXPECT_LE(line.size(), 76) << line.constData();  // 75 bytes and the CR
    }
    icalcomponent* calendar = icalparser_parse_string(file.constData());
    ASSERT_NE(calendar, nullptr);
    icalcomponent* vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(vevent, nullptr);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);

    const icaltimetype start = icalcomponent_get_dtstart(vevent);
    EXPECT_EQ(start.year, 2026);
    EXPECT_EQ(start.month, 12);
    EXPECT_EQ(start.day, 21);
    EXPECT_EQ(start.hour, 9);
    EXPECT_EQ(start.minute, 0);
    EXPECT_EQ(icaldurationtype_as_int(icalcomponent_get_duration(vevent)), 17 * 60);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(vevent)),
              QStringLiteral("Port-Ouest \u2013 @Ann Lee(H)"));
    // iCalendar escapes a line break as one sign, so the parser hands back a bare line feed where
    // the description had CR LF.
    QString expected = event.description;
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_description(vevent)).toStdString(),
              expected.toStdString());
    EXPECT_STREQ(icalcomponent_get_uid(vevent), "route-1@pavex");
    // Frees the event along with its parent, so the strings read from it must not be used after
    // this.
    icalcomponent_free(calendar);
}

TEST(CalendarFile, EmptyTranscriptStillMakesAnEvent)
{
    CalendarEvent event;
    event.summary = RouteEventSummary(QStringLiteral("A"), QStringLiteral("B"));
    event.start = At("2026-12-21T09:00:00");
    // The byte array is a temporary that lives to the end of this statement, which is long enough,
    // as the parser builds a tree of its own. The duration was not set, so the 0 expected below is
    // the default of CalendarEvent.
    icalcomponent* calendar = icalparser_parse_string(
        CalendarFileText(event, QStringLiteral("u"), At("2026-12-18T20:00:00Z")).constData());
    ASSERT_NE(calendar, nullptr);
    icalcomponent* vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(vevent, nullptr);
    EXPECT_EQ(icaldurationtype_as_int(icalcomponent_get_duration(vevent)), 0);
    EXPECT_STREQ(icalcomponent_get_summary(vevent), "A \u2013 B");
    icalcomponent_free(calendar);
}

TEST(CalendarFile, ControlCharactersOfTheTextsAreLeftOut)
{
    CalendarEvent event;
    // Of the escape sequence only the ESC character is dropped: "[2J" is ordinary text and stays,
    // as does the tab in the description.
    event.summary = QStringLiteral("A\x7F\x01 \u2013 B\x1B[2J");
    event.start = At("2026-12-21T09:00:00");
    event.description = QStringLiteral("line\x7F one\tand\x08 two");
    const QByteArray file =
        CalendarFileText(event, QStringLiteral("u"), At("2026-12-18T20:00:00Z"));
    for (const char byte : file) {
        // Without the cast, the bytes of the en dash, 0xE2 0x80 0x93, would be negative where char
        // is signed and fail the comparison with 0x20.
        const auto c = static_cast<unsigned char>(byte);
        EXPECT_TRUE(c == '\r' || c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F)) << int(c);
    }
    icalcomponent* calendar = icalparser_parse_string(file.constData());
    ASSERT_NE(calendar, nullptr);
    icalcomponent* vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(vevent, nullptr);
    EXPECT_STREQ(icalcomponent_get_summary(vevent), "A \u2013 B[2J");
    EXPECT_STREQ(icalcomponent_get_description(vevent), "line one\tand two");
    icalcomponent_free(calendar);
}

TEST(MailUrls, SubjectsPercentEncodedAndTheAddressKeptWhole)
{
    EXPECT_EQ(
        CommentsMailUrl(QStringLiteral("comments@pavex.example.org"))
            .toString(QUrl::FullyEncoded)
            .toStdString(),
        std::string(
            "mailto:comments@pavex.example.org?subject=Comments%20on%20Pavex%20for%20PocketPC"));
    // The empty cc and bcc fields are part of the expected URL, so they must not be dropped for
    // having no value.
    EXPECT_EQ(SubscribeMailUrl(QStringLiteral("subscribe@pavex.example.org"))
                  .toString(QUrl::FullyEncoded)
                  .toStdString(),
              std::string("mailto:subscribe@pavex.example.org?cc=&bcc=&subject=Just%20send%20"
                          "this%20email%20to%20suscribe"));
    // An address that tries to add fields of its own stays one recipient.
    const QUrl odd = CommentsMailUrl(QStringLiteral("a@b.org?bcc=x@y.org&body=hi"));
    // The question mark in the address becomes %3F, which leaves one bare question mark, the one
    // before subject. The & and = can stay as they are, since ahead of that mark they separate no
    // fields.
    EXPECT_EQ(odd.toString(QUrl::FullyEncoded).toStdString(),
              std::string("mailto:a@b.org%3Fbcc=x@y.org&body=hi?subject=Comments%20on%20Pavex%"
                          "20for%20PocketPC"));
}

}  // namespace
}  // namespace pavex
