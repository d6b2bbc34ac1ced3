// Hop times from the timetable: the unit of travel time, positions without a station for long
// hops, the wait from the headways, and the wait at each change.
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
        // As positionsFor(unit) counts them, without a vector for each unit, and no further
        // once they are too many.
        const double length = unit * double(kSecondsPerUnit);
        size_t count = 1;
        double error = 0;
        for (size_t h = 0; h < seconds.size() && count <= size_t(kMaxPositions); ++h) {
            const int positions = std::max(1, int(std::lround(seconds[h] / length)));
            count += size_t(positions);
            error += std::abs(positions * unit * double(kSecondsPerUnit) - seconds[h]);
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
        const double lead = a.direction > 0
                                ? at[size_t(std::max(a.offset, 0))]  // a cut record starts mid-trip
                                : at[size_t(last)] - at[size_t(lastOnRecord)];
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

namespace {

// Times of a trip at a station, in seconds from the reference week's Monday 00:00, with the
// number of days of the week that their day stands for in the low bits.
constexpr int kDayWeightBits = 3;

int32_t TimeOf(int32_t entry)
{
    return entry >> kDayWeightBits;
}

int32_t WeightOf(int32_t entry)
{
    return entry & ((1 << kDayWeightBits) - 1);
}

// The value at half the total weight.
double WeightedMedian(std::vector<std::pair<double, double>>& values)
{
    std::sort(values.begin(), values.end());
    double all = 0;
    for (const auto& [value, weight] : values) {
        all += weight;
    }
    double sum = 0;
    for (const auto& [value, weight] : values) {
        sum += weight;
        if (2 * sum >= all) {
            return value;
        }
    }
    return 0;
}

}  // namespace

// For each hour of the week in which a direction of the record leaves the station, the mean
// wait of a rider who comes at any moment of it while the record runs (until a pause of its
// service); then the median of those hour means, each hour weighed by the time of service it
// holds. The median keeps to the hours that hold most of the service: one number must do for
// every hour, and a few night hours of a sparse line would otherwise set the wait of the day.
double Deriver::MomentWait(const std::vector<const std::vector<int32_t>*>& leaving)
{
    constexpr int kHours = 7 * 24;
    constexpr double kHour = 3600.0;
    std::vector<std::pair<double, double>> hours;  // mean wait in the hour, seconds of service
    std::vector<double> waited(kHours), served(kHours);
    for (const std::vector<int32_t>* times : leaving) {
        std::fill(waited.begin(), waited.end(), 0.0);
        std::fill(served.begin(), served.end(), 0.0);
        for (size_t i = 1; i < times->size(); ++i) {
            const double from = TimeOf((*times)[i - 1]), to = TimeOf((*times)[i]);
            const double days = WeightOf((*times)[i]);
            if (to <= from || to - from >= kServicePauseHours * kHour) {
                continue;
            }
            for (int h = int(from / kHour); h < kHours && h * kHour < to; ++h) {
                const double lo = std::max(from, h * kHour), hi = std::min(to, (h + 1) * kHour);
                if (hi > lo) {
                    waited[size_t(h)] += days * ((to - lo) * (to - lo) - (to - hi) * (to - hi)) / 2;
                    served[size_t(h)] += days * (hi - lo);
                }
            }
        }
        for (int h = 0; h < kHours; ++h) {
            if (served[size_t(h)] > 0) {
                hours.emplace_back(waited[size_t(h)] / served[size_t(h)], served[size_t(h)]);
            }
        }
    }
    return WeightedMedian(hours);
}

std::vector<Deriver::ChangeWait> Deriver::ChangeWaits() const
{
    // A day of the reference week that runs the services of an earlier one adds nothing: that
    // day stands for both (weekdays mostly run alike), which spares most of the work.
    std::array<int32_t, 9> dayWeight{};  // by bit of serviceDays_
    {
        std::vector<std::pair<std::vector<bool>, int>> seen;
        for (int b = 2; b < 9; ++b) {
            std::vector<bool> runs(serviceDays_.size());
            for (size_t v = 0; v < serviceDays_.size(); ++v) {
                runs[v] = (serviceDays_[v] >> b) & 1;
            }
            auto it = std::find_if(seen.begin(), seen.end(),
                                   [&](const auto& s) { return s.first == runs; });
            if (it == seen.end()) {
                seen.emplace_back(std::move(runs), b);
                dayWeight[size_t(b)] = 1;
            } else {
                ++dayWeight[size_t(it->second)];
            }
        }
    }
    // Where each station lies on the patterns of each record, and each pattern's share of its
    // running time to each of its stations.
    struct Call {
        size_t record;
        int32_t pattern;
        size_t k;
        int direction;
    };
    std::map<int32_t, std::vector<Call>> calls;
    std::map<int32_t, std::vector<double>> shares;
    // Each pattern's departures in the reference week by their start: the times of a station
    // are then made nearly in order, which makes sorting them cheap.
    struct Departure {
        int32_t start;
        int32_t duration;
        uint16_t days;
    };
    std::map<int32_t, std::vector<Departure>> departuresOf;
    for (size_t l = 0; l < records_.size(); ++l) {
        for (const Attachment& a : records_[l].patterns) {
            const Pattern& p = times_.patterns[size_t(a.pattern)];
            const size_t n = p.stations.size();
            if (auto [it, fresh] = departuresOf.try_emplace(a.pattern); fresh) {
                // A lambda takes the list by name: not every compiler lets it capture a binding.
                std::vector<Departure>& departures = it->second;
                for (const int32_t t : tripsOfPattern_[size_t(a.pattern)]) {
                    const uint16_t days = serviceDays_[size_t(feed_.trips[size_t(t)].service)];
                    if (days) {
                        ForEachDeparture(t, [&](int32_t start) {
                            departures.push_back({start, times_.runs[size_t(t)].duration, days});
                        });
                    }
                }
                std::sort(departures.begin(), departures.end(),
                          [](const Departure& x, const Departure& y) { return x.start < y.start; });
            }
            if (auto [it, fresh] = shares.try_emplace(a.pattern); fresh) {
                it->second = RunShares(p);
            }
            const std::vector<int32_t>& on = records_[l].stations;
            for (size_t k = 0; k < n; ++k) {
                // A record cut at the end of the day holds only part of its patterns.
                if (std::find(on.begin(), on.end(), p.stations[k]) != on.end()) {
                    calls[p.stations[k]].push_back({l, a.pattern, k, int(a.direction)});
                }
            }
        }
    }
    // One station at a time, so that only its own times are held.
    std::vector<ChangeWait> waits;
    // Each wait in whole time units, as the network keeps it, and at most what a change holds:
    // the median of those is the median wait, rounded and held the same way.
    std::vector<int32_t> weighed(kMaxTimeUnits + 1);
    for (const auto& [station, list] : calls) {
        std::map<std::pair<size_t, int>, std::vector<int32_t>> leaving;  // record, direction
        std::map<size_t, std::vector<int32_t>> arriving;
        for (const Call& c : list) {
            const size_t n = times_.patterns[size_t(c.pattern)].stations.size();
            const double share = shares[c.pattern][c.k];
            std::vector<int32_t>* out = c.k + 1 < n ? &leaving[{c.record, c.direction}] : nullptr;
            std::vector<int32_t>* in = c.k > 0 ? &arriving[c.record] : nullptr;
            for (int b = 2; b < 9; ++b) {
                if (dayWeight[size_t(b)] == 0) {
                    continue;
                }
                for (const Departure& d : departuresOf[c.pattern]) {
                    if (!(d.days & (1 << b))) {
                        continue;
                    }
                    const int32_t at = int32_t(share * d.duration);
                    const int32_t entry = (((b - 2) * 24 * 3600 + d.start + at) << kDayWeightBits) |
                                          dayWeight[size_t(b)];
                    if (out) {
                        out->push_back(entry);
                    }
                    if (in) {
                        in->push_back(entry);
                    }
                }
            }
        }
        std::map<size_t, std::vector<const std::vector<int32_t>*>> byRecord;
        for (auto& [key, times] : leaving) {
            std::sort(times.begin(), times.end());
            byRecord[key.first].push_back(&times);
        }
        for (auto& [record, times] : arriving) {
            std::sort(times.begin(), times.end());
        }
        const auto given = changeSeconds_.find(station);
        const int32_t change =
            given == changeSeconds_.end() ? options_.changeSeconds : given->second;
        for (const auto& [record, lists] : byRecord) {
            waits.push_back({record, station, std::nullopt, MomentWait(lists)});
            // From each record that brings riders here: the wait of each of its trips for the
            // next trip of this one, in either direction, once the change is made. Connections
            // timed to each other wait less than the headway says.
            for (const auto& [from, arrivals] : arriving) {
                if (from == record) {
                    continue;
                }
                std::fill(weighed.begin(), weighed.end(), 0);
                int32_t all = 0;
                for (const std::vector<int32_t>* departures : lists) {
                    auto next = departures->begin();
                    for (const int32_t arrival : arrivals) {
                        const int32_t ready = TimeOf(arrival) + change;
                        while (next != departures->end() && TimeOf(*next) < ready) {
                            ++next;
                        }
                        if (next == departures->end()) {
                            break;
                        }
                        if (TimeOf(*next) - TimeOf(arrival) < kServicePauseHours * 3600) {
                            // Rounded as RoundedUnits does, without a call for each trip.
                            const int32_t units =
                                (TimeOf(*next) - ready + kSecondsPerUnit / 2) / kSecondsPerUnit;
                            weighed[size_t(std::min(units, kMaxTimeUnits))] += WeightOf(arrival);
                            all += WeightOf(arrival);
                        }
                    }
                }
                int32_t sum = 0;
                for (size_t units = 0; all > 0 && units < weighed.size(); ++units) {
                    sum += weighed[units];
                    if (2 * sum >= all) {
                        waits.push_back({record, station, from, double(units) * kSecondsPerUnit});
                        break;
                    }
                }
            }
        }
    }
    return waits;
}

}  // namespace pavex::gtfs::derive
