#pragma once
// Menu bars are described like dialogs: a resource with (at most) two buttons at the bottom of a
// dialog. The left one sends its command; the right one either sends its command or, when it has
// menu items, pops up its menu above the bar.
#include <QString>
#include <vector>

namespace pavex::platform {

struct MenuItemTemplate {
    int command = 0;                        // 0 for a separator or a submenu
    QString label;                          // empty for a separator
    std::vector<MenuItemTemplate> submenu;  // non-empty: the item opens this submenu
    bool separator = false;

    static MenuItemTemplate Item(int command, const QString& label)
    {
        MenuItemTemplate item;
        item.command = command;
        item.label = label;
        return item;
    }
    static MenuItemTemplate Separator()
    {
        MenuItemTemplate item;
        item.separator = true;
        return item;
    }
    static MenuItemTemplate Submenu(const QString& label, std::vector<MenuItemTemplate> items)
    {
        MenuItemTemplate item;
        item.label = label;
        item.submenu = std::move(items);
        return item;
    }
};

struct MenuBarButtonTemplate {
    int command = 0;
    QString label;
    std::vector<MenuItemTemplate> menu;  // non-empty: the button pops up this menu
};

struct MenuBarTemplate {
    int id = 0;
    std::vector<MenuBarButtonTemplate> buttons;  // left first; the bar shows at most two
};

}  // namespace pavex::platform
