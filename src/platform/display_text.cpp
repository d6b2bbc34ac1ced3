/*
 * Converts control texts between the order they are stored and drawn in and the order a screen
 * reader needs, and tidies their mnemonic marks and line breaks. DisplayOrder wraps each line in
 * override marks and WithoutDisplayOrder takes them off again, so the two must agree on what ends
 * a line. ReadingOrder removes the marks, reverses the whole text and then turns its left-to-right
 * runs back. It depends on two process-wide settings, the display-order flag and the lookup for
 * reversed texts without right-to-left letters.
 */
#include "platform/display_text.h"

#include "base/reversed_text.h"

#include <QStringList>

namespace pavex::platform {

// Marks are paired from the left, so "&&&" gives "&": the first two make one character and the
// third, left alone, is dropped.
QString ShownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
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

// A line ends at a carriage return as well as at a line feed: the reversed Hebrew texts carry
// their breaks as "\n\r", and either character ends a left-to-right override.
bool IsLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool g_textsInDisplayOrder = false;

std::function<QString(const QString&)>& ReversedTextLookup()
{
    static std::function<QString(const QString&)> lookup;
    return lookup;
}

// Digits count as strong here, so that a number standing alone in a Hebrew text is turned back
// like a word.
bool IsLeftToRightStrong(QChar c)
{
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirL || direction == QChar::DirEN || direction == QChar::DirAN;
}

bool IsRightToLeft(QChar c)
{
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirR || direction == QChar::DirAL;
}

}  // namespace

void SetTextsInDisplayOrder(bool on)
{
    g_textsInDisplayOrder = on;
}

void SetReversedTextLookup(std::function<QString(const QString&)> lookup)
{
    ReversedTextLookup() = std::move(lookup);
}

// With capitals standing for Hebrew letters, "fm 88 ABG" reverses to "GBA 88 mf"; the run "88 mf"
// is then turned back, which gives "GBA fm 88".
QString ReadingOrder(const QString& text)
{
    if (!g_textsInDisplayOrder) {
        return text;
    }
    if (!HasRightToLeftLetters(text)) {
        // An unset lookup must not be called, as an empty std::function throws.
        const QString reading = ReversedTextLookup() ? ReversedTextLookup()(text) : QString();
        return reading.isEmpty() ? text : reading;
    }
    QString reading = ReversedByCodePoint(WithoutDisplayOrder(text));
    // The left-to-right runs came back reversed too: from their first strong character to their
    // last, they are turned back; the blanks and marks around them stay where they are.
    qsizetype i = 0;
    while (i < reading.size()) {
        if (!IsLeftToRightStrong(reading.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        qsizetype lastStrong = i;
        // The scan crosses blanks and marks up to the next right-to-left letter, but lastStrong
        // keeps trailing ones out of the run.
        while (end < reading.size() && !IsRightToLeft(reading.at(end))) {
            if (IsLeftToRightStrong(reading.at(end))) {
                lastStrong = end;
            }
            ++end;
        }
        const qsizetype length = lastStrong + 1 - i;
        reading.replace(i, length, ReversedByCodePoint(QStringView(reading).mid(i, length)));
        i = lastStrong + 1;
    }
    return reading;
}

QString ReadingOrderOfShown(const QString& shown)
{
    // The marks come off first because ReadingOrder hands its argument back as it is while display
    // order is off.
    return ReadingOrder(WithoutDisplayOrder(shown));
}

QString DisplayOrder(const QString& text)
{
    if (!HasRightToLeftLetters(text)) {
        return text;
    }
    // An override ends with its paragraph, so every line gets its own.
    QString shown;
    shown.reserve(text.size() + 8);
    qsizetype start = 0;
    // One step past the end closes the last line, which has no break after it. An empty line gets
    // a pair of marks too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsLineEnd(text[i])) {
            shown += kLeftToRightOverride + text.mid(start, i - start) + kPopDirectionalFormatting;
            if (i < text.size()) {
                shown += text[i];
            }
            start = i + 1;
        }
    }
    return shown;
}

QString WithoutDisplayOrder(const QString& shown)
{
    // DisplayOrder marks the first line even when it is empty, so a text that does not start with
    // the mark was not wrapped.
    if (!shown.startsWith(kLeftToRightOverride)) {
        return shown;
    }
    QString text;
    text.reserve(shown.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        if (i == shown.size() || IsLineEnd(shown[i])) {
            QString line = shown.mid(start, i - start);
            if (line.startsWith(kLeftToRightOverride) && line.endsWith(kPopDirectionalFormatting)) {
                line = line.mid(1, line.size() - 2);
            }
            text += line;
            if (i < shown.size()) {
                text += shown[i];
            }
            start = i + 1;
        }
    }
    return text;
}

QString WithPlainLineBreaks(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsLineEnd(text[i])) {
            // A pair of different line-end characters is one break, in either order.
            if (i + 1 < text.size() && IsLineEnd(text[i + 1]) && text[i + 1] != text[i]) {
                ++i;
            }
            plain += QLatin1Char('\n');
        } else {
            plain += text[i];
        }
    }
    return plain;
}

}  // namespace pavex::platform
