#pragma once
// Turns the two routes of a search into route items: a heading, the totals, where to start, and
// for every ride the line, its direction and where to get off, change or walk. Every item also goes
// into the plain-text transcript.
#include "route/period.h"
#include "route/route_types.h"

#include <QString>
#include <array>
#include <functional>

namespace pavex {

struct Network;

// The list side of an item (see RouteListLayout); text, kind, route index, data.
using RouteItemSink =
    std::function<void(const QString& text, RouteItemKind kind, int routeIndex, int data)>;

// Collects the items of one answer: the transcript and, when set, the list rows.
struct RouteAnswer {
    QString transcript;  // RouteTranscript: every item followed by "\r\n"
    RouteItemSink list;

    void AddRouteItem(const QString& text, RouteItemKind kind, int routeIndex, int data);
};

struct RouteDescriptionInput {
    const Network& network;
    const std::array<Route, 2>& routes;
    const RouteEnd& departure;
    const RouteEnd& arrival;
    // The field texts as typed, without their trailing ";".
    QString departureText;
    QString arrivalText;
    uint8_t options = 0;
    PeriodSelection period;
    // The quicker route, described as index 2 after the two; none: nothing is added for it.
    const Route* quicker = nullptr;
};

// Adds the items of route `index` (0, then 1, then 2 for the quicker route) to the answer.
void DescribeRoute(const RouteDescriptionInput& input, int index, RouteAnswer& answer);

// The text that follows "Direction" for step `stepIndex` of the route.
QString DirectionText(const Network& network, const Route& route, int stepIndex,
                      const PeriodSelection& period);

// Total time (10-second units) and number of stops ridden over, as the totals show them.
struct RouteTotals {
    int time = 0;
    int stations = 0;
};
RouteTotals ComputeRouteTotals(const Network& network, const Route& route);
// The station at `position` of `line`; -1 past its ends.
int StationAt(const Network& network, int line, int position);
// The stops a step rides over: one a hop, less the positions without a named stop passed on the
// way (the one it alights at always counts).
int StopsOfStep(const Network& network, const RouteStep& step);
// Whole minutes, rounded half up, of a time in 10-second units.
inline int MinutesOf(int time)
{
    return ((time + 3) * 10) / 60;
}

// The name of a station index, empty for a position without a station.
QString StationNameOf(const Network& network, int station);

}  // namespace pavex
