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

}  // namespace
}  // namespace pavex::platform
