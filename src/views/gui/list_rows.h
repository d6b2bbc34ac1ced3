#pragma once
// List and menu operations that every view shares.
#include "i18n/text_id.h"
#include "platform/dialog.h"

#include <QString>
#include <cstdint>

namespace pavex {

inline constexpr int kRowTextLimit = 255;

struct SelectedRow {
    int index = -1;  // -1: no row is selected
    int icon = -1;
    int32_t data = 0;
    QString text;  // at most 255 characters
};

// The first selected row of the list, tested from the first row on.
SelectedRow GetSelectedRow(const platform::Dialog& window, int listId);

// The label of a menu item: the first character of its current label (its position digit), a
// blank, then text; kept to the 255 characters a menu item holds.
QString MenuItemLabel(const QString& currentLabel, const QString& text);
// Relabels one item of a menu so; false when the menu has no such item. With a text id, a
// screen reader gets the text in reading order too, where it is drawn reversed (Hebrew).
bool RelabelMenuItem(const platform::Menu& menu, int command, const QString& text);
bool RelabelMenuItem(const platform::Menu& menu, int command, TextId textId);

// Names a view with a single list for screen readers: the view and its list by the one text.
void NameListView(platform::Dialog& view, int listId, TextId name);

// The shared line icons as an image list the list views draw from: the list built for the
// network loaded last, converted once per build; null before any build.
platform::SharedImageList ViewIconList();

}  // namespace pavex
