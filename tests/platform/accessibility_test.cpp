// What a screen reader finds in a dialog, through the toolkit's accessibility interfaces: the
// painted bar and title strip as buttons with names, keys and actions, a spin list with its name
// and entry, a field that keeps its name while text is typed; and the soft keys of the bar.
#include "platform/accessibility.h"
#include "platform/display_text.h"
#include "platform/resources.h"
#include "platform/testing/dialog_harness.h"
#include "recording_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace pavex::platform {
namespace {

using testing::DialogHarness;

// Button 3 has no menu items and is pressed directly. Button 4 has one, so pressing it opens a
// menu; the leading "1" of the item is the key that chooses it.
MenuBarTemplate GoOptionsBar()
{
    MenuBarTemplate bar;
    bar.id = 61;
    bar.buttons = {
        {3, QStringLiteral("Go"), {}},
        {4, QStringLiteral("Options"), {MenuItemTemplate::Item(40029, QStringLiteral("1 Back"))}}};
    return bar;
}

// Both buttons are plain here, so the second place can be tested as a direct press and not as a
// menu.
MenuBarTemplate OkCancelBar()
{
    MenuBarTemplate bar;
    bar.id = 62;
    bar.buttons = {{40011, QStringLiteral("Ok"), {}}, {40008, QStringLiteral("Cancel"), {}}};
    return bar;
}

// The painted part of the shown dialog: "strip" or "bar".
QAccessibleInterface* Painted(const char* which)
{
    const int part = qstrcmp(which, "strip") == 0 ? 1 : 2;  // as the frame marks them
    // A widget without the property reads as 0 and matches neither part. The visibility test
    // passes over the painted parts of dialogs that are hidden at the moment.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->property("pavex.painted").toInt() == part && widget->isVisible()) {
            return QAccessible::queryAccessibleInterface(widget);
        }
    }
    // Null when no such part is on screen, so callers assert before they use the result.
    return nullptr;
}

// Knows two ids, 1005 by the combo box role and 1048 by the spin box role, and gives null for
// others. The first visible match wins, so it is right as long as the dialog shows one control of
// each role.
QAccessibleInterface* ControlInterface(int id)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant record = widget->property("pavex.control");
        if (record.isValid() && widget->isVisible()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            // The template's ids are not kept on the widget: tell them by role.
            if ((id == 1005 && face->role() == QAccessible::ComboBox) ||
                (id == 1048 && face->role() == QAccessible::SpinBox)) {
                return face;
            }
        }
    }
    return nullptr;
}

class AccessibilityTest : public ::testing::Test {
protected:
    // The bars are registered before a dialog runs, because the dialogs ask for them by id, 61 or
    // 62, while they initialise.
    AccessibilityTest()
    {
        RegisterMenuBar(GoOptionsBar());
        RegisterMenuBar(OkCancelBar());
    }

    DialogHarness harness;
};

