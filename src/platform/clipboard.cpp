/*
 * Reads and writes the desktop clipboard's plain text through Qt, which needs a running
 * QGuiApplication.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace pavex::platform {

void CopyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

}  // namespace pavex::platform
