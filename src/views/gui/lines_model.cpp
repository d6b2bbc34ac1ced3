/*
 * Computes what the lines list and the line diagram show for a network and a period, and writes
 * the user's closing and opening of lines and groups back to the network. A line row's icon
 * doubles as its state: LineIconState encodes it and LineShownBy reads it back. The code relies on
 * line records being sorted by line number, with the records of one line side by side. For the
 * diagram, BuildLineStops sizes the buffer, walks the running records and writes through
 * StopWriter; LineStopIcon then turns a stop entry into a picture.
 */
#include "views/gui/lines_model.h"

#include "network/network.h"
#include "route/line_state.h"
#include "views/icons/view_icons.h"

#include <algorithm>
#include <array>

namespace pavex {

namespace {

// A group's state byte once the user excluded it; any other value means included.
constexpr uint8_t kGroupExcluded = kIconExcluded;

// Record types of a one-way pair. A '{' record directly followed by a '}' record that also runs is
// merged into one stop list.
constexpr uint8_t kPairOut = '{';
constexpr uint8_t kPairBack = '}';

// Appends to a diagram's stops; entries past their capacity are dropped.
struct StopWriter {
    std::vector<StopEntry>& entries;
    // Entries in use. The vector keeps its full size, so lowering this by one makes the next Add
    // overwrite the last stop.
    int count = 0;

