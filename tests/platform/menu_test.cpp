// Menu bars from resources: the two buttons, their labels and states, the drop-down menu with
// items found by command, and the hook that sets item states each time the menu opens.
#include "platform/device_window.h"
#include "platform/resources.h"
#include "platform/testing/dialog_harness.h"
#include "recording_dialog.h"
#include "text_recorder.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace pavex::platform {
namespace {

using testing::DialogHarness;

// Registers one small menu bar and drives it through a running dialog, by harness helpers and by
// real key presses. The fixture registers the bar, a test's init callback creates it from its id,
// and the callback given to harness.Run acts on it and finishes with d.End(1). Where a test looks
// into the open popup, it queues a zero-delay timer first and then opens the menu; the timer runs
// while the popup is up, notes what it needs and closes it. Results reach the checks through
// locals captured by reference, so those locals have to outlive the popup.
MenuBarTemplate MainBar()
{
    using Item = MenuItemTemplate;
    MenuBarTemplate bar;
    bar.id = 1;
    // Button 3 has an empty item list and so acts as a plain command button. Button 4 carries the
    // drop-down, whose first entry is a submenu with a label but no command.
    bar.buttons = {
        {3, QStringLiteral("Go"), {}},
        {4,
         QStringLiteral("Options"),
         {Item::Submenu(QStringLiteral("1 Pavex"),
                        {Item::Item(40005, QStringLiteral("1 Network")),
                         Item::Item(40001, QStringLiteral("2 Metro")), Item::Separator(),
                         Item::Item(32818, QStringLiteral("3 About Pavex"))}),
          Item::Separator(), Item::Item(40022, QStringLiteral("2 Details")),
          Item::Item(40029, QStringLiteral("3 Back")),
          Item::Item(40009, QStringLiteral("4 Places of interest"))}},
    };
    return bar;
}

class MenuTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the bar is registered again under
    // id 1 before each body runs. The harness member is already constructed when this runs.
    MenuTest() { RegisterMenuBar(MainBar()); }

    DialogHarness harness;
};

TEST_F(MenuTest, TheBarComesFromItsResourceWithButtonsAndMenuByCommand)
{
    RecordingDialog dialog(SampleTemplate());
    // Starts as true so that the final check also fails if init was not called.
    bool missing = true;
    dialog.init = [&](RecordingDialog& d) {
        // No bar is registered under 777. The failed attempt has to leave Bar() invalid and must
        // not hinder the second attempt with a registered id.
        missing = d.CreateMenuBar(777);
        EXPECT_FALSE(d.Bar().IsValid());
        EXPECT_TRUE(d.CreateMenuBar(1));
    };
    harness.Run(dialog, [](Dialog& d) {
        const MenuBar bar = d.Bar();
        EXPECT_EQ(bar.ButtonCommands(), (std::vector<int>{3, 4}));
        EXPECT_EQ(bar.ButtonLabel(4), "Options");
        EXPECT_FALSE(bar.ButtonMenu(3).IsValid());
        // Without a button command this yields the drop-down of button 4, the one button that has
        // items.
        const Menu menu = bar.GetMenu();
        ASSERT_TRUE(menu.IsValid());
        // The list runs depth first, so the submenu's three commands come before those that follow
        // it. Separators and the submenu entry itself have no command and are left out.
        EXPECT_EQ(menu.Commands(), (std::vector<int>{40005, 40001, 32818, 40022, 40029, 40009}));
        // A submenu has no command to be found by, so its label is read by position; 0 is the
        // first entry of the drop-down.
        EXPECT_EQ(menu.SubmenuLabel(0), "1 Pavex");
        EXPECT_EQ(menu.ItemLabel(40001), "2 Metro");
        EXPECT_FALSE(menu.SetItemLabel(12345, QStringLiteral("x")));
        EXPECT_TRUE(menu.ItemLabel(12345).isEmpty());
        d.End(1);
    });
    EXPECT_FALSE(missing);
}

