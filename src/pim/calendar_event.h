#pragma once
// A route handed to the user's calendar: one iCalendar event that any desktop calendar opens.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pavex {

struct CalendarEvent {
    QString summary;  // names the two ends
    QDateTime start;  // local wall-clock time, written without a zone
    int durationMinutes = 0;
    QString description;  // the route's transcript
};

// The next time at `hour` o'clock on `day` (0 Monday ... 6 Sunday) from `now` on: today when
// that hour has not begun yet, otherwise within the coming seven days. Another day value (public
// holidays) gives the next time at that hour.
QDateTime NextSelectedStart(const QDateTime& now, int day, int hour);

// "From – To" of the two field texts, without their trailing ";".
QString RouteEventSummary(const QString& departure, const QString& arrival);

// The event as an iCalendar file: CRLF line ends, text values escaped and lines folded at 75
// bytes without cutting a character apart. `stamp` is when it was made (written in UTC).
QByteArray CalendarFileText(const CalendarEvent& event, const QString& uid, const QDateTime& stamp);

}  // namespace pavex
