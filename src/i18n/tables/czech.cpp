// Czech texts. Same word order as English: the suffix texts stay empty. The statistics
// line reads "stations: S (connections: C)": after a number the noun would have to change its
// form with the number.
#include "i18n/language_table.h"

namespace pavex {
namespace {

// Text 32812 is the prefix of the statistics line and needs its colon and space, while 32815 is
// the bare word: "Stanice: 12 (přestupy: 2)" comes from 32812, 26 and 27. The genitives in 12 and
// 13 suit both "Stanice" in 9 and "stanici" in 37, as in "stanici příjezdu". The two-letter day
// names in 32828 are padded with two spaces to fill cells of four characters; with one space,
// every later day would shift to the left. Text 5 quotes the label stored under 40007, so both
// must keep the same word.
constexpr TextEntry kEntries[] = {
    {2, "Předvolby"},
    {4, "Trasy se statistikou"},
    {5, "'Vymazat' nastaví aktuální čas"},
    {6, "Hledat"},
    {8, "Automatické doplňování názvů stanic"},
    {9, "Stanice %s je ve zvoleném období uzavřena"},
    {10, "Trasu nelze vypočítat"},
    {11, "Stanice %s\r\nje neznámá"},
    {12, "odjezdu"},
    {13, "příjezdu"},
    {14, "Nejkratší trasa"},
    {15, "Nejméně přestupů"},
    {16, "Odjezd: "},
    {17, "Jeďte linkou "},
    {18,
     "Autoři: %s\r\n%s\r\n\r\nA %s\r\n%s\r\n\r\nDěkujeme všem, kteří nám posílají připomínky, "
     "opravy a sítě."},
    {19, "Směr"},
    {20, "Vyhledávání tras metra"},
    {21, "Vystupte ve stanici "},
    {22, "Přestupte ve stanici "},
    {23, "Pěšky do: "},
    {24, "Čas: asi "},
    {25, "(omezená provozní doba)"},
    {26, " (přestupy: "},
    {27, ")"},
    {28, " min"},
    {36, ""},
    {37, "Nezadali jste\r\nstanici %s"},
    {38, "Chyba"},
    {49, "Chcete smazat\r\n\"%s\" ?"},
    {32812, "Stanice: "},
    {32813, "Příjmení/Firma"},
    {32814, "Jméno"},
    {32815, "Stanice"},
    {32818, "O aplikaci Pavex"},
    {32819, "Síť"},
    {32821, "Linky"},
    {32822, "Možnosti"},
    {32824, "Poslat nám připomínky"},
    {32825, "Přihlásit se do e-mailové konference Pavex"},
    {32828, "Po  Út  St  Čt  Pá  So  Ne  *** "},
    {32831, "Zajímavá místa"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Konec"},
    {32840, "Barva"},
    {32842, "Soubor"},
    {32843, "Datum"},
    {32845, "Skupiny"},
    {32848, "Zrušit"},
    {40007, "Vymazat"},
    {40008, "Kontakty"},
    {40011, "OK"},
    {40013, "Odeslat přes IR"},
    {40014, "Přijmout přes IR"},
    {40017, "Vybrat"},
    {40020, "Zavřít/Otevřít"},
    {40021, "Kalendář"},
    {40022, "Podrobnosti"},
    {40023, "Kopírovat"},
    {40024, "Smazat"},
    {40026, "Aktualizovat"},
    {40027, "Aktualizovat vše"},
    {40029, "Cesta zpět"},
    {kStationsCaptionText, "Stanice"},
    {kSitesHintText, "Tučné názvy: zajímavá místa"},
    {kCreditsAuthorsText, "tým paveX"},
    {kCreditsHelpersText, "všichni, kdo jej překládají a mapují jeho sítě"},
};

}  // namespace

// The list is constexpr, so its entries are fixed at compile time and do not depend on the order
// in which the program's files initialize their objects.
const LanguageTable kCzechTable{"Czech", kEntries};

}  // namespace pavex