TEST_F(MenuTest, TheHookSetsTheStatesTheMenuPopsUpWith)
{
    RecordingDialog dialog(SampleTemplate());
    // The hook and the dialog body share this flag by reference, so flipping it changes the item's
    // state at the next opening without a new hook.
    bool detailsAllowed = false;
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(1); };
    // The menu arrives by value, yet the changes made here show up in the menu that opens, so Menu
    // works as a handle and not as a copy of the items.
    dialog.menuOpen = [&](RecordingDialog&, int button, Menu menu) {
        EXPECT_EQ(button, 4);
        menu.EnableItem(40022, detailsAllowed);
        menu.CheckItem(40009, true);
        menu.SetItemLabel(40029, QStringLiteral("3 Retour"));
    };
    harness.Run(dialog, [&](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        // The choice is refused, but the menu has still been opened and the hook has run, which
        // counts as the first entry in menuOpens.
        EXPECT_FALSE(DialogHarness::ChooseMenuItem(d, 4, 40022)) << "greyed by the hook";
        EXPECT_EQ(r.CountOf(40022, Notify::Clicked), 0);
        const auto& shown = DialogHarness::LastMenu();
        // The shown list is flat and keeps separators: 0 is the submenu entry, 1 to 4 its contents
        // with a separator at 3, 5 the separator of the outer menu, and 6 to 8 the three last
        // items. Depth tells the two levels apart.
        ASSERT_EQ(shown.size(), 9u);
        EXPECT_EQ(shown[0].label, "1 Pavex");
        EXPECT_EQ(shown[2].label, "2 Metro");
        EXPECT_EQ(shown[2].depth, 1);
        EXPECT_TRUE(shown[3].separator);
        EXPECT_TRUE(shown[5].separator);
        EXPECT_EQ(shown[5].depth, 0);
        EXPECT_EQ(shown[6].command, 40022);
        EXPECT_FALSE(shown[6].enabled);
        EXPECT_TRUE(shown[7].enabled);
        EXPECT_EQ(shown[7].label, "3 Retour");
        EXPECT_TRUE(shown[8].checked);

        detailsAllowed = true;
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, 4, 40022));
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, 4, 40005)) << "an item of the submenu";
        // Three openings so far: the refused choice and the two accepted ones. The unknown command
        // below is tried after this check, so it does not enter the count.
        EXPECT_EQ(r.menuOpens, (std::vector<int>{4, 4, 4}));
        EXPECT_EQ(r.CountOf(40022, Notify::Clicked), 1);
        EXPECT_EQ(r.CountOf(40005, Notify::Clicked), 1);
        EXPECT_FALSE(DialogHarness::ChooseMenuItem(d, 4, 4711));
        d.End(1);
    });
}

TEST_F(MenuTest, ButtonsSendTheirCommandUnlessGreyedOrHidden)
{
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(1); };
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        MenuBar bar = d.Bar();
        DialogHarness::ClickBarButton(d, 3);
        EXPECT_EQ(r.CountOf(3, Notify::Clicked), 1);

        // The indeterminate state stops a button just as greying does: the next click leaves the
        // count at 1.
        bar.SetButtonState(3, ButtonState::Indeterminate);
        bar.SetButtonLabel(3, QString());
        DialogHarness::ClickBarButton(d, 3);
        EXPECT_EQ(r.CountOf(3, Notify::Clicked), 1);
        EXPECT_EQ(bar.ButtonLabel(3), "");
        EXPECT_TRUE(DialogHarness::ChooseMenuItem(d, 4, 40029)) << "the other button still works";

        bar.SetButtonState(4, ButtonState::Disabled);
        EXPECT_FALSE(DialogHarness::PeekMenu(d, 4)) << "a greyed button opens nothing";
        // A command without a button is refused by the setter and reads back as Hidden, so callers
        // cannot tell an absent button from a hidden one by its state alone.
        EXPECT_FALSE(bar.SetButtonState(99, ButtonState::Enabled));
        EXPECT_EQ(bar.GetButtonState(99), ButtonState::Hidden);
        d.End(1);
    });
}

