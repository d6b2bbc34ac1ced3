/*
 * Converts label strings while keeping no state. ShownText resolves ampersands; DisplayOrder scans
 * for right-to-left letters and, on finding one, brackets each line with two control characters,
 * which WithoutDisplayOrder strips again.
 */
#include "platform/display_text.h"

#include <QStringList>

namespace pavex::platform {

QString ShownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // "A&&B" gives "A&B" because the second "&" is skipped; "&File" gives "File", and a
            // "&" at the very end is dropped too.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

namespace {
constexpr QChar kLeftToRightOverride(0x202D);
constexpr QChar kPopDirectionalFormatting(0x202C);

bool HasRightToLeftLetters(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirR || direction == QChar::DirAL) {
            return true;
        }
    }
    return false;
}
}  // namespace

QString DisplayOrder(const QString& text)
{
    if (!HasRightToLeftLetters(text)) {
        return text;
    }
    // An override ends with its paragraph, so every line gets its own.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = kLeftToRightOverride + line + kPopDirectionalFormatting;
    }
    return lines.join(QLatin1Char('\n'));
}

QString WithoutDisplayOrder(const QString& shown)
{
    // DisplayOrder wraps every line, empty ones included, so a text that does not begin with the
    // override was not wrapped.
    if (!shown.startsWith(kLeftToRightOverride)) {
        return shown;
    }
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.startsWith(kLeftToRightOverride) && line.endsWith(kPopDirectionalFormatting)) {
            line = line.mid(1, line.size() - 2);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace pavex::platform
