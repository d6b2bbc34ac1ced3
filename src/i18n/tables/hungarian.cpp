/*
 * Gives the program its Hungarian texts: a private list pairs text numbers with strings, and one
 * table object joins that list to the language name. An instruction can be split around a name, so
 * its halves must be changed together: 23 and 32833 give "Sétáljon a/az X -ig". As the name is not
 * known in advance, 21 to 23 offer both forms of the article and the suffixes both vowel forms.
 * Messages 9 and 37 can use plain "az" because 12 and 13 both begin with a vowel. Nouns stay
 * singular after a number: "Összesen: 12 állomás - 2 átszállás".
 */
#include "i18n/language_table.h"

namespace pavex {
namespace {

// The verb follows the name in this language: the texts that go after a name (36 and
// 32832-32836) carry the instruction, and the prefixes before it stay empty or hold an article.
constexpr TextEntry kEntries[] = {
    {2, "Beállítások"},
    {4, "Útvonalak statisztikával"},
    {5, "A 'Törlés' visszaállítja az időt"},
    {8, "Állomásnevek automatikus kiegészítése"},
    {9, "Az %s állomás a kiválasztott időszakban zárva van"},
    {10, "Az útvonal nem számítható ki"},
    {11, "Ismeretlen állomás:\r\n%s"},
    {12, "indulási"},
    {13, "érkezési"},
    {14, "Legrövidebb útvonal"},
    {15, "Legkevesebb átszállás"},
    {16, ""},
    {17, "Szálljon a  "},
    {18,
     "Írta: %s\r\n%s\r\n\r\nés %s\r\n%s\r\n\r\nKöszönet mindenkinek, aki véleményt, javítást vagy "
     "hálózatot küld nekünk."},
    {19, ""},
    {20, "Metró-útvonaltervező"},
    {21, "a/az "},
    {22, "Átszállás a/az "},
    {23, "Sétáljon a/az "},
    {24, "Menetidő kb. "},
    {25, "(korlátozott nyitvatartás)"},
    {26, " állomás - "},
    {27, " átszállás"},
    {28, " perc"},
    {36, " járatra"},
    {37, "Nem adta meg az\r\n%s állomást"},
    {38, "Hiba"},
    {41,
     "Írjon a névjegyek megjegyzésébe egy <pavex>állomás</pavex> alakú bejegyzést, ahol az "
     "\"állomás\" a névjegy címéhez legközelebbi megálló"},
    {49, "Törölni szeretné a következőt:\r\n\"%s\"?"},
    {32812, "Összesen: "},
    {32813, "Vezetéknév/Cég"},
    {32814, "Keresztnév"},
    {32815, "Állomás"},
    {32818, "A Pavex névjegye"},
    {32819, "Hálózat"},
    {32821, "Vonalak"},
    {32822, "Opciók"},
    {32824, "Küldje el véleményét"},
    {32825, "Feliratkozás a Pavex levelezőlistájára"},
    {32828, "Hét Ked Sze Csü Pén Szo Vas *** "},
    {32831, "Látnivalók"},
    {32832, " -nál/nél"},
    {32833, " -ig"},
    {32834, " irányába"},
    {32835, " -nál/nél"},
    {32836, " -nál/nél szálljon le"},
    {32839, "Kilépés"},
    {32840, "Szín"},
    {32841, "Típus"},
    {32842, "Fájl"},
    {32843, "Dátum"},
    {32844, "kB"},
    {32845, "Csoportok"},
    {40008, "Névjegyek"},
    {40011, "OK"},
    {40013, "Infravörös küldés"},
    {40014, "Infravörös fogadás"},
    {kStationsCaptionText, "Állomások"},
    {kSitesHintText, "Félkövér nevek: látnivalók"},
    {kCreditsAuthorsText, "a paveX csapata"},
    {kCreditsHelpersText, "mindenki, aki fordítja és feltérképezi a hálózatait"},
    {kDepartureFieldText, "Indulás"},
    {kArrivalFieldText, "Érkezés"},
    {kDayButtonText, "Nap"},
    {kHourButtonText, "Óra"},
    {kStationListText, "Állomások"},
    {kBoldStationsText, "Félkövér: látnivalókkal"},
    {kFontChooserText, "Betűtípus"},
    {kLanguageChooserText, "Nyelv"},
    {kRouteListText, "Útvonal"},
};

}  // namespace

// The language name holds both the English and the native form, so code that compares names has to
// use the whole string "Hungarian (Magyar)". The list above has to come first, since it is passed
// here by name.
const LanguageTable kHungarianTable{"Hungarian (Magyar)", kEntries};

}  // namespace pavex
