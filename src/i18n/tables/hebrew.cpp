// Hebrew texts, in logical order: the lookup reverses each of them for the display, which
// draws left to right. A line built of several texts is therefore read from its right end:
// the suffix text first, then the name, then the prefix text. So the route words are in the
// suffix texts, the statistics read "stations: S - connections: C" in the order the route
// description uses for Hebrew, and the time line reads "duration: M min approx.", 28 being
// read before the number and 24 after it. The lookup leaves 18 and 32832 as they are, so
// they are stored in display order, line by line with their placeholders kept; and since
// reversing a text of several lines also turns the lines around, those are stored last
// line first.
// The day strip is stored so that, once reversed, its cells of four fall on the day names.
// The display does not mirror brackets either, so a bracketed text keeps its closing bracket
// first and its opening bracket last: reversed, they face the words they enclose.
#include "i18n/language_table.h"

namespace pavex {
namespace {

constexpr TextEntry kEntries[] = {
    {2, "העדפות"},
    {4, "מסלולים עם סטטיסטיקה"},
    {5, "'נקה' מחזיר את השעה לעכשיו"},
    {8, "השלמה אוטומטית של שמות תחנות"},
    {9, "תחנת ה%s סגורה בתקופה שנבחרה"},
    {10, "לא ניתן לחשב את המסלול"},
    {11, "אינה מוכרת\r\nהתחנה %s"},
    {12, "מוצא"},
    {13, "יעד"},
    {14, "המסלול הקצר ביותר"},
    {15, "מינימום החלפות"},
    {16, ""},
    {17, ""},
    {18,
     "%s ידי לע בתכנ\r\n%s\r\n\r\n%s םגו\r\n%s\r\n\r\n.תותשרו םינוקית ,תורעה ונל םיחלושש ימ לכל "
     "הדות"},
    {19, ""},
    {20, "מחשבון מסלולים ברכבת התחתית"},
    {21, ""},
    {22, ""},
    {23, ""},
    {24, " דק' בערך"},
    {25, ")שעות פעילות מוגבלות("},
    {26, "תחנות: "},
    {27, " - החלפות: "},
    {28, "משך הנסיעה: "},
    {36, "סעו בקו "},
    {37, "תחנת %s\r\nלא הזנתם"},
    {38, "שגיאה"},
    {49, "\"%s\"?\r\nהאם למחוק את"},
    {32812, ""},
    {32813, "שם משפחה/חברה"},
    {32814, "שם פרטי"},
    {32815, "תחנה"},
    {32818, "אודות התוכנה"},
    {32819, "רשת"},
    {32821, "קווים"},
    {32822, "אפשרויות"},
    {32824, "שלחו לנו הערות"},
    {32825, "הירשמו לרשימת התפוצה שלנו"},
    {32828, " *** א׳  ש׳  ו׳  ה׳  ד׳  ג׳  ב׳ "},
    {32831, "אתרים מעניינים"},
    {32832, " :אצומ"},
    {32833, "לכו ברגל אל "},
    {32834, "לכיוון "},
    {32835, "החליפו קו בתחנה "},
    {32836, "רדו בתחנה "},
    {32839, "יציאה"},
    {32840, "צבע"},
    {32841, "סוג"},
    {32842, "קובץ"},
    {32843, "תאריך"},
    {TextNumber(kStationsCaptionText), "תחנות"},
    {TextNumber(kSitesHintText), "שמות מודגשים: אתרים מעניינים"},
    {TextNumber(kCreditsAuthorsText), "צוות Xevap"},
    {TextNumber(kCreditsHelpersText), "כל מי שמתרגם אותה וממפה את רשתותיה"},
    {TextNumber(kDepartureFieldText), "יציאה"},
    {TextNumber(kArrivalFieldText), "הגעה"},
    {TextNumber(kDayButtonText), "יום"},
    {TextNumber(kHourButtonText), "שעה"},
    {TextNumber(kFontChooserText), "גופן"},
    {TextNumber(kLanguageChooserText), "שפה"},
    {TextNumber(kRouteListText), "מסלול"},
    {TextNumber(kLineRunsText), "פועל בשעה שנבחרה"},
    {TextNumber(kLineNotRunningText), "אינו פועל בשעה שנבחרה"},
    {TextNumber(kLineClosedText), "סגור"},
    {TextNumber(kSitesStationText), "יש מקומות עניין"},
    {TextNumber(kQuickerRouteText), "מסלול מהיר יותר"},
    {TextNumber(kShowQuickerRouteText), "הצג גם מסלול מהיר יותר כשיש כזה"},
};

}  // namespace

const LanguageTable kHebrewTable{"Hebrew", kEntries};

}  // namespace pavex
