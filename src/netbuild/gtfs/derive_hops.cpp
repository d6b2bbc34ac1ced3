// Hop times from the timetable: the unit of travel time, positions without a station for long
// hops, and the wait from the headways.
#include "netbuild/gtfs/derive_stages.h"

namespace pavex::gtfs::derive {

// Where pattern hop k of an attachment lies on its record (the hop from position i to
// i + 1 is hop i), or -1 when the pattern does not follow the record there (a ring read
// from another start).
int Deriver::RecordHop(const Record& r, const Attachment& a, int k) const
{
    const std::vector<int32_t>& stations = times_.patterns[size_t(a.pattern)].stations;
    const int n = int(stations.size());
    const int hop = a.direction > 0 ? a.offset + k : a.offset + (n - 2 - k);
    const int from = a.direction > 0 ? hop : hop + 1;
    if (hop < 0 || hop + 1 >= int(r.stations.size()) ||
        r.stations[size_t(from)] != stations[size_t(k)]) {
        return -1;
    }
    return hop;
}

// The typical running time of each hop of the record, from the trips that time every
// station; hops that none of them times take the record's typical hop.
std::vector<double> Deriver::HopSeconds(const Record& r) const
{
    const size_t hops = r.stations.size() - 1;
    std::vector<double> sum(hops, 0.0), count(hops, 0.0);
    std::vector<double> perHop;
    for (const Attachment& a : r.patterns) {
        const Pattern& p = times_.patterns[size_t(a.pattern)];
        const size_t n = p.stations.size();
        for (const int32_t t : tripsOfPattern_[size_t(a.pattern)]) {
            perHop.push_back(double(times_.runs[size_t(t)].duration) / double(n - 1));
        }
        if (p.timedTrips == 0) {
            continue;
        }
        for (size_t k = 0; k + 1 < n; ++k) {
            const int hop = RecordHop(r, a, int(k));
            if (hop >= 0) {
                sum[size_t(hop)] += double(p.hopSeconds[k]);
                count[size_t(hop)] += double(p.timedTrips);
            }
        }
    }
    const double typical = perHop.empty() ? 60.0 : Median(perHop);
    std::vector<double> seconds(hops, typical);
    for (size_t h = 0; h < hops; ++h) {
        if (count[h] > 0) {
            seconds[h] = sum[h] / count[h];
        }
    }
    return seconds;
}

// The unit of travel time and how many positions each hop takes: a hop much longer than
// the unit gets positions without a station, so that a route's minutes follow the trips'
// running times. The unit is the one that fits the hops best within the 255 positions.
std::pair<uint8_t, std::vector<int>> Deriver::HopUnits(const std::vector<double>& seconds)
{
    double total = 0;
    for (const double s : seconds) {
        total += s;
    }
    struct Fit {
        int unit;
        size_t positions;
        double error;
    };
    std::vector<Fit> fits;
    auto positionsFor = [&](int unit) {
        const double length = unit * double(kSecondsPerUnit);
        std::vector<int> positions;
        for (const double s : seconds) {
            positions.push_back(std::max(1, int(std::lround(s / length))));
        }
        return positions;
    };
    for (int unit = 1; unit <= kMaxTimeUnits; ++unit) {
        const std::vector<int> positions = positionsFor(unit);
        size_t count = 1;
        double error = 0;
        for (size_t h = 0; h < seconds.size(); ++h) {
            count += size_t(positions[h]);
            error += std::abs(positions[h] * unit * double(kSecondsPerUnit) - seconds[h]);
        }
        if (count <= size_t(kMaxPositions)) {
            fits.push_back({unit, count, error});
        }
    }
    if (fits.empty()) {
        return {TimeUnits(total / double(std::max<size_t>(seconds.size(), 1))),
                std::vector<int>(seconds.size(), 1)};
    }
    double least = fits.front().error;
    for (const Fit& f : fits) {
        least = std::min(least, f.error);
    }
    // Within 3 % of the closest fit, the fewest positions, and of those the closest.
    const Fit* chosen = nullptr;
    for (const Fit& f : fits) {
        if (f.error <= least + 0.03 * total &&
            (!chosen || f.positions < chosen->positions ||
             (f.positions == chosen->positions && f.error < chosen->error))) {
            chosen = &f;
        }
    }
    const int unit = chosen->unit;
    return {uint8_t(unit), positionsFor(unit)};
}

// stopTime and the positions of each hop from the hop times, wait from half the typical
// headway, hourDays from the hours of the record's trips.
std::vector<int> Deriver::Times(const Record& r, SourceLine& line) const
{
    const std::vector<double> seconds = HopSeconds(r);
    auto [unit, positions] = HopUnits(seconds);
    line.stopTime = unit;

    line.hourDays = RecordHours(r);
    // Seconds from the record's first position to each position.
    std::vector<double> at(r.stations.size(), 0.0);
    for (size_t h = 0; h < seconds.size(); ++h) {
        at[h + 1] = at[h] + seconds[h];
    }
    const int last = int(r.stations.size()) - 1;
    // Departures per service date and direction, as times at the record's first position
    // (forward) or last position (backward), so that short runs line up with full ones.
    std::vector<std::vector<int32_t>> departures(2 * 7);
    for (const Attachment& a : r.patterns) {
        const int n = int(times_.patterns[size_t(a.pattern)].stations.size());
        const int lastOnRecord = std::min(a.offset + n - 1, last);
        const double lead =
            a.direction > 0 ? at[size_t(a.offset)] : at[size_t(last)] - at[size_t(lastOnRecord)];
        for (const int32_t t : tripsOfPattern_[size_t(a.pattern)]) {
            const uint16_t days = serviceDays_[size_t(feed_.trips[size_t(t)].service)];
            if (!days) {
                continue;
            }
            ForEachDeparture(t, [&](int32_t start) {
                for (int k = 2; k < 9; ++k) {
                    if (days & (1 << k)) {
                        departures[size_t(2 * (k - 2) + (a.direction > 0 ? 0 : 1))].push_back(
                            start - int32_t(lead));
                    }
                }
            });
        }
    }
    std::vector<int32_t> gaps;
    for (auto& list : departures) {
        std::sort(list.begin(), list.end());
        for (size_t i = 1; i < list.size(); ++i) {
            if (list[i] > list[i - 1]) {
                gaps.push_back(list[i] - list[i - 1]);
            }
        }
    }
    // A line seen once a day waits longest; half its headway would not fit anyway.
    line.wait = gaps.empty() ? int8_t(kMaxWaitUnits) : WaitUnits(Median(gaps) / 2.0);
    return positions;
}

}  // namespace pavex::gtfs::derive
