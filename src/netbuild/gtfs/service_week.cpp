#include "netbuild/gtfs/service_week.h"

#include <QDate>
#include <algorithm>
#include <climits>

namespace pavex::gtfs {

std::vector<uint16_t> ServiceDays(const Feed& feed, int64_t weekStart)
{
    std::vector<uint16_t> days(feed.services.size(), 0);
    for (size_t s = 0; s < feed.services.size(); ++s) {
        const Service& service = feed.services[s];
        for (int k = 0; k < 9; ++k) {
            const int64_t date = weekStart + k - 2;
            const int weekday = int(QDate::fromJulianDay(date).dayOfWeek()) - 1;
            bool runs = service.start >= 0 && date >= service.start && date <= service.end &&
                        (service.weekdays & (1 << weekday));
            for (const auto& [day, kind] : service.exceptions) {
                if (day == date) {
                    runs = kind == 1;
                }
            }
            if (runs) {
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
    const int64_t monday = weekday == 1 ? first : first + (8 - weekday);
    if (monday + 6 <= last) {
        return {monday, true};
    }
    return {first - (weekday - 1), false};
}

namespace {

bool RunsOn(const Service& service, int64_t date)
{
    for (const auto& [day, kind] : service.exceptions) {
        if (day == date) {
            return kind == 1;
        }
    }
    const int weekday = int(QDate::fromJulianDay(date).dayOfWeek()) - 1;
    return service.start >= 0 && date >= service.start && date <= service.end &&
           (service.weekdays & (1 << weekday));
}

}  // namespace

UsualWeek ChooseUsualWeek(const Feed& feed, const std::vector<int64_t>& tripsOfService)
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
    // runs[w][d][i]: service weighed[i] runs on day d of week w.
    std::vector<std::vector<std::vector<char>>> runs(
        size_t(weeks), std::vector<std::vector<char>>(7, std::vector<char>(weighed.size())));
    for (int w = 0; w < weeks; ++w) {
        for (int d = 0; d < 7; ++d) {
            for (size_t i = 0; i < weighed.size(); ++i) {
                runs[size_t(w)][size_t(d)][i] =
                    RunsOn(feed.services[weighed[i]], first.monday + 7 * w + d);
            }
        }
    }
    std::vector<int64_t> against(size_t(weeks), 0);
    std::vector<int> unusualDays(size_t(weeks), 0);
    for (int d = 0; d < 7; ++d) {
        for (size_t i = 0; i < weighed.size(); ++i) {
            int on = 0;
            for (int w = 0; w < weeks; ++w) {
                on += runs[size_t(w)][size_t(d)][i];
            }
            const bool usual = 2 * on > weeks;
            for (int w = 0; w < weeks; ++w) {
                if (bool(runs[size_t(w)][size_t(d)][i]) != usual) {
                    against[size_t(w)] += tripsOfService[weighed[i]];
                }
            }
        }
        for (int w = 0; w < weeks; ++w) {
            bool otherwise = false;
            for (size_t i = 0; i < weighed.size() && !otherwise; ++i) {
                int on = 0;
                for (int v = 0; v < weeks; ++v) {
                    on += runs[size_t(v)][size_t(d)][i];
                }
                otherwise = bool(runs[size_t(w)][size_t(d)][i]) != (2 * on > weeks);
            }
            unusualDays[size_t(w)] += otherwise;
        }
    }
    int best = 0;
    for (int w = 1; w < weeks; ++w) {
        if (against[size_t(w)] < against[size_t(best)]) {
            best = w;
        }
    }
    result.week = {first.monday + 7 * best, true};
    result.unusualDaysOfFirst = unusualDays[0];
    return result;
}

}  // namespace pavex::gtfs
