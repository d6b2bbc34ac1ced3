#pragma once
// The views open one another in chains (a route's line, that line's stops, a stop's details, a
// line serving it...). Each view ends itself and names the view to open next; the chain runs
// them one after another over the main window until a view names none.
#include "request/route_request.h"
#include "platform/dialog.h"
#include "views/gui/route_view_host.h"
#include "views/gui/view_item.h"

#include <QString>
#include <cstdint>

namespace pavex {

enum class ViewKind { None, RouteResult, Lines, LineDetails, Details, Sites };

// What one view hands to the next.
struct ViewHandOver {
    // The item of the row to show.
    ViewItem viewSelection;
    QString detailsStationName;       // the station text the details view shows
    bool rideDetailsPending = false;  // the details view lists the stops of a ride instead
};
ViewHandOver& TheViewHandOver();

class ChainedView : public platform::Dialog {
public:
    using platform::Dialog::Dialog;
    ViewKind Next() const { return next_; }

protected:
    void EndAndOpen(ViewKind next, int result)
    {
        next_ = next;
        End(result);
    }

private:
    ViewKind next_ = ViewKind::None;
};

// Runs the view `first` and every view it opens after it. `direction` is the route direction
// for a route result view. Returns the result of the last view.
int RunViewChain(const RouteViewHost& host, ViewKind first, int direction = kRouteForward);

// The shell of the line details, sites and details views: full screen, menu bar 1087 and its
// labels. False when the shell could not be set up (the view then stops initialising).
bool InitStationViewShell(platform::Dialog& view);

// The network the host names, or the program's.
Network& HostNetwork(const RouteViewHost& host);
// The host's period with the selected hour derived again from the day and hour.
PeriodSelection HostPeriod(const RouteViewHost& host);

}  // namespace pavex
