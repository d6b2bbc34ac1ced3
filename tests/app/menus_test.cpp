// Every menu of the program, and the submenu of the main window's, laid out in every language
// at zoom 1, 2 and the fitted default: each lies inside the device window and draws each of
// its labels whole.
#include "app/gui/program_hooks.h"
#include "app_fixture.h"
#include "i18n/languages.h"
#include "platform/device_window.h"
#include "platform/text_recorder.h"
#include "views/gui/view_resources.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace pavex::test {
namespace {

using platform::Dialog;
using platform::testing::DialogHarness;

// Pops up the menu of the main window and of five windows opened from it, in each language and
// zoom, and measures the popups. CheckMenus queues a callback, opens a dialog's menu and lets the
// callback inspect it while it is up; MenuFaults does the measuring. Faults gather as text in one
// list that is asserted after the run, so a bad label does not stop the walk. The handler that
// answers a window has to be queued before the command that opens it.
constexpr int kMenuButton = 4;  // the right bar button of every window that has a menu

// Takes the first visible top-level widget of plain window type, which leaves out popups. The
// rectangle is in screen coordinates, like the geometry of a popup menu, so the two can be
// compared directly. With no such window the result is a null rectangle; that contains nothing,
// and each menu is then reported as outside.
QRect DeviceWindowArea()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window) {
            return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
        }
    }
    return {};
}

// The faults of one popped-up menu: outside the window, or a label drawn past its item.
QStringList MenuFaults(QMenu* menu, const QRect& area)
{
    QStringList faults;
    if (!area.contains(menu->geometry())) {
        faults << QStringLiteral("%1 px wide at x %2, outside the window (%3 px at x %4)")
                      .arg(menu->width())
                      .arg(menu->x())
                      .arg(area.width())
                      .arg(area.x());
    }
    // Finds the right edge of the widest item, in the menu's own coordinates. QRect::right() is
    // the last pixel inside, hence the + 1 below: for an item at x 0 and 100 px wide it gives 99,
    // so a text run ending at 100 passes and one ending at 101 is a fault.
    int itemsRight = 0;
    for (QAction* action : menu->actions()) {
        itemsRight = std::max(itemsRight, menu->actionGeometry(action).right());
    }
    platform::TextRecorder recorder(menu->size());
    menu->render(&recorder);
    for (const auto& run : recorder.Runs()) {
        if (run.right > itemsRight + 1) {
            faults << QStringLiteral("\"%1\" runs past its item").arg(run.text);
        }
    }
    return faults;
}

// The digit that opens a submenu, from its label ("&1 Pavex").
QChar SubmenuKey(const QAction* action)
{
    for (const QChar c : action->text()) {
        if (c.isDigit()) {
            return c;
        }
    }
    return QChar();
}

// Opens the dialog's menu and each submenu in it; returns the faults found, each with where.
QStringList CheckMenus(Dialog& dialog, const QString& where)
{
    QStringList faults;
    int menus = 0;
    // Queued before OpenMenu, because the menu has to be inspected while it is up. The callback
    // holds references to locals of this function and its count is read right after OpenMenu, so
    // it has to run within that call.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Leaves menus at 0, which becomes the "no menu opened" fault below.
        if (menu == nullptr) {
            return;
        }
        const QRect area = DeviceWindowArea();
        ++menus;
        for (const QString& fault : MenuFaults(menu, area)) {
            faults << where + QLatin1String(" menu: ") + fault;
        }
        for (QAction* action : menu->actions()) {
            if (action->menu() == nullptr) {
                continue;
            }
            QTest::keyClick(menu, SubmenuKey(action).toLatin1());
            // The wait also ends when the popup has gone altogether, so the check after it looks
            // for null as well as for the old menu still being on top.
            DialogHarness::WaitUntil([menu] { return QApplication::activePopupWidget() != menu; });
            auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (submenu == nullptr || submenu == menu) {
                faults << where + QLatin1String(": the submenu did not open");
                continue;
            }
            ++menus;
            for (const QString& fault : MenuFaults(submenu, area)) {
                faults << where + QLatin1String(" submenu: ") + fault;
            }
            // Puts the parent menu back on top, so that the digit for the next submenu goes to it.
            submenu->close();
        }
        menu->close();
    });
    dialog.OpenMenu(kMenuButton);
    if (menus == 0) {
        faults << where + QLatin1String(": no menu opened");
    }
    return faults;
}

TEST_F(MainWindowTest, EveryMenuLiesInsideTheWindowInEveryLanguageAtEveryZoom)
{
    RegisterProgramResources();
    MainDialog window(townPath_, ProgramHooks());
    QStringList faults;
    harness_.Run(window, [&](Dialog& main) {
        ASSERT_TRUE(WaitForNetwork(QStringLiteral("Town")));
        // If the fitted default happens to be 1 or 2, that zoom is simply walked twice.
        for (const double zoom : {1.0, 2.0, platform::DefaultDeviceZoom()}) {
            platform::SetDeviceZoom(zoom);
            for (const QString& language : LanguageNames()) {
                SetLanguageName(language);
                window.RelabelMainWindow();
                const QString at = QStringLiteral("%1 at zoom %2").arg(language).arg(zoom);
                faults << CheckMenus(main, at + QLatin1String(", main window"));
                // The windows that open from the main window and from one another, in turn.
                const auto check = [&](const char* name) {
                    return [&faults, at, name](Dialog& shown) {
                        faults << CheckMenus(shown, at + QLatin1String(", ") + QLatin1String(name));
                        shown.End(1);
                    };
                };
                // Two windows deep: while the lines view is up, its handler queues the answer for
                // the details window and then opens that window from the view's own menu.
                harness_.AnswerNextDialog([&](Dialog& lines) {
                    faults << CheckMenus(lines, at + QLatin1String(", lines"));
                    harness_.AnswerNextDialog(check("line details"));
                    EXPECT_TRUE(
                        DialogHarness::ChooseMenuItem(lines, kCmdViewOptions, kCmdLinesDetails));
                });
                EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdLines));
                harness_.AnswerNextDialog(check("places of interest"));
                EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdPlaces));
                harness_.AnswerNextDialog(check("network files"));
                EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdNetworkFiles));
                pavex::SetItemText(main, kDepartureFieldId, QStringLiteral("Alpha"));
                pavex::SetItemText(main, kArrivalFieldId, QStringLiteral("Nation"));
                harness_.AnswerNextDialog(check("station details"));
                EXPECT_TRUE(DialogHarness::ChooseMenuItem(main, kCmdOptions, kCmdDetails));
                harness_.AnswerNextDialog(check("route"));
                DialogHarness::ClickBarButton(main, kCmdGo);
            }
        }
        // Zoom and language are set through free functions, not on this window, so they are put
        // back before the window ends.
        platform::SetDeviceZoom(1);
        SetLanguageName(QStringLiteral("English"));
        main.End(0);
    });
    EXPECT_TRUE(harness_.UnexpectedDialogs().empty());
    // The message gives the full count but lists at most 40 faults.
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.mid(0, 40).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace pavex::test
