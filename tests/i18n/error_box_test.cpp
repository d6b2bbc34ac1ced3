/*
 * Pins how an error message is put together and when it is handed over for display. ErrorBoxText
 * joins the error word, an optional title and a format with its argument; ReportError and
 * ReportFailure send such a box to the sink that the fixture installs, which collects it in
 * shown_. Language and quiet mode are process-wide, so a test sets them before it looks up a text.
 */
#include "i18n/error_box.h"
#include "i18n/languages.h"
#include "language_guard.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace pavex;

namespace {

using ErrorBox = LanguageTest;

TEST_F(ErrorBox, MissingDepartureInEnglish)
{
    ReportError(kNoText, LookupText(kNoStationEnteredText), LookupText(kDepartureWordText));
    // first() needs a list that is not empty, so a missing box has to stop the test here.
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_.first(), QStringLiteral("Error\r\nYou did not enter\r\ndeparture station"));
}

TEST_F(ErrorBox, TitleLineComesBetweenErrorAndMessage)
{
    EXPECT_EQ(ErrorBoxText(kNoPathTitleText, LookupText(kStationClosedText),
                           LookupText(kArrivalWordText)),
              QStringLiteral("Error\r\nThe path could not be computed\r\n"
                             "The arrival station is closed on selected period"));
    // The search's own failure: a title and an empty message still end with the line break.
    EXPECT_EQ(ErrorBoxText(kNoPathTitleText, QString(), QString()),
              QStringLiteral("Error\r\nThe path could not be computed\r\n"));
    // Without a title there is no title line, and without an argument the message ends the box
    // with no line break after it.
    EXPECT_EQ(ErrorBoxText(kNoText, QStringLiteral("Could not open registry"), QString()),
              QStringLiteral("Error\r\nCould not open registry"));
}

TEST_F(ErrorBox, ArgumentIsInsertedOnceAndNotReadAsAFormat)
{
    // The argument holds a %s of its own. A second formatting pass over the joined text would take
    // it for a placeholder, so it has to come out unchanged.
    EXPECT_EQ(ErrorBoxText(kNoText, LookupText(kUnknownStationText), QStringLiteral("100%s;")),
              QStringLiteral("Error\r\n100%s; station\r\nis unknown"));
}

TEST_F(ErrorBox, HebrewPlaceholderTurnedBackAfterReversal)
{
    SetLanguageName(QStringLiteral("Hebrew"));
    // The Hebrew lookup reverses the text character by character, so %s arrives as s% and has to
    // be recognised in that form. The word put in its place is looked up too, and so is already
    // reversed.
    const QString format = LookupText(kNoStationEnteredText);
    ASSERT_TRUE(format.contains(QLatin1String("s%"))) << "the reversal turns the placeholder";
    const QString box = ErrorBoxText(kNoText, format, LookupText(kDepartureWordText));
    QString expectedMessage = format;
    expectedMessage.replace(QLatin1String("s%"), LookupText(kDepartureWordText));
    EXPECT_EQ(box, LookupText(kErrorText) + QStringLiteral("\r\n") + expectedMessage);
    EXPECT_FALSE(box.contains(QLatin1String("s%")));
    EXPECT_TRUE(box.contains(LookupText(kDepartureWordText)));
}

TEST_F(ErrorBox, HebrewBoxReadsInOrderLineByLine)
{
    // The box draws each line left to right; read from the right, the lines must come out in
    // the order of the message, with the argument in its place.
    SetLanguageName(QStringLiteral("Hebrew"));
    const QString box =
        ErrorBoxText(kNoText, LookupText(kNoStationEnteredText), LookupText(kDepartureWordText));
    QStringList read;
    // The error word is joined with \r\n, but a break inside the reversed message has become \n\r,
    // so the split accepts both.
    for (const QString& line : box.split(QRegularExpression(QStringLiteral("\\r\\n|\\n\\r")))) {
        // Reversing a line a second time brings back its reading order.
        read.append(ReversedForLeftToRightDisplay(line));
    }
    EXPECT_EQ(read, (QStringList{QStringLiteral("שגיאה"), QStringLiteral("לא הזנתם"),
                                 QStringLiteral("תחנת מוצא")}));
}

// A failure names its texts; they are looked up when the box is shown, each where it belongs.
TEST_F(ErrorBox, AFailureShowsTheBoxItsTextsMake)
{
    enum class Why { None, Closed, Silent };
    // The qualified name is needed because ErrorBox alone is the fixture here. The box holds text
    // ids, so this one object gives the wording of each language in the loop.
    const pavex::ErrorBox closed{kNoPathTitleText, kStationClosedText, QString(),
                                 kDepartureWordText, QString()};
    for (const char* language : {"English", "French", "Hebrew"}) {
        SetLanguageName(QString::fromLatin1(language));
        shown_.clear();
        ReportFailure(Status<Why>(Fail(Why::Closed, QStringLiteral("closed"), closed)));
        // Neither a failure without a box nor a success shows anything, so the five calls leave
        // three boxes.
        ReportFailure(Status<Why>(Fail(Why::Silent, QStringLiteral("told nobody"))));
        ReportFailure(Status<Why>(Ok()));
        ReportFailure(
            Status<Why>(Fail(Why::Closed, QString(),
                             pavex::ErrorBox::Text(kUnknownStationText, QStringLiteral("Opéra")))));
        // This format is given as text and not looked up, so it keeps %s in its usual order even
        // in Hebrew.
        ReportFailure(
            Status<Why>(Fail(Why::Closed, QString(),
                             pavex::ErrorBox::Format(QStringLiteral("Could not [%s]"), "x"))));
        EXPECT_EQ(shown_,
                  (QStringList{ErrorBoxText(kNoPathTitleText, LookupText(kStationClosedText),
                                            LookupText(kDepartureWordText)),
                               ErrorBoxText(kNoText, LookupText(kUnknownStationText),
                                            QStringLiteral("Opéra")),
                               ErrorBoxText(kNoText, QStringLiteral("Could not [%s]"), "x")}))
            << language;
    }
}

TEST_F(ErrorBox, QuietModeShowsNothing)
{
    SetQuietMode(true);
    EXPECT_TRUE(QuietMode());
    ReportError(kNoText, LookupText(kNoStationEnteredText), LookupText(kDepartureWordText));
    ReportError(kNoPathTitleText, QString(), QString());
    EXPECT_TRUE(shown_.isEmpty());
    SetQuietMode(false);
    // A single box after quiet mode ends shows that the two earlier reports were dropped and not
    // held back.
    ReportError(kNoText, LookupText(kNoStationEnteredText), LookupText(kArrivalWordText));
    EXPECT_EQ(shown_.size(), 1);
}

}  // namespace
