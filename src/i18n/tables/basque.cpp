// Basque texts. The name comes before the verb, so the route words live in the suffix texts.
#include "i18n/language_table.h"

namespace pavex {
namespace {

// Each entry pairs a text number with its Basque text. The numbers have gaps, so a number is not a
// position: index 1 holds 4. Texts 12 and 13 are fragments for the %s of 9 and 37; with 12,
// message 9 reads "Hautatutako aldian irteerako geltokia itxita dago". Texts 36 and 32832 to 32836
// start with a space because a name comes right before them, as in "X geltokian jaitsi". There the
// case ending sits on geltoki, so the name stays uninflected. Day strip 32828 is made of
// four-character cells, so "Al. " needs its trailing space.
constexpr TextEntry kEntries[] = {
    {2, "Hobespenak"},
    {4, "Ibilbideak estatistikekin"},
    {5, "'Garbitu' sakatzean ordua orain jartzen da"},
    {8, "Geltoki-izenak automatikoki osatu"},
    {9, "Hautatutako aldian %s geltokia itxita dago"},
    {10, "Ezin izan da ibilbidea kalkulatu"},
    {11, "%s geltokia\r\nezezaguna da"},
    {12, "irteerako"},
    {13, "helmugako"},
    {14, "Ibilbiderik laburrena"},
    {15, "Aldaketa gutxien"},
    {16, ""},
    {17, ""},
    {18,
     "Egileak: %s\r\n%s\r\n\r\nEta %s\r\n%s\r\n\r\nEskerrik asko iruzkinak, zuzenketak eta sareak "
     "bidaltzen dizkiguzuen guztioi."},
    {19, ""},
    {20, "Metro-ibilbideen kalkulagailua"},
    {21, ""},
    {22, ""},
    {23, ""},
    {24, "Gutxi gorabehera "},
    {25, "(ordutegi mugatua)"},
    {26, " geltoki - "},
    {27, " aldaketa"},
    {28, " min"},
    {36, " linea hartu"},
    {37, "Ez duzu idatzi\r\n%s geltokia"},
    {38, "Errorea"},
    {49, "Ezabatu nahi duzu\r\n\"%s\" ?"},
    {32812, ""},
    {32818, "Pavex-i buruz"},
    {32819, "Sarea"},
    {32821, "Lineak"},
    {32822, "Aukerak"},
    {32828, "Al. Ar. Az. Og. Or. Lr. Ig. *** "},
    {32831, "Interesguneak"},
    {32832, " geltokian"},
    {32833, " aldera oinez"},
    {32834, " norabidean"},
    {32835, " geltokian aldatu"},
    {32836, " geltokian jaitsi"},
    {TextNumber(kStationsCaptionText), "Geltokiak"},
    {TextNumber(kSitesHintText), "Izen lodiak: interesguneak"},
    {TextNumber(kCreditsAuthorsText), "paveX taldea"},
    {TextNumber(kCreditsHelpersText), "itzultzen duten eta sareak mapatzen dituzten guztiak"},
    {TextNumber(kDepartureFieldText), "Irteera"},
    {TextNumber(kArrivalFieldText), "Helmuga"},
    {TextNumber(kDayButtonText), "Eguna"},
    {TextNumber(kHourButtonText), "Ordua"},
    {TextNumber(kFontChooserText), "Letra-tipoa"},
    {TextNumber(kLanguageChooserText), "Hizkuntza"},
    {TextNumber(kRouteListText), "Ibilbidea"},
    {TextNumber(kLineRunsText), "Aukeratutako orduan dabil"},
    {TextNumber(kLineNotRunningText), "Ez dabil aukeratutako orduan"},
    {TextNumber(kLineClosedText), "Itxita"},
    {TextNumber(kSitesStationText), "Interesguneak ditu"},
    {TextNumber(kQuickerRouteText), "Ibilbide azkarragoa"},
    {TextNumber(kShowQuickerRouteText), "Erakutsi ibilbide azkarrago bat ere, baldin badago"},
};

}  // namespace

// The list has to be defined before this line. A const object at namespace scope is local to its
// file unless an extern declaration came earlier, so a changed name here must change in that
// declaration too.
const LanguageTable kBasqueTable{"Basque", kEntries};

}  // namespace pavex
