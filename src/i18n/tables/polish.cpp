/*
 * Supplies the Polish interface texts as a list of ids with their wording, tied at the end to the
 * name that selects the language. Words 12 and 13 are feminine adjectives in the nominative, so 9
 * and 37 both make "Stacja" the subject: "Stacja docelowa nie została wpisana". A 37 worded as
 * "you have not entered" would need another case and break the agreement. Texts 21 to 23 contain
 * the inflected "stacji", so a station name can follow unchanged.
 */
#include "i18n/language_table.h"

namespace pavex {
namespace {

// A noun after a count changes form with the count, so the statistics line (32812, 26, 27)
// labels the two counts instead of following them with a noun.
constexpr TextEntry kEntries[] = {
    {2, "Preferencje"},
    {4, "Trasy ze statystykami"},
    {5, "'Wyczyść' resetuje czas"},
    {6, "Szukaj"},
    {8, "Autouzupełnianie nazw stacji"},
    {9, "Stacja %s jest nieczynna w wybranym okresie"},
    {10, "Nie można wyznaczyć trasy"},
    {11, "Stacja %s\r\njest nieznana"},
    {12, "początkowa"},
    {13, "docelowa"},
    {14, "Najkrótsza trasa"},
    {15, "Najmniej przesiadek"},
    {16, "Start: "},
    {17, "Wsiądź do linii "},
    {18,
     "Autorzy: %s\r\n%s\r\n\r\noraz %s\r\n%s\r\n\r\nDziękujemy wszystkim, którzy przysyłają nam "
     "uwagi, poprawki i sieci."},
    {19, "Kierunek"},
    {20, "Wyszukiwarka tras metra"},
    {21, "Wysiądź na stacji "},
    {22, "Przesiądź się na stacji "},
    {23, "Dojdź pieszo do stacji "},
    {24, "Czas podróży ok. "},
    {25, "(ograniczone godziny otwarcia)"},
    {26, " (przesiadki: "},
    {27, ")"},
    {28, " min"},
    {36, ""},
    {37, "Stacja %s\r\nnie została wpisana"},
    {38, "Błąd"},
    {49, "Czy chcesz usunąć\r\n\"%s\"?"},
    {32812, "Stacje: "},
    {32813, "Nazwisko/Firma"},
    {32814, "Imię"},
    {32815, "Stacja"},
    {32818, "O programie Pavex"},
    {32819, "Sieć"},
    {32821, "Linie"},
    {32822, "Opcje"},
    {32824, "Wyślij nam uwagi"},
    {32825, "Zapisz się na listę dyskusyjną Pavex"},
    {32828, "Pon Wto Śro Czw Pią Sob Ndz *** "},
    {32831, "Ciekawe miejsca"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Zakończ"},
    {32840, "Kolor"},
    {32841, "Typ"},
    {32842, "Plik"},
    {32843, "Data"},
    {32845, "Grupy"},
    {32848, "Anuluj"},
    {40007, "Wyczyść"},
    {40008, "Kontakty"},
    {40011, "OK"},
    {40013, "Wyślij przez IR"},
    {40014, "Odbierz przez IR"},
    {40017, "Wybierz"},
    {40020, "Zamknij/Otwórz"},
    {40021, "Kalendarz"},
    {40022, "Szczegóły"},
    {40023, "Kopiuj"},
    {40024, "Usuń"},
    {40026, "Aktualizuj"},
    {40027, "Aktualizuj wszystko"},
    {40029, "Powrót"},
};

}  // namespace

// The name has to equal the one given to SetLanguageName, otherwise English is selected. Ids left
// out of the list, such as 41 or 32847, are also answered in English.
const LanguageTable kPolishTable{"Polish", kEntries};

}  // namespace pavex
