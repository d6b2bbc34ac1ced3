/*
 * Lists the network's sites and lets the user put one into the current field or open its details.
 * On opening, the field's text is resolved to candidate stations, and the first site at one of
 * them is selected. Rows are appended in site order, so the command handler uses the selected row
 * number as a site index; sorting the list would break that.
 */
#include "views/gui/sites_view.h"

#include "network/network.h"
#include "route/layout.h"
#include "views/gui/list_rows.h"
#include "views/gui/view_resources.h"

#include <algorithm>

namespace pavex {

namespace {

int RegisteredSitesTemplate()
{
    // Runs in the constructor's initialiser, so the resources are registered before the base class
    // receives the template id.
    RegisterViewResources();
    return kSitesDialog;
}

}  // namespace

SitesView::SitesView(const RouteViewHost& host)
    : ChainedView(RegisteredSitesTemplate()), host_(host)
{
}

void SitesView::OnInit()
{
    if (!InitStationViewShell(*this)) {
        return;
    }
    const Network& network = HostNetwork(host_);
    platform::ListView list = List(kSitesList);
    list.InsertColumn(0, QString(), kRowColumnWidth);
    NameListView(*this, kSitesList, kPlacesOfInterestText);
    list.SetImageList(ViewIconList());

    const QString field =
        host_.fieldText ? host_.fieldText(host_.currentField).left(kRowTextLimit) : QString();
    StationCandidates candidates;
    const int r = ResolveStationEntry(network, field, candidates, host_.contacts);
    // With kStationList the matches are already in candidates. Any other result becomes the sole
    // entry, so the loop below handles both cases alike.
    if (r != kStationList) {
        candidates.Clear();
        candidates.Append(r);
    }
    list.SetRedraw(false);
    list.DeleteAllRows();
    int selected = -1;
    for (int i = 0; i < network.siteCount; ++i) {
        const int station = network.siteStations[size_t(i)];
        const int row =
            list.AppendRow(SiteStationName(network, i),
                           SiteStationIcon(network, station, host_.siteFilter), station);
        // The unknown result was appended too, hence its exclusion here. If sites 2 and 5 both
        // match, selected stays at 2.
        if (selected < 0 && r != kStationUnknown &&
            std::find(candidates.begin(), candidates.end(), uint16_t(station)) !=
                candidates.end()) {
            selected = row;
        }
    }
    list.SetRedraw(true);
    SetFocusTo(kSitesList);
    // Without a match selected is still -1, which becomes row 0.
    list.SelectRow(std::max(selected, 0));
    list.EnsureVisible(std::max(selected, 0));
    Bar().ButtonMenu(kCmdViewOptions).EnableItem(kCmdViewCloseOpen, false);
}

void SitesView::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    const Network& network = HostNetwork(host_);
    const platform::ListView list = List(kSitesList);
    const int row = list.SelectedRow();
    switch (id) {
    case platform::kCmdDialogOk:
    case kCmdStationSelect:
        // With no row selected nothing is inserted, but the view still closes.
        if (row >= 0 && host_.insertChosenStation) {
            host_.insertChosenStation(SiteStationName(network, row));
        }
        End(1);
        break;
    case kCmdStationDetails:
        if (row >= 0) {
            // The name must be handed over before EndAndOpen asks for the details view.
            TheViewHandOver().detailsStationName = list.RowText(row).left(kRowTextLimit);
            EndAndOpen(ViewKind::Details, 1);
        }
        break;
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
