/*
 * Turns one route item at a time into list rows for a sink. AddRouteItem picks the icon and data
 * by the item's kind, then hands the text to InsertWrappedItem, which measures it and sends one or
 * more rows. Station icons come from the network's site flags and texts. The number of the latest
 * line item is kept between calls, because the direction rows after it take their icon from it, so
 * items must arrive in route order.
 */
#include "route/layout.h"

#include "network/network.h"

#include <algorithm>

namespace pavex {

namespace {

QString WithoutLeadingSpace(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    return text.mid(i);
}

// The places-of-interest text of a station: that of its first site entry, if any.
const QString* SiteTextOf(const Network& net, int station)
{
    if (!net.siteTexts) {
        return nullptr;
    }
    // The binary search needs siteStations in ascending order; with repeated stations it lands on
    // the first, and its index also selects the text.
    const auto it = std::lower_bound(net.siteStations.begin(), net.siteStations.end(), station);
    if (it == net.siteStations.end() || *it != station) {
        return nullptr;
    }
    const auto entry = static_cast<size_t>(it - net.siteStations.begin());
    if (entry >= net.siteTexts->size() || !(*net.siteTexts)[entry]) {
        return nullptr;
    }
    return &*(*net.siteTexts)[entry];
}

}  // namespace

// Cuts the text piece by piece, measuring ever longer prefixes until one reaches kWrapWidth, then
// going back to the nearest space.
void InsertWrappedItem(const RowSink& sink, const RouteRow& row, const QString& text, bool wrap,
                       const TextWidth& width)
{
    const bool bold = row.state == kBoldRowState;
    if (!wrap || width(text, bold) <= kWrapWidth) {
        RouteRow piece = row;
        piece.text = text;
        sink(piece);
        return;
    }
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype n = rest.size();
        qsizetype cut = n;
        for (qsizetype i = 0; i < n; ++i) {
            if (width(rest.left(i), bold) >= kWrapWidth) {
                cut = i;
                break;
            }
        }
        if (cut < n) {
            // Position 0 is not tried, so a break never leaves an empty piece. Without a space the
            // word itself is split at the measured cut.
            for (qsizetype j = cut; j >= 1; --j) {
                if (rest.at(j) == QLatin1Char(' ')) {
                    cut = j;
                    break;
                }
            }
        }
        // A first character that is already wider than a row still makes a row of its own.
        cut = std::max<qsizetype>(cut, 1);
        RouteRow piece = row;
        piece.text = rest.left(cut);
        sink(piece);
        // Dropping the space at the break keeps it off the next row, and a rest of spaces only
        // ends the loop.
        rest = WithoutLeadingSpace(rest.mid(cut));
    }
}

RouteListLayout::RouteListLayout(const Network& network, RowSink sink, TextWidth width,
                                 int firstLineIcon, int firstTrackIcon, QString siteFilter)
    : network_(network),
      sink_(std::move(sink)),
      width_(std::move(width)),
      firstLineIcon_(firstLineIcon),
      firstTrackIcon_(firstTrackIcon),
      siteFilter_(std::move(siteFilter))
{
}

int SiteStationIcon(const Network& network, int station, const QString& siteFilter)
{
    // The station is checked first because it indexes stationSiteFlag.
    if (!network.isStation(station) || network.stationSiteFlag[station] != 16) {
        return 1;
    }
    const QString* text = SiteTextOf(network, station);
    if (text && text->toUpper().contains(siteFilter.toUpper())) {
        return 5;
    }
    return 3;
}

int RouteListLayout::StationIcon(int station) const
{
    return SiteStationIcon(network_, station, siteFilter_);
}

void RouteListLayout::AddRouteItem(const QString& itemText, RouteItemKind kind, int routeIndex,
                                   int data)
{
    // Must precede the title case, which counts its characters from the first visible one.
    QString text = WithoutLeadingSpace(itemText);
    RouteRow row;
    row.state = 0;
    row.data = data;
    switch (kind) {
    case kRouteItemTitle:
        row.icon = 2;
        row.data = 0;
        // The heading shows without its two marks and their spaces.
        text = text.size() >= 4 ? text.mid(2, text.size() - 4) : QString();
        break;
    case kRouteItemSummary:
    case kRouteItemPlace:
        row.icon = 2;
        row.data = 0;
        break;
    case kRouteItemStation:
        row.icon = StationIcon(data);
        break;
    case kRouteItemWalk:
        row.icon = 0;
        break;
    case kRouteItemLine:
        // An index outside the line table gives number 0, so the row shows firstLineIcon_ itself.
        lastLineNumber_ =
            (data >= 0 && data < network_.lineCount) ? network_.lines[data].lineNumber : 0;
        row.icon = firstLineIcon_ + lastLineNumber_;
        break;
    // Step 3 of route 1 gives 128 + 3 = 131.
    case kRouteItemDirection:
        // The byte that names the two routes' rides would give the quicker route's the numbers
        // of the shortest's: its rides go on past it (256 + step).
        row.data = routeIndex < kQuickerRouteIndex ? (routeIndex * 128 + data) % 256
                                                   : routeIndex * 128 + data;
        row.icon = firstTrackIcon_ + lastLineNumber_;
        break;
    case kRouteItemContact:
        row.icon = 6;
        break;
    }
    InsertWrappedItem(sink_, row, text, true, width_);
}

}  // namespace pavex
