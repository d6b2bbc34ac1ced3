/*
 * Writes a route out as a run of text items. DescribeRoute is called once per index; it picks the
 * route to show, then emits heading, totals, starting point, rides and the way to the arrival in
 * that order. Its items go through RouteAnswer::AddRouteItem, which appends to the transcript and
 * feeds the list when there is one. DirectionText supplies the direction of a ride, by
 * neighbouring stops on a circular line and by termini on a branched one. Nothing here changes the
 * network or the routes.
 */
#include "route/description.h"

#include "i18n/text_id.h"
#include "network/network.h"

#include <cstdlib>

namespace pavex {

int StationAt(const Network& net, int line, int position)
{
    const LineRecord& record = net.lines[line];
    // The bound is the record's own positionCount, so a position past this line's end gives -1
    // whatever the positions array holds there.
    if (position < 0 || position >= record.positionCount) {
        return -1;
    }
    return record.positions[position];
}

int StopsOfStep(const Network& net, const RouteStep& step)
{
    const int low = std::min(step.boardPosition, step.alightPosition);
    const int high = std::max(step.boardPosition, step.alightPosition);
    int stops = high - low;
    // The loop looks strictly between the two ends. Boarding at 3 and alighting at 7 starts from 4
    // and checks 4, 5 and 6; if 5 has no station the result is 3. A step with equal positions
    // gives 0.
    for (int p = low + 1; p < high; ++p) {
        if (!net.isStation(StationAt(net, step.line, p))) {
            --stops;
        }
    }
    return stops;
}

namespace {

bool EndsWithStar(const QString& name)
{
    // A trailing star on a station's name is what makes DescribeRoute add the limited-hours item
    // after it.
    return name.endsWith(QLatin1Char('*'));
}

// Positions 0 and positionCount - 1 of a ring are the same station, so the ring has
// positionCount - 1 distinct places. A scan gives up after one full turn.
int FirstStopOnRing(const Network& net, const LineRecord& line, int start, int step)
{
    const int ring = line.positionCount - 1;
    // A record with fewer than two positions has no turn to scan, and a ring of 0 would divide by
    // zero in the modulo below.
    if (ring < 1) {
        return -1;
    }
    int p = start;
    for (int tries = 0; tries < ring; ++tries, p += step) {
        // Adding the ring before the second modulo brings negative positions back into range,
        // which a scan towards lower positions needs: with a ring of 20, p = -1 becomes 19.
        const int index = ((p % ring) + ring) % ring;
        const int station = line.positions[index];
        if (net.isStation(station)) {
            return station;
        }
    }
    return -1;
}

// Describes the direction by two stops: the first one after the starting position and the first
// one from half a turn further on, both sought the way the ride goes. Either is left out when the
// scan finds no station.
QString CircularDirection(const Network& net, const Route& route, int i)
{
    const RouteStep& step = route.steps[i];
    const LineRecord& line = net.lines[step.line];
    int p0 = step.boardPosition;
    // When the step before has the same line number, the stops are counted from where that step
    // boarded. DescribeRoute gives a through ride no items of its own, so the passenger's real
    // starting point can lie there.
    if (i > 0 && net.lines[route.steps[i - 1].line].lineNumber == line.lineNumber) {
        p0 = route.steps[i - 1].boardPosition;
    }
    const int d = step.alightPosition > step.boardPosition ? 1 : -1;
    QString text;
    const int next = FirstStopOnRing(net, line, p0 + d, d);
    if (next >= 0) {
        text += QLatin1Char(' ') + net.stationNames[next];
    }
    // With 21 positions and p0 at 3 the scan for the opposite stop starts at 13.
    int q = p0 + line.positionCount / 2;
    if (q >= line.positionCount) {
        q -= line.positionCount;
    }
    const int opposite = FirstStopOnRing(net, line, q, d);
    if (opposite >= 0) {
        text += QStringLiteral("/ ") + net.stationNames[opposite];
    }
    return text;
}

// Names the termini of the running branches of a line, separated by slashes. It walks the records
// next to l that share its line number, upwards for forward and downwards for backward. Whether a
// terminus is named depends on the type of the next running record, so prev trails one record
// behind j and the last one is settled after the loop.
QString BranchDirection(const Network& net, const PeriodSelection& period, int l, bool forward)
{
    const uint8_t lineNumber = net.lines[l].lineNumber;
    auto terminus = [&](int line) {
        const LineRecord& record = net.lines[line];
        // A record without positions falls back to index 0 instead of -1.
        const int station =
            forward ? record.positions[record.positionCount ? record.positionCount - 1 : 0]
                    : record.positions[0];
        return StationNameOf(net, station);
    };
    QString text;
    QString sep;
    uint8_t t = net.lines[l].type;
    int prev = l;
    const int stepJ = forward ? 1 : -1;
    // The walk stops at the first record with another line number, so it relies on the records of
    // one line lying side by side.
    for (int j = l + stepJ; j >= 0 && j < net.lineCount && net.lines[j].lineNumber == lineNumber;
         j += stepJ) {
        // prev stays where it is, so a branch that does not run in the period is neither named nor
        // compared with its neighbours.
        if (!LineRuns(net, j, period)) {
            continue;
        }
        const uint8_t tp = net.lines[prev].type;
        const uint8_t tj = net.lines[j].type;
        if (tp != kNeverTerminusLineType && (IsOneWayType(tp) || (tp >= tj && tp >= t))) {
            text += sep + QLatin1Char(' ') + terminus(prev);
            sep = QStringLiteral("/");
        }
        // t is the lowest type that still gets a terminus named. Once raised to '{' it holds back
        // lower types unless they are one-way, until a plain record sets it again.
        if (tj <= t) {
            t = '{';
        }
        // A plain record discards the termini gathered so far and starts afresh. The separator
        // goes too, or the next name would begin with a slash.
        if (tj == kPlainLineType) {
            sep.clear();
            text.clear();
            t = kPlainLineType;
        }
        prev = j;
    }
    // The last running record has no successor to be compared with, so its type is tested against
    // t alone.
    const uint8_t tp = net.lines[prev].type;
    if (tp != kNeverTerminusLineType && (tp >= t || IsOneWayType(tp))) {
        text += sep + QLatin1Char(' ') + terminus(prev);
    }
    return text;
}

bool StartsAndEndsAtOnePosition(const Route& route)
{
    // Looks at the first step alone; DescribeRoute takes a true result to mean that the route has
    // no ride to describe.
    return route.steps[0].boardPosition == route.steps[0].alightPosition;
}

bool Repeats(const Route& second, const Route& first)
{
    if (second.lastStep != first.lastStep || second.connections != first.connections ||
        second.cost != first.cost) {
        return false;
    }
    // Two such routes count as the same even on different lines, because none of their steps would
    // be shown.
    if (StartsAndEndsAtOnePosition(second) && StartsAndEndsAtOnePosition(first)) {
        return true;
    }
    for (int i = 0; i <= first.lastStep; ++i) {
        const RouteStep& a = first.steps[i];
        const RouteStep& b = second.steps[i];
        if (a.line != b.line || a.boardPosition != b.boardPosition ||
            a.alightPosition != b.alightPosition) {
            return false;
        }
    }
    return true;
}

int TypedEndData(const RouteEnd& end, int listValue)
{
    // Kinds from kRouteEndContactBase up travel negated in the item's data; for lower kinds the
    // caller's fixed value is used, -4 for a departure and -3 for an arrival.
    return end.kind >= kRouteEndContactBase ? -end.kind : listValue;
}

}  // namespace

QString StationNameOf(const Network& network, int station)
{
    return network.isStation(station) ? network.stationNames[station] : QString();
}

void RouteAnswer::AddRouteItem(const QString& text, RouteItemKind kind, int routeIndex, int data)
{
    // An empty text still adds its line break, so the untitled items before the second and third
    // routes become blank lines in the transcript.
    transcript += text;
    transcript += QStringLiteral("\r\n");
    // The sink is optional, and calling an empty std::function would throw.
    if (list) {
        list(text, kind, routeIndex, data);
    }
}

QString DirectionText(const Network& net, const Route& route, int i, const PeriodSelection& period)
{
    const RouteStep& step = route.steps[i];
    const LineRecord& line = net.lines[step.line];
    const int a = step.alightPosition;
    const int b = step.boardPosition;
    QString text;
    if (IsCircular(line)) {
        text = CircularDirection(net, route, i);
    } else {
        // Equal positions count as backward, in step with the name chosen below. A line of
        // kNeverTerminusLineType is also walked backward, whichever way the ride goes.
        text =
            BranchDirection(net, period, step.line, a > b && line.type != kNeverTerminusLineType);
    }
    if (line.forwardNameOffset != 0 && a > b) {
        text += QStringLiteral(" (") + PoolText(net, line.forwardNameOffset) + QLatin1Char(')');
    }
    if (line.backwardNameOffset != 0 && a <= b) {
        text += QStringLiteral(" (") + PoolText(net, line.backwardNameOffset) + QLatin1Char(')');
    }
    return text;
}

RouteTotals ComputeRouteTotals(const Network& net, const Route& route)
{
    RouteTotals totals;
    // The sum holds egress, riding time and transfer times, but not the lines' waits, so it can
    // differ from the route's cost. An egress of 12, 5 hops of 9 and a transfer of 6 give 63,
    // which MinutesOf shows as 11.
    totals.time = route.egress;
    for (int i = 0; i <= route.lastStep; ++i) {
        const RouteStep& step = route.steps[i];
        const LineRecord& line = net.lines[step.line];
        const int hops = std::abs(step.alightPosition - step.boardPosition);
        totals.time += line.stopTime * hops + step.transferTime;
        totals.stations += StopsOfStep(net, step);
    }
    return totals;
}

void DescribeRoute(const RouteDescriptionInput& input, int index, RouteAnswer& answer)
{
    const Network& net = input.network;
    if (index == 1) {
        // Repeats treats both routes alike, so the test holds whichever of the two was shown
        // first. Returning before the empty title leaves no stray blank line.
        if (Repeats(input.routes[1], input.routes[0])) {
            return;
        }
        answer.AddRouteItem(QString(), kRouteItemTitle, 1, 0);
    }
    if (index == kQuickerRouteIndex) {
        if (input.quicker == nullptr) {
            return;
        }
        answer.AddRouteItem(QString(), kRouteItemTitle, kQuickerRouteIndex, 0);
    }
    // The quicker route comes last whichever of the two leads.
    const int r = index == kQuickerRouteIndex               ? index
                  : (input.options & kOptFewestConnections) ? 1 - index
                                                            : index;
    // For the quicker index the pointer was checked above, before anything was added.
    const Route& route = r == kQuickerRouteIndex ? *input.quicker : input.routes[r];
    // Rows carry r, the route's own place, not the order of the calls: with kOptFewestConnections
    // set, index 0 shows routes[1] and its rows say 1.
    auto add = [&](const QString& text, RouteItemKind kind, int data) {
        answer.AddRouteItem(text, kind, r, data);
    };
    auto name = [&](int station) { return StationNameOf(net, station); };

    const QChar mark(0x00A4);
    const TextId heading = r == kQuickerRouteIndex ? kQuickerRouteText
                           : r == 1                ? kFewestConnectionsText
                                                   : kShortestRouteText;
    add(QString(mark) + QLatin1Char(' ') + LookupText(heading) + QLatin1Char(' ') + mark,
        kRouteItemTitle, 0);

    const RouteTotals totals = ComputeRouteTotals(net, route);
    if (input.options & kOptStatistics) {
        const QString stations = QString::number(totals.stations);
        const QString connections = QString::number(route.connections);
        if (LanguageName() == QLatin1String("Hebrew")) {
            add(LookupText(kStatisticsLeadText) + connections + LookupText(kConnectionsCountText) +
                    stations + LookupText(kStationsCountText),
                kRouteItemSummary, 0);
        } else {
            add(LookupText(kStatisticsLeadText) + stations + LookupText(kStationsCountText) +
                    connections + LookupText(kConnectionsCountText),
                kRouteItemSummary, 0);
        }
    }
    add(LookupText(kTimeAboutText) + QString::number(MinutesOf(totals.time)) +
            LookupText(kMinutesText),
        kRouteItemSummary, 0);

    const RouteEnd& departure = input.departure;
    const RouteEnd& arrival = input.arrival;
    if (departure.kind == kRouteEndStation) {
        const int station = departure.candidates[0];
        add(LookupText(kAtText) + name(station) + LookupText(kAtSuffixText), kRouteItemStation,
            station);
    } else if (input.departureText.startsWith(QLatin1Char('@'))) {
        add(LookupText(kAtText) + input.departureText, kRouteItemContact,
            TypedEndData(departure, -4));
    } else {
        add(LookupText(kAtText) + input.departureText, kRouteItemPlace, -departure.kind);
    }

    const bool noRide = StartsAndEndsAtOnePosition(route);
    if (!noRide) {
        const int first = StationAt(net, route.steps[0].line, route.steps[0].boardPosition);
        // The kind is tested first, because candidates[0] is compared as a station only for a
        // station end.
        if (departure.kind != kRouteEndStation || first != departure.candidates[0]) {
            add(LookupText(kWalkToText) + name(first) + LookupText(kWalkToSuffixText),
                kRouteItemWalk, first);
        }
        if (EndsWithStar(name(first))) {
            add(LookupText(kLimitedHoursText), kRouteItemStation, first);
        }

        // Rides joined by through connections give one set of items, made from the last ride of
        // the chain. If step 1 has a transfer time of 0, step 0 is skipped and step 1 names the
        // line, direction and stop. The last step always gets its items.
        for (int i = 0; i <= route.lastStep; ++i) {
            const RouteStep& step = route.steps[i];
            // A through connection: the same vehicle goes on as the next line.
            if (i < route.lastStep && route.steps[i + 1].transferTime == 0) {
                continue;
            }
            QString take = LookupText(kTakeText);
            AppendPoolString(take, net, LineName(net, step.line));
            add(take + LookupText(kTakeSuffixText), kRouteItemLine, step.line);
            add(LookupText(kDirectionText) + DirectionText(net, route, i, input.period) +
                    LookupText(kDirectionSuffixText),
                kRouteItemDirection, i);
            const int alight = StationAt(net, step.line, step.alightPosition);
            if (i == route.lastStep) {
                add(LookupText(kGetOffAtText) + name(alight) + LookupText(kGetOffAtSuffixText),
                    kRouteItemStation, alight);
            } else {
                add(LookupText(kConnectAtText) + name(alight) + LookupText(kConnectAtSuffixText),
                    kRouteItemStation, alight);
            }
            if (EndsWithStar(name(alight))) {
                add(LookupText(kLimitedHoursText), kRouteItemStation, alight);
            }
            if (i < route.lastStep) {
                const RouteStep& next = route.steps[i + 1];
                const int board = StationAt(net, next.line, next.boardPosition);
                // A change between two different stations needs a walk; within one station the
                // connect item says enough.
                if (alight != board) {
                    add(LookupText(kWalkToText) + name(board) + LookupText(kWalkToSuffixText),
                        kRouteItemWalk, board);
                }
            }
        }
    }

    if (arrival.kind == kRouteEndStation) {
        const int station = arrival.candidates[0];
        const RouteStep& last = route.steps[route.lastStep];
        // The last get-off item has already named this station. Without a ride there was no such
        // item, so the arrival is still written.
        if (station == StationAt(net, last.line, last.alightPosition) && !noRide) {
            return;
        }
        add(LookupText(kWalkToText) + name(station) + LookupText(kWalkToSuffixText), kRouteItemWalk,
            station);
    } else {
        add(LookupText(kWalkToText) + input.arrivalText + LookupText(kWalkToSuffixText),
            kRouteItemWalk, TypedEndData(arrival, -3));
    }
}

}  // namespace pavex
