#include "pim/dialog/hand_over.h"

#include "fileio/atomic_file.h"
#include "platform/clipboard.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUuid>

namespace pavex {

bool OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void LaunchMail(const QUrl& message)
{
    OpenWithDesktop(message);
}

QString CalendarFilePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    }
    return folder + QStringLiteral("/pavex-route.ics");
}

QString OpenCalendarWithRoute(const QString& transcript, const CalendarEvent& event)
{
    if (!transcript.isEmpty()) {
        platform::CopyToClipboard(transcript);
    }

    const QString path = CalendarFilePath();
    QDir().mkpath(QFileInfo(path).path());
    const QString uid =
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@pavex");
    // Written beside and renamed over the last one, so that a calendar still reading the
    // previous route never sees half a file. On a full disk the last one stays as it was and the
    // calendar is not started on it; as when the calendar cannot start, nothing is reported: the
    // route is on the clipboard.
    const FileStatus written =
        WriteFileAtomically(path, CalendarFileText(event, uid, QDateTime::currentDateTimeUtc()));
    if (!written) {
        return QString();
    }
    OpenWithDesktop(QUrl::fromLocalFile(path));
    return path;
}

}  // namespace pavex
