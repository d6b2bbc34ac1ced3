// The Hebrew texts of the language tables come in the order of a display that draws strictly
// from left to right. On screen they must keep that order, not be mirrored by the toolkit's
// bidirectional reordering, and reading a control gives back the text that was put in.
#include "app/gui/item_text.h"
#include "common/isolated_folders.h"
#include "app/gui/main_window.h"
#include "app/gui/program.h"
#include "i18n/text_id.h"
#include "network/network.h"
#include "platform/testing/application.h"
#include "platform/testing/dialog_harness.h"
#include "resources/app_resources.h"
#include "settings/settings_store.h"
#include "views/gui/view_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace pavex {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

::testing::Environment* const kIsolatedFolders =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

bool HasHebrew(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0590 && c.unicode() <= 0x05FF) {
            return true;
        }
    }
    return false;
}

QImage Render(const QString& text)
{
    QImage image(600, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(10, 28), text);
    return image;
}

// Drawn in the order of its characters, a text begins on the left with its first letter: the
// columns that its beginning up to the first visible letter covers look the same whether that
// beginning is drawn alone or with the rest. Mirrored, the last letter stands there instead.
bool DrawnInMemoryOrder(const QString& shown)
{
    int first = 0;
    while (first < shown.size() &&
           (shown[first].isSpace() || shown[first].category() == QChar::Other_Format)) {
        ++first;
    }
    const QString beginning = shown.left(first + 1);
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance(beginning);
    const QImage whole = Render(shown);
    const QImage alone = Render(beginning);
    return whole.copy(0, 0, 10 + width - 1, whole.height()) ==
           alone.copy(0, 0, 10 + width - 1, alone.height());
}

// The texts the device window's widgets are told to draw that hold Hebrew letters.
QStringList HebrewTextsOnScreen()
{
    QStringList texts;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            for (int r = 0; r < tree->topLevelItemCount(); ++r) {
                for (int c = 0; c < tree->columnCount(); ++c) {
                    texts << tree->topLevelItem(r)->text(c);
                }
            }
        }
    }
    texts.removeIf([](const QString& text) { return !HasHebrew(text); });
    return texts;
}

void ExpectDrawnInMemoryOrder(const QStringList& texts)
{
    for (const QString& text : texts) {
        EXPECT_TRUE(DrawnInMemoryOrder(text)) << text.toStdString();
    }
}

TEST(HebrewDisplay, TextsAreDrawnInTheirOwnOrderAndReadBackUnchanged)
{
    Settings settings;
    settings.languageName = QStringLiteral("Hebrew");
    settings.currentNetworkPath = QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb");
    ASSERT_TRUE(WriteSettings(settings, Network(), {}));
    SetLanguageName(QStringLiteral("English"));
    const QString shots = qEnvironmentVariable("PAVEX_E2E_SHOTS");

    DialogHarness harness;
    int hebrewTexts = 0;
    harness.AnswerNextDialog([&](Dialog& main) {
        ASSERT_TRUE(DialogHarness::WaitUntil([] { return TheNetwork().name == "Valmont"; }));
        ASSERT_EQ(LanguageName(), QStringLiteral("Hebrew"));
        // The day button carries the Hebrew day name.
        const QStringList mainTexts = HebrewTextsOnScreen();
        EXPECT_FALSE(mainTexts.isEmpty());
        ExpectDrawnInMemoryOrder(mainTexts);
        hebrewTexts += int(mainTexts.size());
        EXPECT_TRUE(HasHebrew(main.ItemText(kDayButtonId)));
        EXPECT_FALSE(main.ItemText(kDayButtonId).contains(QChar(0x202D)));

        // The menu's labels as the program set them, the position digit first.
        ASSERT_TRUE(DialogHarness::PeekMenu(main, kCmdOptions));
        for (const auto& item : DialogHarness::LastMenu()) {
            if (!item.separator && item.command == kCmdExit) {
                EXPECT_EQ(item.label,
                          QStringLiteral("%1 %2").arg(item.label.at(0)).arg(LookupText(kExitText)));
            }
        }
        if (!shots.isEmpty()) {
            DialogHarness::Grab().save(QDir(shots).filePath("hebrew_main.png"));
        }

        // Monday at 9 o'clock, when every line of the city runs.
        const QString monday = LookupText(kDayNamesText).left(3);
        for (int i = 0; i < 7 && main.ItemText(kDayButtonId) != monday; ++i) {
            DialogHarness::Click(main, kDayButtonId);
        }
        for (int i = 0; i < 24 && main.ItemText(kHourButtonId) != QStringLiteral("09:00"); ++i) {
            DialogHarness::Click(main, kHourButtonId);
        }
        ASSERT_EQ(main.ItemText(kHourButtonId), QStringLiteral("09:00"));
        ASSERT_EQ(main.ItemText(kDayButtonId), monday);
        pavex::SetItemText(main, kDepartureFieldId, QStringLiteral("Port-Ouest"));
        pavex::SetItemText(main, kArrivalFieldId, QStringLiteral("Musée des Beaux-Arts"));
        DialogHarness::ClickBarButton(main, kCmdGo);
        main.End(0);
    });
    harness.AnswerNextDialog([&](Dialog& view) {
        ASSERT_EQ(view.TemplateId(), kRouteResultDialog);
        const QStringList rows = HebrewTextsOnScreen();
        EXPECT_GE(rows.size(), 3);
        ExpectDrawnInMemoryOrder(rows);
        hebrewTexts += int(rows.size());
        // A row reads back as the text the description gave it.
        const platform::ListView list = view.List(kRouteResultList);
        bool found = false;
        for (int r = 0; r < list.RowCount(); ++r) {
            EXPECT_FALSE(list.RowText(r).contains(QChar(0x202D))) << r;
            found = found || HasHebrew(list.RowText(r));
        }
        EXPECT_TRUE(found);
        if (!shots.isEmpty()) {
            DialogHarness::Grab().save(QDir(shots).filePath("hebrew_route.png"));
        }
        DialogHarness::ClickBarButton(view, kCmdViewOk);
    });
    RunProgram({});
    EXPECT_GE(hebrewTexts, 4);
    EXPECT_TRUE(harness.UnexpectedDialogs().empty());
    SetLanguageName(QStringLiteral("English"));
}

// Without the override the check above fails: a Hebrew text laid out as it stands is mirrored.
TEST(HebrewDisplay, TheCheckSeesAMirroredText)
{
    SetLanguageName(QStringLiteral("Hebrew"));
    const QString text = LookupText(kOptionsText);
    SetLanguageName(QStringLiteral("English"));
    ASSERT_TRUE(HasHebrew(text));
    EXPECT_FALSE(DrawnInMemoryOrder(text));
}

}  // namespace
}  // namespace pavex
