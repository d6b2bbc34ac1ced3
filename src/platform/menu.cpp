/*
 * Runs a menu-bar button's drop-down menu and lets callers read and edit its items by command id.
 * A press on a button runs the menu-open hook, builds a fresh QMenu tree from the button's nodes,
 * fits and places it inside the device window, and delivers the picked command after the menu has
 * closed. Menu and MenuBar are thin handles over the same nodes and buttons, searched anew on each
 * call. Item edits therefore show the next time the menu opens, while button edits also call
 * Changed().
 */
#include "platform/menu.h"

#include "platform/detail/state.h"

#include <QEvent>
#include <QApplication>
#include <QMenu>
#include <algorithm>

namespace pavex::platform {

namespace detail {

// Searches depth first in menu order, so the first of two items with the same command wins. A node
// with a submenu does not match by its own command, but its children are searched. The result
// points into the vectors and goes stale once they are changed in size or replaced.
MenuNode* FindMenuNode(std::vector<MenuNode>& items, int command)
{
    for (MenuNode& node : items) {
        if (!node.separator && node.submenu.empty() && node.command == command) {
            return &node;
        }
        if (MenuNode* found = FindMenuNode(node.submenu, command)) {
            return found;
        }
    }
    return nullptr;
}

MenuBarState::Button* MenuBarState::FindButton(int command)
{
    for (Button& button : buttons) {
        if (button.command == command) {
            return &button;
        }
    }
    return nullptr;
}

const MenuBarState::Button* MenuBarState::FindButton(int command) const
{
    return const_cast<MenuBarState*>(this)->FindButton(command);
}

namespace {

// A leading digit is the item's key, as on the handheld: it becomes the mnemonic. Every other
// character shows as it is: a label may carry a name from a network file ("2 Salt & Pepper"),
// whose "&" would otherwise take the key and vanish.
QString MenuLabel(const QString& label)
{
    QString shown = label;
    // Doubling has to come before the key is prepended, or the mnemonic's own "&" would be doubled
    // too. "2 Salt & Pepper" becomes "&2 Salt && Pepper".
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (!shown.isEmpty() && shown[0].isDigit()) {
        shown.prepend(QLatin1Char('&'));
    }
    return shown;
}

// Adds one level of nodes and recurses for submenus. The actions keep the pointer `chosen`, so its
// target must outlive the menu.
void Fill(QMenu* menu, const std::vector<MenuNode>& nodes, int* chosen)
{
    for (const MenuNode& node : nodes) {
        if (node.separator) {
            menu->addSeparator();
        } else if (!node.submenu.empty()) {
            QMenu* sub = menu->addMenu(DisplayOrder(MenuLabel(node.label)));
            // Qt does not hand a widget's own style down to its children, and a popup is a window
            // of its own, so style and font are copied at each level, before the recursion that
            // copies them further.
            sub->setStyle(menu->style());
            sub->setFont(menu->font());
            Fill(sub, node.submenu, chosen);
        } else {
            QAction* action = menu->addAction(DisplayOrder(MenuLabel(node.label)));
            action->setEnabled(node.enabled);
            // Checkable must be set first, because Qt ignores setChecked(true) on an action that
            // is not checkable.
            action->setCheckable(node.checked);
            action->setChecked(node.checked);
            action->setProperty("pavex.command", node.command);
            if (!node.spoken.isEmpty()) {
                action->setProperty("pavex.spoken", node.spoken);
            }
            // Copied by value, so that the handler does not depend on the node still being there
            // when it runs.
            const int command = node.command;
            // A screen reader triggers the item without the menu's own click: the menus that
            // a click closes are closed here then.
            QObject::connect(action, &QAction::triggered, action, [chosen, command] {
                *chosen = command;
                // Each pass closes the popup now on top, a submenu before its parent. The limit of
                // 8 ends the loop even if a popup stays open.
                for (int depth = 0; depth < 8 && QApplication::activePopupWidget(); ++depth) {
                    QApplication::activePopupWidget()->close();
                }
            });
        }
    }
}

// The device window's area on the desktop: menus open inside it, as on the handheld's screen.
QRect DeviceArea(const QWidget* page)
{
    const QWidget* window = page->window();
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

// Moves `at` so that a rectangle of `size` lies in `area`. QRect::right() is left + width - 1,
// hence the + 1. With an area from x 100, 240 wide, a menu 120 wide wanted at 300 moves to 340 -
// 120 = 220. The maximum is taken last, so something too large keeps its left and top edges in
// view and runs over at the right or bottom.
QPoint Inside(QPoint at, QSize size, const QRect& area)
{
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return at;
}

// The desktop opens a submenu beside its menu wherever the screen has room; here it opens on the
// side where the device window has room, and inside it.
class SubmenuPlacer : public QObject {
public:
    // The submenu is the parent and so deletes the placer with itself.
    SubmenuPlacer(QMenu* submenu, QRect area) : QObject(submenu), area_(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* submenu = qobject_cast<QMenu*>(watched);
        if (event->type() != QEvent::Show || submenu == nullptr) {
            return false;
        }
        QPoint at = submenu->pos();
        if (const auto* parent = qobject_cast<QMenu*>(submenu->parentWidget())) {
            const QRect beside = parent->geometry();
            // Past the right edge, the submenu flips to the left of its parent menu. If the area
            // ends at 340, one 100 wide at x 260 would reach 360; with the parent at 160 it goes
            // to 60, and Inside() then pulls it in if that is left of the area.
            if (at.x() + submenu->width() > area_.right() + 1) {
                at.setX(beside.left() - submenu->width());
            }
        }
        submenu->move(Inside(at, submenu->size(), area_));
        return false;
    }

private:
    QRect area_;
};

}  // namespace

// Handles a press on a button and returns only when the menu has closed. A button without a menu
// delivers its own command at once.
void DialogState::PopupMenu(int buttonCommand)
{
    if (menuBar == nullptr || !running || ended) {
        return;
    }
    MenuBarState::Button* button = menuBar->FindButton(buttonCommand);
    if (button == nullptr || button->state != ButtonState::Enabled) {
        return;
    }
    if (button->menu.empty()) {
        Deliver(buttonCommand, Notify::Clicked);
        return;
    }
    // Called before the menu is built, so that changes the hook makes to the items show in this
    // popup. The button is looked up again afterwards, as the old pointer may dangle.
    DeliverMenuOpen(buttonCommand);
    // The hook may have ended the dialog or replaced the bar.
    if (ended || menuBar == nullptr || (button = menuBar->FindButton(buttonCommand)) == nullptr) {
        return;
    }
    // 0 stands for a menu closed without a choice, so an item whose command is 0 would not be
    // delivered.
    int chosen = 0;
    QMenu menu(page);
    menu.setStyle(MenuStyle());
    QFont font = DefaultControlFont();
    font.setPixelSize(13);
    menu.setFont(ScaledFont(font));
    menu.setProperty("pavex.menuButton", buttonCommand);
    Fill(&menu, button->menu, &chosen);
    const QRect area = DeviceArea(page);
    // The search is recursive and finds submenus at every depth.
    const QList<QMenu*> submenus = menu.findChildren<QMenu*>();
    // A menu or submenu wider than the device window (long labels in some languages) is drawn
    // smaller, all of them in the one size.
    const auto widest = [&menu, &submenus] {
        int width = menu.sizeHint().width();
        for (const QMenu* submenu : submenus) {
            width = std::max(width, submenu->sizeHint().width());
        }
        return width;
    };
    // Goes from 13 down to 8 pixels at the lowest, at most five steps. `font` keeps the size
    // before scaling, so ScaledFont() starts from an unscaled size each time.
    while (widest() > area.width() && font.pixelSize() > 8) {
        font.setPixelSize(font.pixelSize() - 1);
        menu.setFont(ScaledFont(font));
        for (QMenu* submenu : submenus) {
            submenu->setFont(menu.font());
        }
    }
    for (QMenu* submenu : submenus) {
        submenu->installEventFilter(new SubmenuPlacer(submenu, area));
    }
    QPoint at = area.topLeft();
    if (bar != nullptr) {
        const QRect slot = MenuBarButtonRect(bar, buttonCommand);
        at = bar->mapToGlobal(QPoint(slot.left(), 0));
        // The menu's bottom edge meets the top of the bar: with the bar at y 600 and a menu 150
        // high, it opens at 450. The size hint is used because the menu has not been shown yet and
        // has no final size.
        at.ry() -= menu.sizeHint().height();
    }
    menu.exec(Inside(at, menu.sizeHint(), area));
    if (chosen != 0) {
        Deliver(chosen, Notify::Clicked);
    }
}

}  // namespace detail

using detail::FindMenuNode;
using detail::MenuNode;

bool Menu::HasItem(int command) const
{
    return items_ != nullptr && FindMenuNode(*items_, command) != nullptr;
}

QString Menu::ItemLabel(int command) const
{
    const MenuNode* node = items_ != nullptr ? FindMenuNode(*items_, command) : nullptr;
    return node != nullptr ? node->label : QString();
}

// Both texts are replaced together: leaving out `spoken` clears one set earlier. The method is
// const because the handle stays the same; the shared node is what changes.
bool Menu::SetItemLabel(int command, const QString& label, const QString& spoken) const
{
    MenuNode* node = items_ != nullptr ? FindMenuNode(*items_, command) : nullptr;
    if (node == nullptr) {
        return false;
    }
    node->label = label;
    node->spoken = spoken;
    return true;
}

bool Menu::EnableItem(int command, bool enabled) const
{
    MenuNode* node = items_ != nullptr ? FindMenuNode(*items_, command) : nullptr;
    if (node == nullptr) {
        return false;
    }
    node->enabled = enabled;
    return true;
}

bool Menu::IsItemEnabled(int command) const
{
    const MenuNode* node = items_ != nullptr ? FindMenuNode(*items_, command) : nullptr;
    return node != nullptr && node->enabled;
}

bool Menu::CheckItem(int command, bool checked) const
{
    MenuNode* node = items_ != nullptr ? FindMenuNode(*items_, command) : nullptr;
    if (node == nullptr) {
        return false;
    }
    node->checked = checked;
    return true;
}

bool Menu::IsItemChecked(int command) const
{
    const MenuNode* node = items_ != nullptr ? FindMenuNode(*items_, command) : nullptr;
    return node != nullptr && node->checked;
}

namespace {
// Lists the same nodes that FindMenuNode() can match, disabled ones included. A submenu
// contributes its items, not a command of its own.
void CollectCommands(const std::vector<MenuNode>& nodes, std::vector<int>& commands)
{
    for (const MenuNode& node : nodes) {
        if (!node.submenu.empty()) {
            CollectCommands(node.submenu, commands);
        } else if (!node.separator) {
            commands.push_back(node.command);
        }
    }
}
}  // namespace

std::vector<int> Menu::Commands() const
{
    std::vector<int> commands;
    if (items_ != nullptr) {
        CollectCommands(*items_, commands);
    }
    return commands;
}

QString Menu::SubmenuLabel(int position) const
{
    if (items_ == nullptr || position < 0 || position >= int(items_->size())) {
        return QString();
    }
    // Separators and plain items count too: after one item and one separator, a submenu is at
    // position 2.
    const MenuNode& node = (*items_)[size_t(position)];
    return node.submenu.empty() ? QString() : node.label;
}

bool MenuBar::HasButton(int command) const
{
    return state_ != nullptr && state_->FindButton(command) != nullptr;
}

bool MenuBar::SetButtonLabel(int command, const QString& label) const
{
    auto* button = state_ != nullptr ? state_->FindButton(command) : nullptr;
    if (button == nullptr) {
        return false;
    }
    button->label = label;
    // Comes after the write, so that whatever it sets off reads the new label.
    state_->Changed();
    return true;
}

QString MenuBar::ButtonLabel(int command) const
{
    const auto* button = state_ != nullptr ? state_->FindButton(command) : nullptr;
    return button != nullptr ? button->label : QString();
}

// A hidden button keeps its entry in the list, so it can still be found here and shown again.
bool MenuBar::SetButtonState(int command, ButtonState state) const
{
    auto* button = state_ != nullptr ? state_->FindButton(command) : nullptr;
    if (button == nullptr) {
        return false;
    }
    button->state = state;
    state_->Changed();
    return true;
}

ButtonState MenuBar::GetButtonState(int command) const
{
    const auto* button = state_ != nullptr ? state_->FindButton(command) : nullptr;
    // A missing button and a hidden one give the same answer; HasButton() tells them apart.
    return button != nullptr ? button->state : ButtonState::Hidden;
}

// Lists hidden and disabled buttons as well.
std::vector<int> MenuBar::ButtonCommands() const
{
    std::vector<int> commands;
    if (state_ != nullptr) {
        for (const auto& button : state_->buttons) {
            commands.push_back(button.command);
        }
    }
    return commands;
}

Menu MenuBar::ButtonMenu(int command) const
{
    auto* button = state_ != nullptr ? state_->FindButton(command) : nullptr;
    // An empty menu gives an invalid handle, not a valid one without items.
    return button != nullptr && !button->menu.empty() ? state_->MenuOf(*button) : Menu();
}

// The button's state plays no part, so the menu may belong to a hidden or disabled button.
Menu MenuBar::GetMenu() const
{
    if (state_ != nullptr) {
        for (auto& button : state_->buttons) {
            if (!button.menu.empty()) {
                return state_->MenuOf(button);
            }
        }
    }
    return Menu();
}

}  // namespace pavex::platform
