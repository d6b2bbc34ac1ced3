/*
 * Connects a view host to the main window through callbacks that query the controls at each call,
 * so a view gets the contents of that moment and not those of the setup.
 */
#include "views/gui/main_window_controls.h"

namespace pavex {

void UseMainWindowControls(RouteViewHost& host, platform::Dialog& mainWindow, int currentField)
{
    platform::Dialog* window = &mainWindow;
    host.fieldText = [window](int fieldId) { return window->ItemText(fieldId); };
    host.setTranscript = [window](const QString& text) {
        window->SetItemText(kTranscriptEdit, text);
    };
    host.transcript = [window] { return window->ItemText(kTranscriptEdit); };
    // currentField is captured by value: the callback keeps reading this field's list until the
    // host is set up again.
    host.currentFieldHistory = [window, currentField] {
        const platform::ComboBox combo = window->Combo(currentField);
        QStringList texts;
        for (int i = 0; i < combo.Count(); ++i) {
            texts << combo.ItemText(i);
        }
        return texts;
    };
    // Starts at the first visible item, so stations scrolled off above it are left out.
    host.stationsFromFirstVisible = [window] {
        const platform::TreeView tree = window->Tree(kFullStationTree);
        QStringList texts;
        for (platform::TreeItem item = tree.FirstVisibleItem(); item != platform::kNoTreeItem;
             item = tree.NextItem(item)) {
            texts << tree.ItemText(item);
        }
        return texts;
    };
    // Takes the items by index from 0, wherever the tree is scrolled.
    host.filteredStations = [window] {
        const platform::TreeView tree = window->Tree(kFilteredStationTree);
        QStringList texts;
        for (int i = 0; i < tree.Count(); ++i) {
            texts << tree.ItemText(tree.ItemAt(i));
        }
        return texts;
    };
}

}  // namespace pavex
