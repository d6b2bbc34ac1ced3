/*
 * Runs the list views as a loop of modal dialogs instead of nesting them. A view ends itself after
 * naming its successor, and RunViewChain reads that name once RunModal returns. What the successor
 * should show travels in the single object behind TheViewHandOver.
 */
#include "views/gui/view_chain.h"

#include "network/network.h"
#include "views/gui/details_view.h"
#include "views/gui/line_details_view.h"
#include "views/gui/lines_view.h"
#include "views/gui/list_rows.h"
#include "views/gui/route_result_view.h"
#include "views/gui/sites_view.h"
#include "views/gui/view_resources.h"

#include <memory>

namespace pavex {

ViewHandOver& TheViewHandOver()
{
    static ViewHandOver handOver;
    return handOver;
}

Network& HostNetwork(const RouteViewHost& host)
{
    return host.network != nullptr ? *host.network : TheNetwork();
}

PeriodSelection HostPeriod(const RouteViewHost& host)
{
    // A copy, so SyncHour leaves the period of the host or the program unchanged.
    PeriodSelection period = host.period != nullptr ? *host.period : ThePeriod();
    SyncHour(period);
    return period;
}

bool InitStationViewShell(platform::Dialog& view)
{
    // The menu bar must exist before the labels below can be set on it.
    if (!view.MakeFullScreen(true) || !view.CreateMenuBar(kStationViewsMenuBar)) {
        return false;
    }
    const platform::MenuBar bar = view.Bar();
    bar.SetButtonLabel(kCmdViewOptions, LookupText(kOptionsText));
    bar.SetButtonLabel(kCmdViewOk, LookupText(kOkText));
    const platform::Menu menu = bar.ButtonMenu(kCmdViewOptions);
    RelabelMenuItem(menu, kCmdStationSelect, kSelectText);
    RelabelMenuItem(menu, kCmdStationDetails, kDetailsText);
    RelabelMenuItem(menu, kCmdViewCloseOpen, kCloseOpenText);
    return true;
}

int RunViewChain(const RouteViewHost& host, ViewKind first, int direction)
{
    RegisterViewResources();
    ViewKind next = first;
    // Stays the result when `first` is None, since no view runs then.
    int result = 0;
    while (next != ViewKind::None) {
        // Destroyed at the end of each pass, before the next view is built, so anything that view
        // needs must be stored outside this one.
        std::unique_ptr<ChainedView> view;
        switch (next) {
        case ViewKind::RouteResult:
            view = std::make_unique<RouteResultView>(host, direction);
            break;
        case ViewKind::Lines:
            view = std::make_unique<LinesView>(host);
            break;
        case ViewKind::LineDetails:
            view = std::make_unique<LineDetailsView>(host);
            break;
        case ViewKind::Details:
            view = std::make_unique<DetailsView>(host);
            break;
        case ViewKind::Sites:
            view = std::make_unique<SitesView>(host);
            break;
        case ViewKind::None:
            break;
        }
        result = view->RunModal();
        next = view->Next();
        // The direction a route result view ends with is kept, so a later one in the same chain
        // opens with it.
        if (auto* route = dynamic_cast<RouteResultView*>(view.get())) {
            direction = route->Direction();
        }
    }
    return result;
}

}  // namespace pavex
