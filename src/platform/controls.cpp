/*
 * Gives list, tree, combo box and spin controls an interface of row numbers and handles on top of
 * Qt widgets. The wrappers work through a ControlRecord pointer, so wrappers made for the same
 * record share its widget, column widths, images and handle map, and a null record gives a no-op
 * or a neutral result such as -1 or an empty string. List and tree rows keep their icon index,
 * bold flag and data or handle in item data roles, while selection and focus are read live from
 * the widget. Row and header text goes in through DisplayOrder and comes back through
 * WithoutDisplayOrder.
 */
#include "platform/controls.h"

#include "platform/detail/state.h"
#include "platform/fonts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

namespace pavex::platform {

using detail::ApplyRowFont;
using detail::ControlRecord;
using detail::kDataRole;
using detail::kHandleRole;
using detail::kIconRole;
using detail::kStateRole;
using detail::QuietScope;

namespace detail {

// Reads the bold flag back from kStateRole, so a caller must store the new state there before
// calling. Qt holds the font per cell, which is why it is written to every column the tree has at
// that moment.
void ApplyRowFont(const ControlRecord& control, QTreeWidgetItem* item)
{
    const bool bold = (item->data(0, kStateRole).toUInt() & kStateBold) != 0;
    // Left invalid for a normal row: storing an invalid QVariant removes the cell's own font, so a
    // row that stops being bold falls back to the tree's font.
    QVariant font;
    if (bold) {
        QFont boldFont = ScaledFont(control.font);
        boldFont.setBold(true);
        font = boldFont;
    }
    for (int c = 0; c < control.tree->columnCount(); ++c) {
        item->setData(c, Qt::FontRole, font);
    }
}

}  // namespace detail

namespace {

// Returns null both for a null control and for a row outside 0 to count - 1, so callers test only
// the returned item before touching control_. The tree keeps ownership of the item.
QTreeWidgetItem* Row(const ControlRecord* control, int row)
{
    if (control == nullptr || row < 0 || row >= control->tree->topLevelItemCount()) {
        return nullptr;
    }
    return control->tree->topLevelItem(row);
}

// Stores the icon's number next to the drawn icon, because RowIcon has to return the number and it
// cannot be recovered from a QIcon.
void SetIcon(const ControlRecord& control, QTreeWidgetItem* item, int icon)
{
    item->setData(0, kIconRole, icon);
    item->setIcon(0, detail::RowIcon(control, icon));
}

// The combo box's list changes must not disturb the text being typed in its edit.
class KeepEditText {
public:
    // Takes its snapshot on construction, so it must be created before the list is changed. The
    // record must be non-null and have its line set, since both are used without a check.
    explicit KeepEditText(ControlRecord* control)
        : control_(control),
          text_(control->line->text()),
          cursor_(control->line->cursorPosition()),
          selectionStart_(control->line->selectionStart()),
          selectionLength_(int(control->line->selectedText().size()))
    {
    }
    ~KeepEditText()
    {
        // The text goes back first because setText moves the cursor and drops the selection;
        // restoring those earlier would be undone.
        control_->line->setText(text_);
        // selectionStart() is -1 when nothing was selected, and then only the cursor position is
        // put back.
        if (selectionStart_ >= 0 && selectionLength_ > 0) {
            control_->line->setCursorPosition(selectionStart_);
            control_->line->setSelection(selectionStart_, selectionLength_);
        } else {
            control_->line->setCursorPosition(cursor_);
        }
    }
    KeepEditText(const KeepEditText&) = delete;
    KeepEditText& operator=(const KeepEditText&) = delete;

private:
    ControlRecord* control_;
    QString text_;
    int cursor_;
    int selectionStart_;
    int selectionLength_;
};

// Binary search for the insert position, so the items must already be sorted by the same order. An
// equal item stays ahead of the new one: adding "Banana" to "Apple", "banana", "Cherry" gives 2,
// just after "banana". Without an order function the comparison ignores case.
int SortedPosition(const QStringList& items, const QString& text,
                   const std::function<int(const QString&, const QString&)>& order = {})
{
    const auto it = std::upper_bound(
        items.begin(), items.end(), text, [&order](const QString& a, const QString& b) {
            return (order ? order(a, b) : QString::compare(a, b, Qt::CaseInsensitive)) < 0;
        });
    return int(it - items.begin());
}

QStringList ComboItems(const ControlRecord* control)
{
    QStringList items;
    for (int i = 0; i < control->combo->count(); ++i) {
        items << control->combo->itemText(i);
    }
    return items;
}

}  // namespace

// ---- list view

ListView::ListView(ControlRecord* control) : control_(control) {}

void ListView::SetImageList(SharedImageList images)
{
    if (control_ == nullptr) {
        return;
    }
    control_->images = std::move(images);
    control_->dialog->ApplyZoom(*control_);
}

SharedImageList ListView::GetImageList() const
{
    return control_ != nullptr ? control_->images : nullptr;
}

// Returns the index really used, which may differ from the one asked for: with two columns, -5
// becomes 0 and 9 becomes 2. Titles are collected before the column count changes and written back
// as one list with the new title in place.
int ListView::InsertColumn(int index, const QString& title, int width)
{
    if (control_ == nullptr) {
        return -1;
    }
    QuietScope quiet(control_);
    QTreeWidget* tree = control_->tree;
    // columnWidths holds the logical number of columns. The tree's own count cannot serve, because
    // it stays at 1 after DeleteAllColumns.
    const int count = int(control_->columnWidths.size());
    index = std::clamp(index, 0, count);
    QStringList titles;
    for (int c = 0; c < count; ++c) {
        titles << tree->headerItem()->text(c);
    }
    titles.insert(index, DisplayOrder(title));
    if (count > 0) {
        tree->setColumnCount(count + 1);
        for (int r = 0; r < tree->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = tree->topLevelItem(r);
            // Runs from right to left so that no text is overwritten before it has been copied.
            // With columns A, B, C and index 1, C moves to column 3, B moves to column 2, and
            // column 1 is then emptied.
            for (int c = count; c > index; --c) {
                item->setText(c, item->text(c - 1));
            }
            // Column 0 keeps the row's own text, icon and data, as on the handheld.
            if (index > 0) {
                item->setText(index, QString());
            }
        }
    }
    tree->setHeaderLabels(titles);
    // Keeps columnWidths in step with the header; ColumnCount, HasColumn and ColumnWidth rely on
    // it. A negative width is stored as 0.
    control_->columnWidths.insert(control_->columnWidths.begin() + index, std::max(0, width));
    // DeleteAllColumns hides the header whatever the style says, so its visibility has to be set
    // again once a column exists.
    tree->setHeaderHidden((control_->tmpl.style & kStyleNoHeader) != 0);
    control_->dialog->ApplyZoom(*control_);
    return index;
}

int ListView::ColumnCount() const
{
    return control_ != nullptr ? int(control_->columnWidths.size()) : 0;
}

bool ListView::HasColumn(int index) const
{
    return index >= 0 && index < ColumnCount();
}

// Undoes the DisplayOrder applied when the title was stored, so callers get the text without it.
QString ListView::ColumnTitle(int index) const
{
    return HasColumn(index) ? WithoutDisplayOrder(control_->tree->headerItem()->text(index))
                            : QString();
}

bool ListView::SetColumnTitle(int index, const QString& title)
{
    if (!HasColumn(index)) {
        return false;
    }
    control_->tree->headerItem()->setText(index, DisplayOrder(title));
    return true;
}

int ListView::ColumnWidth(int index) const
{
    return HasColumn(index) ? control_->columnWidths[size_t(index)] : 0;
}

// Sets each column to the widest of its title and its cells, measuring bold rows with the bold
// font because their text can be wider. The results replace the stored widths, and ApplyZoom runs
// once after all columns are done.
void ListView::FitColumnsToContents()
{
    if (control_ == nullptr) {
        return;
    }
    // Room the style leaves around a cell's text and a title, in device pixels.
    constexpr int kCellMargins = 10;
    constexpr int kTitleMargins = 14;
    constexpr int kIconSpacing = 6;
    const QTreeWidget* tree = control_->tree;
    const QFont& normal = control_->font;
    QFont bold = normal;
    bold.setBold(true);
    // The icon's space counts for column 0 only, where row icons are shown. With a 16 pixel icon
    // it is 22, so a 50 pixel text there needs 50 + 10 + 22 = 82, which wins over a 40 pixel title
    // needing 54.
    const int icon = control_->images ? control_->images->ImageSize().width() + kIconSpacing : 0;
    for (size_t c = 0; c < control_->columnWidths.size(); ++c) {
        const int column = int(c);
        int width = TextWidth(normal, ColumnTitle(column)) + kTitleMargins;
        for (int r = 0; r < tree->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = tree->topLevelItem(r);
            const bool isBold = (item->data(0, kStateRole).toUInt() & kStateBold) != 0;
            const int cell = TextWidth(isBold ? bold : normal, RowText(r, column)) + kCellMargins +
                             (column == 0 ? icon : 0);
            width = std::max(width, cell);
        }
        control_->columnWidths[c] = width;
    }
    control_->dialog->ApplyZoom(*control_);
}

// Leaves the rows in place. The tree keeps one untitled column with a hidden header, so each row's
// column 0 text still has somewhere to show, while ColumnCount reports 0.
void ListView::DeleteAllColumns()
{
    if (control_ == nullptr) {
        return;
    }
    QuietScope quiet(control_);
    control_->columnWidths.clear();
    control_->tree->setColumnCount(1);
    control_->tree->headerItem()->setText(0, QString());
    control_->tree->setHeaderHidden(true);
}

int ListView::RowCount() const
{
    return control_ != nullptr ? control_->tree->topLevelItemCount() : 0;
}

namespace {

// Key of a dynamic property on the tree widget. It holds the description for bold items, so that
// AppendItem can give it to items added after SetBoldItemsDescription was called.
constexpr const char* kBoldDescriptionProperty = "pavex.boldDescription";

// A row whose text arrives in display order is read in reading order.
void SetReadingText(QTreeWidgetItem* item, const QString& text)
{
    const QString reading = ReadingOrder(text);
    // An invalid value clears the role when both orders are the same, and assistive tools then
    // fall back to the displayed text. This also drops an earlier spoken text for the row.
    item->setData(0, Qt::AccessibleTextRole, reading != text ? QVariant(reading) : QVariant());
}

}  // namespace

// A row outside 0 to the current count is appended, and the index really used is returned. With
// three rows, both -1 and 10 give 3.
int ListView::InsertRow(int row, const QString& text, int icon, std::int32_t data,
                        std::uint32_t state)
{
    if (control_ == nullptr) {
        return -1;
    }
    QuietScope quiet(control_);
    QTreeWidget* tree = control_->tree;
    if (row < 0 || row > tree->topLevelItemCount()) {
        row = tree->topLevelItemCount();
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, DisplayOrder(text));
    SetReadingText(item, text);
    item->setData(0, kDataRole, data);
    // Only the bold bit is stored. Selection and focus belong to the widget, and a stored copy
    // would go stale as soon as the user clicked another row.
    item->setData(0, kStateRole, state & kStateBold);
    SetIcon(*control_, item, icon);
    tree->insertTopLevelItem(row, item);
    ApplyRowFont(*control_, item);
    // Has to wait until the item is in the tree, because SetRowState looks it up by row number and
    // Qt can only select or focus an item that belongs to a tree.
    if ((state & (kStateSelected | kStateFocused)) != 0) {
        SetRowState(row, state, kStateSelected | kStateFocused);
    }
    return row;
}

bool ListView::DeleteRow(int row)
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr) {
        return false;
    }
    QuietScope quiet(control_);
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    // Later rows move up by one.
    delete item;
    return true;
}

