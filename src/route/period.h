#pragma once
// The selected period: a day of the week and a whole hour. Lines run hour by hour on given days;
// a request only uses the lines that run in the selected period.
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace pavex {

struct Network;

struct PeriodSelection {
    // Bits 3..7 the hour, bits 0..2 the day (0 Monday .. 6 Sunday, 7 shown as "***").
    uint8_t dayHour = 0x48;
    int selectedDay = 0;
    int selectedHour = 9;
};

// The program-wide selection that the main window and the views share.
PeriodSelection& ThePeriod();

inline int DayOf(uint8_t dayHour)
{
    return dayHour & 7;
}
inline int HourOf(uint8_t dayHour)
{
    return dayHour >> 3;
}

// True when the line runs on the selected day during the selected hour.
bool LineRuns(const Network& network, int line, const PeriodSelection& period);

// Sets the day and hour from a local date and time, then derives selectedDay/selectedHour.
void SetDayHourNow(PeriodSelection& period,
                   const QDateTime& localNow = QDateTime::currentDateTime());
// Hour + 1 (23 -> 0), the day unchanged; updates selectedHour only.
void NextHour(PeriodSelection& period);
// Day + 1 (Sunday or "***" -> Monday); updates selectedDay only.
void NextDay(PeriodSelection& period);
// selectedHour from dayHour, after a load and for the lines view.
void SyncHour(PeriodSelection& period);
// Both derived values from dayHour (what showing the buttons does).
void ShowDayHour(PeriodSelection& period);

// The labels of the hour button ("%02d:00") and the day button (three letters of text 32828).
QString HourButtonText(const PeriodSelection& period);
QString DayButtonText(const PeriodSelection& period);

}  // namespace pavex
