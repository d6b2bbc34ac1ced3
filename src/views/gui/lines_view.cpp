/*
 * Lists the groups and lines of the network and lets the user open a line's details or close and
 * reopen a line or a group. rows_ mirrors the list control row by row: FillLinesView builds both
 * and SetRowIcon changes both, while the handlers look up the selected index in rows_. A row's
 * icon is also the state that decides which commands apply, so a change to the network has to be
 * followed by SetRowIcon. The selection passes to and from other views through the shared
 * hand-over.
 */
#include "views/gui/lines_view.h"

#include "network/network.h"
#include "views/gui/lines_model.h"
#include "views/gui/list_rows.h"
#include "views/gui/view_resources.h"
#include "views/icons/view_icons.h"

namespace pavex {

namespace {

int RegisteredLinesTemplate()
{
    RegisterViewResources();
    return kLinesDialog;
}

// What a screen reader says after a row's text: what its picture alone shows.
QString StateSaid(const LinesRow& row)
{
    switch (row.kind) {
    case LinesRowKind::Heading:
        break;
    // Only a closed group is announced; an open one falls through to the empty text.
    case LinesRowKind::Group:
        if (row.icon == kIconExcluded) {
            return LookupText(kLineClosedText);
        }
        break;
    case LinesRowKind::Line:
        switch (LineShownBy(row.icon)) {
        case LineShown::Closed:
            return LookupText(kLineClosedText);
        case LineShown::NotRunning:
            return LookupText(kLineNotRunningText);
        case LineShown::Running:
            return LookupText(kLineRunsText);
        }
        break;
    }
    return QString();
}

// A line row whose line number has no line record shows a line that is not there: nothing to
// open or to close.
bool HasRecord(const Network& network, const LinesRow& row)
{
    return row.kind == LinesRowKind::Line && row.data >= 0 && row.data < network.lineCount;
}

}  // namespace

LinesView::LinesView(const RouteViewHost& host)
    : ChainedView(RegisteredLinesTemplate()), host_(host)
{
}

void LinesView::OnInit()
{
    // Without the full screen or the menu bar the setup stops here, and the list stays empty.
    if (!MakeFullScreen(true) || !CreateMenuBar(kLinesMenuBar)) {
        return;
    }
    const platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdViewOptions, LookupText(kOptionsText));
    bar.SetButtonLabel(kCmdViewOk, LookupText(kOkText));
    List(kLinesList).InsertColumn(0, QString(), kRowColumnWidth);
    NameListView(*this, kLinesList, kLinesText);
    FillLinesView();
    List(kLinesList).SetImageList(ViewIconList());
    const platform::Menu menu = bar.ButtonMenu(kCmdViewOptions);
    RelabelMenuItem(menu, kCmdLinesDetails, kDetailsText);
    RelabelMenuItem(menu, kCmdLinesCloseOpen, kCloseOpenText);
}

void LinesView::FillLinesView()
{
    const Network& network = HostNetwork(host_);
    rows_ = LinesViewRows(network, HostPeriod(host_));
    platform::ListView list = List(kLinesList);
    list.SetRedraw(false);
    list.DeleteAllRows();
    // The list was emptied just before and takes the rows in order, so a list index is also an
    // index into rows_. SelectedLinesRow depends on this.
    for (const LinesRow& row : rows_) {
        const int appended = list.AppendRow(row.text, row.icon, row.data);
        if (row.kind == LinesRowKind::Heading) {
            // The blank row between the groups and the lines reads as the heading it stands for.
            list.SetRowSpokenText(appended, {LookupText(kLinesText)});
        }
        list.SetRowDescription(appended, StateSaid(row));
    }
    list.SetRedraw(true);
    // Needs the finished rows_, and falls back to row 0 when the remembered selection matches no
    // row.
    const int selected = LinesViewRowFor(network, rows_, TheViewHandOver().viewSelection);
    SetFocusTo(kLinesList);
    list.SelectRow(selected);
    list.EnsureVisible(selected);
}

// Returns null when nothing is selected. The pointer refers into rows_, so it must not be kept
// across FillLinesView, which replaces the vector.
const LinesRow* LinesView::SelectedLinesRow() const
{
    const int r = GetSelectedRow(*this, kLinesList).index;
    return r >= 0 && size_t(r) < rows_.size() ? &rows_[size_t(r)] : nullptr;
}

