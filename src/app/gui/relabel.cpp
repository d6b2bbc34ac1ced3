/*
 * Applies a table of text ids to a dialog's bar buttons, menu items, controls and list columns,
 * looking each text up at the time of the call.
 */
#include "app/gui/relabel.h"

#include "app/gui/item_text.h"

namespace pavex {

namespace {
constexpr int kMenuLabelCapacity = 255;
}

// With "3 Alt" as the current label and "Neu" as the text this gives "3 Neu". Only the first
// character is read back, so relabelling again does not pile up prefixes. An empty label gets no
// prefix, and the cut at the capacity counts the prefix too.
QString MenuItemLabel(const QString& currentLabel, const QString& text)
{
    QString label;
    if (!currentLabel.isEmpty()) {
        label = currentLabel.left(1) + QLatin1Char(' ');
    }
    label += text;
    return label.left(kMenuLabelCapacity);
}

bool RelabelMenuItem(const platform::Menu& menu, int command, const QString& text)
{
    if (!menu.HasItem(command)) {
        return false;
    }
    return menu.SetItemLabel(command, MenuItemLabel(menu.ItemLabel(command), text));
}

void RelabelDialog(platform::Dialog& dialog, const RelabelPlan& plan)
{
    const platform::MenuBar bar = dialog.Bar();
    for (const auto& [command, textId] : plan.barButtons) {
        bar.SetButtonLabel(command, LookupText(textId));
    }
    const platform::Menu menu = bar.GetMenu();
    for (const auto& [command, textId] : plan.menuItems) {
        RelabelMenuItem(menu, command, LookupText(textId));
    }
    for (const auto& [id, textId] : plan.controls) {
        if (dialog.HasItem(id)) {
            SetTextFromId(dialog, id, textId);
        }
    }
    // Columns are addressed by list and index, so one list may appear in several entries.
    for (const ColumnLabel& column : plan.columns) {
        platform::ListView list = dialog.List(column.listId);
        if (list.HasColumn(column.column)) {
            list.SetColumnTitle(column.column, LookupText(column.textId));
        }
    }
}

}  // namespace pavex