void ListView::DeleteAllRows()
{
    if (control_ != nullptr) {
        QuietScope quiet(control_);
        control_->tree->clear();
    }
}

// Checks against the tree's own column count rather than columnWidths, so column 0 can still be
// read when no columns are defined.
QString ListView::RowText(int row, int column) const
{
    QTreeWidgetItem* item = Row(control_, row);
    return item != nullptr && column >= 0 && column < control_->tree->columnCount()
               ? WithoutDisplayOrder(item->text(column))
               : QString();
}

// Column 0 is accepted even when no columns have been inserted, hence the max with 1. Setting it
// also rewrites the accessible text, so SetRowSpokenText has to be called after this method, not
// before.
bool ListView::SetRowText(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr || column < 0 || column >= std::max(1, ColumnCount())) {
        return false;
    }
    QuietScope quiet(control_);
    item->setText(column, DisplayOrder(text));
    if (column == 0) {
        SetReadingText(item, text);
    }
    return true;
}

int ListView::RowIcon(int row) const
{
    QTreeWidgetItem* item = Row(control_, row);
    return item != nullptr ? item->data(0, kIconRole).toInt() : -1;
}

bool ListView::SetRowIcon(int row, int icon)
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr) {
        return false;
    }
    QuietScope quiet(control_);
    SetIcon(*control_, item, icon);
    return true;
}