void LinesView::SetRowIcon(int r, int icon)
{
    // The index is not checked, so r must be a valid row. The stored icon changes first because
    // StateSaid reads it; without the new description a screen reader would go on speaking the old
    // state.
    LinesRow& row = rows_[size_t(r)];
    row.icon = icon;
    platform::ListView list = List(kLinesList);
    list.SetRowIcon(r, icon);
    list.SetRowDescription(r, StateSaid(row));
}

void LinesView::OnMenuOpen(int buttonCommand, platform::Menu menu)
{
    if (buttonCommand != kCmdViewOptions) {
        return;
    }
    // Both commands start disabled, so the heading row, a line without records and a missing
    // selection leave them that way.
    menu.EnableItem(kCmdLinesDetails, false);
    menu.EnableItem(kCmdLinesCloseOpen, false);
    const LinesRow* row = SelectedLinesRow();
    if (row == nullptr) {
        return;
    }
    if (row->kind == LinesRowKind::Group) {
        menu.EnableItem(kCmdLinesCloseOpen, true);
    }
    if (HasRecord(HostNetwork(host_), *row)) {
        const LineShown shown = LineShownBy(row->icon);
        // A running line allows both commands, a closed one can only be reopened, and one that is
        // not running allows neither.
        menu.EnableItem(kCmdLinesDetails, shown == LineShown::Running);
        menu.EnableItem(kCmdLinesCloseOpen, shown != LineShown::NotRunning);
    }
}

void LinesView::CloseOpen()
{
    Network& network = HostNetwork(host_);
    const LinesRow* selected = SelectedLinesRow();
    if (selected == nullptr) {
        return;
    }
    // A copy, because SetRowIcon rewrites the icon of the stored row that the pointer refers to.
    const LinesRow row = *selected;
    const int r = int(selected - rows_.data());
    switch (row.kind) {
    case LinesRowKind::Line:
        if (!HasRecord(network, row)) {
            return;
        }
        // There is nothing to toggle on a line that does not run in the period; it is only
        // remembered as the selection.
        if (LineShownBy(row.icon) == LineShown::NotRunning) {
            TheViewHandOver().viewSelection = ViewItem::Line(row.data);
            return;
        }
        SetRowIcon(r, ToggleLineRow(network, row.data, row.icon));
        return;
    case LinesRowKind::Heading:
        TheViewHandOver().viewSelection = ViewItem::OfLinesRow(row.data);
        return;
    case LinesRowKind::Group:
        break;
    }
    TheViewHandOver().viewSelection = ViewItem::OfLinesRow(row.data);
    // Undoes the encoding -(g + 1): data -3 gives group 2.
    SetRowIcon(r, ToggleGroup(network, -row.data - 1));
    const PeriodSelection period = HostPeriod(host_);
    // ToggleGroup has already changed the line states, so the icons can be computed afresh. The
    // rows do not hold their group, hence the pass over the whole list. Rows marked as not running
    // keep their mark.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const LinesRow& line = rows_[i];
        if (HasRecord(network, line) && LineShownBy(line.icon) != LineShown::NotRunning) {
            SetRowIcon(int(i),
                       LineIconState(network, network.lines[size_t(line.data)].lineNumber, period));
        }
    }
}

void LinesView::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    switch (id) {
    case platform::kCmdDialogOk:
    case kCmdLinesDetails: {
        const LinesRow* row = SelectedLinesRow();
        // Repeats the condition of OnMenuOpen, because the dialog's OK command shares this branch
        // and does not depend on the menu item being enabled.
        if (row != nullptr && HasRecord(HostNetwork(host_), *row) &&
            LineShownBy(row->icon) == LineShown::Running) {
            // Must be set before the next view opens, since LineDetailsView reads the line to show
            // from this selection in its OnInit.
            TheViewHandOver().viewSelection = ViewItem::Line(row->data);
            EndAndOpen(ViewKind::LineDetails, id);
        }
        break;
    }
    case kCmdLinesCloseOpen:
        CloseOpen();
        break;
    case platform::kCmdDialogCancel:
    case kCmdViewCancel:
    case kCmdViewOk:
        End(id);
        break;
    default:
        break;
    }
}

}  // namespace pavex
