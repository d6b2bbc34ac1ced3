// German texts. Same word order as English: the suffix texts stay empty.
#include "i18n/language_table.h"

namespace pavex {
namespace {

// 12 and 13 are complete nouns, and both are feminine. That is what lets 9 write "Die %s" and 37
// "keine %s" with a fixed ending; a masculine or neuter word in their place would break both
// sentences. In 49 the %s stands before the verb, which German puts last: "Möchten Sie "X"
// löschen?". The first half of 18 ends in a space because adjacent literals are joined with
// nothing between them.
constexpr TextEntry kEntries[] = {
    {2, "Einstellungen"},
    {4, "Verbindungen mit Statistik"},
    {5, "'Leeren' setzt die Zeit auf jetzt"},
    {6, "Suchen"},
    {8, "Stationsnamen automatisch ergänzen"},
    {9, "Die %s ist im gewählten Zeitraum geschlossen"},
    {10, "Die Verbindung konnte nicht berechnet werden"},
    {11, "Die Station %s\r\nist unbekannt"},
    {12, "Abfahrtsstation"},
    {13, "Ankunftsstation"},
    {14, "Kürzeste Verbindung"},
    {15, "Wenigste Umstiege"},
    {16, "Ab "},
    {17, "Einsteigen in Linie "},
    {18,
     "Geschrieben von %s\r\n%s\r\n\r\nUnd %s\r\n%s\r\n\r\nDanke an alle, die uns Anmerkungen, "
     "Korrekturen und Netze schicken."},
    {19, "Richtung"},
    {20, "U-Bahn-Routenplaner"},
    {21, "Aussteigen in "},
    {22, "Umsteigen in "},
    {23, "Fußweg zu "},
    {24, "Fahrzeit ca. "},
    {25, "(eingeschränkte Öffnungszeiten)"},
    {26, " Station(en) - "},
    {27, " Umstieg(e)"},
    {28, " Min."},
    {36, ""},
    {37, "Sie haben keine\r\n%s eingegeben"},
    {38, "Fehler"},
    {41,
     "fügen Sie Ihren Kontakten eine Notiz der Form <pavex>Station</pavex> hinzu, wobei „Station“ "
     "die der Adresse des Kontakts nächstgelegene Haltestelle ist"},
    {49, "Möchten Sie\r\n\"%s\" löschen?"},
    {32812, ""},
    {32813, "Nachname/Firma"},
    {32814, "Vorname"},
    {32815, "Station"},
    {32818, "Über Pavex"},
    {32819, "Netz"},
    {32821, "Linien"},
    {32822, "Optionen"},
    {32824, "Schicken Sie uns Ihre Meinung"},
    {32825, "Pavex-Mailingliste abonnieren"},
    {32828, "Mo. Di. Mi. Do. Fr. Sa. So. *** "},
    {32831, "Sehenswürdigkeiten"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Beenden"},
    {32840, "Farbe"},
    {32845, "Gruppen"},
    {32847, "OK"},
    {32848, "Abbrechen"},
    {40007, "Leeren"},
    {40008, "Kontakte"},
    {40013, "Per IR senden"},
    {40014, "Per IR empfangen"},
    {40017, "Auswählen"},
    {40020, "Schließen/Öffnen"},
    {40021, "Kalender"},
    {40022, "Details"},
    {40023, "Kopieren"},
    {40024, "Löschen"},
    {40026, "Aktualisieren"},
    {40027, "Alle aktualisieren"},
    {40029, "Rückfahrt"},
};

}  // namespace

// The list has static storage, so it outlives any use of the table. Its name kEntries can recur in
// the other language files because the unnamed namespace keeps it private to this one. Ids not
// listed, such as 32841 or 40011, are shown in English.
const LanguageTable kGermanTable{"German", kEntries};

}  // namespace pavex
