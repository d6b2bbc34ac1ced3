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

// Relabels a menu item as its first character (its position digit), a blank and the text.
void RelabelMenuItem(platform::Menu menu, int command, TextId textId);

// The shared line icons as an image list the list views draw from: the list built for the
// network loaded last, converted once per build; null before any build.
platform::SharedImageList ViewIconList();

}  // namespace pavex
