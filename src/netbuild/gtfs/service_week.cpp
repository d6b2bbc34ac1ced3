/*
 * Turns the calendars of a feed into bits per service for one week, and picks that week. Dates are
 * Julian days throughout, and the Monday that FirstFullWeek returns is the one ServiceDays takes
 * as its week start.
 */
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
            // Bit 0 is the Saturday before the week, bit 2 its Monday and bit 8 its Sunday.
            const int64_t date = weekStart + k - 2;
            const int weekday = int(QDate::fromJulianDay(date).dayOfWeek()) - 1;
            bool runs = service.start >= 0 && date >= service.start && date <= service.end &&
                        (service.weekdays & (1 << weekday));
            // Exceptions come after the weekday rule because they override it; of two for one date
            // the later entry wins.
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
    // A first date on a Wednesday (3) moves on 8 - 3 = 5 days to the next Monday.
    const int64_t monday = weekday == 1 ? first : first + (8 - weekday);
    if (monday + 6 <= last) {
        return {monday, true};
    }
    // Steps back to the Monday of the first date's own week, which may precede all service.
    return {first - (weekday - 1), false};
}

}  // namespace pavex::gtfs
