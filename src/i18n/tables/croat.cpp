// Croatian texts. Same word order as English: the suffix texts stay empty. The statistics
// line reads "stations: S (connections: C)": after a number the noun would have to change its
// form with the number.
#include "i18n/language_table.h"

namespace pavex {
namespace {

// The statistics are spread over three texts around two numbers: 32812, 26 and 27 give "Postaje:
// 12 (presjedanja: 2)". Text 26 opens the bracket that 27 closes, so change them together. Texts
// 12 and 13 are genitives, which fit both the nominative "Postaja" in 9 and the accusative
// "postaju" in 37: "Postaja polaska zatvorena je" and "postaju dolaska". In 16, 17, 21 and 22 the
// case ending is on postaja or linija, and 23 ends in a colon, so the name that follows can keep
// its basic form. The abbreviation in 28 does not inflect either: "Vrijeme: oko 25 min".
constexpr TextEntry kEntries[] = {
    {2, "Postavke"},
    {4, "Rute sa statistikom"},
    {5, "'Očisti' vraća vrijeme na trenutno"},
    {8, "Automatsko dovršavanje imena postaja"},
    {9, "Postaja %s zatvorena je u odabranom razdoblju"},
    {10, "Rutu nije moguće izračunati"},
    {11, "Postaja %s\r\nnije poznata"},
    {12, "polaska"},
    {13, "dolaska"},
    {14, "Najkraća ruta"},
    {15, "Najmanje presjedanja"},
    {16, "Polazak s postaje "},
    {17, "Vozite se linijom "},
    {18,
     "Autori: %s\r\n%s\r\n\r\nI %s\r\n%s\r\n\r\nHvala svima koji nam šalju komentare, ispravke i "
     "mreže."},
    {19, "Smjer"},
    {20, "Planer ruta podzemne željeznice"},
    {21, "Izađite na postaji "},
    {22, "Presjednite na postaji "},
    {23, "Pješice do: "},
    {24, "Vrijeme: oko "},
    {25, "(ograničeno radno vrijeme)"},
    {26, " (presjedanja: "},
    {27, ")"},
    {28, " min"},
    {36, ""},
    {37, "Niste unijeli\r\npostaju %s"},
    {38, "Pogreška"},
    {49, "Želite li izbrisati\r\n\"%s\" ?"},
    {32812, "Postaje: "},
    {32813, "Prezime/Tvrtka"},
    {32814, "Ime"},
    {32815, "Postaja"},
    {32818, "O programu Pavex"},
    {32819, "Mreža"},
    {32822, "Mogućnosti"},
    {32824, "Pošaljite nam komentare"},
    {32825, "Pretplatite se na Pavexovu dopisnu listu"},
    {32828, "Pon Uto Sri Čet Pet Sub Ned *** "},
    {32831, "Zanimljiva mjesta"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Izlaz"},
    {TextNumber(kStationsCaptionText), "Stanice"},
    {TextNumber(kSitesHintText), "Podebljana imena: zanimljiva mjesta"},
    {TextNumber(kCreditsAuthorsText), "tim paveX"},
    {TextNumber(kCreditsHelpersText), "svi koji ga prevode i ucrtavaju njegove mreže"},
    {TextNumber(kDepartureFieldText), "Polazak"},
    {TextNumber(kArrivalFieldText), "Dolazak"},
    {TextNumber(kDayButtonText), "Dan"},
    {TextNumber(kHourButtonText), "Sat"},
    {TextNumber(kFontChooserText), "Font"},
    {TextNumber(kLanguageChooserText), "Jezik"},
    {TextNumber(kRouteListText), "Ruta"},
    {TextNumber(kLineRunsText), "Vozi u odabrano vrijeme"},
    {TextNumber(kLineNotRunningText), "Ne vozi u odabrano vrijeme"},
    {TextNumber(kLineClosedText), "Zatvorena"},
    {TextNumber(kSitesStationText), "Ima mjesta od interesa"},
    {TextNumber(kQuickerRouteText), "Brža ruta"},
    {TextNumber(kShowQuickerRouteText), "Prikaži i bržu rutu kad postoji"},
};

}  // namespace

// The unnamed namespace keeps kEntries private to this file, which is why the other tables can use
// the same name without clashing at link time. This object is what ties the list to its language
// name.
const LanguageTable kCroatTable{"Croat", kEntries};

}  // namespace pavex
