#pragma once
// The rules by which a control's text becomes what it shows. Plain text in, plain text out: no
// widget is needed to use or test them.
#include <QString>
#include <functional>

namespace pavex::platform {

// Mnemonic markers of static and button texts: "&&" shows "&", a lone "&" is dropped.
QString ShownText(const QString& text);

// Texts are drawn strictly from left to right in the order of their characters, as the device
// draws them: the Hebrew texts arrive in that order already, and the toolkit's bidirectional
// reordering would mirror them. Each line of a text with right-to-left letters (lines end at
// "\n" or "\r") is wrapped in a left-to-right override; other texts are returned unchanged.
QString DisplayOrder(const QString& text);
// The text that DisplayOrder was given, from what it returned.
QString WithoutDisplayOrder(const QString& shown);

// A screen reader reads a text in the order one reads it, not in the order it is drawn. While
// the interface language's texts arrive in display order (set on for Hebrew), ReadingOrder
// turns a text with right-to-left letters around and keeps each run of left-to-right words in it
// (a station name, a number) as it was; otherwise, and for other texts, it changes nothing.
void SetTextsInDisplayOrder(bool on);
QString ReadingOrder(const QString& text);
// What a screen reader gets of a text as a control shows it (DisplayOrder's marks and all).
QString ReadingOrderOfShown(const QString& shown);
// A text without right-to-left letters that was drawn reversed all the same (an English text
// standing in for a missing Hebrew one) is known only to where the texts come from: while texts
// are in display order, ReadingOrder asks `lookup` for such a text's reading order. An empty
// answer keeps the text as it is, as a station name is.
void SetReversedTextLookup(std::function<QString(const QString&)> lookup);

// Every line break ("\r\n", "\n\r" as a reversed text has it, a lone "\r" or "\n") as "\n".
QString WithPlainLineBreaks(const QString& text);

}  // namespace pavex::platform
