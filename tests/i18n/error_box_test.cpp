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
    ReportError(0, LookupText(37), LookupText(12));
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_EQ(shown_.first(), QStringLiteral("Error\r\nYou did not enter\r\ndeparture station"));
}

TEST_F(ErrorBox, TitleLineComesBetweenErrorAndMessage)
{
    EXPECT_EQ(ErrorBoxText(10, LookupText(9), LookupText(13)),
              QStringLiteral("Error\r\nThe path could not be computed\r\n"
                             "The arrival station is closed on selected period"));
    // The search's own failure: a title and an empty message still end with the line break.
    EXPECT_EQ(ErrorBoxText(10, QString(), QString()),
              QStringLiteral("Error\r\nThe path could not be computed\r\n"));
    EXPECT_EQ(ErrorBoxText(0, QStringLiteral("Could not open registry"), QString()),
              QStringLiteral("Error\r\nCould not open registry"));
}

TEST_F(ErrorBox, ArgumentIsInsertedOnceAndNotReadAsAFormat)
{
    EXPECT_EQ(ErrorBoxText(0, LookupText(11), QStringLiteral("100%s;")),
              QStringLiteral("Error\r\n100%s; station\r\nis unknown"));
}

TEST_F(ErrorBox, HebrewPlaceholderTurnedBackAfterReversal)
{
    SetLanguageName(QStringLiteral("Hebrew"));
    const QString format = LookupText(37);
    ASSERT_TRUE(format.contains(QLatin1String("s%"))) << "the reversal turns the placeholder";
    const QString box = ErrorBoxText(0, format, LookupText(12));
    QString expectedMessage = format;
    expectedMessage.replace(QLatin1String("s%"), LookupText(12));
    EXPECT_EQ(box, LookupText(38) + QStringLiteral("\r\n") + expectedMessage);
    EXPECT_FALSE(box.contains(QLatin1String("s%")));
    EXPECT_TRUE(box.contains(LookupText(12)));
}

TEST_F(ErrorBox, HebrewBoxReadsInOrderLineByLine)
{
    // The box draws each line left to right; read from the right, the lines must come out in
    // the order of the message, with the argument in its place.
    SetLanguageName(QStringLiteral("Hebrew"));
    const QString box = ErrorBoxText(0, LookupText(37), LookupText(12));
    QStringList read;
    for (const QString& line : box.split(QRegularExpression(QStringLiteral("\\r\\n|\\n\\r")))) {
        read.append(ReversedForLeftToRightDisplay(line));
    }
    EXPECT_EQ(read, (QStringList{QStringLiteral("שגיאה"), QStringLiteral("לא הזנתם"),
                                 QStringLiteral("תחנת מוצא")}));
}

// A failure names its texts; they are looked up when the box is shown, each where it belongs.
TEST_F(ErrorBox, AFailureShowsTheBoxItsTextsMake)
{
    enum class Why { None, Closed, Silent };
    const pavex::ErrorBox closed{10, 9, QString(), 12, QString()};
    for (const char* language : {"English", "French", "Hebrew"}) {
        SetLanguageName(QString::fromLatin1(language));
        shown_.clear();
        ReportFailure(Status<Why>(Fail(Why::Closed, QStringLiteral("closed"), closed)));
        ReportFailure(Status<Why>(Fail(Why::Silent, QStringLiteral("told nobody"))));
        ReportFailure(Status<Why>(Ok()));
        ReportFailure(Status<Why>(
            Fail(Why::Closed, QString(), pavex::ErrorBox::Text(11, QStringLiteral("Opéra")))));
        ReportFailure(
            Status<Why>(Fail(Why::Closed, QString(),
                             pavex::ErrorBox::Format(QStringLiteral("Could not [%s]"), "x"))));
        EXPECT_EQ(shown_, (QStringList{ErrorBoxText(10, LookupText(9), LookupText(12)),
                                       ErrorBoxText(0, LookupText(11), QStringLiteral("Opéra")),
                                       ErrorBoxText(0, QStringLiteral("Could not [%s]"), "x")}))
            << language;
    }
}

TEST_F(ErrorBox, QuietModeShowsNothing)
{
    SetQuietMode(true);
    EXPECT_TRUE(QuietMode());
    ReportError(0, LookupText(37), LookupText(12));
    ReportError(10, QString(), QString());
    EXPECT_TRUE(shown_.isEmpty());
    SetQuietMode(false);
    ReportError(0, LookupText(37), LookupText(13));
    EXPECT_EQ(shown_.size(), 1);
}

}  // namespace
