#pragma once
#include <QString>

namespace pavex::platform {

// Puts plain text on the desktop's clipboard (line breaks as given, "\r\n" kept).
void CopyToClipboard(const QString& text);
QString ClipboardText();

}  // namespace pavex::platform
