// The hours of the reference week in which records and patterns take riders on.
#include "netbuild/gtfs/derive_stages.h"

namespace pavex::gtfs::derive {

int Deriver::Cells(const Hours& h)
{
    int n = 0;
    for (const uint8_t b : h) {
        n += std::popcount(b);
    }
    return n;
}

const Deriver::Hours& Deriver::PatternHours(int32_t pattern)
{
    if (patternHours_.size() != times_.patterns.size()) {
        patternHours_.assign(times_.patterns.size(), std::nullopt);
    }
    std::optional<Hours>& cached = patternHours_[size_t(pattern)];
    if (!cached) {
        cached = OwnHours(pattern);
    }
    return *cached;
}

Deriver::Hours Deriver::HoursOf(const Record& r, int direction, bool fullOnly)
{
    Hours h{};
    for (const Attachment& a : r.patterns) {
        if ((direction != 0 && a.direction != direction) ||
            (fullOnly && times_.patterns[size_t(a.pattern)].stations.size() != r.stations.size())) {
            continue;
        }
        const Hours& p = PatternHours(a.pattern);
        for (size_t k = 0; k < 24; ++k) {
            h[k] |= p[k];
        }
    }
    return h;
}

// A record (or a pattern) runs in an hour when one of its trips leaves one of its stations
// in it; a trip that only arrives in an hour does not count. One record cannot be right
// for all its stations at the ends of the day (the last trip of a long line leaves its
// first stations before the hour it leaves its last ones); of the rules tried (a trip
// leaving any station, a quarter, half, three quarters of them), the ride check on a metro
// and a railway misplaced fewest riders with this one.
Deriver::Hours Deriver::HoursLeaving(const Departures& cells)
{
    Hours hours{};
    for (size_t cell = 0; cell < cells.size(); ++cell) {
        if (cells[cell].any()) {
            hours[cell % 24] |= uint8_t(1 << (cell / 24));
        }
    }
    return hours;
}

// The hours of a pattern by its own stations.
Deriver::Hours Deriver::OwnHours(int32_t pattern) const
{
    Departures cells(7 * 24);
    AddDepartures(
        pattern, [](int k) { return k; }, cells);
    return HoursLeaving(cells);
}

// The hours of a record by its stations: its patterns' departures, and those of the rare
// patterns it stands for, at the stations they share with it.
Deriver::Hours Deriver::RecordHours(const Record& r) const
{
    Departures cells(7 * 24);
    auto positionOf = [&](int32_t station) {
        const auto it = std::find(r.stations.begin(), r.stations.end(), station);
        return it == r.stations.end() ? -1 : int(it - r.stations.begin());
    };
    for (const Attachment& a : r.patterns) {
        const std::vector<int32_t>& stations = times_.patterns[size_t(a.pattern)].stations;
        const int n = int(stations.size());
        AddDepartures(
            a.pattern,
            [&](int k) {
                const int at = a.direction > 0 ? a.offset + k : a.offset + (n - 1 - k);
                if (at >= 0 && at < int(r.stations.size()) &&
                    r.stations[size_t(at)] == stations[size_t(k)]) {
                    return at;
                }
                return positionOf(stations[size_t(k)]);  // a ring read from elsewhere
            },
            cells);
    }
    for (const int32_t p : r.standsFor) {
        const std::vector<int32_t>& stations = times_.patterns[size_t(p)].stations;
        AddDepartures(
            p, [&](int k) { return positionOf(stations[size_t(k)]); }, cells);
    }
    return HoursLeaving(cells);
}

}  // namespace pavex::gtfs::derive
