#include "views/gui/lines_view.h"

#include "network/network.h"
#include "route/line_state.h"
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

int FirstTrackIconOf(const Network& network)
{
    const std::shared_ptr<const ViewIcons> icons = CurrentViewIcons();
    return icons ? icons->firstTrackIcon : kFirstLineIcon + network.lineNumberCount;
}

}  // namespace

LinesView::LinesView(const RouteViewHost& host)
    : ChainedView(RegisteredLinesTemplate()), host_(host)
{
}

void LinesView::OnInit()
{
    if (!MakeFullScreen(true) || !CreateMenuBar(kLinesMenuBar)) {
        return;
    }
    const platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdViewOptions, LookupText(kOptionsText));
    bar.SetButtonLabel(kCmdViewOk, LookupText(kOkText));
    List(kLinesList).InsertColumn(0, QString(), kRowColumnWidth);
    SetAccessibleTitle(LookupText(kLinesText));
    SetItemAccessibleName(kLinesList, LookupText(kLinesText));
    FillLinesView();
    List(kLinesList).SetImageList(ViewIconList());
    const platform::Menu menu = bar.ButtonMenu(kCmdViewOptions);
    RelabelMenuItem(menu, kCmdLinesDetails, kDetailsText);
    RelabelMenuItem(menu, kCmdLinesCloseOpen, kCloseOpenText);
}

void LinesView::FillLinesView()
{
    const Network& network = HostNetwork(host_);
    const std::vector<LinesRow> rows = LinesViewRows(network, HostPeriod(host_));
    platform::ListView list = List(kLinesList);
    list.SetRedraw(false);
    list.DeleteAllRows();
    for (const LinesRow& row : rows) {
        const int appended = list.AppendRow(row.text, row.icon, row.data);
        if (row.text.isEmpty()) {
            // The blank row between the groups and the lines reads as the heading it stands for.
            list.SetRowSpokenText(appended, {LookupText(kLinesText)});
        }
        // The picture alone tells whether a line runs or was closed.
        if (row.icon == kIconExcluded) {
            list.SetRowDescription(appended, LookupText(kLineClosedText));
        } else if (row.data >= 0) {
            list.SetRowDescription(
                appended,
                LookupText(row.icon == kIconNotRunning ? kLineNotRunningText : kLineRunsText));
        }
    }
    list.SetRedraw(true);
    const int selected = LinesViewRowFor(network, rows, TheViewHandOver().viewSelection);
    SetFocusTo(kLinesList);
    list.SelectRow(selected);
    list.EnsureVisible(selected);
}

void LinesView::OnMenuOpen(int buttonCommand, platform::Menu menu)
{
    if (buttonCommand != kCmdViewOptions) {
        return;
    }
    menu.EnableItem(kCmdLinesDetails, false);
    menu.EnableItem(kCmdLinesCloseOpen, false);
    const SelectedRow row = GetSelectedRow(*this, kLinesList);
    if (row.index < 0) {
        return;
    }
    if (row.data < 0 && row.icon != kIconNone) {
        menu.EnableItem(kCmdLinesCloseOpen, true);
    }
    if (row.icon >= kFirstLineIcon) {
        menu.EnableItem(kCmdLinesDetails, true);
        menu.EnableItem(kCmdLinesCloseOpen, true);
    }
    if (row.icon == kIconExcluded) {
        menu.EnableItem(kCmdLinesCloseOpen, true);
    }
}

void LinesView::CloseOpen()
{
    Network& network = HostNetwork(host_);
    const SelectedRow row = GetSelectedRow(*this, kLinesList);
    if (row.index < 0) {
        return;
    }
    platform::ListView list = List(kLinesList);
    const bool lineIcon = row.icon >= kFirstLineIcon && row.icon < FirstTrackIconOf(network);
    const bool group = row.data < 0 && row.data >= -network.groupCount && row.icon != kIconNone;
    if (row.data >= 0 && row.data < network.lineCount && (lineIcon || row.icon == kIconExcluded)) {
        ToggleLineNumber(network, row.data);
        list.SetRowIcon(row.index, row.icon == kIconExcluded
                                       ? kFirstLineIcon + network.lines[size_t(row.data)].lineNumber
                                       : kIconExcluded);
        return;
    }
    TheViewHandOver().viewSelection = ViewItem::OfLinesRow(row.data);
    if (!group) {
        return;
    }
    list.SetRowIcon(row.index, ToggleGroup(network, -row.data - 1));
    const PeriodSelection period = HostPeriod(host_);
    for (int r = 0; r < list.RowCount(); ++r) {
        const int32_t line = list.RowData(r);
        if (line >= 0 && line < network.lineCount && list.RowIcon(r) != kIconNotRunning) {
            list.SetRowIcon(r,
                            LineIconState(network, network.lines[size_t(line)].lineNumber, period));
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
        const SelectedRow row = GetSelectedRow(*this, kLinesList);
        if (row.index >= 0 && row.icon >= kFirstLineIcon) {
            TheViewHandOver().viewSelection = ViewItem::Line(row.data);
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
