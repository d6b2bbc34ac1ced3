// The reference week and the days of it on which each service runs.
#include "netbuild/gtfs/service_week.h"

#include <QDate>
#include <gtest/gtest.h>

namespace pavex::gtfs {
namespace {

int64_t Day(int year, int month, int day)
{
    return QDate(year, month, day).toJulianDay();
}

Service Weekly(uint8_t weekdays, int64_t start, int64_t end,
               std::vector<std::pair<int64_t, int>> exceptions = {})
{
    return Service{"s", weekdays, start, end, std::move(exceptions)};
}

TEST(ServiceWeekTest, TheFirstWeekWhollyWithinTheServiceDates)
{
    const struct {
        const char* name;
        std::vector<Service> services;
        std::vector<bool> used;
        int64_t monday;
        bool complete;
    } cases[] = {
        // Wednesday 4 March to 31 March 2026: the week of Monday 9 March.
        {"starts mid-week",
         {Weekly(0x7F, Day(2026, 3, 4), Day(2026, 3, 31))},
         {true},
         Day(2026, 3, 9),
         true},
        {"starts on a Monday",
         {Weekly(0x1F, Day(2026, 3, 2), Day(2026, 3, 8))},
         {true},
         Day(2026, 3, 2),
         true},
        // Thursday to the next Tuesday: no whole week; the week of the first date.
        {"no whole week",
         {Weekly(0x7F, Day(2026, 3, 5), Day(2026, 3, 10))},
         {true},
         Day(2026, 3, 2),
         false},
        // Dates added by calendar_dates.txt alone count; a removed date does not.
        {"added dates only",
         {Weekly(0, -1, -1, {{Day(2026, 4, 6), 1}, {Day(2026, 4, 12), 1}, {Day(2026, 3, 1), 2}})},
         {true},
         Day(2026, 4, 6),
         true},
        // Services that no kept trip uses say nothing about the week.
        {"unused services left out",
         {Weekly(0x7F, Day(2026, 1, 1), Day(2026, 12, 31)),
          Weekly(0x7F, Day(2026, 6, 3), Day(2026, 6, 30))},
         {false, true},
         Day(2026, 6, 8),
         true},
    };
    for (const auto& c : cases) {
        Feed feed;
        feed.services = c.services;
        const ReferenceWeek week = FirstFullWeek(feed, c.used);
        EXPECT_EQ(week.monday, c.monday) << c.name;
        EXPECT_EQ(week.complete, c.complete) << c.name;
    }
}

TEST(ServiceWeekTest, DaysOfTheWeekAndTheWeekendBeforeItFromCalendarAndExceptions)
{
    const int64_t monday = Day(2026, 3, 9);
    Feed feed;
    feed.services = {
        // Weekdays, with Wednesday removed and Saturday added.
        Weekly(0x1F, Day(2026, 3, 1), Day(2026, 3, 31),
               {{Day(2026, 3, 11), 2}, {Day(2026, 3, 14), 1}}),
        // Sundays: the Sunday before the week (bit 1) and its own (bit 8).
        Weekly(0x40, Day(2026, 3, 1), Day(2026, 3, 31)),
        // Every day, but its dates end on the Tuesday.
        Weekly(0x7F, Day(2026, 3, 1), Day(2026, 3, 10)),
    };
    const std::vector<uint16_t> days = ServiceDays(feed, monday);
    // Bit k is the date monday + k - 2: Sat, Sun before, then Mon..Sun.
    EXPECT_EQ(days, (std::vector<uint16_t>{0b0'1110'1100, 0b1'0000'0010, 0b0'0000'1111}));
}

// A feed may list one date twice in calendar_dates.txt; the week chosen and the days of service
// of that week must both take the later entry, or a line runs on a day the hours say it does not.
TEST(ServiceWeekTest, ADateListedTwiceTakesItsLastEntryInTheWeekChosenAndItsDays)
{
    const int64_t first = Day(2026, 3, 2);  // a Monday; four whole weeks of daily service
    const struct {
        const char* name;
        std::vector<std::pair<int64_t, int>> exceptions;
        bool runsOnFirstMonday;
    } cases[] = {
        {"added, then removed", {{first, 1}, {first, 2}}, false},
        {"removed, then added", {{first, 2}, {first, 1}}, true},
    };
    for (const auto& c : cases) {
        Feed feed;
        feed.services = {Weekly(0x7F, first, Day(2026, 3, 29), c.exceptions)};
        const UsualWeek usual = ChooseUsualWeek(feed, {10}, {{0}});
        const bool mondayBit = ServiceDays(feed, first)[0] & (1 << 2);
        EXPECT_EQ(mondayBit, c.runsOnFirstMonday) << c.name;
        // A first week without its Monday is not the usual one.
        EXPECT_EQ(usual.week.monday, c.runsOnFirstMonday ? first : first + 7) << c.name;
        EXPECT_EQ(usual.unusualDaysOfFirst, c.runsOnFirstMonday ? 0 : 1) << c.name;
    }
}

}  // namespace
}  // namespace pavex::gtfs