// Returns 0 for a missing row, which looks the same as a stored 0; check the row against RowCount
// where the difference matters.
std::int32_t ListView::RowData(int row) const
{
    QTreeWidgetItem* item = Row(control_, row);
    return item != nullptr ? item->data(0, kDataRole).toInt() : 0;
}

// Writes the same role on column 0 as SetReadingText, so the later call wins. The parts are put in
// reading order one by one before joining, which keeps their sequence as given; an empty list
// clears the role.
bool ListView::SetRowSpokenText(int row, const QStringList& parts)
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr) {
        return false;
    }
    QStringList reading;
    for (const QString& part : parts) {
        reading << ReadingOrderOfShown(part);
    }
    item->setData(0, Qt::AccessibleTextRole,
                  parts.isEmpty() ? QVariant() : QVariant(reading.join(QStringLiteral(", "))));
    return true;
}

bool ListView::SetRowDescription(int row, const QString& text)
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr) {
        return false;
    }
    item->setData(0, Qt::AccessibleDescriptionRole,
                  text.isEmpty() ? QVariant() : QVariant(ReadingOrderOfShown(text)));
    return true;
}

bool ListView::SetRowData(int row, std::int32_t data)
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr) {
        return false;
    }
    item->setData(0, kDataRole, data);
    return true;
}