// F1 stands for the first place on the bar and F2 for the second; Ctrl with Return or the keypad's
// Enter also presses the first. Each case checks the command that arrives and that neither the
// focused field nor the default Ok command took the key.
TEST_F(AccessibilityTest, TheSoftKeysPressTheBarsButtons)
{
    struct Case {
        int bar;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int pressed;  // 0: the key opened the menu, whose item was then chosen
    };
    const Case cases[] = {
        {61, Qt::Key_F1, Qt::NoModifier, 3},
        {61, Qt::Key_F2, Qt::NoModifier, 0},
        {61, Qt::Key_Return, Qt::ControlModifier, 3},
        {61, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 3},
        {62, Qt::Key_F1, Qt::NoModifier, 40011},
        {62, Qt::Key_F2, Qt::NoModifier, 40008},
        {62, Qt::Key_Return, Qt::ControlModifier, 40011},
    };
    // A new dialog for each case starts its record of commands empty, so a count of 1 belongs to
    // this key.
    for (const Case& c : cases) {
        RecordingDialog dialog(SampleTemplate());
        dialog.init = [&](RecordingDialog& d) { d.CreateMenuBar(c.bar); };
        harness.Run(dialog, [&](Dialog& d) {
            auto& r = static_cast<RecordingDialog&>(d);
            bool opened = false;
            // An open menu runs its own event loop inside PressKey, so the answer has to be queued
            // beforehand. The timer fires within that loop and types the item's digit. With no
            // menu open there is no popup and opened stays false.
            QTimer::singleShot(0, [&] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    opened = true;
                    QTest::keyClick(menu, '1');
                }
            });
            d.SetFocusTo(1046);  // keys go to the bar whatever control has them
            DialogHarness::PressKey(d, c.key, c.modifiers);
            if (c.pressed == 0) {
                EXPECT_TRUE(opened) << "bar " << c.bar << " key " << c.key;
                // The command is that of the chosen item, 40029, and not the id of the button that
                // opened the menu.
                EXPECT_EQ(r.CountOf(40029, Notify::Clicked), 1);
            } else {
                EXPECT_FALSE(opened);
                EXPECT_EQ(r.CountOf(c.pressed, Notify::Clicked), 1)
                    << "bar " << c.bar << " key " << c.key;
            }
            EXPECT_EQ(r.CountOf(kCmdDialogOk, Notify::Clicked), 0) << "Ctrl+Return is not Enter";
            EXPECT_EQ(d.ItemText(1046), QString()) << "the key reached no control";
            d.End(1);
        });
    }

    // A greyed button takes its key and does nothing; a bar without the place ignores it.
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(62); };
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        // F1 and Ctrl+Return both lead to the first button, so both are tried on it while it is
        // greyed.
        d.Bar().SetButtonState(40011, ButtonState::Disabled);
        DialogHarness::PressKey(d, Qt::Key_F1);
        DialogHarness::PressKey(d, Qt::Key_Return, Qt::ControlModifier);
        // With the second button hidden the bar shows one place, and F2 has nothing to press.
        d.Bar().SetButtonState(40008, ButtonState::Hidden);
        DialogHarness::PressKey(d, Qt::Key_F2);
        EXPECT_EQ(r.CountOf(40011, Notify::Clicked), 0);
        EXPECT_EQ(r.CountOf(40008, Notify::Clicked), 0);
        d.End(1);
    });
}

