#pragma once
// The window that answers a route request (dialog 120): the rows of both routes, and a menu that
// computes again from a station of the route, turns to the way back, excludes a line, or copies
// the answer as text.
#include "route/route_types.h"
#include "views/gui/route_view_host.h"
#include "views/gui/view_chain.h"

#include <array>
#include <optional>
#include <vector>

namespace pavex {

// The two routes of the last search that ran. They outlive the view: the details views read
// them for a ride row.
std::array<Route, 2>& LastRoutes();
// The quicker route of the last search that ran, when it was listed.
std::optional<Route>& LastQuickerRoute();

class RouteResultView : public ChainedView {
public:
    RouteResultView(const RouteViewHost& host, int direction);

    // After the view has run: whether it asked to compute again, and in which direction.
    bool WantsRecompute() const { return Next() == ViewKind::RouteResult; }
    int Direction() const { return direction_; }

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;
    void OnMenuOpen(int buttonCommand, platform::Menu menu) override;

private:
    // Reads, checks and resolves both fields, searches and lists the answer; 1 when routes were
    // listed, 0 when the request failed (a message has been shown).
    int RunRouteRequest();
    void Recompute(int direction);
    // The transcript to the clipboard and the route to the desktop's calendar as an event.
    void HandToCalendar();
    // The kind of the route item the selected row shows; none when no row is selected.
    std::optional<RouteItemKind> KindOf(int row) const;

    const RouteViewHost& host_;
    int direction_;
    // The kind of the route item of each row of the list (an item wrapped over rows gives each
    // its kind).
    std::vector<RouteItemKind> rowKinds_;
};

// Opens the route result view for the given direction (kRouteForward from the departure field,
// kRouteReturn from the arrival field) and, each time it asks to compute again, closes it and
// opens a new one; the details it asks for open after it. Returns when the last view is closed,
// with its result.
int RunRouteResultView(const RouteViewHost& host, int direction);

}  // namespace pavex
