/*
 * Helpers that read a list's selection, relabel menu items and supply the icons rows are drawn
 * with. Both relabelling functions build the new text from the label the item has now, so the menu
 * must already carry its digits when they run. The icon list is kept between calls and converted
 * again once CurrentViewIcons hands out a different object.
 */
#include "views/gui/list_rows.h"

#include "i18n/languages.h"
#include "platform/image_list.h"
#include "views/icons/view_icons.h"

#include <memory>

namespace pavex {

SelectedRow GetSelectedRow(const platform::Dialog& window, int listId)
{
    // Without a selected row the defaults stay. Test index for that, since data is 0 then and a
    // real row may also hold 0.
    SelectedRow selected;
    const platform::ListView list = window.List(listId);
    const int rows = list.RowCount();
    for (int row = 0; row < rows; ++row) {
        if ((list.RowState(row) & platform::kStateSelected) != 0) {
            selected.index = row;
            selected.icon = list.RowIcon(row);
            selected.data = list.RowData(row);
            selected.text = list.RowText(row).left(kRowTextLimit);
            break;
        }
    }
    return selected;
}

QString MenuItemLabel(const QString& currentLabel, const QString& text)
{
    constexpr int kMenuLabelCapacity = 255;
    QString label;
    if (!currentLabel.isEmpty()) {
        // "3 Back" relabelled with "Retour" becomes "3 Retour"; relabelling that again keeps the
        // 3. An empty label yields the text alone.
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

bool RelabelMenuItem(const platform::Menu& menu, int command, TextId textId)
{
    if (!menu.HasItem(command)) {
        return false;
    }
    const QString current = menu.ItemLabel(command);
    const QString shown = LookupText(textId);
    const QString reading = LookupTextInReadingOrder(textId);
    return menu.SetItemLabel(command, MenuItemLabel(current, shown),
                             reading == shown ? QString() : MenuItemLabel(current, reading));
}

void NameListView(platform::Dialog& view, int listId, TextId name)
{
    const QString text = LookupText(name);
    view.SetItemAccessibleName(listId, text);
    view.SetAccessibleTitle(text);
}

platform::SharedImageList ViewIconList()
{
    // The list views share one list per build of the icons, as they share ViewIcons.
    static std::shared_ptr<const ViewIcons> convertedFrom;
    static platform::SharedImageList converted;
    const std::shared_ptr<const ViewIcons> icons = CurrentViewIcons();
    if (!icons) {
        return nullptr;
    }
    // Builds are compared by pointer. Holding convertedFrom keeps the old build alive, so a new
    // one cannot reuse its address and pass for it.
    if (icons != convertedFrom) {
        auto list = std::make_shared<platform::ImageList>(icons->size);
        for (const QImage& image : icons->images) {
            list->AddMasked(image, platform::kTransparentWhite);
        }
        converted = std::move(list);
        convertedFrom = icons;
    }
    return converted;
}

}  // namespace pavex
