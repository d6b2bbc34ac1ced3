/*
 * Answers text ids in the current interface language, falling back to English for an id the
 * language's table lacks. SetLanguageName picks the table and the Hebrew flag once, and later
 * lookups read them from one shared state. LookupTextInReadingOrder finds the text, and LookupText
 * adds the reversal that Hebrew needs for display. StandInInReadingOrder goes the other way, from
 * a drawn English text back to its readable form. Texts are looked up at each call, so strings a
 * caller has kept do not follow a change of language.
 */
#include "base/reversed_text.h"
#include "i18n/english_table.h"
#include "i18n/language_table.h"
#include "i18n/languages.h"
#include "i18n/text_id.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace pavex {

namespace {

// One selectable language; its name is both what the dialog lists and the exact key that
// FindLanguageTable compares.
struct Language {
    const char* name;
    const LanguageTable* table;  // null for English
};

// In the order of the preferences dialog.
const std::array<Language, 29> kLanguages{{
    {"Basque", &kBasqueTable},
    {"Catalan", &kCatalanTable},
    {"Chinese (Big5)", &kChineseBig5Table},
    {"Chinese (GB)", &kChineseGbTable},
    {"Corsican", &kCorsicanTable},
    {"Croat", &kCroatTable},
    {"Czech", &kCzechTable},
    {"Danish", &kDanishTable},
    {"Dutch", &kDutchTable},
    {"English", nullptr},
    {"Finnish", &kFinnishTable},
    {"French", &kFrenchTable},
    {"German", &kGermanTable},
    {"Greek", &kGreekTable},
    {"Hebrew", &kHebrewTable},
    {"Hungarian (Magyar)", &kHungarianTable},
    {"Italian", &kItalianTable},
    {"Japanese", &kJapaneseTable},
    {"Korean", &kKoreanTable},
    {"Norwegian", &kNorwegianTable},
    {"Polish", &kPolishTable},
    {"Portuguese", &kPortugueseTable},
    {"Russian", &kRussianTable},
    {"Slovenian", &kSlovenianTable},
    {"Spanish", &kSpanishTable},
    {"Swedish", &kSwedishTable},
    {"Thai", &kThaiTable},
    {"Turkish", &kTurkishTable},
    {"Vietnamese", &kVietnameseTable},
}};

// Names, version and credits stay in the order they were written even in Hebrew.
constexpr std::array<TextId, 9> kNotReversedInHebrew{kTakeText,         kCreditsText,
                                                     kFirstAuthorText,  kFirstAuthorAddressText,
                                                     kSecondAuthorText, kSecondAuthorAddressText,
                                                     kProgramNameText,  kVersionText,
                                                     kAtSuffixText};

// True for ids outside the list above, so a new text is reversed in Hebrew unless it is added
// there.
bool ReversedInHebrew(TextId id)
{
    return std::find(kNotReversedInHebrew.begin(), kNotReversedInHebrew.end(), id) ==
           kNotReversedInHebrew.end();
}

// The defaults describe English, so lookups work before SetLanguageName is called.
struct State {
    QString languageName = QStringLiteral("English");
    // Null means that every text comes from English, which covers an unknown language name too.
    const LanguageTable* table = nullptr;
    bool hebrew = false;
    QString projectAddress = QString::fromLatin1(kDefaultProjectAddress);
};

std::function<void(bool)>& DisplayOrderListener()
{
    static std::function<void(bool)> listener;
    return listener;
}

State& Current()
{
    static State state;
    return state;
}

// Scans from the start, so the table may be in any order and the first entry with the number wins.
// The result points into the table, and is null when the id is absent.
const TextEntry* FindEntry(std::span<const TextEntry> entries, TextId id)
{
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const TextEntry& entry) {
        return entry.number == TextNumber(id);
    });
    return it == entries.end() ? nullptr : &*it;
}

// "NULL" is the marker the tables use for a text that is deliberately empty.
QString EntryText(const TextEntry& entry)
{
    if (entry.text == nullptr || qstrcmp(entry.text, "NULL") == 0) {
        return {};
    }
    return QString::fromUtf8(entry.text);
}