    void Add(int station, uint8_t kind)
    {
        if (count < 0 || size_t(count) >= entries.size()) {
            return;
        }
        entries[size_t(count)] = {station, kind};
        ++count;
    }
    void SetKind(int i, uint8_t kind)
    {
        if (i >= 0 && i < count) {
            entries[size_t(i)].kind = kind;
        }
    }
    // The last entry of the station, or -1.
    int Find(int station) const
    {
        for (int i = std::min(count, int(entries.size())) - 1; i >= 0; --i) {
            if (entries[size_t(i)].station == station) {
                return i;
            }
        }
        return -1;
    }
};

int StationAt(const LineRecord& line, int position)
{
    return line.positions[size_t(position)];
}

// Merges a one-way pair: the stops both directions share get marks on both sides, in the order
// of the outward record; each direction's own stops a mark on its side.
void MergePair(const Network& network, const LineRecord& out, const LineRecord& back,
               StopWriter& writer)
{
    // Positions of the back record from m upward are already dealt with. It is read from its end
    // down, because it runs against the outward record. Outward A B C D with back D X A gives A
    // both ways, B and C this way, X the other way, then D both ways.
    int m = back.positionCount;
    for (int p = 0; p < out.positionCount; ++p) {
        const int station = StationAt(out, p);
        if (!network.isStation(station)) {
            continue;
        }
        // Searching only below m keeps the back record's stops in order: a stop already passed is
        // not matched again, and the outward stop is then marked as this way only.
        int k = m - 1;
        while (k >= 0 && StationAt(back, k) != station) {
            --k;
        }
        if (k < 0) {
            writer.Add(station, kStopThisWay);
            continue;
        }
        // The back record's own stops between the previous shared stop and this one go in before
        // the shared stop is written.
        for (int q = m - 1; q > k; --q) {
            if (network.isStation(StationAt(back, q))) {
                writer.Add(StationAt(back, q), kStopOtherWay);
            }
        }
        writer.Add(station, kStopBothWays);
        m = k;
    }
    // What remains lies beyond the last shared stop. When the records share nothing, this lists
    // the whole back record in reverse.
    for (int q = m - 1; q >= 0; --q) {
        if (network.isStation(StationAt(back, q))) {
            writer.Add(StationAt(back, q), kStopOtherWay);
        }
    }
}

}  // namespace

int FirstRecordOf(const Network& network, int lineNumber)
{
    // Starting at index lineNumber assumes that no record of line n stands before index n, which
    // holds when each lower number has at least one record. Stopping at a higher number needs the
    // ascending order.
    for (int j = std::max(lineNumber, 0); j < network.lineCount; ++j) {
        const int number = network.lines[size_t(j)].lineNumber;
        if (number == lineNumber) {
            return j;
        }
        if (number > lineNumber) {
            break;
        }
    }
    return -1;
}

int LineIconState(const Network& network, int lineNumber, const PeriodSelection& period)
{
    enum class Verdict { None, Running, Excluded } verdict = Verdict::None;
    bool anyRuns = false;
    const int first = FirstRecordOf(network, lineNumber);
    // When the line has no record, first is -1, the loop does not start and the result is
    // kIconNotRunning.
    for (int j = first;
         j >= 0 && j < network.lineCount && network.lines[size_t(j)].lineNumber == lineNumber;
         ++j) {
        if (LineRuns(network, j, period)) {
            verdict = Verdict::Running;
            anyRuns = true;
        }
        // Tested after LineRuns, so for a record that both runs and is excluded the exclusion
        // decides.
        if (network.lineState[size_t(j)] == kLineExcluded) {
            verdict = Verdict::Excluded;
        }
    }
    switch (verdict) {
    case Verdict::Running:
        return kFirstLineIcon + lineNumber;
    case Verdict::Excluded:
        // An excluded line shows the closed mark only if one of its records runs in the period;
        // otherwise not running takes precedence.
        return anyRuns ? kIconExcluded : kIconNotRunning;
    case Verdict::None:
        break;
    }
    return kIconNotRunning;
}

std::vector<LinesRow> LinesViewRows(const Network& network, const PeriodSelection& period)
{
    std::vector<LinesRow> rows;
    for (int g = 0; g < network.groupCount; ++g) {
        const int icon = network.groupState[size_t(g)] == kGroupExcluded
                             ? kIconExcluded
                             : kIconGroupFirst + (GroupIconDigit(network, g) - '0');
        rows.push_back({GroupName(network, g), icon, -(g + 1), LinesRowKind::Group});
    }
    if (network.groupCount > 0) {
        // Carries the same data as the last group row: with three groups both hold -3. Only the
        // kind tells them apart.
        rows.push_back({QString(), kIconNone, -network.groupCount, LinesRowKind::Heading});
    }
    for (int n = 0; n < network.lineNumberCount; ++n) {
        const int first = FirstRecordOf(network, n);
        // A number without records still gets a row, with empty text and data -1, so that a line's
        // row position follows from its number.
        rows.push_back({first >= 0 ? LineNameText(network, first) : QString(),
                        LineIconState(network, n, period), first, LinesRowKind::Line});
    }
    return rows;
}

LineShown LineShownBy(int icon)
{
    switch (icon) {
    case kIconExcluded:
        return LineShown::Closed;
    case kIconNotRunning:
        return LineShown::NotRunning;
    // A running line's disc index varies with its number, so whatever is not one of the two marks
    // counts as running.
    default:
        return LineShown::Running;
    }
}

int ToggleLineRow(Network& network, int line, int icon)
{
    ToggleLineNumber(network, line);
    // The new icon follows from the icon shown before, not from the network. A row marked as not
    // running would come back as closed, so callers must hold such rows back.
    return LineShownBy(icon) == LineShown::Closed
               ? kFirstLineIcon + network.lines[size_t(line)].lineNumber
               : kIconExcluded;
}

int LinesViewRowFor(const Network& network, const std::vector<LinesRow>& rows,
                    const ViewItem& selection)
{
    const int selectedLine = selection.LineIn(network.lineCount);
    const bool line = selectedLine >= 0;
    const int lineNumber = line ? network.lines[size_t(selectedLine)].lineNumber : -1;
    const bool group = selection.kind == ViewItem::Kind::Group;
    // Mirrors the layout of LinesViewRows. With three groups, rows 0 to 2 are groups, row 3 is the
    // heading and lines start at row 4, so line number 5 is at row 9.
    const int lineRowsStart = network.groupCount > 0 ? network.groupCount + 1 : 0;
    // Row 0 needs no test, since it is also the fallback result.
    for (int r = 1; r < int(rows.size()); ++r) {
        const bool isGroupRow = r < network.groupCount;
        if (isGroupRow && group && rows[size_t(r)].data == -(selection.index + 1)) {
            return r;
        }
        if (line && r >= lineRowsStart && r - lineRowsStart == lineNumber) {
            return r;
        }
    }
    return 0;
}

int ToggleGroup(Network& network, int group)
{
    if (group < 0 || group >= network.groupCount) {
        return kIconNone;
    }
    const uint16_t offset = network.groupOffsets[size_t(group)];
    const bool include = network.groupState[size_t(group)] == kGroupExcluded;
    network.groupState[size_t(group)] = include ? uint8_t(kFirstLineIcon) : kGroupExcluded;
    for (int j = 0; j < network.lineCount; ++j) {
        if (network.lines[size_t(j)].groupOffset == offset) {
            // Overwrites the state of every record in the group, so opening a group also reopens a
            // line that the user had closed on its own.
            network.lineState[size_t(j)] = include ? kLineNotRunning : kLineExcluded;
        }
    }
    return include ? kIconGroupFirst + (GroupIconDigit(network, group) - '0') : kIconExcluded;
}

int LineStopsCapacity(const Network& network)
{
    int capacity = network.siteCount;
    int total = 0;
    for (int i = 0; i < network.lineCount; ++i) {
        const LineRecord& line = network.lines[size_t(i)];
        const bool sameAsBefore =
            i > 0 && network.lines[size_t(i) - 1].lineNumber == line.lineNumber;
        // Adds up the records of one line, since they may all land in one diagram: records of 10
        // and 6 positions need 10 + 7 = 17 entries.
        if (sameAsBefore && line.positionCount > 1) {
            total += line.positionCount + 1;
        } else if (line.positionCount > 1) {
            total = line.positionCount;
        }
        capacity = std::max(capacity, total);
    }
    return capacity;
}

int BuildLineStops(LineStops& stops, const Network& network, int lineNumber,
                   const PeriodSelection& period)
{
    stops.entries.assign(size_t(LineStopsCapacity(network)), StopEntry{});
    StopWriter writer{stops.entries};
    uint8_t previousType = 0;
    std::array<int, 2> previousEnds = {-1, -1};  // the first and last stop of the record before
    for (int j = std::max(lineNumber, 0);
         j < network.lineCount && network.lines[size_t(j)].lineNumber <= lineNumber; ++j) {
        const LineRecord& line = network.lines[size_t(j)];
        if (line.lineNumber < lineNumber || line.positionCount <= 1 ||
            !LineRuns(network, j, period)) {
            continue;
        }
        const bool oneWayJoin =
            writer.count > 0 && (IsOneWayType(line.type) || IsOneWayType(previousType));
        if (oneWayJoin) {
            --writer.count;  // the junction stop shared with the record before is listed once
        }
        const int next = j + 1;
        // If the '}' record does not follow or does not run, the '{' record is listed by the code
        // below, with its stops marked as this way only.
        if (line.type == kPairOut && next < network.lineCount &&
            network.lines[size_t(next)].type == kPairBack && LineRuns(network, next, period)) {
            MergePair(network, line, network.lines[size_t(next)], writer);
            previousType = network.lines[size_t(next)].type;
            // No end stops are kept from a merged pair, so the next record's ends are not folded
            // into it by the branch test.
            previousEnds = {-1, -1};
            // The loop's own increment then steps past the '}' record, which is already merged.
            j = next;
            continue;
        }
        const int last = line.positionCount - 1;
        for (int p = 0; p <= last; ++p) {
            const int station = StationAt(line, p);
            if (!network.isStation(station)) {
                continue;
            }
            // Branches of one line meet at a stop that ends both records: it is listed once,
            // where it came first, as a stop on the way rather than a terminus.
            if (!oneWayJoin && (p == 0 || p == last) &&
                (station == previousEnds[0] || station == previousEnds[1])) {
                // With records A B C and C D E, C was written as kStopLast by the first. Here it
                // becomes a stop on the way, and the list reads A B C D E.
                writer.SetKind(writer.Find(station), kStopBothWays);
                continue;
            }
            uint8_t kind = kStopBothWays;
            if (line.type == kPairOut) {
                kind = kStopThisWay;
            } else if (p == 0 && !IsOneWayType(previousType)) {
                kind = kStopFirst;
            } else if (p == last) {
                kind = kStopLast;
            }
            writer.Add(station, kind);
        }
        previousType = line.type;
        previousEnds = {StationAt(line, 0), StationAt(line, last)};
    }
    // The outer stops are drawn as ends whatever mark they received above. With a single entry the
    // second call wins and leaves kStopLast.
    if (writer.count > 0) {
        writer.SetKind(0, kStopFirst);
        writer.SetKind(writer.count - 1, kStopLast);
    }
    return writer.count;
}

StopEntry LineStopEntry(const LineStops& stops, int i)
{
    // The bound is the buffer's size, not the count of stops, so callers must stay below the count
    // that BuildLineStops returned.
    if (i < 0 || size_t(i) >= stops.entries.size()) {
        return {};
    }
    return stops.entries[size_t(i)];
}

int LineStopIcon(const Network& network, const StopEntry& entry)
{
    int icon = kStopIconBothWays;
    switch (entry.kind) {
    case kStopThisWay:
        icon = kStopIconThisWay;
        break;
    case kStopOtherWay:
        icon = kStopIconOtherWay;
        break;
    case kStopFirst:
        icon = kStopIconFirst;
        break;
    case kStopLast:
        icon = kStopIconLast;
        break;
    default:
        break;
    }
    int servingLine = -1;
    for (int j = 0; j < network.lineCount; ++j) {
        const LineRecord& line = network.lines[size_t(j)];
        const auto begin = line.positions.begin();
        if (std::find(begin, begin + line.positionCount, entry.station) ==
            begin + line.positionCount) {
            continue;
        }
        if (servingLine >= 0 && servingLine != line.lineNumber) {
            return icon + kStopIconInterchange;
        }
        servingLine = line.lineNumber;
    }
    return icon;
}

}  // namespace pavex
