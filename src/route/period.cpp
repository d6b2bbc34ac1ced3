/*
 * Holds the chosen day and hour twice: packed in one byte, and as two integers derived from it.
 * The line test reads only the integers and the button texts only the byte, so code that writes
 * the byte directly must call ShowDayHour before testing lines.
 */
#include "route/period.h"

#include "i18n/text_id.h"
#include "network/network.h"

namespace pavex {

PeriodSelection& ThePeriod()
{
    static PeriodSelection period;
    return period;
}

bool LineRuns(const Network& network, int line, const PeriodSelection& period)
{
    // The hour's five bits can hold 24 to 31, which must not index hourDays; day 7 passes and
    // tests the mask's top bit.
    if (line < 0 || line >= network.lineCount || period.selectedHour < 0 ||
        period.selectedHour > 23 || period.selectedDay < 0 || period.selectedDay > 7) {
        return false;
    }
    const uint8_t mask = network.lines[line].hourDays[period.selectedHour];
    return (mask >> period.selectedDay) & 1;
}

void ShowDayHour(PeriodSelection& period)
{
    period.selectedDay = DayOf(period.dayHour);
    period.selectedHour = HourOf(period.dayHour);
}

void SetDayHourNow(PeriodSelection& period, const QDateTime& localNow)
{
    // Qt counts Monday 1 .. Sunday 7; the device counted Sunday 0, Monday 1 and the period
    // keeps Monday 0 .. Sunday 6.
    const int day = localNow.date().dayOfWeek() - 1;
    const int hour = localNow.time().hour();
    // Wednesday 14:00 gives 14 * 8 + 2 = 114.
    period.dayHour = static_cast<uint8_t>((hour << 3) | day);
    ShowDayHour(period);
}

void NextHour(PeriodSelection& period)
{
    int hour = HourOf(period.dayHour) + 1;
    if (hour > 23) {
        hour = 0;
    }
    period.dayHour = static_cast<uint8_t>((hour << 3) | DayOf(period.dayHour));
    period.selectedHour = hour;
}

void NextDay(PeriodSelection& period)
{
    int day = DayOf(period.dayHour) + 1;
    if (day > 6) {
        day = 0;
    }
    // The mask 0xF8 keeps the hour bits: 0x48 (Monday 9:00) becomes 0x49.
    period.dayHour = static_cast<uint8_t>((period.dayHour & 0xF8) | day);
    period.selectedDay = day;
}

void SyncHour(PeriodSelection& period)
{
    period.selectedHour = HourOf(period.dayHour);
}

QString HourButtonText(const PeriodSelection& period)
{
    return QStringLiteral("%1:00").arg(HourOf(period.dayHour), 2, 10, QLatin1Char('0'));
}

QString DayButtonText(const PeriodSelection& period)
{
    // Names start four characters apart, so day 2 reads characters 8 to 10.
    return LookupText(kDayNamesText).mid(4 * DayOf(period.dayHour), 3);
}

}  // namespace pavex
