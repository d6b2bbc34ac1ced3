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

const std::vector<Deriver::HalfHours>& Deriver::LeavingCells(int32_t pattern) const
{
    if (leavingCells_.size() != times_.patterns.size()) {
        leavingCells_.assign(times_.patterns.size(), std::nullopt);
    }
    std::optional<std::vector<HalfHours>>& cached = leavingCells_[size_t(pattern)];
    if (cached) {
        return *cached;
    }
    const Pattern& p = times_.patterns[size_t(pattern)];
    const size_t n = p.stations.size();
    const std::vector<double> share = RunShares(p);
    constexpr int kCells = 7 * 48;
    std::vector<HalfHours> cells(n > 0 ? n - 1 : 0, HalfHours{});
    for (const int32_t t : tripsOfPattern_[size_t(pattern)]) {
        const uint16_t days = serviceDays_[size_t(feed_.trips[size_t(t)].service)];
        if (!days) {
            continue;
        }
        const double duration = times_.runs[size_t(t)].duration;
        ForEachDeparture(t, [&](int32_t start) {
            for (size_t k = 0; k + 1 < n; ++k) {
                const int half = int((start + share[k] * duration) / 1800);
                for (int b = 0; b < 9; ++b) {
                    const int day = b - 2 + half / 48;
                    const int cell = day * 48 + half % 48;
                    if ((days & (1 << b)) && day >= 0 && day < 7 && cell >= 0 && cell < kCells) {
                        cells[k][size_t(cell) / 64] |= uint64_t(1) << (cell % 64);
                    }
                }
            }
        });
    }
    cached = std::move(cells);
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
// in it; a trip that only arrives in an hour does not count. One record cannot be right for all
// its stations in the last hour before its service stops (the last trip of a long line leaves
// its first stations before the hour it leaves its last ones), and a rider who finds a line
// running when its last trip has gone cannot ride at all, often only at the change to it. So
// in the last hour before a pause of several hours, the hour counts only when trips still leave
// a quarter of the record's stations (each direction counted apart) in its second half. Of the
// rules tried (any station, a quarter, half, three quarters of them in the hour or in its second
// half, a pause of one to three hours) the ride check on a metro, a railway and the generated
// feeds misplaced fewest riders at the end of the day with this one; see docs/gtfs-import.md.
Deriver::Hours Deriver::HoursLeaving(const Departures& forward, const Departures& backward)
{
    constexpr size_t kHours = 7 * 24;
    std::vector<bool> runs(kHours, false);
    std::vector<size_t> left(kHours, 0);      // stations left in the hour, by direction
    std::vector<size_t> lateLeft(kHours, 0);  // ... in its second half
    std::bitset<kMaxPositions + 1> everForward, everBackward;
    for (size_t half = 0; half < forward.size(); ++half) {
        const size_t n = forward[half].count() + backward[half].count();
        runs[half / 2] = runs[half / 2] || n > 0;
        if (half % 2 == 1) {
            lateLeft[half / 2] = n;
            left[half / 2] = (forward[half] | forward[half - 1]).count() +
                             (backward[half] | backward[half - 1]).count();
        }
        everForward |= forward[half];
        everBackward |= backward[half];
    }
    const double stations = double(everForward.count() + everBackward.count());
    Hours hours{};
    for (size_t hour = 0; hour < kHours; ++hour) {
        if (!runs[hour]) {
            continue;
        }
        if (!LastBeforePause(runs, hour) || double(left[hour]) >= stations ||
            double(lateLeft[hour]) >= kLastHourShare * stations) {
            hours[hour % 24] |= uint8_t(1 << (hour / 24));
        }
    }
    return hours;
}

bool Deriver::LastBeforePause(const std::vector<bool>& runs, size_t hour)
{
    for (int k = 1; k <= kServicePauseHours; ++k) {
        if (runs[(hour + size_t(k)) % runs.size()]) {
            return false;
        }
    }
    return true;
}

// The hours of a pattern by its own stations.
Deriver::Hours Deriver::OwnHours(int32_t pattern) const
{
    Departures cells(7 * 48), none(7 * 48);
    AddDepartures(
        pattern, [](int k) { return k; }, cells);
    return HoursLeaving(cells, none);
}

// The hours of a record by its stations: its patterns' departures, and those of the rare
// patterns it stands for, at the stations they share with it.
Deriver::Hours Deriver::RecordHours(const Record& r) const
{
    if (r.hours) {
        return *r.hours;
    }
    Departures forward(7 * 48), backward(7 * 48);
    RecordDepartures(r, forward, backward);
    Hours hours = HoursLeaving(forward, backward);
    for (size_t h = 0; h < 24; ++h) {
        hours[h] &= uint8_t(~r.handedOver[h]);
    }
    return hours;
}

void Deriver::RecordDepartures(const Record& r, Departures& forward, Departures& backward) const
{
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
                return PositionOf(r, stations[size_t(k)]);  // a ring read from elsewhere
            },
            a.direction > 0 ? forward : backward);
    }
    for (const int32_t p : r.standsFor) {
        const std::vector<int32_t>& stations = times_.patterns[size_t(p)].stations;
        AddDepartures(
            p, [&](int k) { return PositionOf(r, stations[size_t(k)]); }, forward);
    }
}

}  // namespace pavex::gtfs::derive
