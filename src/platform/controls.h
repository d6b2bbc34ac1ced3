#pragma once
// Handles on the controls that have operations of their own: list views, tree views, combo boxes
// and spin lists. The plain operations (text, visibility, font, focus, selection of an edit) are
// on Dialog by control id. A handle is valid while its dialog lives; a handle for an id the
// dialog lacks, or for a control of another kind, is invalid: it does nothing and answers empty
// values, as messages to a missing window do on the handheld.
//
// Operations called by the program send no notification to the dialog; notifications report
// what the user did (see Notify in dialog.h).
#include "platform/image_list.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace pavex::platform {

namespace detail {
struct ControlRecord;
}

// Row states of a list view and item states of a tree view.
enum ItemState : std::uint32_t {
    kStateFocused = 0x01,
    kStateSelected = 0x02,
    kStateBold = 0x10,  // drawn in bold (the stations with places of interest)
};

class ListView {
public:
    ListView() = default;
    explicit ListView(detail::ControlRecord* control);
    bool IsValid() const { return control_ != nullptr; }

    // The small-icon list of the rows. Rows keep their icon index; a list given later redraws
    // them with its pictures.
    void SetImageList(SharedImageList images);
    SharedImageList GetImageList() const;

    // Inserts a column at index (clamped to the end), width in device pixels; returns its index.
    int InsertColumn(int index, const QString& title, int width);
    int ColumnCount() const;
    bool HasColumn(int index) const;
    QString ColumnTitle(int index) const;
    bool SetColumnTitle(int index, const QString& title);  // false: no such column
    int ColumnWidth(int index) const;
    // Makes each column as wide as its title and its widest cell need (bold rows in bold, the
    // icon in the first column), so that nothing is cut at any zoom.
    void FitColumnsToContents();
    void DeleteAllColumns();

    int RowCount() const;
    // Inserts a row before `row` (at the end when row is negative or past the end) and returns
    // its index. Column 0 holds text; icon -1 means no icon.
    int InsertRow(int row, const QString& text, int icon = -1, std::int32_t data = 0,
                  std::uint32_t state = 0);
    int AppendRow(const QString& text, int icon = -1, std::int32_t data = 0,
                  std::uint32_t state = 0)
    {
        return InsertRow(-1, text, icon, data, state);
    }
    bool DeleteRow(int row);
    void DeleteAllRows();

    QString RowText(int row, int column = 0) const;
    bool SetRowText(int row, int column, const QString& text);
    int RowIcon(int row) const;  // -1 for no row
    bool SetRowIcon(int row, int icon);
    // What a screen reader says of a row in place of its text: a step wrapped over several
    // rows is read whole from each of them. The parts, each as it is shown, are read in turn
    // with a pause between them (", "); none gives the row's own text back.
    bool SetRowSpokenText(int row, const QStringList& parts);
    // What a screen reader says after a row's text, for what only its picture shows.
    bool SetRowDescription(int row, const QString& text);
    std::int32_t RowData(int row) const;  // 0 for no row
    bool SetRowData(int row, std::int32_t data);
    std::uint32_t RowState(int row) const;
    // Sets the bits of `state` that `mask` names. Selecting a row deselects the others.
    bool SetRowState(int row, std::uint32_t state, std::uint32_t mask);

    // The first row in the selected state, -1 when none is.
    int SelectedRow() const;
    // Selects and focuses row (deselecting every other), -1 deselects all.
    void SelectRow(int row);
    void EnsureVisible(int row);
    int TopRow() const;  // first row shown, -1 for an empty list

    // Orders the rows by compare(data of a, data of b) < 0. The sort is stable: rows that
    // compare equal keep their order. Selection and states move with their rows.
    void SortRows(const std::function<int(std::int32_t a, std::int32_t b)>& compare);

    // Drawing off while filling many rows; on again draws the list once.
    void SetRedraw(bool on);

private:
    detail::ControlRecord* control_ = nullptr;
};

// A tree view used flat: root items with a text and a bold state, found by handle.
using TreeItem = std::uint32_t;
inline constexpr TreeItem kNoTreeItem = 0;

class TreeView {
public:
    TreeView() = default;
    explicit TreeView(detail::ControlRecord* control);
    bool IsValid() const { return control_ != nullptr; }

    void SetImageList(SharedImageList images);

    // Appends a root item; state kStateBold draws it bold. Returns its handle.
    TreeItem AppendItem(const QString& text, std::uint32_t state = 0, int icon = -1);
    // What a screen reader says after the text of a bold item, which only its look tells apart;
    // for the items there are and those appended later.
    void SetBoldItemsDescription(const QString& text);
    void DeleteAll();  // every handle given out so far becomes stale
    int Count() const;
    TreeItem ItemAt(int index) const;  // root items in order; kNoTreeItem out of range
    int IndexOf(TreeItem item) const;  // -1 for a stale handle
    QString ItemText(TreeItem item) const;
    std::uint32_t ItemState(TreeItem item) const;

    // Makes item the caret and highlighted item (kNoTreeItem clears the selection).
    void SelectItem(TreeItem item);
    TreeItem SelectedItem() const;
    void ClearSelection();
    // Scrolls so that item is the first one shown.
    void ScrollToTop(TreeItem item);
    TreeItem FirstVisibleItem() const;  // the first item shown
    TreeItem NextItem(TreeItem item) const;

    void SetRedraw(bool on);

private:
    detail::ControlRecord* control_ = nullptr;
};

// The drop-down list of an editable combo box. Its edit text and selection are Dialog's
// SetItemText / ItemText / ItemSelection / SetItemSelection.
class ComboBox {
public:
    ComboBox() = default;
    explicit ComboBox(detail::ControlRecord* control);
    bool IsValid() const { return control_ != nullptr; }

    int Count() const;
    QString ItemText(int index) const;
    // Adds at its case-blind place in a sorted combo box, at the end otherwise; returns the index.
    int AddItem(const QString& text);
    // The order of a sorted combo box's list, in place of the case-blind one: <0, 0 or >0 as the
    // first text sorts before, with or after the second.
    void SetSortOrder(std::function<int(const QString&, const QString&)> compare);
    // Inserts before index (at the end for -1); the list is not re-sorted.
    int InsertItem(int index, const QString& text);
    bool DeleteItem(int index);
    void DeleteAllItems();
    // The first item equal to text as a whole, ignoring case; -1 when none is.
    int FindExact(const QString& text) const;

private:
    detail::ControlRecord* control_ = nullptr;
};

// A list box one entry high with a horizontal spin control that steps through the entries.
class SpinList {
public:
    SpinList() = default;
    explicit SpinList(detail::ControlRecord* control);
    bool IsValid() const { return control_ != nullptr; }

    int Count() const;
    QString ItemText(int index) const;
    int AddItem(const QString& text);  // at its case-blind place when sorted
    void DeleteAllItems();
    // Selects the first entry that begins with prefix, ignoring case, and returns its index;
    // -1 (the selection unchanged) when none does.
    int SelectPrefix(const QString& prefix);
    void Select(int index);  // -1: no entry selected
    int Selected() const;
    QString SelectedText() const;  // the entry shown, empty when none is selected

private:
    detail::ControlRecord* control_ = nullptr;
};

}  // namespace pavex::platform