TEST_F(MenuTest, TheMenuIsReachedFromTheKeyboardAndItsDigitsPickItems)
{
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(1); };
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        for (const Qt::Key key : {Qt::Key_F10, Qt::Key_Menu, Qt::Key_Alt}) {
            bool opened = false;
            // Has to be queued before the key is pressed, because the popup is up only during
            // PressKey. Picking the item by its digit also closes the menu, which lets PressKey
            // return.
            QTimer::singleShot(0, [&] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    opened = true;
                    QTest::keyClick(menu, '3');  // "3 Back"
                }
            });
            DialogHarness::PressKey(d, key);
            EXPECT_TRUE(opened);
        }
        // One pick for each of the three keys, all landing on the same item.
        EXPECT_EQ(r.CountOf(40029, Notify::Clicked), 3);
        EXPECT_EQ(r.menuOpens.size(), 3u);

        // Alt as part of a shortcut opens nothing.
        DialogHarness::PressKey(d, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(r.menuOpens.size(), 3u);
        d.End(1);
    });
}

// A label that carries a name from a file shows its "&" and keeps its digit as its key: the
// digit picks the item, the blank after the "&" picks nothing.
TEST_F(MenuTest, AnAmpersandInALabelIsShownAndLeavesTheDigitItsKey)
{
    const QString name = QStringLiteral(
        "\u0398\u03b5\u03c3\u03c3\u03b1\u03bb\u03bf\u03bd\u03af"
        "\u03ba\u03b7 & \u03a0\u03b5\u03c1\u03af\u03c7\u03c9"
        "\u03c1\u03b1");
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [&](RecordingDialog& d) {
        d.CreateMenuBar(1);
        // The item sits in the submenu, but it is found by its command from the drop-down's
        // handle.
        d.Bar().ButtonMenu(4).SetItemLabel(40001, QStringLiteral("2 ") + name);
    };
    harness.Run(dialog, [&](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        ASSERT_TRUE(DialogHarness::PeekMenu(d, 4));
        bool listed = false;
        for (const testing::ShownMenuItem& item : DialogHarness::LastMenu()) {
            listed = listed || (item.command == 40001 && item.label == QStringLiteral("2 ") + name);
        }
        EXPECT_TRUE(listed);
        // The blank goes first because the click count carries over between passes: it must still
        // be 0 after the blank and becomes 1 after the digit.
        for (const char key : {' ', '2'}) {
            QString drawn;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                QTest::keyClick(menu, '1');  // the submenu "1 Pavex"
                // The submenu need not be up as soon as the key is handled, so this waits until
                // another popup is the active one.
                DialogHarness::WaitUntil(
                    [menu] { return QApplication::activePopupWidget() != menu; });
                auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(submenu, nullptr);
                // The texts are recorded before the key is sent, since a successful pick closes
                // the submenu.
                TextRecorder recorder(submenu->size());
                submenu->render(&recorder);
                for (const auto& run : recorder.Runs()) {
                    // The mark between runs makes the later search strict: the name is found only
                    // if it was drawn as one unbroken run.
                    drawn += run.text + QLatin1Char('|');
                }
                QTest::keyClick(submenu, key);
                // If the key picked nothing, the submenu and its parent are both still open. The
                // first close takes away the inner popup and the second the outer one, so that
                // OpenMenu can return. After a pick there is nothing left to close.
                if (QApplication::activePopupWidget() != nullptr) {
                    QApplication::activePopupWidget()->close();
                }
                if (QApplication::activePopupWidget() != nullptr) {
                    QApplication::activePopupWidget()->close();
                }
            });
            d.OpenMenu(4);
            EXPECT_TRUE(drawn.contains(name)) << drawn.toStdString();
            EXPECT_EQ(r.CountOf(40001, Notify::Clicked), key == '2' ? 1 : 0) << key;
        }
        d.End(1);
    });
}

