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

// For each service, bit k set when it runs on the date monday + k - 2 (k = 0..8): the Saturday
// and Sunday before the week count too, for trips that run past midnight into it.
std::vector<uint16_t> ServiceDays(const Feed& feed, int64_t monday);

}  // namespace pavex::gtfs
