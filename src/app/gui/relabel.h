#pragma once
// Putting a dialog's labels into the chosen language. Every window relabels itself when it
// opens (the main window also after each load and after the preferences), by the same rules:
// menu-bar buttons take the looked-up text, menu items keep their leading position digit
// ("%c %s"), controls take the looked-up text, list columns that exist take their header text.
#include "i18n/text_id.h"
#include "platform/dialog.h"

#include <QString>
#include <vector>

namespace pavex {

// The label of a menu item: the first character of its current label, a blank, then text.
// Labels are kept to the 255 characters the menus hold.
QString MenuItemLabel(const QString& currentLabel, const QString& text);
// Relabels one item of a menu; false when the menu has no such item.
bool RelabelMenuItem(const platform::Menu& menu, int command, const QString& text);

struct ColumnLabel {
    int listId = 0;
    int column = 0;
    TextId textId = 0;
};

struct RelabelPlan {
    std::vector<std::pair<int, TextId>> barButtons;  // command, text
    std::vector<std::pair<int, TextId>> menuItems;   // command, text ("%c %s")
    std::vector<std::pair<int, TextId>> controls;    // control id, text
    std::vector<ColumnLabel> columns;
};

// Applies the plan to the dialog in the current language. Ids the dialog lacks are passed over.
void RelabelDialog(platform::Dialog& dialog, const RelabelPlan& plan);

}  // namespace pavex