// Combines the stored bold bit with selection and focus asked from the widget, so it reflects user
// clicks without any bookkeeping here.
std::uint32_t ListView::RowState(int row) const
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr) {
        return 0;
    }
    std::uint32_t state = item->data(0, kStateRole).toUInt();
    if (item->isSelected()) {
        state |= kStateSelected;
    }
    if (control_->tree->currentItem() == item) {
        state |= kStateFocused;
    }
    return state;
}

// Only bits set in mask are changed; state supplies their new values. For example, state 0 with
// mask kStateSelected deselects the row and leaves bold and focus as they were.
bool ListView::SetRowState(int row, std::uint32_t state, std::uint32_t mask)
{
    QTreeWidgetItem* item = Row(control_, row);
    if (item == nullptr) {
        return false;
    }
    QuietScope quiet(control_);
    QTreeWidget* tree = control_->tree;
    if ((mask & kStateBold) != 0) {
        // The font is derived from the stored flag, so the flag is updated before ApplyRowFont
        // reads it.
        const std::uint32_t kept = item->data(0, kStateRole).toUInt() & ~kStateBold;
        item->setData(0, kStateRole, kept | (state & kStateBold));
        ApplyRowFont(*control_, item);
    }
    if ((mask & kStateFocused) != 0) {
        if ((state & kStateFocused) != 0) {
            // NoUpdate moves the focus without touching the selection, so the two bits can be
            // changed independently.
            tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        } else if (tree->currentItem() == item) {
            tree->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        }
    }
    if ((mask & kStateSelected) != 0) {
        // Selecting a row first deselects the others, while deselecting affects this row alone.
        if ((state & kStateSelected) != 0) {
            tree->clearSelection();
        }
        item->setSelected((state & kStateSelected) != 0);
    }
    return true;
}