QList<TextId> SortedIds(std::span<const TextEntry> entries)
{
    QList<TextId> ids;
    for (const TextEntry& entry : entries) {
        ids.append(TextId(entry.number));
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace

QStringList LanguageNames()
{
    QStringList names;
    for (const Language& language : kLanguages) {
        names.append(QString::fromUtf8(language.name));
    }
    return names;
}

const LanguageTable* FindLanguageTable(const QString& languageName)
{
    for (const Language& language : kLanguages) {
        if (languageName == QLatin1String(language.name)) {
            return language.table;
        }
    }
    return nullptr;
}

QString ReversedForLeftToRightDisplay(const QString& text)
{
    return ReversedByCodePoint(text);
}

QString EnglishText(TextId id)
{
    // Labels come first: 40008 gives "Contacts" here, not the string table's "Cancel".
    if (const TextEntry* label = FindEntry(BuiltInCommandLabels(), id)) {
        return EntryText(*label);
    }
    // Must precede the string table search, which would find the placeholder entries for these two
    // ids instead of the setting.
    if (id == kFirstAuthorAddressText || id == kSecondAuthorAddressText) {
        return Current().projectAddress;
    }
    if (const TextEntry* entry = FindEntry(EnglishStringTable(), id)) {
        return EntryText(*entry);
    }
    return {};
}

QList<TextId> EnglishTextIds()
{
    QList<TextId> ids = SortedIds(EnglishStringTable());
    ids.append(SortedIds(BuiltInCommandLabels()));
    // Appending leaves two sorted runs, so the whole list is sorted again before duplicates such
    // as 40008 can be removed.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

QList<TextId> TextIdsOf(const QString& languageName)
{
    const LanguageTable* table = FindLanguageTable(languageName);
    return table == nullptr ? EnglishTextIds() : SortedIds(table->entries);
}

QString LookupTextInReadingOrder(TextId id)
{
    const State& state = Current();
    const TextEntry* entry = state.table == nullptr ? nullptr : FindEntry(state.table->entries, id);
    // Only a missing entry falls back to English. An entry marked "NULL" counts as translated and
    // gives an empty text.
    return entry != nullptr ? EntryText(*entry) : EnglishText(id);
}

QString LookupText(TextId id)
{
    QString text = LookupTextInReadingOrder(id);
    if (Current().hebrew && ReversedInHebrew(id)) {
        text = ReversedForLeftToRightDisplay(text);
    }
    return text;
}

QString StandInInReadingOrder(const QString& shown)
{
    const State& state = Current();
    if (!state.hebrew || shown.isEmpty()) {
        return {};
    }
    // The English texts that stand in for the missing Hebrew ones, by how they are drawn.
    static QHash<QString, QString> standIns;
    // Filled at the first Hebrew call that needs it and then kept. The project address can change
    // later, but its ids are among those not reversed, so it does not enter the map.
    if (standIns.isEmpty()) {
        for (const TextId id : EnglishTextIds()) {
            if ((state.table == nullptr || FindEntry(state.table->entries, id) == nullptr) &&
                ReversedInHebrew(id)) {
                const QString english = EnglishText(id);
                // Ids that share a text, as 3 and 6 share "Go", write the same pair, so the
                // overwrite loses nothing.
                standIns.insert(ReversedForLeftToRightDisplay(english), english);
            }
        }
    }
    return standIns.value(shown);
}

void SetLanguageName(const QString& languageName)
{
    State& state = Current();
    // The name is kept even when it matches no language; LanguageName then returns it while the
    // texts are English.
    state.languageName = languageName;
    state.table = FindLanguageTable(languageName);
    state.hebrew = languageName == QLatin1String("Hebrew");
    // Told last, so that a listener that looks up texts already gets the new language. It is told
    // at each call, even if the order is unchanged.
    if (DisplayOrderListener()) {
        DisplayOrderListener()(state.hebrew);
    }
}

void SetDisplayOrderListener(std::function<void(bool textsInDisplayOrder)> listener)
{
    DisplayOrderListener() = std::move(listener);
    // The immediate call gives a listener installed after the language was chosen the current
    // order.
    if (DisplayOrderListener()) {
        DisplayOrderListener()(Current().hebrew);
    }
}

QString LanguageName()
{
    return Current().languageName;
}

void SetProjectAddress(const QString& address)
{
    Current().projectAddress = address;
}
QString ProjectAddress()
{
    return Current().projectAddress;
}

}  // namespace pavex
