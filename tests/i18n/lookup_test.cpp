#include "i18n/languages.h"
#include "i18n/text_id.h"
#include "language_guard.h"

#include <gtest/gtest.h>

#include <set>

using namespace pavex;

namespace {

QString StoredText(const QString& language, TextId id)
{
    const LanguageTable* table = FindLanguageTable(language);
    if (table == nullptr) {
        ADD_FAILURE() << "no table for " << language.toStdString();
        return {};
    }
    for (const TextEntry& entry : table->entries) {
        if (entry.id == id) {
            return QString::fromUtf8(entry.text);
        }
    }
    ADD_FAILURE() << language.toStdString() << " holds no text " << id;
    return {};
}

using Lookup = LanguageTest;

TEST_F(Lookup, EnglishHoldsExactlyTheStringTableAndTheCommandLabels)
{
    const std::set<TextId> expected{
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
    EXPECT_EQ(std::set<TextId>(ids.begin(), ids.end()), expected);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST_F(Lookup, EnglishEmptyMarkersAndCommandLabels)
{
    for (const TextId id : {36u, 32812u, 32832u, 32833u, 32834u, 32835u, 32836u}) {
        EXPECT_EQ(LookupText(id), QString()) << id;
    }
    // The built-in label wins over the resource string "Cancel".
    EXPECT_EQ(LookupText(40008), QStringLiteral("Contacts"));
    EXPECT_EQ(LookupText(32848), QStringLiteral("Cancel"));
    EXPECT_EQ(LookupText(40020), QStringLiteral("Close/Open"));
    EXPECT_EQ(LookupText(40012), QStringLiteral("Open/Close"));
    EXPECT_EQ(LookupText(11), QStringLiteral("%s station\r\nis unknown"));
    EXPECT_EQ(LookupText(32828), QStringLiteral("Mon Tue Wed Thu Fri Sat Sun *** "));
    EXPECT_EQ(LookupText(49), QStringLiteral("Do you want to delete\r\n\"%s\" ?"));
    EXPECT_EQ(LookupText(39), QString()) << "an id no table holds is empty";
    EXPECT_EQ(LookupText(0), QString());
}

TEST_F(Lookup, EnglishRouteTextsKeepTheirBlanks)
{
    // The route description glues these to names and numbers as they are.
    const std::pair<TextId, const char*> texts[] = {
        {16, "At "},
        {17, "Take "},
        {19, "Direction"},
        {21, "Get off at "},
        {22, "Connect at "},
        {23, "Walk to "},
        {24, "Time about "},
        {26, " station(s) - "},
        {27, " connection(s)"},
        {28, " min"},
        {14, "Shortest route"},
        {15, "Fewest connections"},
        {25, "(limited operating hours)"},
        {32823, "Pavex 4.3.4"},
        {38, "Error"},
    };
    for (const auto& [id, text] : texts) {
        EXPECT_EQ(LookupText(id), QString::fromUtf8(text)) << id;
    }
}

TEST_F(Lookup, LanguageNameMustMatchExactly)
{
    for (const char* name : {"french", "FRENCH", "French ", "hebrew", "Chinese (gb)", ""}) {
        SetLanguageName(QString::fromUtf8(name));
        EXPECT_EQ(LookupText(41), EnglishText(41)) << name;
        EXPECT_EQ(LookupText(2), QStringLiteral("Preferences")) << name << ": never reversed";
        EXPECT_EQ(LanguageName(), QString::fromUtf8(name)) << "the name is kept as given";
    }
}

TEST_F(Lookup, FrenchTranslatesWhatItsTableHoldsAndFallsBackOtherwise)
{
    SetLanguageName(QStringLiteral("French"));
    EXPECT_EQ(LookupText(41), StoredText(QStringLiteral("French"), 41));
    EXPECT_NE(LookupText(41), EnglishText(41));
    EXPECT_EQ(LookupText(42), QStringLiteral("Could not save the network"));
    EXPECT_EQ(LookupText(17), QStringLiteral("Prendre la "));
    EXPECT_EQ(LookupText(36), QString()) << "French keeps the English word order";
    EXPECT_EQ(LookupText(40008), StoredText(QStringLiteral("French"), 40008));
    EXPECT_EQ(LookupText(40012), QStringLiteral("Open/Close")) << "not in the French table";
}

TEST_F(Lookup, HebrewIsReversedExceptNamesVersionCreditsAndTwoRouteTexts)
{
    SetLanguageName(QStringLiteral("Hebrew"));
    const QString stored2 = StoredText(QStringLiteral("Hebrew"), 2);
    ASSERT_GT(stored2.size(), 1);
    EXPECT_EQ(LookupText(2), ReversedForLeftToRightDisplay(stored2));
    EXPECT_EQ(LookupText(2).front(), stored2.back());
    EXPECT_EQ(LookupText(17), StoredText(QStringLiteral("Hebrew"), 17));
    EXPECT_EQ(LookupText(42), QStringLiteral("krowten eht evas ton dluoC"));
    EXPECT_EQ(LookupText(32823), QStringLiteral("Pavex 4.3.4"));
    EXPECT_EQ(LookupText(32811), QStringLiteral("Pavex"));
    EXPECT_EQ(LookupText(18), StoredText(QStringLiteral("Hebrew"), 18));
    EXPECT_EQ(LookupText(45), EnglishText(45));
    EXPECT_EQ(LookupText(46), ProjectAddress());
    EXPECT_EQ(LookupText(32832), StoredText(QStringLiteral("Hebrew"), 32832));
    EXPECT_EQ(LookupText(40008), QStringLiteral("stcatnoC")) << "an English fallback is reversed";
}

TEST_F(Lookup, ReversalKeepsCharactersOutsideTheBasicPlaneWhole)
{
    // U+1F687 (metro) is a surrogate pair; reversing UTF-16 units would leave two lone halves.
    const QString text =
        QStringLiteral("a") + QString::fromUcs4(U"\U0001F687") + QStringLiteral("b\u05D0");
    const QString expected =
        QStringLiteral("\u05D0b") + QString::fromUcs4(U"\U0001F687") + QStringLiteral("a");
    EXPECT_EQ(ReversedForLeftToRightDisplay(text), expected);
    EXPECT_EQ(ReversedForLeftToRightDisplay(QString()), QString());
    // A lone surrogate is carried over as it is rather than dropped.
    const QString lone = QString(QChar(0xD83D)) + QStringLiteral("x");
    EXPECT_EQ(ReversedForLeftToRightDisplay(lone), QStringLiteral("x") + QChar(0xD83D));
}

TEST_F(Lookup, CreditsNameTheTeamAndTheProjectAddressSetting)
{
    EXPECT_EQ(LookupText(18).count(QLatin1String("%s")), 4);
    EXPECT_EQ(LookupText(46), QString::fromLatin1(kDefaultProjectAddress));
    SetProjectAddress(QStringLiteral("https://transit.example.net/pavex"));
    EXPECT_EQ(LookupText(46), QStringLiteral("https://transit.example.net/pavex"));
    EXPECT_EQ(LookupText(48), QStringLiteral("https://transit.example.net/pavex"));
    EXPECT_TRUE(LookupText(45).contains(QLatin1String("paveX team")));
}

TEST_F(Lookup, LanguageListInPreferencesOrder)
{
    const QStringList names = LanguageNames();
    ASSERT_EQ(names.size(), 29);
    EXPECT_EQ(names.first(), QStringLiteral("Basque"));
    EXPECT_EQ(names.at(9), QStringLiteral("English"));
    EXPECT_EQ(names.at(15), QStringLiteral("Hungarian (Magyar)"));
    EXPECT_EQ(names.last(), QStringLiteral("Vietnamese"));
    EXPECT_EQ(FindLanguageTable(QStringLiteral("English")), nullptr);
    EXPECT_EQ(TextIdsOf(QStringLiteral("Klingon")), EnglishTextIds());
}

}  // namespace
