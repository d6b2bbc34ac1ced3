/*
 * Converts a computed route answer and its display items into JSON. RoutesJson cuts the flat item
 * list into one slice per heading, and RouteJson walks each slice, matching the items with the
 * route's steps to produce rides, changes and walks. A running position links these, so each walk
 * or change starts where the previous entry ended. Stored times are multiplied by 10 to give
 * seconds.
 */
#include "cli/json_output.h"

#include "network/network.h"

#include <QJsonArray>
#include <cstdlib>

namespace pavex::cli {

namespace {

// A resolved station is given by index and name, anything else by the text passed in. A station
// end must have at least one candidate, as the first is read unchecked.
QJsonObject EndJson(const Network& network, const RouteEnd& end, const QString& text)
{
    if (end.kind == kRouteEndStation) {
        return StationJson(network, end.candidates[0]);
    }
    return QJsonObject{{QStringLiteral("text"), text}};
}

// A ride shown as one: the steps from `first` to `last` go on in the same vehicle.
QJsonObject RideJson(const RouteJsonInput& input, const Route& route, int first, int last)
{
    // Boarding comes from the first step and alighting from the last, with the stops summed over
    // all of them. Line and direction are taken from the last step, so a through service appears
    // under the line it ends on.
    const Network& network = input.answer.network;
    int stops = 0;
    for (int i = first; i <= last; ++i) {
        stops += StopsOfStep(network, route.steps[size_t(i)]);
    }
    const RouteStep& board = route.steps[size_t(first)];
    const RouteStep& alight = route.steps[size_t(last)];
    QString direction = DirectionText(network, route, last, input.answer.period).trimmed();
    const LineRecord& line = network.lines[alight.line];
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("ride")},
        {QStringLiteral("line"),
         QJsonObject{{QStringLiteral("index"), alight.line},
                     {QStringLiteral("number"), line.lineNumber},
                     {QStringLiteral("name"), LineNameText(network, alight.line)},
                     {QStringLiteral("colour"), LineColourJson(network, alight.line)}}},
        {QStringLiteral("direction"), direction},
        {QStringLiteral("board"),
         StationJson(network, StationAt(network, board.line, board.boardPosition))},
        {QStringLiteral("alight"),
         StationJson(network, StationAt(network, alight.line, alight.alightPosition))},
        {QStringLiteral("stops"), stops},
    };
}

