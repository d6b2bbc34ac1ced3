#pragma once
// What the lines views show, computed from the network and the selected period: the icon of a
// user-visible line, the rows of the lines view, a group's Close/Open, and the stop entries of
// the line diagram.
#include "route/period.h"
#include "views/gui/view_item.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace pavex {

struct Network;

// Icon of the row of user-visible line n: its disc when a record runs in the period and none is
// excluded, 7 when excluded while a record runs, 8 when nothing of it runs now.
int LineIconState(const Network& network, int lineNumber, const PeriodSelection& period);

// The first line record of user-visible line n; -1 when it has none.
int FirstRecordOf(const Network& network, int lineNumber);

// What a row of the lines view stands for. Its icon only shows that thing's state.
enum class LinesRowKind {
    Group,    // data -(g + 1)
    Heading,  // the empty row between the groups and the lines; data -groupCount
    Line,     // data: the first record of the line, -1 for a line number without records
};

struct LinesRow {
    QString text;
    int icon = 0;
    int32_t data = 0;
    LinesRowKind kind = LinesRowKind::Line;
    bool operator==(const LinesRow&) const = default;
};

// The group rows, the empty row (only with groups) and one row per user-visible line.
std::vector<LinesRow> LinesViewRows(const Network& network, const PeriodSelection& period);

// What the icon of a line row (LineIconState) shows of its line.
enum class LineShown { Running, Closed, NotRunning };
LineShown LineShownBy(int icon);

// Close/Open of a line row that shows `icon`, on the line record `line`: toggles every record of
// its user-visible line and returns the row's new icon (its disc when it was closed, else the
// closed mark).
int ToggleLineRow(Network& network, int line, int icon);

// The row the lines view selects when it opens for the remembered selection: the row that
// matches it (a group row by its data, a line row by the line's number), else row 0.
int LinesViewRowFor(const Network& network, const std::vector<LinesRow>& rows,
                    const ViewItem& selection);

// Close/Open of group g: excludes its line records and marks the group, or includes them again.
// Returns the group row's new icon.
int ToggleGroup(Network& network, int group);

// Stop entry kinds of the line diagram.
inline constexpr uint8_t kStopBothWays = 3;
inline constexpr uint8_t kStopLast = 4;
inline constexpr uint8_t kStopFirst = 5;
inline constexpr uint8_t kStopThisWay = 7;
inline constexpr uint8_t kStopOtherWay = 8;

struct StopEntry {
    int station = 0;
    uint8_t kind = 0;
};
// The stops of one line diagram; the line details view keeps them.
struct LineStops {
    std::vector<StopEntry> entries;  // LineStopsCapacity of the network
};

// Room for the longest stop list of a diagram: a line with its branches, or the site list.
int LineStopsCapacity(const Network& network);

// Fills `stops` with the stops of user-visible line n that run in the period, in diagram order,
// and returns their count; stops past LineStopsCapacity are dropped.
int BuildLineStops(LineStops& stops, const Network& network, int lineNumber,
                   const PeriodSelection& period);

// Entry i of the last BuildLineStops.
StopEntry LineStopEntry(const LineStops& stops, int i);

// The LineStopIcons picture of a stop entry: its mark, + 1 at an interchange (a station served
// by more than one user-visible line).
int LineStopIcon(const Network& network, const StopEntry& entry);

}  // namespace pavex