// Returns the lowest selected row number, or -1 when nothing is selected.
int ListView::SelectedRow() const
{
    if (control_ == nullptr) {
        return -1;
    }
    for (int row = 0; row < control_->tree->topLevelItemCount(); ++row) {
        if (control_->tree->topLevelItem(row)->isSelected()) {
            return row;
        }
    }
    return -1;
}

// The old selection is cleared before the row is looked up, so an invalid row such as -1 serves to
// deselect everything. The current item is left alone in that case.
void ListView::SelectRow(int row)
{
    if (control_ == nullptr) {
        return;
    }
    QuietScope quiet(control_);
    control_->tree->clearSelection();
    if (QTreeWidgetItem* item = Row(control_, row)) {
        control_->tree->setCurrentItem(item);
        item->setSelected(true);
    }
}

void ListView::EnsureVisible(int row)
{
    if (QTreeWidgetItem* item = Row(control_, row)) {
        control_->tree->scrollToItem(item);
    }
}

// Returns -1 for an empty list. Otherwise the scroll value is limited to the existing rows: a
// value of 7 with five rows gives 4.
int ListView::TopRow() const
{
    if (control_ == nullptr || control_->tree->topLevelItemCount() == 0) {
        return -1;
    }
    return std::clamp(control_->tree->verticalScrollBar()->value(), 0,
                      control_->tree->topLevelItemCount() - 1);
}

// Orders rows by the numbers stored in kDataRole, not by their text; compare returns a negative
// value when a belongs before b. It must order the numbers consistently, as std::stable_sort
// requires, and rows that compare equal keep their relative order.
void ListView::SortRows(const std::function<int(std::int32_t a, std::int32_t b)>& compare)
{
    if (control_ == nullptr || !compare) {
        return;
    }
    QuietScope quiet(control_);
    QTreeWidget* tree = control_->tree;
    // Remembered as pointers, because row numbers change in the sort and taking items out of the
    // tree loses their focus and selection. The items themselves are not deleted, so the pointers
    // stay valid.
    QTreeWidgetItem* current = tree->currentItem();
    std::vector<QTreeWidgetItem*> selected;
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        selected.push_back(item);
    }
    // Taking from the end and prepending keeps the original order in the list, which the stable
    // sort needs to leave equal rows as they were.
    QList<QTreeWidgetItem*> items;
    while (tree->topLevelItemCount() > 0) {
        items.prepend(tree->takeTopLevelItem(tree->topLevelItemCount() - 1));
    }
    std::stable_sort(
        items.begin(), items.end(), [&compare](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return compare(a->data(0, kDataRole).toInt(), b->data(0, kDataRole).toInt()) < 0;
        });
    tree->insertTopLevelItems(0, items);
    if (current != nullptr) {
        tree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    }
    // Removing rows one by one can make Qt select a neighbour, so anything left over is cleared
    // before the remembered rows are selected again.
    tree->clearSelection();
    for (QTreeWidgetItem* item : selected) {
        item->setSelected(true);
    }
}

// Calls do not nest: one call with true turns painting back on however many calls with false came
// before. The viewport is then asked to repaint so that changes made meanwhile appear.
void ListView::SetRedraw(bool on)
{
    if (control_ == nullptr) {
        return;
    }
    control_->tree->setUpdatesEnabled(on);
    if (on) {
        control_->tree->viewport()->update();
    }
}

