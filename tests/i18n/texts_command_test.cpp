/*
 * Runs the texts command inside the test process and checks its status, its listing and its error
 * text. A listing has one line per id: the number, a tab and the text as a lookup in that language
 * gives it, with line breaks written out as backslash codes. The interface language is
 * process-wide, so it is also checked that a listing leaves it as it was.
 */
#include "cli/command.h"
#include "i18n/languages.h"
#include "language_guard.h"

#include <gtest/gtest.h>

using namespace pavex;

namespace {

struct CliResult {
    int status;
    QString out;
    QString err;
};

// Puts the command name in front of the arguments and collects both outputs in strings, which are
// copied into the result after the streams are flushed.
CliResult RunTexts(const QStringList& args)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    cli::Streams io{outStream, errStream};
    const int status = cli::RunCli(QStringList{QStringLiteral("texts")} + args, io);
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}

using TextsCommand = LanguageTest;

TEST_F(TextsCommand, EnglishListsEveryIdWithItsLookedUpText)
{
    const CliResult result = RunTexts({});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Holds because a text with line breaks stays on one line and an empty text, such as 36, still
    // gets its line.
    EXPECT_EQ(lines.size(), EnglishTextIds().size());
    EXPECT_EQ(lines.first(), QStringLiteral("1\tActions"));
    EXPECT_TRUE(lines.contains(QStringLiteral("11\t%s station\\r\\nis unknown")));
    EXPECT_TRUE(lines.contains(QStringLiteral("36\t")));
    EXPECT_TRUE(lines.contains(QStringLiteral("40008\tContacts")));
    EXPECT_EQ(lines.last(), QStringLiteral("40029\tBack"));
    EXPECT_FALSE(result.out.contains(QLatin1Char('\r')));
    EXPECT_EQ(RunTexts({QStringLiteral("English")}).out, result.out);
}

TEST_F(TextsCommand, UnknownNameGivesEnglishAsTheLookupWould)
{
    EXPECT_EQ(RunTexts({QStringLiteral("french")}).out, RunTexts({}).out);
}

TEST_F(TextsCommand, LanguageListsOnlyItsOwnIdsAndLeavesTheInterfaceLanguageAlone)
{
    SetLanguageName(QStringLiteral("German"));
    const CliResult result = RunTexts({QStringLiteral("French")});
    ASSERT_EQ(result.status, 0);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The French row of the coverage list has 66 ids; 6 added texts and 11 names for screen
    // readers bring it to 83.
    EXPECT_EQ(lines.size(), 66 + 6 + 11);  // with the texts the program added
    EXPECT_TRUE(lines.contains(QStringLiteral("17\tPrendre la ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("32832\t")));
    // English holds 42 and French does not, so the listing leaves it out instead of falling back.
    EXPECT_FALSE(result.out.contains(QLatin1String("\n42\t")));
    EXPECT_EQ(LanguageName(), QStringLiteral("German"));

    const QStringList hebrew =
        RunTexts({QStringLiteral("Hebrew")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(hebrew.size(), 50 + 6 + 11);
    // Switched after the listing was made: the command ran under German, and the expected texts
    // are now looked up in Hebrew.
    SetLanguageName(QStringLiteral("Hebrew"));
    EXPECT_EQ(hebrew.first(), QStringLiteral("2\t") + LookupText(kPreferencesText))
        << "reversed, as looked up";
    // Reversal turns "\r\n" into "\n\r": still one line per id, written out.
    QString unknown = LookupText(kUnknownStationText);
    ASSERT_TRUE(unknown.contains(QLatin1String("\n\r")));
    unknown.replace(QLatin1String("\n\r"), QLatin1String("\\n\\r"));
    EXPECT_TRUE(hebrew.contains(QStringLiteral("11\t") + unknown));
}

TEST_F(TextsCommand, TwoLanguagesAreAWrongUsage)
{
    const CliResult result = RunTexts({QStringLiteral("French"), QStringLiteral("German")});
    // The usage hint goes to the error stream with status 2, and nothing is listed, not even for
    // the first name.
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.contains(QLatin1String("texts [LANGUAGE]")));
    EXPECT_TRUE(result.out.isEmpty());
}

}  // namespace