TEST_F(MenuTest, ItemLabelsAreDrawnWholeAtEveryZoom)
{
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(1); };
    const QString labels[] = {"1 Pavex", "2 Details", "3 Back", "4 Places of interest"};
    harness.Run(dialog, [&](Dialog& d) {
        for (const double zoom : {1.0, 1.5, 2.0, 2.5, 3.0}) {
            SetDeviceZoom(zoom);
            // Fresh for each zoom, so a menu that fails to open leaves the list empty and is
            // caught below instead of passing on the previous zoom's texts.
            std::vector<TextRecorder::Run> runs;
            int itemsRight = 0;
            QTimer::singleShot(0, [&] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    TextRecorder recorder(menu->size());
                    menu->render(&recorder);
                    runs = recorder.Runs();
                    for (QAction* action : menu->actions()) {
                        itemsRight = std::max(itemsRight, menu->actionGeometry(action).right());
                    }
                    menu->close();
                }
            });
            d.OpenMenu(4);
            ASSERT_FALSE(runs.empty()) << "zoom " << zoom;
            // A label may arrive in several runs, so labels are looked up in the joined text. The
            // separate pieces are kept for the failure message.
            QString all;
            QStringList seen;
            for (const auto& run : runs) {
                all += run.text;
                seen << run.text;
                // QRect::right() is the last pixel inside, one less than the edge: an item at x 0
                // with width 100 has right() 99, while its text may end at 100.
                EXPECT_LE(run.right, itemsRight + 1)
                    << "zoom " << zoom << ": \"" << run.text.toStdString()
                    << "\" runs past its item";
            }
            for (const QString& label : labels) {
                EXPECT_TRUE(all.contains(label)) << "zoom " << zoom << ": " << label.toStdString()
                                                 << " not in " << seen.join('|').toStdString();
            }
        }
        // The zoom is set by a free function and not through the dialog, so it is put back before
        // the test ends.
        SetDeviceZoom(1);
        d.End(1);
    });
}

// The device window on the desktop.
QRect DeviceWindowArea()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The exact comparison matters: popups and dialogs have window types of their own and are
        // passed over, even while they are visible.
        if (window->isVisible() && window->windowType() == Qt::Window) {
            // In global coordinates, so that it can be compared with the geometry of a popup,
            // which is a top-level window.
            return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
        }
    }
    return {};
}

// Menus open inside the device window: the menu above its button, its submenu on the side
// where the window has room (the desktop puts it to the right, past the window's edge), and a
// menu whose labels are wider than the window is drawn smaller so that it fits.
TEST_F(MenuTest, MenusOpenInsideTheDeviceWindow)
{
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(1); };
    harness.Run(dialog, [](Dialog& d) {
        const QRect area = DeviceWindowArea();
        ASSERT_FALSE(area.isEmpty());
        QRect menuPlace;
        // Stays empty unless a submenu really opened, which the check after OpenMenu relies on.
        QRect submenuPlace;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            menuPlace = menu->geometry();
            QTest::keyClick(menu, '1');  // the submenu "1 Pavex"
            DialogHarness::WaitUntil([menu] { return QApplication::activePopupWidget() != menu; });
            if (QWidget* submenu = QApplication::activePopupWidget(); submenu != menu) {
                submenuPlace = submenu->geometry();
                // The submenu is closed before its parent; both must go for OpenMenu to return.
                submenu->close();
            }
            menu->close();
        });
        d.OpenMenu(4);
        EXPECT_TRUE(area.contains(menuPlace)) << "menu outside the window";
        ASSERT_FALSE(submenuPlace.isEmpty());
        EXPECT_TRUE(area.contains(submenuPlace)) << "submenu outside the window";

        // Widens an item that the first opening showed with its short label, so the second opening
        // has to fit the menu anew.
        d.Bar().ButtonMenu(4).SetItemLabel(40022, QStringLiteral("2 ") + QString(25, u'W'));
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            menuPlace = menu->geometry();
            menu->close();
        });
        d.OpenMenu(4);
        EXPECT_TRUE(area.contains(menuPlace)) << "a wide menu outside the window";
        d.End(1);
    });
}

}  // namespace
}  // namespace pavex::platform
