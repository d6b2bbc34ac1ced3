// Danish texts. Same word order as English: the suffix texts stay empty.
#include "i18n/language_table.h"

namespace pavex {
namespace {

// Texts 12 and 13 are first halves of compound words, so 9 and 37 have no space after %s:
// "afgangs" and "%sstationen" join to "afgangsstationen", and 37 with 13 asks for "en
// ankomststation". A space on either side would split the word. Message 11 does have a space, as
// it takes a station name instead. Because the fragments cannot stand alone, the field captions
// have entries of their own, "Afgang" and "Ankomst". Text 17 already contains the word for line,
// so only the line's name has to follow: "Tag linje 4".
constexpr TextEntry kEntries[] = {
    {2, "Indstillinger"},
    {4, "Ruter med statistik"},
    {5, "'Ryd' sætter tiden til nu"},
    {8, "Autoudfyld stationsnavne"},
    {9, "I den valgte periode er %sstationen lukket"},
    {10, "Ruten kunne ikke beregnes"},
    {11, "Stationen %s\r\ner ukendt"},
    {12, "afgangs"},
    {13, "ankomst"},
    {14, "Korteste rute"},
    {15, "Færrest skift"},
    {16, "Fra "},
    {17, "Tag linje "},
    {18,
     "Skrevet af %s\r\n%s\r\n\r\nOg %s\r\n%s\r\n\r\nTak til alle, der sender os kommentarer, "
     "rettelser og linjenet."},
    {19, "Retning"},
    {20, "Ruteberegner til metro"},
    {21, "Stå af ved "},
    {22, "Skift ved "},
    {23, "Gå til "},
    {24, "Rejsetid ca. "},
    {25, "(begrænset åbningstid)"},
    {26, " station(er) - "},
    {27, " skift"},
    {28, " min"},
    {36, ""},
    {37, "Du har ikke angivet\r\nen %sstation"},
    {38, "Fejl"},
    {49, "Vil du slette\r\n\"%s\" ?"},
    {32812, ""},
    {32818, "Om Pavex"},
    {32819, "Linjenet"},
    {32821, "Linjer"},
    {32822, "Valg"},
    {32828, "Man Tir Ons Tor Fre Lør Søn *** "},
    {32831, "Seværdigheder"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {TextNumber(kStationsCaptionText), "Stationer"},
    {TextNumber(kSitesHintText), "Fede navne: seværdigheder"},
    {TextNumber(kCreditsAuthorsText), "paveX-holdet"},
    {TextNumber(kCreditsHelpersText), "alle, der oversætter det og kortlægger dets net"},
    {TextNumber(kDepartureFieldText), "Afgang"},
    {TextNumber(kArrivalFieldText), "Ankomst"},
    {TextNumber(kDayButtonText), "Dag"},
    {TextNumber(kHourButtonText), "Time"},
    {TextNumber(kFontChooserText), "Skrifttype"},
    {TextNumber(kLanguageChooserText), "Sprog"},
    {TextNumber(kRouteListText), "Rute"},
    {TextNumber(kLineRunsText), "Kører på det valgte tidspunkt"},
    {TextNumber(kLineNotRunningText), "Kører ikke på det valgte tidspunkt"},
    {TextNumber(kLineClosedText), "Lukket"},
    {TextNumber(kSitesStationText), "Har seværdigheder"},
    {TextNumber(kQuickerRouteText), "Hurtigere rute"},
    {TextNumber(kShowQuickerRouteText), "Vis også en hurtigere rute, når der er en"},
};

}  // namespace

// The first argument is the English name of the language, not a Danish text. The second is the
// list above, which must stay defined ahead of this line.
const LanguageTable kDanishTable{"Danish", kEntries};

}  // namespace pavex