// Follows one dialog from the page down to its painted buttons. These are not widgets, so a reader
// knows them through the interfaces alone: role, name, keys, position and action are checked
// first, then how they change with the bar.
TEST_F(AccessibilityTest, ThePaintedButtonsAreButtonsWithNamesKeysAndActions)
{
    // The name of the title strip's button is a setting for the whole program. It is set before
    // the dialog opens and emptied at the end, so later tests do not inherit it.
    SetTitleOkName(QStringLiteral("Ok"));
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(61); };
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        QAccessibleInterface* strip = Painted("strip");
        QAccessibleInterface* bar = Painted("bar");
        // An assertion that fails in here leaves the script and not the test. The dialog is then
        // still open, and the harness ends it.
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(bar, nullptr);

        // The page is a dialog to a reader, called for what it shows when the program says so.
        QAccessibleInterface* page = strip->parent();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->role(), QAccessible::Dialog);
        // Until the program sets an accessible title, the page goes by the dialog's own title.
        EXPECT_EQ(page->text(QAccessible::Name), d.Title());
        d.SetAccessibleTitle(QStringLiteral("Route"));
        EXPECT_EQ(page->text(QAccessible::Name), "Route");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(page->object()->parent())->role(),
                  QAccessible::Window)
            << "the device window is a frame";

        ASSERT_EQ(strip->childCount(), 1);
        QAccessibleInterface* ok = strip->child(0);
        EXPECT_EQ(ok->role(), QAccessible::PushButton);
        EXPECT_EQ(ok->text(QAccessible::Name), "Ok");
        // Parent, index and rectangle must agree with each other, since a reader walks the tree in
        // both directions and places its highlight by the rectangle.
        EXPECT_EQ(ok->parent(), strip);
        EXPECT_EQ(strip->indexOfChild(ok), 0);
        EXPECT_TRUE(strip->rect().contains(ok->rect()));

        ASSERT_EQ(bar->childCount(), 2);
        QAccessibleInterface* go = bar->child(0);
        QAccessibleInterface* options = bar->child(1);
        EXPECT_EQ(go->text(QAccessible::Name), "Go");
        EXPECT_EQ(options->text(QAccessible::Name), "Options");
        EXPECT_EQ(options->role(), QAccessible::ButtonMenu);
        EXPECT_TRUE(options->state().hasPopup);
        QAccessibleActionInterface* press = go->actionInterface();
        ASSERT_NE(press, nullptr);
        // A plain button offers the press action alone, while one with a menu is asked for its
        // keys under the show-menu action.
        EXPECT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        EXPECT_EQ(press->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                  (QStringList{"F1", "Ctrl+Return"}));
        // Options stands in the second place and has F2 alone. Ctrl+Return is listed for Go, the
        // plain button in the first place.
        EXPECT_EQ(options->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::showMenuAction()),
                  QStringList{"F2"});
        // Looking up by screen position must give the same object as going by index.
        EXPECT_EQ(bar->childAt(go->rect().center().x(), go->rect().center().y()), go);

        // The action answers at once and the press follows from the event loop, so that a
        // reader's call never waits for the window the button opens.
        press->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(r.CountOf(3, Notify::Clicked), 0);
        EXPECT_TRUE(DialogHarness::WaitUntil([&] { return r.CountOf(3, Notify::Clicked) == 1; }));
        ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(DialogHarness::WaitUntil(
            [&] { return r.CountOf(kCmdDialogOk, Notify::Clicked) == 1; }));

        // The buttons follow the bar: a new label, a greyed button, a hidden one.
        d.Bar().SetButtonLabel(3, QStringLiteral("Los"));
        // The interface fetched before the change gives the new label, so it reads the bar when
        // asked and keeps no copy.
        EXPECT_EQ(go->text(QAccessible::Name), "Los");
        d.Bar().SetButtonState(3, ButtonState::Disabled);
        EXPECT_TRUE(go->state().disabled);
        press->doAction(QAccessibleActionInterface::pressAction());
        // Presses arrive through the event loop, so it has to run before the count means anything.
        // The 1 is the press from before the button was greyed.
        QApplication::processEvents();
        EXPECT_EQ(r.CountOf(3, Notify::Clicked), 1) << "a greyed button does nothing";
        d.Bar().SetButtonState(3, ButtonState::Hidden);
        // A hidden button is no child at all. Options moves from index 1 to index 0.
        EXPECT_EQ(bar->childCount(), 1);
        EXPECT_EQ(bar->child(0)->text(QAccessible::Name), "Options");
        // Options now stands first, so its key changes from F2 to F1. Ctrl+Return does not come
        // with the place, as this button opens a menu.
        EXPECT_EQ(bar->child(0)->actionInterface()->keyBindingsForAction(
                      QAccessibleActionInterface::showMenuAction()),
                  QStringList{"F1"})
            << "the keys go by the place shown";
        d.End(1);
    });
    // Back to no name, since the setting outlives the dialog.
    SetTitleOkName(QString());
}

// A spin list is read in three ways, as value text, as text and as a number. All three must follow
// the same entry, whether the program, an action or a set value chose it.
TEST_F(AccessibilityTest, ASpinListSaysItsNameAndItsEntryAndStepsByItsActions)
{
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        // The entries keep this order, so Dutch is 0, English 1 and French 2. The numbers checked
        // below, a current value of 1 and a maximum of 2, are these indexes.
        for (const char* name : {"Dutch", "English", "French"}) {
            d.Spin(1048).AddItem(QString::fromLatin1(name));
        }
        d.Spin(1048).SelectPrefix(QStringLiteral("English"));
        d.SetItemAccessibleName(1048, QStringLiteral("Language"));
        QAccessibleInterface* spin = ControlInterface(1048);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->text(QAccessible::Name), "Language");
        EXPECT_EQ(spin->text(QAccessible::Value), "English");
        ASSERT_NE(spin->textInterface(), nullptr);
        // An end of -1 means up to the end of the text.
        EXPECT_EQ(spin->textInterface()->text(0, -1), "English");
        EXPECT_EQ(spin->valueInterface()->currentValue().toInt(), 1);
        EXPECT_EQ(spin->valueInterface()->maximumValue().toInt(), 2);

        QAccessibleActionInterface* actions = spin->actionInterface();
        actions->doAction(QAccessibleActionInterface::increaseAction());
        EXPECT_EQ(spin->text(QAccessible::Value), "French");
        // The count is 1 and not 2, so the earlier choice by SelectPrefix sent no notice; the step
        // by the action did.
        EXPECT_EQ(r.CountOf(1048, Notify::SelectionChanged), 1) << "as the arrow does";
        // At the last entry a further step neither wraps round to Dutch nor sends a notice.
        actions->doAction(QAccessibleActionInterface::increaseAction());
        EXPECT_EQ(r.CountOf(1048, Notify::SelectionChanged), 1) << "the last entry stays";
        spin->valueInterface()->setCurrentValue(0);
        // The end offset is not included: 0 to 3 of "Dutch" is "Dut".
        EXPECT_EQ(spin->textInterface()->text(0, 3), "Dut");
        d.End(1);
    });
}

