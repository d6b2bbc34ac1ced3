#pragma once
// The entries of the details view: what a station shows (its places of interest, the station,
// the lines that serve it, the walks from and to it, the contacts that name it) or the stops of
// one ride, collected without repeats and then listed in a fixed order of kinds.
#include "request/resolve.h"
#include "route/layout.h"
#include "route/period.h"
#include "route/route_types.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace pavex {

struct Network;

// Entry kinds are the icons their rows are listed with, or mark what their value is.
inline constexpr int kDetailsStation = 1;     // a station index
inline constexpr int kDetailsWalkOrigin = 3;  // a station one walks from to the shown one
inline constexpr int kDetailsContact = 6;     // a row of the contact list
inline constexpr int kDetailsWalkFrom = 9;    // a walking link from the shown station
inline constexpr int kDetailsWalksTo = 10;    // marker: walks to the station follow
inline constexpr int kDetailsSite = 11;       // a site entry with its text
inline constexpr int kMaxDetailsEntries = 256;
inline constexpr int kMaxDetailsCandidates = 20;

struct DetailsEntry {
    // The kinds above, or the first track icon for a line (kept whole: with many lines its low
    // byte would read as another kind).
    uint16_t kind = 0;
    uint16_t value = 0;
};

// Where the contacts come from; empty until the contact list exists.
struct DetailsContacts {
    std::function<std::vector<int>(int station)> rowsNaming;
    std::function<QString(int row)> label;
    int shownRow = -1;  // the contact being shown, never listed again
};

class DetailsTable {
public:
    DetailsTable(const Network& network, int lineKind);

    void Clear() { count_ = 0; }
    // Adds the entry unless an equivalent one is there: same kind and the same station name
    // (stations, walk origins, sites), the same destination name (walks), the same line name
    // (lines) or the same value (contacts). A station that is no named stop is never added;
    // past 256 entries nothing is.
    void Add(int kind, int value);

    int Count() const { return count_; }
    const DetailsEntry& At(int i) const { return entries_[size_t(i)]; }
    int LineKind() const { return lineKind_; }

private:
    bool Equivalent(const DetailsEntry& a, int kind, int value) const;
    QString NameOf(int kind, int value) const;

    const Network& network_;
    int lineKind_;
    std::array<DetailsEntry, kMaxDetailsEntries> entries_{};
    int count_ = 0;
};

// The stops of ride `step` of the route: back to the start of its vehicle run (through
// connections), then every stop up to where the ride ends. Returns the ride's line.
int FillRideEntries(DetailsTable& table, const Network& network, const Route& route, int step);

// The entries of each candidate station.
void FillStationEntries(DetailsTable& table, const Network& network,
                        const StationCandidates& candidates, const DetailsContacts& contacts);

struct DetailsRendering {
    QString title;          // a row of its own when not empty
    int hoursStation = -1;  // when its name ends with "*", the limited-hours row comes first
    QString siteFilter;
    PeriodSelection period;
};

// What a row of the details view stands for; its icon only shows that thing's state.
enum class DetailsRowKind {
    Text,     // the opening hours, the title, a piece of a site text, the blank after it
    Station,  // data: the station
    Line,     // data: the line record
    Contact,  // data: the contact row; opened and chosen by its label, as a station by its name
};
using DetailsRowSink = std::function<void(const RouteRow& row, DetailsRowKind kind)>;

// The rows of the table in their order of kinds; long texts wrapped at the row width, each
// piece a row of its entry's kind.
void RenderDetailsEntries(const DetailsTable& table, const Network& network,
                          const DetailsRendering& rendering, const DetailsContacts& contacts,
                          const DetailsRowSink& sink, const TextWidth& width);

}  // namespace pavex
