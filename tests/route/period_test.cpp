// The selected period and the running test of a line.
#include "i18n/text_id.h"
#include "network/network.h"
#include "route/period.h"

#include <gtest/gtest.h>

#include <memory>

namespace pavex {
namespace {

// Packs the day into the low three bits and the hour above them: day 2 at 23 is 23 * 8 + 2 = 186.
// The day must stay within 0 to 7, or it would change the hour.
PeriodSelection At(int day, int hour)
{
    PeriodSelection period;
    period.dayHour = static_cast<uint8_t>((hour << 3) | day);
    ShowDayHour(period);
    return period;
}

TEST(Period, NextHourWrapsToMidnightOnTheSameDay)
{
    PeriodSelection period = At(2, 23);
    NextHour(period);
    EXPECT_EQ(HourOf(period.dayHour), 0);
    EXPECT_EQ(DayOf(period.dayHour), 2);
    EXPECT_EQ(period.selectedHour, 0);
    EXPECT_EQ(HourButtonText(period), QStringLiteral("00:00"));
}

// Day 7 fits the three bits but has no successor of its own. Adding 1 to the packed byte would
// carry: day 7 at 14 is 119, and 120 reads as day 0 at 15, which the hour check would catch.
TEST(Period, NextDayAfterSundayAndAfterTheEighthDayIsMonday)
{
    for (const int day : {6, 7}) {
        PeriodSelection period = At(day, 14);
        NextDay(period);
        EXPECT_EQ(DayOf(period.dayHour), 0) << day;
        EXPECT_EQ(period.selectedDay, 0) << day;
        EXPECT_EQ(HourOf(period.dayHour), 14) << day;
    }
    PeriodSelection period = At(1, 14);
    NextDay(period);
    EXPECT_EQ(period.selectedDay, 2);
}

// The packed byte and the selected values can differ. NextHour moves the packed hour from 10 to
// 11, the test then overwrites the selected hour with 2, and SyncHour brings back 11.
TEST(Period, NextHourAndNextDayLeaveTheOtherSelectedValue)
{
    PeriodSelection period = At(3, 10);
    period.selectedDay = 5;  // as the lines view may have left it
    NextHour(period);
    EXPECT_EQ(period.selectedDay, 5);
    period.selectedHour = 2;
    NextDay(period);
    EXPECT_EQ(period.selectedHour, 2);
    SyncHour(period);
    EXPECT_EQ(period.selectedHour, 11);
}

// Qt numbers the weekdays from 1 for Monday to 7 for Sunday, here they run from 0 to 6. Minutes
// are dropped, so 17:40 selects hour 17.
TEST(Period, NowOnSundayAndMonday)
{
    PeriodSelection period;
    SetDayHourNow(period, QDateTime(QDate(2026, 12, 20), QTime(17, 40)));  // a Sunday
    EXPECT_EQ(period.selectedDay, 6);
    EXPECT_EQ(period.selectedHour, 17);
    EXPECT_EQ(DayButtonText(period), QStringLiteral("Sun"));
    EXPECT_EQ(HourButtonText(period), QStringLiteral("17:00"));
    SetDayHourNow(period, QDateTime(QDate(2026, 12, 21), QTime(0, 5)));  // a Monday
    EXPECT_EQ(period.selectedDay, 0);
    EXPECT_EQ(period.dayHour, 0);
    EXPECT_EQ(DayButtonText(period), QStringLiteral("Mon"));
}

TEST(Period, LineRunsByTheDayBitOfTheHourByte)
{
    auto network = std::make_unique<Network>();
    network->lineCount = 1;
    // Bit d stands for day d, so 0x41 sets bits 0 and 6.
    network->lines[0].hourDays[8] = 0x41;  // Monday and Sunday
    network->lines[0].hourDays[9] = 0;
    EXPECT_TRUE(LineRuns(*network, 0, At(0, 8)));
    EXPECT_TRUE(LineRuns(*network, 0, At(6, 8)));
    EXPECT_FALSE(LineRuns(*network, 0, At(1, 8)));
    // Goes through all eight values the three day bits can hold, not just the seven weekdays.
    for (int day = 0; day < 8; ++day)
        EXPECT_FALSE(LineRuns(*network, 0, At(day, 9))) << day;
}

}  // namespace
}  // namespace pavex