// What is spoken is kept apart from what is shown, for an edit field, for the rows of a list and
// for the bold items of a tree.
TEST_F(AccessibilityTest, AFieldKeepsItsNameWhileTextIsTypedAndARowCanBeReadWhole)
{
    RecordingDialog dialog(SampleTemplate());
    harness.Run(dialog, [](Dialog& d) {
        d.SetItemAccessibleName(1005, QStringLiteral("Departure"), QStringLiteral("green"));
        QAccessibleInterface* field = ControlInterface(1005);
        ASSERT_NE(field, nullptr);
        // Typed text goes into the value. If it replaced the name, a reader would no longer say
        // which field this is.
        DialogHarness::Type(d, 1005, QStringLiteral("Opéra"));
        EXPECT_EQ(field->text(QAccessible::Name), "Departure");
        EXPECT_EQ(field->text(QAccessible::Description), "green");
        EXPECT_EQ(field->text(QAccessible::Value), "Opéra");
        EXPECT_TRUE(field->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));

        ListView list = d.List(1007);
        list.InsertColumn(0, QString(), 100);
        list.AppendRow(QStringLiteral("Take M1, Direction"));
        list.AppendRow(QStringLiteral("Est"));
        // The parts are one text for the whole row and are read joined by a comma and a space:
        // "Take M1, Direction Est". Row 0 is given none, so it must carry no spoken text of its
        // own.
        list.SetRowSpokenText(1, {QStringLiteral("Take M1"), QStringLiteral("Direction Est")});
        QTreeWidget* tree = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            // List and tree views are both tree widgets underneath, and the id is not on the
            // widget. The number of rows tells them apart: two here, three for the stations below.
            // Another tree with the same number would confuse the search.
            if (auto* found = qobject_cast<QTreeWidget*>(widget);
                found != nullptr && found->topLevelItemCount() == 2) {
                tree = found;
            }
        }
        ASSERT_NE(tree, nullptr);
        const QAbstractItemModel* model = tree->model();
        EXPECT_EQ(model->index(1, 0).data(Qt::AccessibleTextRole).toString(),
                  "Take M1, Direction Est");
        EXPECT_FALSE(model->index(0, 0).data(Qt::AccessibleTextRole).isValid());
        EXPECT_EQ(list.RowText(1), "Est") << "what the row shows does not change";
        // An empty list of parts takes the spoken text away again; it does not leave an empty one
        // that would silence the row.
        list.SetRowSpokenText(1, {});
        EXPECT_FALSE(model->index(1, 0).data(Qt::AccessibleTextRole).isValid());

        // Bold items say what their look tells, those there and those appended later.
        TreeView stations = d.Tree(1035);
        stations.AppendItem(QStringLiteral("Opéra"), kStateBold);
        stations.AppendItem(QStringLiteral("Zoo"));
        // The description is set between the two bold items on purpose: Opéra is already there and
        // Stade comes afterwards.
        stations.SetBoldItemsDescription(QStringLiteral("Has places of interest"));
        stations.AppendItem(QStringLiteral("Stade"), kStateBold);
        QTreeWidget* trees = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = qobject_cast<QTreeWidget*>(widget);
                found != nullptr && found->topLevelItemCount() == 3) {
                trees = found;
            }
        }
        ASSERT_NE(trees, nullptr);
        // An item with no description gives an invalid value, which turns into an empty string, as
        // expected for Zoo.
        const auto said = [&](int row) {
            return trees->model()->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
        };
        EXPECT_EQ(said(0), "Has places of interest");
        EXPECT_EQ(said(1), "");
        EXPECT_EQ(said(2), "Has places of interest");
        d.End(1);
    });
}

