#include "netbuild/gtfs/service_week.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <set>
#include <climits>
#include <cmath>
#include <vector>

namespace pavex::gtfs {

namespace {

// The days from `from` on, `count` of them, on which the service runs: calendar.txt, then
// calendar_dates.txt, whose last entry for a date is the one taken when it lists the date more
// than once.
std::vector<bool> DaysRun(const Service& service, int64_t from, int count)
{
    std::vector<bool> runs(size_t(count), false);
    if (service.start >= 0 && service.weekdays) {
        const int firstWeekday = int(QDate::fromJulianDay(from).dayOfWeek()) - 1;
        for (int k = 0; k < count; ++k) {
            const int64_t date = from + k;
            runs[size_t(k)] = date >= service.start && date <= service.end &&
                              (service.weekdays & (1 << ((firstWeekday + k) % 7)));
        }
    }
    for (const auto& [day, kind] : service.exceptions) {
        if (day >= from && day < from + count) {
            runs[size_t(day - from)] = kind == 1;
        }
    }
    return runs;
}

}  // namespace

std::vector<uint16_t> ServiceDays(const Feed& feed, int64_t weekStart)
{
    std::vector<uint16_t> days(feed.services.size(), 0);
    for (size_t s = 0; s < feed.services.size(); ++s) {
        const std::vector<bool> runs = DaysRun(feed.services[s], weekStart - 2, 9);
        for (int k = 0; k < 9; ++k) {
            if (runs[size_t(k)]) {
                days[s] |= uint16_t(1 << k);
            }
        }
    }
    return days;
}

ReferenceWeek FirstFullWeek(const Feed& feed, const std::vector<bool>& used)
{
    int64_t first = INT64_MAX, last = INT64_MIN;
    for (size_t s = 0; s < feed.services.size(); ++s) {
        if (!used[s]) {
            continue;
        }
        const Service& service = feed.services[s];
        if (service.start >= 0 && service.weekdays) {
            first = std::min(first, service.start);
            last = std::max(last, service.end);
        }
        for (const auto& [day, kind] : service.exceptions) {
            if (kind == 1) {
                first = std::min(first, day);
                last = std::max(last, day);
            }
        }
    }
    if (first == INT64_MAX) {
        const QDate today = QDate::currentDate();
        return {today.addDays(1 - today.dayOfWeek()).toJulianDay(), false};
    }
    const int weekday = QDate::fromJulianDay(first).dayOfWeek();  // 1 Monday
    // A first date on a Wednesday (3) moves on 8 - 3 = 5 days to the next Monday.
    const int64_t monday = weekday == 1 ? first : first + (8 - weekday);
    if (monday + 6 <= last) {
        return {monday, true};
    }
    // Steps back to the Monday of the first date's own week, which may precede all service.
    return {first - (weekday - 1), false};
}

UsualWeek ChooseUsualWeek(const Feed& feed, const std::vector<int64_t>& tripsOfService,
                          const std::vector<std::vector<int32_t>>& routesOfService)
{
    std::vector<bool> used(feed.services.size());
    std::vector<size_t> weighed;
    for (size_t s = 0; s < feed.services.size(); ++s) {
        used[s] = tripsOfService[s] > 0;
        if (used[s]) {
            weighed.push_back(s);
        }
    }
    const ReferenceWeek first = FirstFullWeek(feed, used);
    UsualWeek result{first, first.monday, 0};
    if (!first.complete) {
        return result;
    }
    int64_t last = first.monday;
    for (const size_t s : weighed) {
        const Service& service = feed.services[s];
        if (service.start >= 0 && service.weekdays) {
            last = std::max(last, service.end);
        }
        for (const auto& [day, kind] : service.exceptions) {
            if (kind == 1) {
                last = std::max(last, day);
            }
        }
    }
    constexpr int kMaxWeeks = 53;
    const int weeks = int(std::min<int64_t>((last - 6 - first.monday) / 7 + 1, kMaxWeeks));
    // The days each service runs in each week, bit d for Monday + d, worked out once: a feed of
    // calendar_dates.txt alone has hundreds of dates in each of thousands of services.
    std::vector<std::vector<uint8_t>> weekDays(weighed.size());
    for (size_t i = 0; i < weighed.size(); ++i) {
        const std::vector<bool> runs = DaysRun(feed.services[weighed[i]], first.monday, 7 * weeks);
        weekDays[i].assign(size_t(weeks), 0);
        for (int k = 0; k < 7 * weeks; ++k) {
            if (runs[size_t(k)]) {
                weekDays[i][size_t(k / 7)] |= uint8_t(1 << (k % 7));
            }
        }
    }
    // Trips that run on each day of each week.
    std::vector<std::array<int64_t, 7>> volume(static_cast<size_t>(weeks));
    for (int w = 0; w < weeks; ++w) {
        for (int d = 0; d < 7; ++d) {
            int64_t trips = 0;
            for (size_t i = 0; i < weighed.size(); ++i) {
                if (weekDays[i][size_t(w)] & (1 << d)) {
                    trips += tripsOfService[weighed[i]];
                }
            }
            volume[size_t(w)][size_t(d)] = trips;
        }
    }
    // A weekday's usual service is its median number of trips; a week counts against it how far
    // each of its days is from that, in shares of it.
    std::array<int64_t, 7> usual{};
    for (int d = 0; d < 7; ++d) {
        std::vector<int64_t> days;
        for (int w = 0; w < weeks; ++w) {
            days.push_back(volume[size_t(w)][size_t(d)]);
        }
        std::nth_element(days.begin(), days.begin() + ptrdiff_t(days.size() / 2), days.end());
        usual[size_t(d)] = days[days.size() / 2];
    }
    auto off = [&](int w, int d) {
        const double u = double(std::max<int64_t>(usual[size_t(d)], 1));
        return std::abs(double(volume[size_t(w)][size_t(d)]) - double(usual[size_t(d)])) / u;
    };
    // Routes that run in no day of a week: a week without one of the lines loses first.
    std::set<int32_t> allRoutes;
    for (const size_t s : weighed) {
        allRoutes.insert(routesOfService[s].begin(), routesOfService[s].end());
    }
    auto missing = [&](int w) {
        std::set<int32_t> running;
        for (size_t i = 0; i < weighed.size(); ++i) {
            if (weekDays[i][size_t(w)]) {
                const std::vector<int32_t>& routes = routesOfService[weighed[i]];
                running.insert(routes.begin(), routes.end());
            }
        }
        return allRoutes.size() - running.size();
    };
    // Weeks a few trips apart are alike: the earliest of them is taken.
    constexpr double kAlike = 0.05;
    int best = 0;
    double bestAgainst = 0;
    size_t bestMissing = 0;
    for (int w = 0; w < weeks; ++w) {
        double against = 0;
        for (int d = 0; d < 7; ++d) {
            against += off(w, d);
        }
        const size_t m = missing(w);
        if (w == 0 || m < bestMissing || (m == bestMissing && against < bestAgainst - kAlike)) {
            best = w;
            bestAgainst = against;
            bestMissing = m;
        }
    }
    result.week = {first.monday + 7 * best, true};
    for (int d = 0; d < 7; ++d) {
        result.unusualDaysOfFirst += off(0, d) > 0.1;  // a tenth more or fewer trips
    }
    return result;
}

}  // namespace pavex::gtfs
