#pragma once
// Text in reverse order of characters, as a display that draws left to right needs Hebrew, and
// as a screen reader needs such a text turned back.
#include <QString>
#include <QStringView>

namespace pavex {

// Reverses by code point: swapping UTF-16 units would tear surrogate pairs apart.
inline QString ReversedByCodePoint(QStringView text)
{
    QString reversed;
    reversed.reserve(text.size());
    qsizetype end = text.size();
    while (end > 0) {
        qsizetype start = end - 1;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate()) {
            --start;
        }
        reversed.append(text.mid(start, end - start));
        end = start;
    }
    return reversed;
}

}  // namespace pavex
