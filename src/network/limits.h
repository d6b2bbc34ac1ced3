#pragma once
// The fixed capacities of the data model and the rules that a line record's type byte carries.
// Every table size, every capacity check of the reader, the builder and the importer, and every
// reading of a type byte comes from here.
#include <cstdint>

namespace pavex {

// ---- capacities

inline constexpr int kMaxLines = 256;  // line records of a network
inline constexpr int kMaxStations = 3000;
inline constexpr int kMaxGroups = 50;
inline constexpr int kMaxPositions = 255;        // positions of one line record (a byte)
inline constexpr int kLineBlockPositions = 300;  // room in the loader's line block
inline constexpr int kRouteEndCandidates = 5;    // stations of one route end
inline constexpr int kMaxRouteSteps = 9;         // rides of one route
// The connection table's count is a signed 16-bit field.
inline constexpr int kMaxConnectionRecords = 32767;

// ---- route ends

// Access (or egress) time of an end given as a list of stations or a contact, in 10-second
// units (5 minutes); walking links then serve it no more.
inline constexpr uint8_t kListEndWalk = 30;

// ---- line type bytes

// A plain line; the only kind that can be circular (first and last position one station).
inline constexpr uint8_t kPlainLineType = ' ';
// Types above this one run from lower to higher positions only.
inline constexpr uint8_t kLastTwoWayLineType = 'z';
// A one-way record whose end is never named as a terminus in direction texts.
inline constexpr uint8_t kNeverTerminusLineType = '}';

constexpr bool IsOneWayType(uint8_t type)
{
    return type > kLastTwoWayLineType;
}

}  // namespace pavex
