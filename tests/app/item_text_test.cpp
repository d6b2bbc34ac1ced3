// The per-control rules of SetItemText, the delete key, the relabelling helpers and the fonts.
#include "app/gui/display_fonts.h"
#include "app/gui/item_text.h"
#include "common/missing_glyphs.h"
#include "i18n/languages.h"
#include "i18n/text_id.h"
#include "views/gui/list_rows.h"
#include "platform/fonts.h"
#include "platform/testing/application.h"
#include "platform/testing/dialog_harness.h"

#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::ControlKind;

// A window with the controls whose texts have rules of their own.
platform::DialogTemplate TitlesTemplate()
{
    platform::DialogTemplate t;
    t.id = 9001;
    t.controls = {
        {1008, ControlKind::Static, QRect(0, 0, 160, 12), platform::kStyleCentred, {}, 0},
        {1009, ControlKind::Static, QRect(0, 14, 160, 12), 0, {}, 0},
        {1027, ControlKind::Static, QRect(0, 28, 160, 12), 0, {}, 0},
        {1005, ControlKind::ComboBox, QRect(0, 42, 160, 60), 0, {}, 0},
        {1041, ControlKind::Static, QRect(0, 60, 160, 12), 0, {}, 0},
        {1004, ControlKind::Edit, QRect(0, 74, 160, 12), 0, {}, 0},
    };
    return t;
}

class ItemTextTest : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::EnsureApplication(); }

    void Run(const std::function<void(platform::Dialog&)>& script)
    {
        platform::Dialog dialog(TitlesTemplate());
        platform::testing::DialogHarness harness;
        harness.Run(dialog, script);
    }
};

// Ten pixels a character: the arithmetic of the padding is plain.
int TenPerCharacter(const QString& text)
{
    return 10 * int(text.size());
}

TEST_F(ItemTextTest, DetailTitlesAreCentredWithBlanksTo169Pixels)
{
    // 3 letters need 14 blanks to reach 170 pixels: 7 after, 7 before, one before dropped.
    EXPECT_EQ(CentreWithBlanks(QStringLiteral("Abc"), 169, TenPerCharacter),
              QString(6, QLatin1Char(' ')) + QStringLiteral("Abc") + QString(7, QLatin1Char(' ')));
    // 16 letters are 160 pixels: one blank at the end makes 170.
    EXPECT_EQ(CentreWithBlanks(QStringLiteral("abcdefghijklmnop"), 169, TenPerCharacter),
              QStringLiteral("abcdefghijklmnop "));
    // Wide enough already: unchanged, even a leading blank of its own is dropped.
    EXPECT_EQ(CentreWithBlanks(QString(17, QLatin1Char('x')), 169, TenPerCharacter),
              QString(17, QLatin1Char('x')));
    EXPECT_EQ(
        CentreWithBlanks(QStringLiteral(" ") + QString(17, QLatin1Char('x')), 169, TenPerCharacter),
        QString(17, QLatin1Char('x')));
}

TEST_F(ItemTextTest, RulesOfEachControl)
{
    Run([](platform::Dialog& window) {
        SetItemText(window, 1008, QStringLiteral("Bread & Butter"), TenPerCharacter);
        EXPECT_EQ(window.ItemText(1008).trimmed(), QStringLiteral("Bread && Butter"));
        EXPECT_EQ(window.ItemShownText(1008).trimmed(), QStringLiteral("Bread & Butter"));
        // 14 characters and 3 blanks, the leading one dropped, then the doubled ampersand.
        EXPECT_EQ(window.ItemText(1008), QStringLiteral("Bread && Butter  "));

        // Measured in the label's own (bold) font when no measure is given.
        SetItemText(window, 1008, QStringLiteral("Ab"));
        EXPECT_TRUE(window.ItemFont(1008).bold());
        EXPECT_GE(platform::TextWidth(window.ItemFont(1008), window.ItemText(1008)) +
                      platform::TextWidth(window.ItemFont(1008), QStringLiteral(" ")),
                  kDetailTitleWidth);

        SetItemText(window, 1009, QStringLiteral("Salt & Pepper &Co"));
        EXPECT_EQ(window.ItemText(1009), QStringLiteral("Salt && Pepper &&Co"));
        EXPECT_EQ(window.ItemShownText(1009).trimmed(), QStringLiteral("Salt & Pepper &Co"));
        SetItemText(window, 1041, QStringLiteral("Salt & Pepper"));
        EXPECT_EQ(window.ItemText(1041), QStringLiteral("Salt & Pepper"));

        SetItemText(window, 1027, QStringLiteral("Valmont"));
        EXPECT_TRUE(window.ItemFont(1027).bold());
        EXPECT_FALSE(window.ItemFont(1041).bold());

        SetItemText(window, 1005, QStringLiteral("Opéra"));
        EXPECT_EQ(window.ItemText(1005), QStringLiteral("Opéra;"));
        SetItemText(window, 1005, QStringLiteral("Opéra;Nation;"));
        EXPECT_EQ(window.ItemText(1005), QStringLiteral("Opéra;Nation;"));
        SetItemText(window, 1005, QString());
        EXPECT_EQ(window.ItemText(1005), QString());
        SetItemText(window, 1004, QStringLiteral("no rule"));
        EXPECT_EQ(window.ItemText(1004), QStringLiteral("no rule"));
    });
}

