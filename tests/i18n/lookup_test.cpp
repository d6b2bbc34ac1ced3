/*
 * Pins what LookupText returns for an id: the entry of the current language's table, or the
 * English text when the table or the entry is missing. Hebrew results are also reversed for a
 * display that draws left to right, with a few exceptions. StoredText reads a table directly, so a
 * test can compare the raw entry with the looked-up form. The language name and the project
 * address are process-wide settings, which the fixture puts back after a test.
 */
#include "i18n/languages.h"
#include "i18n/text_id.h"
#include "language_guard.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

using namespace pavex;

namespace {

// Scans the table for the id's number and returns the entry as it stands, with neither the English
// fallback nor the Hebrew reversal. A missing table or entry is recorded as a failure and gives an
// empty text. ADD_FAILURE is used because the ASSERT macros cannot leave a function that returns a
// value.
QString StoredText(const QString& language, TextId id)
{
    const LanguageTable* table = FindLanguageTable(language);
    if (table == nullptr) {
        ADD_FAILURE() << "no table for " << language.toStdString();
        return {};
    }
    for (const TextEntry& entry : table->entries) {
        if (entry.number == TextNumber(id)) {
            return QString::fromUtf8(entry.text);
        }
    }
    ADD_FAILURE() << language.toStdString() << " holds no text " << TextNumber(id);
    return {};
}

using Lookup = LanguageTest;

// A text id is a type of its own: one cannot be passed where a command or control id is taken,
// nor a number where a text id is.
static_assert(!std::is_convertible_v<int, TextId> && !std::is_convertible_v<TextId, int>);

TEST_F(Lookup, EnglishHoldsExactlyTheStringTableAndTheCommandLabels)
{
    // The numbers are written out by hand, so a text added to the program or dropped from it has
    // to be entered here too.
    const std::set<uint32_t> expected{
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
        26, 27, 28, 29, 30, 36, 37, 38, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 32779, 32780,
        32811, 32812, 32813, 32814, 32815, 32818, 32819, 32821, 32822, 32823, 32824, 32825, 32826,
        32827, 32828, 32829, 32831, 32832, 32833, 32834, 32835, 32836, 32839, 32840, 32841, 32842,
        32843, 32844, 32845, 32846, 32847, 32848, 40007, 40008, 40011, 40012, 40013, 40014, 40017,
        40020, 40021, 40022, 40023, 40024, 40026, 40027, 40029,
        // The texts the program added (the quicker route's heading and preference 32870, 32871).
        32860, 32861, 32862, 32863, 32870, 32871,
        // Names for screen readers.
        32960, 32961, 32962, 32963, 32964, 32965, 32966, 32967, 32968, 32969, 32970};
    const QList<TextId> ids = EnglishTextIds();
    std::set<uint32_t> numbers;
    for (const TextId id : ids) {
        numbers.insert(TextNumber(id));
    }
    EXPECT_EQ(numbers, expected);
    // The set has lost the order of the list, so the ascending order is checked on the list
    // itself.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST_F(Lookup, EnglishEmptyMarkersAndCommandLabels)
{
    for (const TextId id : {kTakeSuffixText, kStatisticsLeadText, kAtSuffixText, kWalkToSuffixText,
                            kDirectionSuffixText, kConnectAtSuffixText, kGetOffAtSuffixText}) {
        // The suffixes serve languages that put words after the name. English has its words in
        // front, so these entries are empty.
        EXPECT_EQ(LookupText(id), QString()) << TextNumber(id);
    }
    // The built-in label wins over the resource string "Cancel".
    EXPECT_EQ(LookupText(kContactsText), QStringLiteral("Contacts"));
    EXPECT_EQ(LookupText(kCancelText), QStringLiteral("Cancel"));
    EXPECT_EQ(LookupText(kCloseOpenText), QStringLiteral("Close/Open"));
    EXPECT_EQ(LookupText(kOpenCloseText), QStringLiteral("Open/Close"));
    EXPECT_EQ(LookupText(kUnknownStationText), QStringLiteral("%s station\r\nis unknown"));
    EXPECT_EQ(LookupText(kDayNamesText), QStringLiteral("Mon Tue Wed Thu Fri Sat Sun *** "));
    EXPECT_EQ(LookupText(kDeleteQuestionText), QStringLiteral("Do you want to delete\r\n\"%s\" ?"));
    EXPECT_EQ(LookupText(TextId{39}), QString()) << "an id no table holds is empty";
    EXPECT_EQ(LookupText(TextId{0}), QString());
}

TEST_F(Lookup, EnglishRouteTextsKeepTheirBlanks)
{
    // The route description glues these to names and numbers as they are.
    const std::pair<TextId, const char*> texts[] = {
        {kAtText, "At "},
        {kTakeText, "Take "},
        {kDirectionText, "Direction"},
        {kGetOffAtText, "Get off at "},
        {kConnectAtText, "Connect at "},
        {kWalkToText, "Walk to "},
        {kTimeAboutText, "Time about "},
        {kStationsCountText, " station(s) - "},
        {kConnectionsCountText, " connection(s)"},
        {kMinutesText, " min"},
        {kShortestRouteText, "Shortest route"},
        {kFewestConnectionsText, "Fewest connections"},
        {kLimitedHoursText, "(limited operating hours)"},
        {kVersionText, "Pavex 4.3.4"},
        {kErrorText, "Error"},
    };
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(LookupText(id), QString::fromUtf8(text)) << TextNumber(id);
    }
}

TEST_F(Lookup, LanguageNameMustMatchExactly)
{
    // A different case, a trailing blank or an empty name is enough to miss the table. The lookup
    // then gives English, while LanguageName still returns the text that was set. The spelling
    // "hebrew" shows that the reversal hangs on the exact name as well.
    for (const char* name : {"french", "FRENCH", "French ", "hebrew", "Chinese (gb)", ""}) {
        SetLanguageName(QString::fromUtf8(name));
        EXPECT_EQ(LookupText(kNoTaggedContactsText), EnglishText(kNoTaggedContactsText)) << name;
        EXPECT_EQ(LookupText(kPreferencesText), QStringLiteral("Preferences"))
            << name << ": never reversed";
        EXPECT_EQ(LanguageName(), QString::fromUtf8(name)) << "the name is kept as given";
    }
}

TEST_F(Lookup, FrenchTranslatesWhatItsTableHoldsAndFallsBackOtherwise)
{
    SetLanguageName(QStringLiteral("French"));
    EXPECT_EQ(LookupText(kNoTaggedContactsText),
              StoredText(QStringLiteral("French"), kNoTaggedContactsText));
    // Makes sure that the comparison above is not between two English texts.
    EXPECT_NE(LookupText(kNoTaggedContactsText), EnglishText(kNoTaggedContactsText));
    EXPECT_EQ(LookupText(kCouldNotSaveText), QStringLiteral("Could not save the network"));
    EXPECT_EQ(LookupText(kTakeText), QStringLiteral("Prendre la "));
    EXPECT_EQ(LookupText(kTakeSuffixText), QString()) << "French keeps the English word order";
    EXPECT_EQ(LookupText(kContactsText), StoredText(QStringLiteral("French"), kContactsText));
    EXPECT_EQ(LookupText(kOpenCloseText), QStringLiteral("Open/Close"))
        << "not in the French table";
}

TEST_F(Lookup, HebrewIsReversedExceptNamesVersionCreditsAndTwoRouteTexts)
{
    SetLanguageName(QStringLiteral("Hebrew"));
    const QString stored2 = StoredText(QStringLiteral("Hebrew"), kPreferencesText);
    // A text of one character would look the same when reversed, and front() and back() need a
    // text that is not empty.
    ASSERT_GT(stored2.size(), 1);
    EXPECT_EQ(LookupText(kPreferencesText), ReversedForLeftToRightDisplay(stored2));
    // Checks the direction without the reversing function, on which the expected value above
    // depends.
    EXPECT_EQ(LookupText(kPreferencesText).front(), stored2.back());
    // This text and kAtSuffixText below are the two route texts that come back as stored.
    EXPECT_EQ(LookupText(kTakeText), StoredText(QStringLiteral("Hebrew"), kTakeText));
    EXPECT_EQ(LookupText(kCouldNotSaveText), QStringLiteral("krowten eht evas ton dluoC"));
    EXPECT_EQ(LookupText(kVersionText), QStringLiteral("Pavex 4.3.4"));
    EXPECT_EQ(LookupText(kProgramNameText), QStringLiteral("Pavex"));
    EXPECT_EQ(LookupText(kCreditsText), StoredText(QStringLiteral("Hebrew"), kCreditsText));
    EXPECT_EQ(LookupText(kFirstAuthorText), EnglishText(kFirstAuthorText));
    EXPECT_EQ(LookupText(kFirstAuthorAddressText), ProjectAddress());
    EXPECT_EQ(LookupText(kAtSuffixText), StoredText(QStringLiteral("Hebrew"), kAtSuffixText));
    EXPECT_EQ(LookupText(kContactsText), QStringLiteral("stcatnoC"))
        << "an English fallback is reversed";
}

TEST_F(Lookup, ReversalKeepsCharactersOutsideTheBasicPlaneWhole)
{
    // U+1F687 (metro) is a surrogate pair; reversing UTF-16 units would leave two lone halves.
    const QString text =
        QStringLiteral("a") + QString::fromUcs4(U"\U0001F687") + QStringLiteral("b\u05D0");
    const QString expected =
        QStringLiteral("\u05D0b") + QString::fromUcs4(U"\U0001F687") + QStringLiteral("a");
    // The four characters take five UTF-16 units. The order of the characters turns, but the two
    // units of the metro sign stay high before low.
    EXPECT_EQ(ReversedForLeftToRightDisplay(text), expected);
    EXPECT_EQ(ReversedForLeftToRightDisplay(QString()), QString());
    // A lone surrogate is carried over as it is rather than dropped.
    const QString lone = QString(QChar(0xD83D)) + QStringLiteral("x");
    EXPECT_EQ(ReversedForLeftToRightDisplay(lone), QStringLiteral("x") + QChar(0xD83D));
}

TEST_F(Lookup, CreditsNameTheTeamAndTheProjectAddressSetting)
{
    EXPECT_EQ(LookupText(kCreditsText).count(QLatin1String("%s")), 4);
    EXPECT_EQ(LookupText(kFirstAuthorAddressText), QString::fromLatin1(kDefaultProjectAddress));
    // Both address texts have to follow this setting at the next lookup, so a value fetched
    // earlier must not be reused. The setting outlives the test body; TearDown restores the
    // default.
    SetProjectAddress(QStringLiteral("https://transit.example.net/pavex"));
    EXPECT_EQ(LookupText(kFirstAuthorAddressText),
              QStringLiteral("https://transit.example.net/pavex"));
    EXPECT_EQ(LookupText(kSecondAuthorAddressText),
              QStringLiteral("https://transit.example.net/pavex"));
    EXPECT_TRUE(LookupText(kFirstAuthorText).contains(QLatin1String("paveX team")));
}

TEST_F(Lookup, LanguageListInPreferencesOrder)
{
    const QStringList names = LanguageNames();
    // English and the 28 translated languages make 29 names. English stands at index 9 of the list
    // but has no LanguageTable, so code that walks the names has to expect nullptr for it.
    ASSERT_EQ(names.size(), 29);
    EXPECT_EQ(names.first(), QStringLiteral("Basque"));
    EXPECT_EQ(names.at(9), QStringLiteral("English"));
    EXPECT_EQ(names.at(15), QStringLiteral("Hungarian (Magyar)"));
    EXPECT_EQ(names.last(), QStringLiteral("Vietnamese"));
    EXPECT_EQ(FindLanguageTable(QStringLiteral("English")), nullptr);
    // A name without a table gets the English ids, which matches the fallback of the lookup.
    EXPECT_EQ(TextIdsOf(QStringLiteral("Klingon")), EnglishTextIds());
}

}  // namespace
