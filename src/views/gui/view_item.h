#pragma once
// The item one view hands to the next: a line, a group of the lines view, or a ride of the last
// routes.
#include <cstdint>

namespace pavex {

struct ViewItem {
    enum class Kind { Line, Group, Ride };
    Kind kind = Kind::Line;
    int index = 0;  // the line index, the group index, or the route (0 shortest, 1 fewest
                    // changes, 2 the quicker route)
    int step = 0;   // of a ride: its step in the route

    static ViewItem Line(int line) { return {Kind::Line, line, 0}; }
    static ViewItem Group(int group) { return {Kind::Group, group, 0}; }
    // The data of a ride row of the route list: route × 128 + step (the quicker route, 2, has
    // 256 + step).
    static ViewItem RideOfRow(int32_t data) { return {Kind::Ride, data / 128, data % 128}; }
    // The data of a row of the lines view: a line index, or a group row's -(g + 1).
    static ViewItem OfLinesRow(int32_t data) { return data >= 0 ? Line(data) : Group(-data - 1); }

    // The line, when the item is one and the network has it; else -1.
    int LineIn(int lineCount) const
    {
        return kind == Kind::Line && index >= 0 && index < lineCount ? index : -1;
    }
    bool operator==(const ViewItem&) const = default;
};

}  // namespace pavex
