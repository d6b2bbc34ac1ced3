/*
 * Fills a full-screen list with station names and passes the one chosen back through the host. The
 * host's list mode decides which of its callbacks supplies the names, and StationPickerNames
 * shortens them before OnInit turns them into rows. OnCommand reads the selected row when the user
 * confirms, then ends the modal loop that RunStationPicker started. The view keeps only a
 * reference to the host, so the host must outlive it.
 */
#include "views/gui/station_picker_view.h"

#include "i18n/text_id.h"
#include "views/gui/list_rows.h"
#include "views/gui/view_resources.h"

namespace pavex {

namespace {

constexpr int kNameColumnWidth = 222;

int RegisteredPickerTemplate()
{
    RegisterViewResources();
    return kStationPickerDialog;
}

QStringList Cut(const QStringList& texts, int maxCount, int maxLength)
{
    // A negative maxCount means no limit. The count is tested before adding, so with a limit of 20
    // the twenty-first text ends the loop.
    QStringList names;
    for (const QString& text : texts) {
        if (maxCount >= 0 && names.size() >= maxCount) {
            break;
        }
        names << text.left(maxLength);
    }
    return names;
}

}  // namespace

QStringList StationPickerNames(const RouteViewHost& host)
{
    // The callbacks are optional: an unset one gives an empty list.
    switch (host.stationListMode) {
    case kStationListFiltered:
        return host.filteredStations ? Cut(host.filteredStations(), -1, kPickerTreeTextLimit)
                                     : QStringList();
    case kStationListNearest:
        return host.stationsFromFirstVisible
                   ? Cut(host.stationsFromFirstVisible(), kPickerNearestLimit, kPickerTreeTextLimit)
                   : QStringList();
    default:
        return host.currentFieldHistory
                   ? Cut(host.currentFieldHistory(), -1, kPickerHistoryTextLimit)
                   : QStringList();
    }
}

StationPickerView::StationPickerView(const RouteViewHost& host)
    : Dialog(RegisteredPickerTemplate()), host_(host)
{
}

void StationPickerView::OnInit()
{
    if (!MakeFullScreen(false) || !CreateMenuBar(kStationPickerMenuBar)) {
        return;
    }
    platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdViewCancel, LookupText(kCancelText));
    bar.SetButtonLabel(kCmdViewOk, LookupText(kOkText));

    platform::ListView list = List(kStationPickerList);
    list.InsertColumn(0, QString(), kNameColumnWidth);
    NameListView(*this, kStationPickerList, kStationsCaptionText);
    list.SetRedraw(false);
    for (const QString& name : StationPickerNames(host_)) {
        list.AppendRow(name);
    }
    list.SetRedraw(true);
    SetFocusTo(kStationPickerList);
    list.SelectRow(0);
}

void StationPickerView::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    switch (id) {
    case platform::kCmdDialogOk:
    case kCmdViewOk: {
        const platform::ListView list = List(kStationPickerList);
        const int row = list.SelectedRow();
        // With no row selected nothing is handed over, yet the view still ends with 1.
        if (row >= 0 && host_.insertChosenStation) {
            host_.insertChosenStation(list.RowText(row));
        }
        End(1);
        break;
    }
    case platform::kCmdDialogCancel:
    case kCmdViewCancel:
        End(id);
        break;
    default:
        break;
    }
}

int RunStationPicker(const RouteViewHost& host)
{
    StationPickerView view(host);
    return view.RunModal();
}

}  // namespace pavex
