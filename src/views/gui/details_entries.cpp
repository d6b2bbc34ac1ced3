/*
 * Gathers what the details view shows into a small table and then turns the table into rows. A
 * fill function runs first, either for one ride of a route or for the candidates of a station
 * entry, and hands its finds to DetailsTable::Add, which drops repeats and whatever exceeds the
 * capacity. RenderDetailsEntries then goes over the table once per listed kind, so the order of
 * its calls, not the order of adding, decides how the kinds follow one another. What an entry's
 * value means depends on its kind: a station, a walking link, a site entry, a line record or a
 * contact row.
 */
#include "views/gui/details_entries.h"

#include "i18n/text_id.h"
#include "network/network.h"
#include "views/gui/lines_model.h"
#include "views/icons/view_icons.h"

#include <algorithm>

namespace pavex {

namespace {

constexpr uint8_t kUnlistedWalk = 0xFF;  // a walking link's position byte: not listed here

// An index that is no station gives an empty name instead of a read outside stationNames.
QString StationName(const Network& network, int station)
{
    return network.isStation(station) ? network.stationNames[size_t(station)] : QString();
}

// The site entry of a station, -1 when it has none.
int SiteEntryOf(const Network& network, int station)
{
    // The binary search needs the first siteCount stations in ascending order. With stations 4, 9
    // and 15, looking for 9 gives entry 1, while looking for 10 stops at 15 and gives -1.
    const auto begin = network.siteStations.begin();
    const auto end =
        begin + std::min<qsizetype>(network.siteCount, qsizetype(network.siteStations.size()));
    const auto it = std::lower_bound(begin, end, station);
    return it != end && *it == station ? int(it - begin) : -1;
}

bool IsListedWalk(const Network& network, int link)
{
    return network.connections[size_t(link)].positionOnLine != kUnlistedWalk;
}

bool IsOnAnyLine(const Network& network, int station)
{
    for (int j = 0; j < network.lineCount; ++j) {
        const LineRecord& line = network.lines[size_t(j)];
        const auto begin = line.positions.begin();
        if (std::find(begin, begin + line.positionCount, station) != begin + line.positionCount) {
            return true;
        }
    }
    return false;
}

// Neighbouring records with one line number count once: of records numbered 7, 7 and 8 that all
// serve the station, the first 7 and the 8 are passed on. The value added is the record index, not
// the line number. Equal line names further apart are caught by Add.
void AddLinesOf(DetailsTable& table, const Network& network, int station)
{
    int previousNumber = -1;
    for (int j = 0; j < network.lineCount; ++j) {
        const LineRecord& line = network.lines[size_t(j)];
        const auto begin = line.positions.begin();
        if (std::find(begin, begin + line.positionCount, station) == begin + line.positionCount) {
            continue;
        }
        if (line.lineNumber != previousNumber) {
            table.Add(table.LineKind(), j);
            previousNumber = line.lineNumber;
        }
    }
}

// The origins of the walks that end at the station. The links are ordered by their target line,
// so the scan stops once it has passed the lines of the links it matched.
void AddWalksTo(DetailsTable& table, const Network& network, int station)
{
    if (network.siteCount <= 0) {
        return;
    }
    bool matched = false;
    int lastTarget = 0;
    const int end = std::min<int>(network.connectionCount, int(network.connectionStations.size()));
    for (int link = network.walkingLinksBegin(); link < end; ++link) {
        const Connection& connection = network.connections[size_t(link)];
        if (matched && connection.targetLine > lastTarget) {
            break;
        }
        if (network.connectionStations[size_t(link)].toStation != station ||
            !IsListedWalk(network, link)) {
            continue;
        }
        if (!matched) {
            // The marker enters the table once, because Equivalent takes any two markers as the
            // same. It gets no row of its own but does use up one of the table's places.
            table.Add(kDetailsWalksTo, 0);
        }
        table.Add(kDetailsWalkOrigin, network.connectionStations[size_t(link)].fromStation);
        matched = true;
        lastTarget = connection.targetLine;
    }
}

void AddContactsOf(DetailsTable& table, const DetailsContacts& contacts, int station)
{
    if (!contacts.rowsNaming) {
        return;
    }
    for (const int row : contacts.rowsNaming(station)) {
        if (row != contacts.shownRow) {
            table.Add(kDetailsContact, row);
        }
    }
}

int WalkDestination(const Network& network, int link)
{
    return network.connectionStations[size_t(link)].toStation;
}

}  // namespace

DetailsTable::DetailsTable(const Network& network, int lineKind)
    : network_(network), lineKind_(lineKind)
{
}

// The name by which repeats are recognised. For a walk the value is a link, so the name is that of
// the place it leads to.
QString DetailsTable::NameOf(int kind, int value) const
{
    switch (kind) {
    case kDetailsStation:
    case kDetailsWalkOrigin:
        return StationName(network_, value);
    case kDetailsSite:
        return SiteStationName(network_, value);
    case kDetailsWalkFrom:
        return StationName(network_, WalkDestination(network_, value));
    default:
        return {};
    }
}

bool DetailsTable::Equivalent(const DetailsEntry& a, int kind, int value) const
{
    if (a.kind != kind) {
        return false;
    }
    // The line kind is known only at run time, so it cannot be a case label and is tested before
    // the switch.
    if (kind == lineKind_) {
        return LineName(network_, a.value) == LineName(network_, value);
    }
    switch (kind) {
    case kDetailsStation:
    case kDetailsWalkOrigin:
    case kDetailsSite:
    case kDetailsWalkFrom:
        // Names are compared, not indexes: stations 12 and 40 with the same name make one row.
        return NameOf(kind, a.value) == NameOf(kind, value);
    case kDetailsContact:
        return a.value == value;
    default:
        return true;
    }
}

void DetailsTable::Add(int kind, int value)
{
    if ((kind == kDetailsStation || kind == kDetailsWalkOrigin) && !network_.isStation(value)) {
        return;
    }
    if (count_ >= kMaxDetailsEntries) {
        return;
    }
    // Of equivalent entries the first one added stays, so the order of the calls decides which
    // index the row carries.
    for (int i = 0; i < count_; ++i) {
        if (Equivalent(entries_[size_t(i)], kind, value)) {
            return;
        }
    }
    // Both numbers are stored in 16 bits, so kind and value must lie between 0 and 65535.
    entries_[size_t(count_++)] = {uint16_t(kind), uint16_t(value)};
}

int FillRideEntries(DetailsTable& table, const Network& network, const Route& route, int step)
{
    table.Clear();
    step = std::clamp(step, 0, kMaxRouteSteps - 1);
    const int line = route.steps[size_t(step)].line;
    // A transfer time of 0 ties a ride to the one before it. With transfer times 4, 0, 0 and step
    // 2, the loop goes back to ride 0 and the stops of all three rides are listed.
    int first = step;
    while (first > 0 && route.steps[size_t(first)].transferTime == 0) {
        --first;
    }
    for (int k = first; k <= step; ++k) {
        const RouteStep& ride = route.steps[size_t(k)];
        if (ride.line >= network.lineCount) {
            continue;
        }
        const LineRecord& record = network.lines[ride.line];
        // Positions can run down as well as up: boarding at 5 and alighting at 2 adds the stops at
        // 5, 4 and 3. The alighting stop is left to the next ride of the run, and for the last
        // ride it is added after the loop.
        const int direction = ride.alightPosition >= ride.boardPosition ? 1 : -1;
        for (int p = ride.boardPosition;
             p != ride.alightPosition && p >= 0 && p < record.positionCount; p += direction) {
            table.Add(kDetailsStation, record.positions[size_t(p)]);
        }
    }
    const RouteStep& last = route.steps[size_t(step)];
    if (last.line < network.lineCount &&
        last.alightPosition < network.lines[last.line].positionCount) {
        table.Add(kDetailsStation, network.lines[last.line].positions[last.alightPosition]);
    }
    return line;
}

// The table is not cleared here, unlike in FillRideEntries, so the caller passes a fresh one.
void FillStationEntries(DetailsTable& table, const Network& network,
                        const StationCandidates& candidates, const DetailsContacts& contacts)
{
    const int used = std::min(candidates.count, kMaxDetailsCandidates);
    for (int c = 0; c < used; ++c) {
        const int q = candidates.entries[size_t(c)];
        if (q == kCandidateListEnd) {
            break;
        }
        AddLinesOf(table, network, q);
        // The isStation test must come before the flag is read, since the station is used as an
        // index.
        if (network.siteCount > 0 && network.isStation(q) &&
            network.stationSiteFlag[size_t(q)] != 0) {
            const int site = SiteEntryOf(network, q);
            // RenderDetailsEntries dereferences the site text without testing it, so an entry
            // without a text must be kept out here.
            if (site >= 0 && network.siteTexts && (*network.siteTexts)[size_t(site)]) {
                table.Add(kDetailsSite, site);
            }
            // A station that no line serves gets no row of its own, though its site text and walks
            // are still listed.
            if (IsOnAnyLine(network, q)) {
                table.Add(kDetailsStation, q);
            }
            const int end =
                std::min<int>(network.connectionCount, int(network.connectionStations.size()));
            // The links are ordered by target line, not by origin, so this scan cannot stop early
            // as the one in AddWalksTo does.
            for (int link = network.walkingLinksBegin(); link < end; ++link) {
                if (network.connectionStations[size_t(link)].fromStation == q &&
                    IsListedWalk(network, link)) {
                    table.Add(kDetailsWalkFrom, link);
                }
            }
        }
        AddWalksTo(table, network, q);
        AddContactsOf(table, contacts, q);
        // What one reaches on foot from here, and the station itself, bring their own walks and
        // contacts; the places one walks to also their lines.
        for (int i = 0; i < table.Count(); ++i) {
            // Add only appends, so index i stays valid while the loop adds, and Count() is read
            // anew each time round. The loops do not add the kind they look for, so they do not
            // feed themselves. With several candidates they also revisit entries of earlier ones,
            // where Add drops the repeats.
            if (table.At(i).kind == kDetailsWalkFrom) {
                const int to = WalkDestination(network, table.At(i).value);
                AddWalksTo(table, network, to);
                AddContactsOf(table, contacts, to);
            }
        }
        for (int i = 0; i < table.Count(); ++i) {
            if (table.At(i).kind == kDetailsStation) {
                AddWalksTo(table, network, table.At(i).value);
                AddContactsOf(table, contacts, table.At(i).value);
            }
        }
        for (int i = 0; i < table.Count(); ++i) {
            if (table.At(i).kind == kDetailsWalkFrom) {
                // These lines come after the candidate's own, so they are the first to be lost
                // when the table fills up.
                AddLinesOf(table, network, WalkDestination(network, table.At(i).value));
            }
        }
    }
}

void RenderDetailsEntries(const DetailsTable& table, const Network& network,
                          const DetailsRendering& rendering, const DetailsContacts& contacts,
                          const DetailsRowSink& sink, const TextWidth& width)
{
    const auto row = [&](const QString& text, int icon, int data, bool wrap,
                         DetailsRowKind kind = DetailsRowKind::Text) {
        InsertWrappedItem([&sink, kind](const RouteRow& piece) { sink(piece, kind); },
                          RouteRow{text, icon, data, 0}, text, wrap, width);
    };
    // Entries of a kind are visited in the order they were added.
    const auto each = [&table](int kind, const std::function<void(int value)>& visit) {
        for (int i = 0; i < table.Count(); ++i) {
            if (table.At(i).kind == kind) {
                visit(table.At(i).value);
            }
        }
    };
    // DetailsView passes the resolver's result as it is, which can be a code for a contact or a
    // list, so isStation decides whether there is a name to look at.
    if (network.isStation(rendering.hoursStation) &&
        StationName(network, rendering.hoursStation).endsWith(QLatin1Char('*'))) {
        row(LookupText(kLimitedHoursText), kIconNone, rendering.hoursStation, true);
    }
    if (!rendering.title.isEmpty()) {
        row(rendering.title, kIconNone, 0, true);
    }
    each(kDetailsSite, [&](int site) {
        const std::optional<QString>& text = (*network.siteTexts)[size_t(site)];
        // A text "Castle; Old mill" gives the rows "Castle" and "Old mill", each wrapped by
        // itself. The empty row after the pieces sets the site apart from what follows.
        for (const QString& piece : text->split(QLatin1Char(';'))) {
            qsizetype start = 0;
            while (start < piece.size() && piece.at(start) == QLatin1Char(' ')) {
                ++start;
            }
            row(piece.mid(start), kIconNone, site, true);
        }
        row(QString(), kIconNone, 0, false);
    });
    each(kDetailsWalkFrom, [&](int link) {
        // The row carries the destination station, not the link, so that the view can treat it
        // like other station rows. It is not wrapped, because the view's commands take the row's
        // text as the station name.
        const int to = WalkDestination(network, link);
        row(StationName(network, to), kIconStation, to, false, DetailsRowKind::Station);
    });
    each(kDetailsStation, [&](int station) {
        row(StationName(network, station), kIconStation, station, false, DetailsRowKind::Station);
    });
    // The icon follows the line number and the chosen period, while the data is the record index
    // that the view's commands work with.
    each(table.LineKind(), [&](int line) {
        row(LineNameText(network, line),
            LineIconState(network, network.lines[size_t(line)].lineNumber, rendering.period), line,
            false, DetailsRowKind::Line);
    });
    each(kDetailsWalkOrigin, [&](int station) {
        // Walk origins always show a star: red when their places match the filter.
        const bool match =
            SiteStationIcon(network, station, rendering.siteFilter) == kIconSiteStationMatch;
        row(StationName(network, station), match ? kIconSiteStationMatch : kIconSiteStation,
            station, false, DetailsRowKind::Station);
    });
    each(kDetailsContact, [&](int contact) {
        row(contacts.label ? contacts.label(contact) : QString(), kIconStation, contact, false,
            DetailsRowKind::Contact);
    });
}

}  // namespace pavex
