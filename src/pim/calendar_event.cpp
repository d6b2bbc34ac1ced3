/*
 * Turns a route into a calendar entry: it picks the start time, builds the title and writes the
 * iCalendar bytes. The functions share no state; a caller puts the results of the first two into a
 * CalendarEvent and passes that to CalendarFileText. There, free text is escaped first and each
 * finished line is folded afterwards, so the length limit applies to the escaped UTF-8 bytes.
 */
#include "pim/calendar_event.h"

#include <QTime>

namespace pavex {

QDateTime NextSelectedStart(const QDateTime& now, int day, int hour)
{
    const int today = now.date().dayOfWeek() - 1;  // 0 Monday
    if (day < 0 || day > 6) {                      // public holidays: the next time at that hour
        // At 14:20, hour 15 gives today and hour 14 gives tomorrow.
        day = now.time().hour() < hour ? today : (today + 1) % 7;
    }
    // The remainder of a negative number is negative in C++, hence the second step: from Saturday
    // (5) to Monday (0), -5 becomes 2.
    int ahead = ((day - today) % 7 + 7) % 7;
    // An hour that has already begun counts as past, so asking for 14 at exactly 14:00 on the same
    // weekday gives next week.
    if (ahead == 0 && now.time().hour() >= hour) {
        ahead = 7;
    }
    QDateTime start = now;  // in the same zone
    start.setDate(now.date().addDays(ahead));
    start.setTime(QTime(hour, 0));
    return start;
}

QString RouteEventSummary(const QString& departure, const QString& arrival)
{
    // Semicolons go before the spaces, so "Berlin ;" becomes "Berlin".
    auto bare = [](QString text) {
        while (text.endsWith(QLatin1Char(';'))) {
            text.chop(1);
        }
        return text.trimmed();
    };
    return bare(departure) + QStringLiteral(" \u2013 ") + bare(arrival);
}

namespace {

// TEXT values escape backslashes, semicolons, commas and line breaks.
QByteArray EscapedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case ';':
            out += QLatin1String("\\;");
            break;
        case ',':
            out += QLatin1String("\\,");
            break;
        case '\r':
            // A CR LF pair is one line break; skipping the LF keeps it from being written twice.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            out += QLatin1String("\\n");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            // Other control characters (DEL among them) are not allowed in a value.
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F) {
                break;
            }
            out += c;
        }
    }
    return out.toUtf8();
}

// Content lines longer than 75 bytes go on after a line break and a space; a UTF-8 sequence is
// never cut.
void AppendFolded(QByteArray& file, const QByteArray& line)
{
    qsizetype start = 0;
    qsizetype limit = 75;
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first
        // byte. A three-byte character at bytes 73 to 75 moves the cut from 75 to 73.
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        file += line.mid(start, cut - start);
        file += "\r\n ";
        start = cut;
        // A 200-byte ASCII line is split into 75, 74 and 51 bytes.
        limit = 74;  // the leading space counts
    }
    file += line.mid(start);
    file += "\r\n";
}

QByteArray LocalTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1();
}

}  // namespace

QByteArray CalendarFileText(const CalendarEvent& event, const QString& uid, const QDateTime& stamp)
{
    QByteArray file;
    AppendFolded(file, "BEGIN:VCALENDAR");
    AppendFolded(file, "VERSION:2.0");
    AppendFolded(file, "PRODID:-//paveX//pavex route//EN");
    AppendFolded(file, "BEGIN:VEVENT");
    AppendFolded(file, "UID:" + EscapedText(uid));
    AppendFolded(file, "DTSTAMP:" + LocalTime(stamp.toUTC()) + "Z");
    AppendFolded(file, "DTSTART:" + LocalTime(event.start));
    // A negative duration is written as zero minutes.
    AppendFolded(file,
                 "DURATION:PT" + QByteArray::number(std::max(event.durationMinutes, 0)) + "M");
    AppendFolded(file, "SUMMARY:" + EscapedText(event.summary));
    AppendFolded(file, "DESCRIPTION:" + EscapedText(event.description));
    AppendFolded(file, "END:VEVENT");
    AppendFolded(file, "END:VCALENDAR");
    return file;
}

}  // namespace pavex
