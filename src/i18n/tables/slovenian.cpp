/*
 * Supplies the Slovenian interface texts as a list of ids with their wording, tied at the end to
 * the name that selects the language. Words 12 and 13 are genitives, so they stay the same while
 * the noun before them changes: "Postaja odhoda" in 9, "postaje odhoda" in 37. With 5 stations and
 * 2 changes the statistics read "Število postaj: 5 (prestopov: 2)", the closing bracket coming
 * from 27. Texts 21 to 23 inflect "postaja" themselves and leave the station name as it is.
 */
#include "i18n/language_table.h"

namespace pavex {
namespace {

// A noun after a count changes form with the count, so the statistics line (32812, 26, 27)
// labels the two counts instead of following them with a noun.
constexpr TextEntry kEntries[] = {
    {2, "Nastavitve"},
    {4, "Poti s statistiko"},
    {5, "'Počisti' ponastavi čas"},
    {6, "Poišči"},
    {8, "Samodejno dopolnjevanje imen postaj"},
    {9, "Postaja %s je v izbranem obdobju zaprta"},
    {10, "Poti ni bilo mogoče izračunati"},
    {11, "Postaja %s\r\nni znana"},
    {12, "odhoda"},
    {13, "prihoda"},
    {14, "Najkrajša pot"},
    {15, "Najmanj prestopov"},
    {16, "Odhod: "},
    {17, "Vstopite na linijo "},
    {18,
     "Avtorja: %s\r\n%s\r\n\r\nin %s\r\n%s\r\n\r\nZahvala vsem, ki nam pošiljajo pripombe, "
     "popravke in omrežja."},
    {19, "Smer"},
    {20, "Načrtovalnik poti za metro"},
    {21, "Izstopite na postaji "},
    {22, "Prestopite na postaji "},
    {23, "Peš do postaje "},
    {24, "Trajanje pribl. "},
    {25, "(omejen obratovalni čas)"},
    {26, " (prestopov: "},
    {27, ")"},
    {28, " min"},
    {36, ""},
    {37, "Niste vnesli\r\npostaje %s"},
    {38, "Napaka"},
    {41,
     "V opombe stikov dodajte zapis v obliki <pavex>postaja</pavex>, kjer je \"postaja\" "
     "postajališče, ki je najbližje naslovu stika"},
    {49, "Ali želite izbrisati\r\n\"%s\"?"},
    {32812, "Število postaj: "},
    {32813, "Priimek/podjetje"},
    {32814, "Ime"},
    {32815, "Postaja"},
    {32818, "O programu Pavex"},
    {32819, "Omrežje"},
    {32821, "Linije"},
    {32822, "Možnosti"},
    {32824, "Pošljite nam pripombe"},
    {32825, "Prijava na dopisni seznam Pavex"},
    {32828, "Pon Tor Sre Čet Pet Sob Ned *** "},
    {32831, "Zanimivosti"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Izhod"},
    {32840, "Barva"},
    {32841, "Vrsta"},
    {32842, "Datoteka"},
    {32843, "Datum"},
    {32845, "Skupine"},
    {32847, "V redu"},
    {32848, "Prekliči"},
    {40007, "Počisti"},
    {40008, "Stiki"},
    {40013, "Pošlji prek IR"},
    {40014, "Sprejmi prek IR"},
    {40017, "Izberi"},
    {40020, "Zapri/Odpri"},
    {40021, "Koledar"},
    {40022, "Podrobnosti"},
    {40023, "Kopiraj"},
    {40024, "Izbriši"},
    {40026, "Posodobi"},
    {40027, "Posodobi vse"},
    {40029, "Povratek"},
};

}  // namespace

// The English name is the key here, compared exactly by SetLanguageName, so "Slovene" would not
// find this table. Ids without an entry, such as 32844 or 40011, come out in English.
const LanguageTable kSlovenianTable{"Slovenian", kEntries};

}  // namespace pavex