// ---- tree view

TreeView::TreeView(ControlRecord* control) : control_(control) {}

namespace {
// Returns null for an unknown handle as well as for a null control, so a handle from before
// DeleteAll is simply not found.
QTreeWidgetItem* TreeNode(const ControlRecord* control, TreeItem handle)
{
    if (control == nullptr) {
        return nullptr;
    }
    const auto it = control->treeItems.find(handle);
    return it == control->treeItems.end() ? nullptr : it->second;
}

TreeItem HandleOf(const QTreeWidgetItem* item)
{
    return item != nullptr ? TreeItem(item->data(0, kHandleRole).toUInt()) : kNoTreeItem;
}
}  // namespace

void TreeView::SetImageList(SharedImageList images)
{
    if (control_ == nullptr) {
        return;
    }
    control_->images = std::move(images);
    control_->dialog->ApplyZoom(*control_);
}

// Adds at the end of a flat, top-level list and returns a handle that stays valid while the item
// exists. The handle is stored twice: on the item for HandleOf, and in treeItems for the lookup
// back from handle to item.
TreeItem TreeView::AppendItem(const QString& text, std::uint32_t state, int icon)
{
    if (control_ == nullptr) {
        return kNoTreeItem;
    }
    QuietScope quiet(control_);
    // The counter only moves forward here and DeleteAll does not reset it, so an old handle cannot
    // come to mean a newer item.
    const TreeItem handle = control_->nextTreeItem++;
    auto* item = new QTreeWidgetItem;
    item->setText(0, DisplayOrder(text));
    item->setData(0, kHandleRole, handle);
    item->setData(0, kStateRole, state & kStateBold);
    if ((state & kStateBold) != 0) {
        item->setData(0, Qt::AccessibleDescriptionRole,
                      control_->tree->property(kBoldDescriptionProperty));
    }
    SetIcon(*control_, item, icon);
    control_->tree->addTopLevelItem(item);
    ApplyRowFont(*control_, item);
    control_->treeItems[handle] = item;
    return handle;
}

// Updates the bold items already present and keeps the text on the widget for later ones. An empty
// text becomes an invalid value, which clears the description from the existing bold items.
void TreeView::SetBoldItemsDescription(const QString& text)
{
    if (control_ == nullptr) {
        return;
    }
    const QVariant description = text.isEmpty() ? QVariant() : QVariant(ReadingOrderOfShown(text));
    control_->tree->setProperty(kBoldDescriptionProperty, description);
    for (int i = 0; i < control_->tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = control_->tree->topLevelItem(i);
        if ((item->data(0, kStateRole).toUInt() & kStateBold) != 0) {
            item->setData(0, Qt::AccessibleDescriptionRole, description);
        }
    }
}

void TreeView::DeleteAll()
{
    if (control_ == nullptr) {
        return;
    }
    QuietScope quiet(control_);
    control_->tree->clear();
    // clear() deletes the items, so the map has to be emptied with it; otherwise TreeNode would
    // hand out dangling pointers.
    control_->treeItems.clear();
}

int TreeView::Count() const
{
    return control_ != nullptr ? control_->tree->topLevelItemCount() : 0;
}

// An index out of range gives kNoTreeItem, because Row returns null and HandleOf accepts null.
// NextItem relies on this to end a walk after the last item.
TreeItem TreeView::ItemAt(int index) const
{
    return HandleOf(Row(control_, index));
}

int TreeView::IndexOf(TreeItem item) const
{
    QTreeWidgetItem* node = TreeNode(control_, item);
    return node != nullptr ? control_->tree->indexOfTopLevelItem(node) : -1;
}

QString TreeView::ItemText(TreeItem item) const
{
    QTreeWidgetItem* node = TreeNode(control_, item);
    return node != nullptr ? WithoutDisplayOrder(node->text(0)) : QString();
}

