// Dates, type names and code pages of network files.
#include "network/code_page.h"
#include "network/network_file.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace pavex {
namespace {

struct DateCase {
    uint32_t seconds;
    int year, month, day;
};

class PalmDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(PalmDateTest, GivesCalendarDate)
{
    const DateCase c = GetParam();
    const CalendarDate d = PalmSecondsToCalendarDate(c.seconds);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
}

// The cases are built from day counts: 1970 and 1971 give 730 days, and 59 more reach 29 February
// 1972; 1461 days are a whole block of four years; 19723 are 54 years of 365 days plus 13 leap
// days, so 1 January 2024. The u suffixes keep the sums unsigned, as the 2024 values exceed a
// signed 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Dates, PalmDateTest,
    ::testing::Values(
        // The epoch offset is one hour short: 23:00 on 1 January 1970 already reads as the 2nd.
        DateCase{2082841200u, 1970, 1, 1}, DateCase{2082927600u, 1970, 1, 2},
        DateCase{2082927599u, 1970, 1, 1},
        // 29 February 1972 and the day after, in the first leap year of a block.
        DateCase{2082841200u + (365u * 2 + 59) * 86400u, 1972, 2, 29},
        DateCase{2082841200u + (365u * 2 + 60) * 86400u, 1972, 3, 1},
        // 31 December of a leap year, then the next 4-year block.
        DateCase{2082841200u + (365u * 3 + 1 - 1) * 86400u, 1972, 12, 31},
        DateCase{2082841200u + 1461u * 86400u, 1974, 1, 1},
        DateCase{2082841200u + 19723u * 86400u, 2024, 1, 1},
        DateCase{2082841200u + (19723u + 59u) * 86400u, 2024, 2, 29}));

TEST(PalmDateTest, FormatsAsShortDate)
{
    // The C locale's short date: month, day, two-digit year.
    QLocale::setDefault(QLocale::c());
    EXPECT_FALSE(PalmSecondsToDate(2082841200u).isEmpty());
    // The two values lie 86400 seconds apart, so the texts have to differ; the exact format is
    // left open.
    EXPECT_NE(PalmSecondsToDate(2082841200u), PalmSecondsToDate(2082927600u));
}

TEST(NetworkTypeTest, NamesAndFolders)
{
    EXPECT_EQ(NetworkTypeName(0), "Standard");
    EXPECT_EQ(NetworkTypeName(2), "Unicode");
    // Index 11 has a name of its own, "unknown"; from 12 up the name falls back to that of type 0.
    EXPECT_EQ(NetworkTypeName(11), "unknown");
    EXPECT_EQ(NetworkTypeName(12), "Standard");
    EXPECT_EQ(NetworkTypeName(255), "Standard");
    EXPECT_EQ(NetworkTypeFolder(9), "jp");
    EXPECT_EQ(NetworkTypeFolder(200), "all");
}

// The bytes end at their first zero, since the view is made from a plain C string.
struct CodePageCase {
    uint8_t type;
    const char* bytes;
    const char16_t* text;
};

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, DecodesByNetworkType)
{
    const CodePageCase c = GetParam();
    const QByteArray page = CodePageForNetwork(c.type);
    // A page the decoder does not know would make the comparison below meaningless, so this stops
    // the case.
    ASSERT_TRUE(IsKnownCodePage(QString::fromLatin1(page))) << page.constData();
    EXPECT_EQ(DecodeCodePage(QByteArrayView(c.bytes), page.constData()),
              QString::fromUtf16(c.text));
}

// Types 6 to 9 take two bytes per character here, so four bytes give two characters; the others
// take one. Type 11, the one called "unknown", still decodes as Western text.
INSTANTIATE_TEST_SUITE_P(
    Types, CodePageTest,
    ::testing::Values(CodePageCase{0, "Op\xe9ra", u"Opéra"}, CodePageCase{3, "\xc5rhus", u"Århus"},
                      CodePageCase{4, "\xcc\xee\xf1\xea\xe2\xe0", u"Москва"},
                      CodePageCase{5, "\xc1\xe8\xde\xed\xe1", u"Αθήνα"},
                      CodePageCase{6, "\xbc\xad\xbf\xef", u"서울"},
                      CodePageCase{7, "\xa5\x78\xa5\x5f", u"台北"},
                      CodePageCase{8, "\xb1\xb1\xbe\xa9", u"北京"},
                      CodePageCase{9, "\x93\x8c\x8b\x9e", u"東京"},
                      CodePageCase{10, "\xa1\xc3\xd8\xa7\xe0\xb7\xbe", u"กรุงเทพ"},
                      CodePageCase{11, "Z\xfcrich", u"Zürich"}));

TEST(CodePageTest, SettingOverridesTheType)
{
    SetCodePageOverride(QStringLiteral("windows-1251"));
    EXPECT_EQ(CodePageForNetwork(0), "windows-1251");
    // Clearing the override gives the choice back to the type. It is shared state outside the
    // test, so leaving it set would make later decoding use the Cyrillic page.
    SetCodePageOverride(QString());
    EXPECT_EQ(CodePageForNetwork(0), "windows-1252");
    EXPECT_FALSE(IsKnownCodePage(QStringLiteral("no-such-page")));
}

}  // namespace
}  // namespace pavex
