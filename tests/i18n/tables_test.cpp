// One row per translated language: the table must decode, hold exactly the ids its language is
// meant to translate, and keep what the program relies on in every text.
#include "i18n/languages.h"
#include "language_guard.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <map>
#include <set>

using namespace pavex;

namespace {

// What one language's table should hold. The count covers the common ids and the row's own, but
// not the added ones. It states the size of the id list a second time, so that a slip in either
// shows up: Basque has the 37 common ids and 28, 49 and 32821, which makes 40.
struct Coverage {
    const char* language;
    int count;
    const char* ids;  // beyond the common set; "a-b" is a range
};

// Written out independently of the tables, from the list of what each language translates.
const char* const kCommonIds =
    "2, 4, 5, 8-27, 36, 37, 38, 32812, 32818, 32819, 32822, 32828, 32831, 32832-32836";

// A row lists what it holds beyond the common ids. An id repeated from the common list would merge
// in the union and leave the count too high. French has 29 ids of its own, and 37 + 29 gives its
// 66.
const Coverage kCoverage[] = {
    {"Basque", 40, "28, 49, 32821"},
    {"Catalan", 65,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839, 32841-32843, 32845, 40007, 40008, 40011, "
     "40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Chinese (Big5)", 64,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839, 32840, 32845, 32847, 32848, 40007, "
     "40008, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Chinese (GB)", 68,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839-32845, 32847, 32848, 40007, 40008, 40013, "
     "40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Corsican", 50, "28, 41, 49, 32813-32815, 32821, 32824, 32825, 32839, 32840, 32842, 32843"},
    {"Croat", 45, "28, 49, 32813-32815, 32824, 32825, 32839"},
    {"Czech", 66,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839, 32840, 32842, 32843, 32845, 32848, "
     "40007, 40008, 40011, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Danish", 40, "28, 49, 32821"},
    {"Dutch", 66,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839-32841, 32843, 32845, 32847, 32848, 40007, "
     "40008, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Finnish", 67,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839-32843, 32845, 32847, 32848, 40007, 40008, "
     "40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"French", 66,
     "6, 28, 41, 49, 32813, 32814, 32821, 32824, 32825, 32839, 32840, 32842, 32844, 32845, 32847, "
     "32848, 40007, 40008, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"German", 65,
     "6, 28, 41, 49, 32813-32815, 32821, 32824, 32825, 32839, 32840, 32845, 32847, 32848, 40007, "
     "40008, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Greek", 66,
     "6, 32813-32815, 32821, 32824, 32825, 32839-32845, 32847, 32848, 40007, 40008, 40013, 40014, "
     "40017, 40020-40024, 40026, 40027, 40029"},
    {"Hebrew", 50, "28, 49, 32813-32815, 32821, 32824, 32825, 32839-32843"},
    {"Hungarian (Magyar)", 57,
     "28, 41, 49, 32813-32815, 32821, 32824, 32825, 32839-32845, 40008, 40011, 40013, 40014"},
    {"Italian", 63,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839, 32840, 32845, 40007, 40008, 40011, "
     "40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Japanese", 54,
     "28, 49, 32813-32815, 32821, 32824, 32825, 32839-32843, 32845, 40008, 40013, 40014"},
    {"Korean", 50, "28, 49, 32813-32815, 32821, 32824, 32825, 32839, 40008, 40011, 40013, 40014"},
    {"Norwegian", 66,
     "6, 28, 41, 49, 32813-32815, 32821, 32824, 32825, 32839, 32840, 32842, 32843, 32845, 32848, "
     "40007, 40008, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Polish", 67,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839-32843, 32845, 32848, 40007, 40008, 40011, "
     "40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Portuguese", 65,
     "6, 28, 49, 32815, 32821, 32824, 32825, 32839-32843, 32845, 32848, 40007, 40008, 40011, "
     "40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Russian", 62,
     "28, 49, 32813-32815, 32821, 32824, 32825, 32839, 32842, 32843, 32848, 40007, 40008, 40013, "
     "40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Slovenian", 68,
     "6, 28, 41, 49, 32813-32815, 32821, 32824, 32825, 32839-32843, 32845, 32847, 32848, 40007, "
     "40008, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Spanish", 65,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839, 32840, 32842, 32843, 32845, 40007, "
     "40008, 40011, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Swedish", 40, "28, 49, 32821"},
    {"Thai", 54,
     "28, 49, 32813-32815, 32821, 32824, 32825, 32839-32843, 40008, 40011, 40013, 40014"},
    {"Turkish", 68,
     "6, 28, 49, 32813-32815, 32821, 32824, 32825, 32839-32843, 32845, 32847, 32848, 40007, 40008, "
     "40011, 40013, 40014, 40017, 40020-40024, 40026, 40027, 40029"},
    {"Vietnamese", 40, "28, 49, 32821"},
};

// GoogleTest finds this function by the type of its argument and uses it to print a test
// parameter, so a failure shows the language name and not the bytes of the struct.
void PrintTo(const Coverage& row, std::ostream* out)
{
    *out << row.language;
}

// Turns a list such as "2, 4, 8-27" into a set of numbers. Parts are split at the commas, trimmed
// and split again at the hyphen. Both ends of a range belong to it, so 8-27 adds 20 ids, and
// overlapping parts merge.
std::set<uint32_t> ParseIds(const char* list)
{
    std::set<uint32_t> ids;
    for (const QString& part :
         QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList bounds = part.trimmed().split(QLatin1Char('-'));
        // A part without a hyphen gives one piece, which is both first and last, so the loop below
        // runs once for it.
        const uint32_t first = bounds.first().toUInt();
        const uint32_t last = bounds.last().toUInt();
        for (uint32_t id = first; id <= last; ++id) {
            ids.insert(id);
        }
    }
    return ids;
}

// The texts the program added, which every table translates: captions and credits, the quicker
// route's heading and its preference, and what screen readers say of controls without a text of
// their own.
const char* const kAddedIds = "32860-32863, 32870, 32871, 32960-32970";

// Joins the common, the added and the row's own ids into the full set that the table must hold.
// For Basque that is 37 + 17 + 3 = 57 ids.
std::set<uint32_t> ExpectedIds(const Coverage& row)
{
    std::set<uint32_t> ids = ParseIds(kCommonIds);
    const std::set<uint32_t> added = ParseIds(kAddedIds);
    ids.insert(added.begin(), added.end());
    const std::set<uint32_t> own = ParseIds(row.ids);
    ids.insert(own.begin(), own.end());
    return ids;
}

// A prefix may be left empty only where its paired suffix carries the words instead.
const std::map<uint32_t, uint32_t> kSuffixOfPrefix{{16, 32832}, {17, 36},    {19, 32834},
                                                   {21, 32836}, {22, 32835}, {23, 32833}};

// The word NULL counts as an empty text, just as an empty string does. The first character is read
// at once, so the pointer must not be null.
bool IsEmptyText(const char* text)
{
    return text[0] == '\0' || qstrcmp(text, "NULL") == 0;
}

// Adds a coverage row as parameter to the language fixture, so that a test can switch to its own
// language and the next one still starts from English.
class LanguageTables : public LanguageTest, public ::testing::WithParamInterface<Coverage> {};

// Tests the lists above against each other and does not touch the tables. A failure here means
// that a row is mistyped, which has to be settled before the results of HoldsExactlyItsIds say
// anything about that language. The added ids are 4 + 2 + 11 = 17.
TEST(LanguageCoverage, CountsAgreeWithTheIdLists)
{
    EXPECT_EQ(ParseIds(kCommonIds).size(), 37u);
    for (const Coverage& row : kCoverage) {
        EXPECT_EQ(ExpectedIds(row).size(), size_t(row.count) + ParseIds(kAddedIds).size())
            << row.language;
    }
    EXPECT_EQ(std::size(kCoverage), 28u);
}

TEST_P(LanguageTables, HoldsExactlyItsIds)
{
    const Coverage& row = GetParam();
    const LanguageTable* table = FindLanguageTable(QString::fromUtf8(row.language));
    ASSERT_NE(table, nullptr) << "the table of " << row.language
                              << " is not in the build (src/i18n/tables/ lacks its file)";
    EXPECT_STREQ(table->name, row.language);
    // A multiset keeps an id that occurs twice, which a set would merge unnoticed. The order of
    // the entries is not checked.
    std::multiset<uint32_t> held;
    for (const TextEntry& entry : table->entries) {
        held.insert(entry.number);
    }
    for (const uint32_t id : held) {
        EXPECT_EQ(held.count(id), 1u) << row.language << ": id " << id << " appears twice";
    }
    EXPECT_EQ(std::set<uint32_t>(held.begin(), held.end()), ExpectedIds(row)) << row.language;
    EXPECT_EQ(table->entries.size(), size_t(row.count) + ParseIds(kAddedIds).size())
        << row.language;
}

TEST_P(LanguageTables, TextsDecodeAndKeepWhatTheProgramNeeds)
{
    const Coverage& row = GetParam();
    const LanguageTable* table = FindLanguageTable(QString::fromUtf8(row.language));
    ASSERT_NE(table, nullptr) << "the table of " << row.language << " is not in the build";
    std::map<uint32_t, const char*> texts;
    for (const TextEntry& entry : table->entries) {
        // Keyed by number, so that a prefix finds its suffix wherever that stands in the table.
        texts[entry.number] = entry.text;
    }
    for (const auto& [id, text] : texts) {
        ASSERT_NE(text, nullptr) << row.language << " " << id;
        const QByteArray bytes(text);
        // Stateless makes a sequence that is cut off at the end of the text count as an error
        // instead of being kept for a next call. The decoding happens in the conversion to
        // QString, so hasError() has to be asked after it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(bytes);
        EXPECT_FALSE(decoder.hasError()) << row.language << " " << id << ": not UTF-8";
        // Getting the same bytes back shows that the decoding lost nothing.
        EXPECT_EQ(decoded.toUtf8(), bytes) << row.language << " " << id;

        const QString english = EnglishText(TextId{id});
        // A text may be empty where English is not in one case: it is a prefix whose suffix has
        // words. Prefix 17 may be empty, for example, if 36 is not. A number without a pair, such
        // as 24, needs a text wherever English has one.
        if (IsEmptyText(text) && !english.isEmpty()) {
            const auto pair = kSuffixOfPrefix.find(id);
            ASSERT_NE(pair, kSuffixOfPrefix.end())
                << row.language << " " << id << " is empty but English is \""
                << english.toStdString() << '"';
            // The suffixes 36 and 32832 to 32836 are among the common ids, so each table is
            // expected to hold the entry that is read here.
            EXPECT_FALSE(IsEmptyText(texts[pair->second]))
                << row.language << ": prefix " << id << " empty and its suffix " << pair->second
                << " empty too";
        }
        // The program puts its values in at these marks, so a translation needs as many of them as
        // English has.
        EXPECT_EQ(decoded.count(QLatin1String("%s")), english.count(QLatin1String("%s")))
            << row.language << " " << id << ": \"" << decoded.toStdString() << '"';
        EXPECT_EQ(decoded.count(QLatin1String("\r\n")), english.count(QLatin1String("\r\n")))
            << row.language << " " << id << ": \"" << decoded.toStdString() << '"';
        EXPECT_FALSE(decoded.contains(QLatin1Char('%')) && !decoded.contains(QLatin1String("%s")))
            << row.language << " " << id << ": stray '%'";
        // The two sides differ for a text made of blanks alone, which would look empty on screen
        // without counting as empty.
        EXPECT_EQ(decoded.trimmed().isEmpty(), decoded.isEmpty())
            << row.language << " " << id << ": only blanks";
    }

    // From here on the texts are read through LookupText, so for Hebrew the rules apply to the
    // form after the reversal.
    SetLanguageName(QString::fromUtf8(row.language));
    // A route line is prefix + name (+ suffix): the prefix, as looked up, needs its blank before
    // the name. The direction text brings its own leading blank, so "Direction" must not end
    // with one.
    for (const uint32_t prefix : {16u, 17u, 21u, 22u, 23u, 24u}) {
        const QString text = LookupText(TextId{prefix});
        // An empty prefix passes, since the pair check above has dealt with it. It is also tested
        // first because back() needs at least one character.
        EXPECT_TRUE(text.isEmpty() || text.back().isSpace())
            << row.language << " " << prefix << ": \"" << text.toStdString()
            << "\" runs into the name";
    }
    const QString direction = LookupText(kDirectionText);
    EXPECT_TRUE(direction.isEmpty() || !direction.back().isSpace()) << row.language;

    // The day button cuts the looked-up strip into cells of four: three characters and a blank.
    const QString days = LookupText(kDayNamesText);
    // Eight cells of four make 32: seven days and the *** marker. The length counts UTF-16 units,
    // and the ASSERT keeps the fixed offsets below inside the text.
    ASSERT_EQ(days.size(), 32) << row.language << ": \"" << days.toStdString() << '"';
    for (int cell = 0; cell < 8; ++cell) {
        const QString name = days.mid(cell * 4, 3);
        // Cell 2 covers the offsets 8 to 11. In English that is Wed at 8 to 10 and the blank at
        // 11.
        EXPECT_EQ(days.at(cell * 4 + 3), QLatin1Char(' ')) << row.language << " day " << cell;
        EXPECT_FALSE(name.trimmed().isEmpty()) << row.language << " day " << cell;
        for (const QChar c : name) {
            EXPECT_FALSE(c.isSurrogate())
                << row.language << " day " << cell << ": a cut would split it";
        }
    }
    // The last cell starts at 7 * 4 = 28 and holds the same marker in each language.
    EXPECT_EQ(days.mid(28, 3), QStringLiteral("***")) << row.language;
}

// Makes the test name for a row. GoogleTest accepts letters, digits and underscores there and
// wants the names to differ, so blanks and brackets are dropped: Chinese (Big5) becomes
// ChineseBig5 and Chinese (GB) becomes ChineseGB.
std::string RowName(const ::testing::TestParamInfo<Coverage>& info)
{
    std::string name;
    for (const char* c = info.param.language; *c != '\0'; ++c) {
        // isalnum is undefined for most negative values, and a plain char can be negative, hence
        // the cast.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name;
}

// Runs the two parameterized tests for each of the 28 rows, 56 tests in all.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageTables, ::testing::ValuesIn(kCoverage), RowName);

}  // namespace