TEST_F(ItemTextTest, DeleteKeyRemovesTheSelectionOrTheCharacterBeforeTheCaret)
{
    Run([](platform::Dialog& window) {
        struct Case {
            int start, end;
            const char* after;
            int caret;
        };
        for (const Case c : {Case{3, 5, "Opé;", 3}, Case{5, 3, "Opé;", 3}, Case{6, 6, "Opéra", 5},
                             Case{0, 0, "Opéra;", 0}}) {
            window.SetItemText(1005, QStringLiteral("Opéra;"));
            window.SetItemSelection(1005, c.start, c.end);
            DeleteKey(window, 1005);
            EXPECT_EQ(window.ItemText(1005), QString::fromUtf8(c.after)) << c.start;
            EXPECT_EQ(window.ItemSelection(1005).start, c.caret) << c.start;
            EXPECT_EQ(window.ItemSelection(1005).end, c.caret) << c.start;
        }
        // A long text loses only the character before the caret.
        const QString longText = QString(300, QLatin1Char('a')) + QStringLiteral("bc");
        window.SetItemText(1005, longText);
        window.SetItemSelection(1005, 301, 301);
        DeleteKey(window, 1005);
        EXPECT_EQ(window.ItemText(1005), QString(300, QLatin1Char('a')) + QStringLiteral("c"));
    });
}

TEST_F(ItemTextTest, MenuItemLabelsKeepTheirFirstCharacter)
{
    EXPECT_EQ(MenuItemLabel(QStringLiteral("2 Détails"), QStringLiteral("Details")),
              QStringLiteral("2 Details"));
    EXPECT_EQ(MenuItemLabel(QStringLiteral("7"), QStringLiteral("Sites")),
              QStringLiteral("7 Sites"));
    EXPECT_EQ(MenuItemLabel(QString(), QStringLiteral("Sites")), QStringLiteral("Sites"));
    EXPECT_EQ(MenuItemLabel(QStringLiteral("1 x"), QString(400, QLatin1Char('a'))).size(), 255);
}

TEST_F(ItemTextTest, DisplayFontsAreElevenPointsAndAnEmptyFaceTakesTheSystemFont)
{
    QString face = QStringLiteral("DejaVu Sans");
    CreateDisplayFonts(face);
    EXPECT_EQ(TheDisplayFonts().normalFont.pixelSize(), 14);
    EXPECT_EQ(TheDisplayFonts().boldFont.pixelSize(), 14);
    EXPECT_FALSE(TheDisplayFonts().normalFont.bold());
    EXPECT_TRUE(TheDisplayFonts().boldFont.bold());
    EXPECT_EQ(TheDisplayFonts().boldFont.family(), QStringLiteral("DejaVu Sans"));

    face.clear();
    CreateDisplayFonts(face);
    EXPECT_EQ(face, platform::StockSystemFont().family());
    EXPECT_EQ(TheDisplayFonts().normalFont, platform::StockSystemFont());
    // The bold font is left as the face name made it.
    EXPECT_EQ(TheDisplayFonts().boldFont.family(), QStringLiteral("DejaVu Sans"));
}

// Every text of every language shows in the display fonts without an empty box: the display
// family falls back to the Thai and the Chinese-Japanese-Korean fonts for what it lacks.
TEST_F(ItemTextTest, EveryLanguageShowsInTheDisplayFontsWithoutEmptyBoxes)
{
    const QFont normal = platform::CreateDisplayFont(QString(), false);
    const QFont bold = platform::CreateDisplayFont(QString(), true);
    const QString previous = LanguageName();
    for (const QString& language : LanguageNames()) {
        SetLanguageName(language);
        QString unshown;
        for (const TextId id : TextIdsOf(language)) {
            const QString text = LookupText(id);
            for (const QFont& font : {normal, bold}) {
                if (test::MissingGlyphs(text, font) > 0) {
                    unshown += QStringLiteral(" %1").arg(TextNumber(id));
                    break;
                }
            }
        }
        EXPECT_TRUE(unshown.isEmpty())
            << language.toStdString() << ": texts" << unshown.toStdString();
    }
    SetLanguageName(previous);
}

}  // namespace
}  // namespace pavex