std::uint32_t TreeView::ItemState(TreeItem item) const
{
    QTreeWidgetItem* node = TreeNode(control_, item);
    if (node == nullptr) {
        return 0;
    }
    std::uint32_t state = node->data(0, kStateRole).toUInt();
    if (node->isSelected()) {
        state |= kStateSelected;
    }
    if (control_->tree->currentItem() == node) {
        state |= kStateFocused;
    }
    return state;
}

// Clears the selection before looking up the handle, so kNoTreeItem or an outdated handle leaves
// nothing selected.
void TreeView::SelectItem(TreeItem item)
{
    if (control_ == nullptr) {
        return;
    }
    QuietScope quiet(control_);
    control_->tree->clearSelection();
    if (QTreeWidgetItem* node = TreeNode(control_, item)) {
        control_->tree->setCurrentItem(node);
        node->setSelected(true);
    }
}

TreeItem TreeView::SelectedItem() const
{
    if (control_ == nullptr) {
        return kNoTreeItem;
    }
    const QList<QTreeWidgetItem*> selected = control_->tree->selectedItems();
    return selected.isEmpty() ? kNoTreeItem : HandleOf(selected.first());
}

void TreeView::ClearSelection()
{
    if (control_ != nullptr) {
        QuietScope quiet(control_);
        control_->tree->clearSelection();
    }
}

void TreeView::ScrollToTop(TreeItem item)
{
    if (QTreeWidgetItem* node = TreeNode(control_, item)) {
        QuietScope quiet(control_);
        // Qt may postpone layout after items change. Doing it now lets the scroll position be
        // worked out from the current rows, for instance right after a series of AppendItem calls.
        control_->tree->doItemsLayout();
        control_->tree->scrollToItem(node, QAbstractItemView::PositionAtTop);
    }
}

TreeItem TreeView::FirstVisibleItem() const
{
    if (control_ == nullptr || control_->tree->topLevelItemCount() == 0) {
        return kNoTreeItem;
    }
    // Rows scroll one at a time, so the scroll position is the index of the first row shown.
    const int top = std::clamp(control_->tree->verticalScrollBar()->value(), 0,
                               control_->tree->topLevelItemCount() - 1);
    return ItemAt(top);
}

// Finds the item's present index and takes the one after it. Both an unknown handle and the last
// item give kNoTreeItem.
TreeItem TreeView::NextItem(TreeItem item) const
{
    const int index = IndexOf(item);
    return index < 0 ? kNoTreeItem : ItemAt(index + 1);
}

void TreeView::SetRedraw(bool on)
{
    if (control_ == nullptr) {
        return;
    }
    control_->tree->setUpdatesEnabled(on);
    if (on) {
        control_->tree->viewport()->update();
    }
}

// ---- combo box

ComboBox::ComboBox(ControlRecord* control) : control_(control) {}

int ComboBox::Count() const
{
    return control_ != nullptr ? control_->combo->count() : 0;
}

QString ComboBox::ItemText(int index) const
{
    return control_ != nullptr ? control_->combo->itemText(index) : QString();
}

// In a sorted combo box the position comes from a search that expects the list to be in order
// already, so items placed by InsertItem at other positions can upset later additions.
int ComboBox::AddItem(const QString& text)
{
    if (control_ == nullptr) {
        return -1;
    }
    const int at = (control_->tmpl.style & kStyleSorted) != 0
                       ? SortedPosition(ComboItems(control_), text, control_->sortOrder)
                       : control_->combo->count();
    return InsertItem(at, text);
}

// Affects only items added afterwards; those already in the list are not moved. Set it before
// filling a sorted combo box, or SortedPosition will search a list ordered by a different rule.
void ComboBox::SetSortOrder(std::function<int(const QString&, const QString&)> compare)
{
    if (control_ != nullptr) {
        control_->sortOrder = std::move(compare);
    }
}

