/*
 * Shows the stops of one line as a diagram in a list, under a title painted in the line's colour.
 * OnInit prepares the shell, the list and its pictures, then passes the remembered line to Fill.
 * Fill writes the optional group and information rows first and records in firstStopRow_ where the
 * stops begin. The menu and command handlers go through IsStopRow, so a row counts as a station
 * only from that boundary on. A chosen station leaves through the host's callback or the shared
 * hand-over, before the view ends.
 */
#include "views/gui/line_details_view.h"

#include "network/network.h"
#include "platform/list_row_height.h"
#include "views/gui/lines_model.h"
#include "views/gui/list_rows.h"
#include "views/gui/view_resources.h"
#include "views/icons/view_icons.h"

namespace pavex {

namespace {

// Called from the constructor's initialiser list, so the view resources are registered before the
// base class receives the template id.
int RegisteredLineDetailsTemplate()
{
    RegisterViewResources();
    return kLineDetailsDialog;
}

}  // namespace

platform::SharedImageList LineStopIconList()
{
    // Built on the first call and shared by later ones. Pictures are added in the order of
    // LineStopIcons, so an index from LineStopIcon selects the matching picture here.
    static const platform::SharedImageList list = [] {
        const IconList& icons = LineStopIcons();
        auto images = std::make_shared<platform::ImageList>(icons.size);
        for (const QImage& image : icons.images) {
            images->AddMasked(image, platform::kTransparentWhite);
        }
        return platform::SharedImageList(std::move(images));
    }();
    return list;
}

void PaintLineTitle(platform::Dialog& view, int id, const Network& network, int line)
{
    const LineColour colour = LineColours(network, line);
    view.SetItemColours(id, QColor(colour.text, colour.text, colour.text),
                        QColor(colour.red, colour.green, colour.blue));
}

LineDetailsView::LineDetailsView(const RouteViewHost& host)
    : ChainedView(RegisteredLineDetailsTemplate()), host_(host)
{
}

void LineDetailsView::OnInit()
{
    if (!InitStationViewShell(*this)) {
        return;
    }
    if (host_.boldFont) {
        SetItemFont(kDetailTitleId, *host_.boldFont);
    }
    platform::ListView list = List(kLineDetailsList);
    list.InsertColumn(0, QString(), kRowColumnWidth);
    SetItemAccessibleName(kLineDetailsList, LookupText(kStationsCaptionText));
    SetAccessibleTitle(LookupText(kDetailsText));
    list.SetImageList(LineStopIconList());
    // The diagram's pictures run from the top of their row to the bottom: rows of their height
    // join them into one line.
    platform::SetListRowHeight(*this, kLineDetailsList, LineStopIcons().size.height());
    const Network& network = HostNetwork(host_);
    const int selection = TheViewHandOver().viewSelection.LineIn(network.lineCount);
    // A selection left from another network, or of a group, shows the network's first line.
    Fill(selection >= 0 ? selection : 0);
    Bar().ButtonMenu(kCmdViewOptions).EnableItem(kCmdViewCloseOpen, false);
}

void LineDetailsView::Fill(int line)
{
    Network& network = HostNetwork(host_);
    platform::ListView list = List(kLineDetailsList);
    list.SetRedraw(false);
    const QString name = LineNameText(network, line);
    if (host_.setTitleText) {
        host_.setTitleText(*this, kDetailTitleId, name);
    } else {
        SetItemText(kDetailTitleId, name);
    }
    PaintLineTitle(*this, kDetailTitleId, network, line);
    list.DeleteAllRows();
    const int group = LineGroupIndex(network, line);
    if (group >= 0) {
        // The group's digit is a character, hence the subtraction of '0': digit '3' gives
        // kStopIconGroupFirst + 3.
        list.AppendRow(GroupName(network, group),
                       kStopIconGroupFirst + (GroupIconDigit(network, group) - '0'));
    }
    if (network.lineInfo[size_t(line)]) {
        list.AppendRow(*network.lineInfo[size_t(line)], kStopIconEmpty);
    }
    // Taken after the optional rows and before the stops: 2 with both a group and an information
    // text, 1 with one of them, 0 with neither. Moving it would make IsStopRow misjudge the rows.
    firstStopRow_ = list.RowCount();
    const int count =
        BuildLineStops(stops_, network, network.lines[size_t(line)].lineNumber, HostPeriod(host_));
    for (int i = 0; i < count; ++i) {
        const StopEntry entry = LineStopEntry(stops_, i);
        list.AppendRow(network.stationNames[size_t(entry.station)], LineStopIcon(network, entry));
    }
    list.SetRedraw(true);
    ShowItem(kLineDetailsList, true);
    ShowItem(kDetailTitleId, true);
    SetFocusTo(kLineDetailsList);
    list.SelectRow(0);
    // Remembers the line really shown, which also replaces a selection that OnInit could not use.
    TheViewHandOver().viewSelection = ViewItem::Line(line);
}

bool LineDetailsView::IsStopRow(int row) const
{
    // firstStopRow_ is not negative, so a negative index for "no selection" fails the first test.
    return row >= firstStopRow_ && row < List(kLineDetailsList).RowCount();
}

void LineDetailsView::OnMenuOpen(int buttonCommand, platform::Menu menu)
{
    if (buttonCommand != kCmdViewOptions) {
        return;
    }
    const bool stop = IsStopRow(GetSelectedRow(*this, kLineDetailsList).index);
    menu.EnableItem(kCmdStationSelect, stop);
    menu.EnableItem(kCmdStationDetails, stop);
    menu.EnableItem(kCmdViewCloseOpen, false);
}

void LineDetailsView::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    const SelectedRow row = GetSelectedRow(*this, kLineDetailsList);
    const bool stop = IsStopRow(row.index);
    switch (id) {
    case platform::kCmdDialogOk:
    case kCmdStationSelect:
        // On a group or information row the command does nothing and the view stays open.
        if (stop) {
            if (host_.insertChosenStation) {
                host_.insertChosenStation(row.text);
            }
            End(1);
        }
        break;
    case kCmdStationDetails:
        // The first row opens nothing, even when it is a stop.
        if (stop && row.index > 0) {
            // The station name is handed over before the view ends, so that it is in place when
            // the details view opens.
            TheViewHandOver().detailsStationName = row.text;
            EndAndOpen(ViewKind::Details, 1);
        }
        break;
    // Closes with the same result as a chosen stop, but without inserting a station.
    case kCmdViewOk:
        End(1);
        break;
    case platform::kCmdDialogCancel:
    case kCmdViewCancel:
        End(id);
        break;
    default:
        break;
    }
}

}  // namespace pavex
