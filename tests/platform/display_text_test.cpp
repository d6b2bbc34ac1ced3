// How a control's text becomes what it shows, without any widget: the mnemonic markers, and the
// left-to-right override around each line that holds Hebrew letters.
#include "platform/display_text.h"

#include <gtest/gtest.h>

namespace pavex::platform {
namespace {

TEST(DisplayTextTest, MnemonicMarkersAreTakenOut)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&Go", "Go"}, {"Bread && Butter", "Bread & Butter"}, {"a&&&b", "a&b"}, {"end&", "end"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(ShownText(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
    }
}

TEST(DisplayTextTest, LinesWithHebrewAreDrawnInTheirOwnOrderAndComeBackUnchanged)
{
    const QChar lro(0x202D);
    const QChar pdf(0x202C);
    const QString latin = QStringLiteral("Take M1\nDirection Est");
    EXPECT_EQ(DisplayOrder(latin), latin);
    const QString hebrew = QStringLiteral("\u05d0\u05d1 1\nM2");
    const QString shown = DisplayOrder(hebrew);
    EXPECT_EQ(shown, lro + QStringLiteral("\u05d0\u05d1 1") + pdf + QLatin1Char('\n') + lro +
                         QStringLiteral("M2") + pdf);
    EXPECT_EQ(WithoutDisplayOrder(shown), hebrew);
    EXPECT_EQ(WithoutDisplayOrder(latin), latin);
}

// Hebrew texts arrive reversed for a display that draws left to right; a screen reader gets them
// back in reading order, the Latin names and numbers inside them left as they are.
TEST(DisplayTextTest, ReadingOrderTurnsHebrewBackAndKeepsLatinRuns)
{
    // Display order: "\u05d1\u05d0" is the word alef-bet reversed.
    const std::pair<const char*, const char*> cases[] = {
        {"\u05d1\u05d0", "\u05d0\u05d1"},
        {"Port-Ouest \u05d1\u05d0", "\u05d0\u05d1 Port-Ouest"},
        {"\u05d2 M1 \u05d1\u05d0", "\u05d0\u05d1 M1 \u05d2"},
        {"12 \u05d1\u05d0", "\u05d0\u05d1 12"},
        {"\u202d\u05d1\u05d0\u202c", "\u05d0\u05d1"},  // as the display wrapped it
        {"Port-Ouest", "Port-Ouest"},                  // no Hebrew: as it is
        {"kO", "kO"},
    };
    SetTextsInDisplayOrder(true);
    for (const auto& [shown, read] : cases) {
        EXPECT_EQ(ReadingOrder(QString::fromUtf8(shown)), QString::fromUtf8(read)) << shown;
    }
    SetTextsInDisplayOrder(false);
    EXPECT_EQ(ReadingOrder(QStringLiteral("\u05d1\u05d0")), QStringLiteral("\u05d1\u05d0"))
        << "other languages' texts are in reading order already";
}

// A Latin text drawn reversed (an English stand-in) is turned back by what the lookup knows of
// it; a Latin text it does not know stays as it is.
TEST(DisplayTextTest, ReadingOrderAsksTheLookupForLatinTextsDrawnReversed)
{
    SetReversedTextLookup([](const QString& shown) {
        return shown == QLatin1String("kO") ? QStringLiteral("Ok") : QString();
    });
    SetTextsInDisplayOrder(true);
    EXPECT_EQ(ReadingOrder(QStringLiteral("kO")), QStringLiteral("Ok"));
    EXPECT_EQ(ReadingOrder(QStringLiteral("Port-Ouest")), QStringLiteral("Port-Ouest"));
    EXPECT_EQ(ReadingOrder(QString::fromUtf8("\u05d1\u05d0")), QString::fromUtf8("\u05d0\u05d1"));
    SetTextsInDisplayOrder(false);
    EXPECT_EQ(ReadingOrder(QStringLiteral("kO")), QStringLiteral("kO")) << "not in display order";
    SetReversedTextLookup({});
}

}  // namespace
}  // namespace pavex::platform
