#pragma once
// Lays route items out as list rows: icon and data by kind, the text broken at spaces into rows of
// about 120 pixels. Widget-free: rows go to a sink and widths come from a measuring function.
#include "route/route_types.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace pavex {

struct Network;

struct RouteRow {
    QString text;
    int icon = 0;
    int32_t data = 0;
    int state = 0;  // 16 draws the row bold
};

using RowSink = std::function<void(const RouteRow& row)>;
// Width in pixels of a text in the normal font (bold when asked).
using TextWidth = std::function<int(const QString& text, bool bold)>;

inline constexpr int kWrapWidth = 120;
inline constexpr int kBoldRowState = 16;

// Appends the text as one row, or, with wrap on and a text wider than 120 pixels, as several rows
// broken at spaces; every piece carries the row's icon, data and state.
void InsertWrappedItem(const RowSink& sink, const RouteRow& row, const QString& text, bool wrap,
                       const TextWidth& width);

// Icon of a station row: 1, or for a station with places of interest 5 when their text contains
// the site filter (both in upper case) and 3 otherwise.
int SiteStationIcon(const Network& network, int station, const QString& siteFilter);

class RouteListLayout {
public:
    RouteListLayout(const Network& network, RowSink sink, TextWidth width, int firstLineIcon,
                    int firstTrackIcon, QString siteFilter);

    // The list side of a route item.
    void AddRouteItem(const QString& text, RouteItemKind kind, int routeIndex, int data);

private:
    int StationIcon(int station) const;

    const Network& network_;
    RowSink sink_;
    TextWidth width_;
    int firstLineIcon_;
    int firstTrackIcon_;
    QString siteFilter_;
    int lastLineNumber_ = 0;
};

}  // namespace pavex