// A menu's items are read in reading order while they are drawn as the program gave them: the
// order the program supplies (an English word drawn reversed), else the drawn Hebrew turned
// back with the key digit first; greyed items say so, and an item's press chooses it.
TEST_F(AccessibilityTest, MenuItemsAreReadInReadingOrderAndPressedByTheirAction)
{
    MenuBarTemplate bar;
    bar.id = 63;
    bar.buttons = {{3, QStringLiteral("Go"), {}},
                   {4,
                    QStringLiteral("Options"),
                    {MenuItemTemplate::Item(40029, QStringLiteral("1 Back")),
                     MenuItemTemplate::Item(40022, QStringLiteral("2 Details")),
                     MenuItemTemplate::Item(40020, QStringLiteral("3 Close"))}}};
    RegisterMenuBar(bar);
    const QString hebrew = QStringLiteral("\u05e4\u05e8\u05d8\u05d9\u05dd");
    QString reversed = hebrew;
    std::reverse(reversed.begin(), reversed.end());
    // Applies to the whole program, so it is switched on before the menu is built and off again at
    // the end.
    SetTextsInDisplayOrder(true);
    RecordingDialog dialog(SampleTemplate());
    dialog.init = [](RecordingDialog& d) { d.CreateMenuBar(63); };
    harness.Run(dialog, [&](Dialog& d) {
        auto& r = static_cast<RecordingDialog&>(d);
        const Menu menu = d.Bar().ButtonMenu(4);
        // The first text is drawn and the second is read. The next item is given the drawn text
        // alone, so its reading has to be worked out from it.
        menu.SetItemLabel(40022, QStringLiteral("2 sliateD"), QStringLiteral("2 Details"));
        menu.SetItemLabel(40020, QStringLiteral("3 ") + reversed);
        menu.EnableItem(40020, false);
        struct Item {
            QString name;
            QString drawn;
            bool disabled;
            bool operator==(const Item&) const = default;
        };
        // Filled while the menu is open and compared after it has closed, so the check covers the
        // whole menu at once.
        std::vector<Item> items;
        // OpenMenu returns when the menu has closed, so the script that reads and answers it must
        // be queued before the call.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(popup);
            ASSERT_EQ(face->role(), QAccessible::PopupMenu);
            for (int i = 0; i < face->childCount(); ++i) {
                QAccessibleInterface* item = face->child(i);
                ASSERT_EQ(item->role(), QAccessible::MenuItem);
                EXPECT_EQ(item->parent(), face);
                EXPECT_EQ(face->indexOfChild(item), i);
                // Takes the spoken name and the drawn text of the same item side by side. The
                // marks that fix the display order are stripped from the drawn text, while the
                // ampersand before the key digit stays.
                items.push_back({item->text(QAccessible::Name),
                                 WithoutDisplayOrder(popup->actions()[i]->text()),
                                 item->state().disabled != 0});
            }
            QAccessibleActionInterface* back = face->child(0)->actionInterface();
            ASSERT_NE(back, nullptr);
            // This press also closes the menu, which lets OpenMenu return.
            back->doAction(QAccessibleActionInterface::pressAction());
        });
        d.OpenMenu(4);
        // Item 2 is read by the text supplied with it. Item 3 was given as "3 " and the reversed
        // word; it is read with the word turned back and the digit still in front.
        const std::vector<Item> expected = {
            {QStringLiteral("1 Back"), QStringLiteral("&1 Back"), false},
            {QStringLiteral("2 Details"), QStringLiteral("&2 sliateD"), false},
            {QStringLiteral("3 ") + hebrew, QStringLiteral("&3 ") + reversed, true},
        };
        EXPECT_EQ(items, expected);
        EXPECT_EQ(r.CountOf(40029, Notify::Clicked), 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        d.End(1);
    });
    SetTextsInDisplayOrder(false);
}

}  // namespace
}  // namespace pavex::platform
