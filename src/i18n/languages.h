#pragma once
// The interface languages and the ids their tables hold, for the preferences dialog, for
// `pavex-cli texts` and for checks of the tables.
#include "i18n/language_table.h"
#include "i18n/text_id.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace pavex {

// The 29 English names, in the order in which the preferences dialog offers them.
QStringList LanguageNames();

// The table of a language other than English; null for English, for a name that matches no
// language exactly, and for a language whose table is not part of this build.
const LanguageTable* FindLanguageTable(const QString& languageName);

// Every id the English texts hold (the string table and the built-in command labels), ascending.
QList<TextId> EnglishTextIds();

// The ids that LookupText answers from the language's own table, ascending; for English and for
// an unknown name, EnglishTextIds().
QList<TextId> TextIdsOf(const QString& languageName);

// The English text of `id`, as LookupText gives it in English.
QString EnglishText(TextId id);

// The text of `id` as LookupText gives it, but in the order one reads it: a Hebrew text (and an
// English one that stands in for it) not turned around for the display. For screen readers.
QString LookupTextInReadingOrder(TextId id);

// In Hebrew, the English text whose reversal, as drawn, is `shown` (an English text standing in
// for a missing translation); else, and for any other text, an empty one.
QString StandInInReadingOrder(const QString& shown);

// Told whether the texts arrive in display order (Hebrew's, reversed for the display): once when
// set, then at every SetLanguageName, so that what turns texts back for screen readers follows
// the language wherever it is changed. An empty listener stops the telling.
void SetDisplayOrderListener(std::function<void(bool textsInDisplayOrder)> listener);

// The text in reverse order of characters, as a display that draws left to right needs Hebrew.
// Characters outside the 16-bit range stay whole.
QString ReversedForLeftToRightDisplay(const QString& text);

}  // namespace pavex
