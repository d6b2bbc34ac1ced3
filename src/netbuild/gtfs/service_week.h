#pragma once
// The reference week whose hours and days of service a network stores, and the days of it on
// which each service of a feed runs (calendar.txt weekdays within their dates, then the dates
// that calendar_dates.txt adds or removes).
#include "netbuild/gtfs/feed.h"

#include <cstdint>
#include <vector>

namespace pavex::gtfs {

struct ReferenceWeek {
    int64_t monday = 0;     // Julian day
    bool complete = false;  // false: the services run on no whole Monday-to-Sunday week
};

// The first Monday-to-Sunday week that lies wholly between the earliest and the latest service
// date of the services marked used; without one, the week of the earliest date. Without any
// service date at all, the current week.
ReferenceWeek FirstFullWeek(const Feed& feed, const std::vector<bool>& usedServices);

// The week whose days carry each weekday's usual service, among the whole weeks of the
// service dates (from the first, a year of them at most): a weekday's usual service is the median
// number of trips that run on its dates (`tripsOfService`, 0 for a service no kept trip uses), and
// a week counts against it how far each of its days is from that, in shares of it. The week with
// the least against it wins, the earliest of those a few trips apart, after the weeks in which
// every route of `routesOfService` runs: a holiday that runs a Sunday service on a
// Monday, or a week without one of the lines, keeps its week out. Without a whole week, as
// FirstFullWeek. `unusualDaysOfFirst` counts the days of the first whole week more than a tenth
// away from their usual service.
struct UsualWeek {
    ReferenceWeek week;
    int64_t firstMonday = 0;  // the first whole week, for the note that says why
    int unusualDaysOfFirst = 0;
};
UsualWeek ChooseUsualWeek(const Feed& feed, const std::vector<int64_t>& tripsOfService,
                          const std::vector<std::vector<int32_t>>& routesOfService);

// For each service, bit k set when it runs on the date monday + k - 2 (k = 0..8): the Saturday
// and Sunday before the week count too, for trips that run past midnight into it.
std::vector<uint16_t> ServiceDays(const Feed& feed, int64_t monday);

}  // namespace pavex::gtfs