// Uses the index as given, without regard to kStyleSorted; an index out of range appends.
int ComboBox::InsertItem(int index, const QString& text)
{
    if (control_ == nullptr) {
        return -1;
    }
    QuietScope quiet(control_);
    // Declared after quiet so that it is destroyed first: the edit text is restored while the
    // QuietScope is still in force. Qt can change the edit by itself, for example when the first
    // item goes into an empty combo box.
    KeepEditText keep(control_);
    if (index < 0 || index > control_->combo->count()) {
        index = control_->combo->count();
    }
    control_->combo->insertItem(index, text);
    return index;
}

bool ComboBox::DeleteItem(int index)
{
    if (control_ == nullptr || index < 0 || index >= control_->combo->count()) {
        return false;
    }
    QuietScope quiet(control_);
    KeepEditText keep(control_);
    control_->combo->removeItem(index);
    return true;
}

void ComboBox::DeleteAllItems()
{
    if (control_ == nullptr) {
        return;
    }
    QuietScope quiet(control_);
    KeepEditText keep(control_);
    control_->combo->clear();
}

// Compares whole texts but ignores case, so "home" finds "Home" and not "Homepage". The first
// match wins, and -1 means none.
int ComboBox::FindExact(const QString& text) const
{
    if (control_ == nullptr) {
        return -1;
    }
    for (int i = 0; i < control_->combo->count(); ++i) {
        if (QString::compare(control_->combo->itemText(i), text, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// ---- spin list

SpinList::SpinList(ControlRecord* control) : control_(control) {}

int SpinList::Count() const
{
    return control_ != nullptr ? int(detail::SpinItems(control_->spin).size()) : 0;
}

QString SpinList::ItemText(int index) const
{
    if (control_ == nullptr || index < 0 || index >= Count()) {
        return QString();
    }
    return detail::SpinItems(control_->spin)[index];
}

// Sorted lists use the default order that ignores case, since no custom order is passed here.
// Returns the position at which the text was placed.
int SpinList::AddItem(const QString& text)
{
    if (control_ == nullptr) {
        return -1;
    }
    QStringList& items = detail::SpinItems(control_->spin);
    const int at = (control_->tmpl.style & kStyleSorted) != 0 ? SortedPosition(items, text)
                                                              : int(items.size());
    items.insert(at, text);
    int& selected = detail::SpinSelected(control_->spin);
    // Keeps the same text selected when the new one lands at or before it. With item 1 selected,
    // inserting at 1 moves the selection to 2 and inserting at 2 leaves it at 1; -1, meaning no
    // selection, is never below a valid position check and stays -1.
    if (selected >= at) {
        ++selected;
    }
    detail::UpdateSpin(control_->spin);
    return at;
}

void SpinList::DeleteAllItems()
{
    if (control_ == nullptr) {
        return;
    }
    detail::SpinItems(control_->spin).clear();
    // The selected index would point into the emptied list, so it is reset before UpdateSpin runs.
    detail::SpinSelected(control_->spin) = -1;
    detail::UpdateSpin(control_->spin);
}

// Selects the first item that begins with the prefix, ignoring case, and returns its index.
// Without a match it returns -1 and leaves the selection unchanged.
int SpinList::SelectPrefix(const QString& prefix)
{
    for (int i = 0; i < Count(); ++i) {
        if (ItemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            Select(i);
            return i;
        }
    }
    return -1;
}

// An index outside the list clears the selection by storing -1, so the stored index always refers
// to an existing item or to none at the time of the call.
void SpinList::Select(int index)
{
    if (control_ == nullptr) {
        return;
    }
    detail::SpinSelected(control_->spin) = index >= 0 && index < Count() ? index : -1;
    detail::UpdateSpin(control_->spin);
}

int SpinList::Selected() const
{
    return control_ != nullptr ? detail::SpinSelected(control_->spin) : -1;
}

// With nothing selected, Selected gives -1 and ItemText turns that into an empty string.
QString SpinList::SelectedText() const
{
    return ItemText(Selected());
}

}  // namespace pavex::platform
