#pragma once
// Hand-overs to the desktop's own programs: the calendar gets the route as an event file, the
// mail program a prepared message. Both go through the desktop's handlers (never a shell), and
// nothing is reported when no handler starts.
#include "pim/calendar_event.h"

#include <QString>
#include <QUrl>

namespace pavex {

// Opens the URL with the desktop's handler for it; false when none started.
bool OpenWithDesktop(const QUrl& url);

// Starts the mail program with a prepared mailto: message.
void LaunchMail(const QUrl& message);

// Where the calendar file is written: the user's runtime folder, else the cache folder.
QString CalendarFilePath();

// Copies the transcript to the clipboard (an empty one leaves the clipboard as it was), writes
// the event file and opens it with the desktop's calendar. Returns the file written; when it
// could not be written, the box says so, the calendar is not opened and the result is empty.
QString OpenCalendarWithRoute(const QString& transcript, const CalendarEvent& event);

}  // namespace pavex
