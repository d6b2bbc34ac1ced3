/*
 * Holds the Swedish texts: a private list of numbered strings, which the table object at the end
 * ties to the language name. Texts 12 and 13 go unchanged into 9 and 37, so both must stay in the
 * definite form: "Under vald period är avgångsstationen stängd". The numbers of a route sit
 * between texts that bring their own spaces: "12 station(er) - 2 byte(n)" and "Restid ca 25 min".
 * Dropping such a space would run a word into its number. The days in 32828 take three letters and
 * a space each, so a longer abbreviation would push the later days out of their cells.
 */
#include "i18n/language_table.h"

namespace pavex {
namespace {

// 12 and 13 are whole noun phrases ("the departure station") so that both messages that take
// them, 9 and 37, read naturally.
constexpr TextEntry kEntries[] = {
    {2, "Inställningar"},
    {4, "Resvägar med statistik"},
    {5, "'Rensa' återställer tiden"},
    {8, "Autokomplettering av stationsnamn"},
    {9, "Under vald period är %s stängd"},
    {10, "Resvägen kunde inte beräknas"},
    {11, "Stationen %s\r\när okänd"},
    {12, "avgångsstationen"},
    {13, "ankomststationen"},
    {14, "Kortaste resväg"},
    {15, "Färst byten"},
    {16, "Från "},
    {17, "Ta linje "},
    {18,
     "Skrivet av %s\r\n%s\r\n\r\nOch %s\r\n%s\r\n\r\nTack till alla som skickar oss kommentarer, "
     "rättelser och linjenät."},
    {19, "Riktning"},
    {20, "Reseplanerare för tunnelbana"},
    {21, "Gå av vid "},
    {22, "Byt vid "},
    {23, "Gå till "},
    {24, "Restid ca "},
    {25, "(begränsade öppettider)"},
    {26, " station(er) - "},
    {27, " byte(n)"},
    {28, " min"},
    {36, ""},
    {37, "Du har inte angett\r\n%s"},
    {38, "Fel"},
    {49, "Vill du ta bort\r\n\"%s\"?"},
    {32812, ""},
    {32818, "Om Pavex"},
    {32819, "Linjenät"},
    {32821, "Linjer"},
    {32822, "Alternativ"},
    {32828, "Mån Tis Ons Tor Fre Lör Sön *** "},
    {32831, "Sevärdheter"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {TextNumber(kStationsCaptionText), "Stationer"},
    {TextNumber(kSitesHintText), "Feta namn: sevärdheter"},
    {TextNumber(kCreditsAuthorsText), "paveX-teamet"},
    {TextNumber(kCreditsHelpersText), "alla som översätter det och kartlägger dess nät"},
    {TextNumber(kDepartureFieldText), "Avgång"},
    {TextNumber(kArrivalFieldText), "Ankomst"},
    {TextNumber(kDayButtonText), "Dag"},
    {TextNumber(kHourButtonText), "Timme"},
    {TextNumber(kFontChooserText), "Typsnitt"},
    {TextNumber(kLanguageChooserText), "Språk"},
    {TextNumber(kRouteListText), "Resväg"},
    {TextNumber(kLineRunsText), "Går vid vald tid"},
    {TextNumber(kLineNotRunningText), "Går inte vid vald tid"},
    {TextNumber(kLineClosedText), "Stängd"},
    {TextNumber(kSitesStationText), "Har sevärdheter"},
    {TextNumber(kQuickerRouteText), "Snabbare resväg"},
    {TextNumber(kShowQuickerRouteText), "Visa även en snabbare resväg när det finns en"},
};

}  // namespace

// The list's size comes from its initializer and no count is given here, so new entries need no
// change on this line. Renaming the table does affect each place that refers to it.
const LanguageTable kSwedishTable{"Swedish", kEntries};

}  // namespace pavex