// Takes the half-open item range from `begin` to `end`, heading included. Three variables carry
// state from item to item: the last ride shown, whether its alighting station is still to come,
// and whether a change is pending.
QJsonObject RouteJson(const RouteJsonInput& input, int r, size_t begin, size_t end)
{
    const Network& network = input.answer.network;
    const bool quicker = r == kQuickerRouteIndex && input.answer.quicker != nullptr;
    // The quicker route is held apart from the `routes` array, so it needs its own branch; the
    // same flag later selects the "kind" text.
    const Route& route =
        quicker ? *input.answer.quicker : input.answer.routes[size_t(r == 1 ? 1 : 0)];
    const RouteTotals totals = ComputeRouteTotals(network, route);
    QJsonArray steps;
    QJsonArray lines;
    // Where the traveller stands at this point: first the departure, then each alighting station
    // or walk's end.
    QJsonObject here = EndJson(network, input.answer.departure, input.answer.departureText);
    int lastRide = -1;       // the step index of the ride shown last
    bool changeDue = false;  // a ride ended before the route's last step
    bool alightDue = false;  // the next station item is where the ride ends
    for (size_t k = begin; k < end; ++k) {
        const RouteItem& item = input.items[k];
        lines.append(item.text);
        switch (item.kind) {
        case kRouteItemDirection: {
            const int last = item.data;
            // The item names the ride's last step, and the loop walks back over steps with no
            // transfer time. With transfer times 12, 18, 0 and last step 2, it stops at 1, so
            // steps 1 and 2 become one ride. Step 0 is never passed, whatever its transfer time.
            int first = last;
            while (first > 0 && route.steps[size_t(first)].transferTime == 0) {
                --first;  // a through connection: the same vehicle goes on
            }
            // A change is written only when the next ride appears, because until then a walk could
            // still take its place. In the example above it lasts 18 * 10 = 180 seconds.
            if (changeDue) {
                steps.append(QJsonObject{
                    {QStringLiteral("type"), QStringLiteral("change")},
                    {QStringLiteral("station"), here},
                    {QStringLiteral("seconds"), route.steps[size_t(first)].transferTime * 10}});
                changeDue = false;
            }
            const QJsonObject ride = RideJson(input, route, first, last);
            steps.append(ride);
            here = ride[QStringLiteral("alight")].toObject();
            lastRide = last;
            alightDue = true;
            break;
        }
        case kRouteItemStation:
            // Only the first station item after a ride marks its end; others change nothing. A
            // change is then pending only if the route has further steps.
            if (alightDue) {
                alightDue = false;
                changeDue = lastRide < route.lastStep;
            }
            break;
        case kRouteItemWalk: {
            int seconds = 0;
            if (lastRide < 0) {
                // Before the first ride; without a ride the walk is the whole route.
                seconds = route.steps[0].transferTime * 10;
                // Equal positions mean that nothing is ridden, so the final walk is added to the
                // first: a transfer time of 6 and an egress of 4 give 100 seconds.
                if (route.steps[0].boardPosition == route.steps[0].alightPosition) {
                    seconds += route.egress * 10;
                }
            } else if (lastRide < route.lastStep) {
                // Between rides, the walking time is stored as the transfer time of the step that
                // follows.
                seconds = route.steps[size_t(lastRide) + 1].transferTime * 10;
            } else {
                seconds = route.egress * 10;
            }
            // A negative value means the walk ends at the destination rather than at a station of
            // the network.
            const QJsonObject to =
                item.data >= 0 ? StationJson(network, item.data)
                               : EndJson(network, input.answer.arrival, input.answer.arrivalText);
            steps.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("walk")},
                                     {QStringLiteral("from"), here},
                                     {QStringLiteral("to"), to},
                                     {QStringLiteral("seconds"), seconds}});
            here = to;
            // The walk already accounts for this transfer time; leaving the change pending would
            // report it twice.
            changeDue = false;
            break;
        }
        default:
            break;
        }
    }
    return QJsonObject{
        {QStringLiteral("kind"), quicker  ? QStringLiteral("quicker")
                                 : r == 0 ? QStringLiteral("shortest")
                                          : QStringLiteral("fewest-connections")},
        {QStringLiteral("cost"), route.cost},
        {QStringLiteral("minutes"), MinutesOf(totals.time)},
        {QStringLiteral("stations"), totals.stations},
        {QStringLiteral("connections"), route.connections},
        {QStringLiteral("from"),
         EndJson(network, input.answer.departure, input.answer.departureText)},
        {QStringLiteral("to"), EndJson(network, input.answer.arrival, input.answer.arrivalText)},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("text"), lines},
    };
}

}  // namespace

QJsonObject StationJson(const Network& network, int station)
{
    return QJsonObject{{QStringLiteral("index"), station},
                       {QStringLiteral("name"), StationNameOf(network, station)}};
}

QString LineColourJson(const Network& network, int line)
{
    const LineColour colour = LineColours(network, line);
    // Each part is padded to two hexadecimal digits, so 5, 160, 255 becomes `#05a0ff`; without
    // padding the digits would shift.
    return QStringLiteral("#%1%2%3")
        .arg(colour.red, 2, 16, QLatin1Char('0'))
        .arg(colour.green, 2, 16, QLatin1Char('0'))
        .arg(colour.blue, 2, 16, QLatin1Char('0'));
}

QJsonArray RoutesJson(const RouteJsonInput& input)
{
    // A route's items begin at its heading; the blank title between the two routes belongs
    // to neither.
    QJsonArray routes;
    const std::vector<RouteItem>& items = input.items;
    for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].kind != kRouteItemTitle || items[k].text.isEmpty()) {
            continue;
        }
        // Any title ends the slice, a blank one included. With titles at 0, 7 (blank) and 8 in a
        // list of 12, the slices are 0 to 6 and 8 to 11.
        size_t end = k + 1;
        while (end < items.size() && items[end].kind != kRouteItemTitle) {
            ++end;
        }
        routes.append(RouteJson(input, items[k].route, k, end));
        // The loop's own increment then lands on the title that ended this slice, so it is
        // examined next.
        k = end - 1;
    }
    return routes;
}

}  // namespace pavex::cli
