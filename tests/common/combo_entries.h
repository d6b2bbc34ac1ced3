#pragma once
// The entries of a drop-down list in a dialog, in the order the list shows them.
#include "platform/dialog.h"

#include <QStringList>

namespace pavex::test {

inline QStringList ComboEntries(const platform::Dialog& dialog, int id)
{
    QStringList entries;
    const platform::ComboBox combo = dialog.Combo(id);
    for (int i = 0; i < combo.Count(); ++i) {
        entries.append(combo.ItemText(i));
    }
    return entries;
}

}  // namespace pavex::test
