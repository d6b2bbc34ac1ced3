#include "i18n/language_table.h"

namespace pavex {
namespace {

// 12 and 13 are whole noun phrases ("the departure station") so that both messages that take
// them, 9 and 37, read naturally.
constexpr TextEntry kEntries[] = {
    {2, "Innstillinger"},
    {4, "Ruter med statistikk"},
    {5, "'Tøm' tilbakestiller tiden"},
    {6, "Søk"},
    {8, "Autofullfør stasjonsnavn"},
    {9, "I valgt periode er %s stengt"},
    {10, "Ruten kunne ikke beregnes"},
    {11, "Stasjonen %s\r\ner ukjent"},
    {12, "avreisestasjonen"},
    {13, "ankomststasjonen"},
    {14, "Korteste rute"},
    {15, "Færrest bytter"},
    {16, "Fra "},
    {17, "Ta linje "},
    {18,
     "Skrevet av %s\r\n%s\r\n\r\nOg %s\r\n%s\r\n\r\nTakk til alle som sender oss kommentarer, "
     "rettelser og rutenett."},
    {19, "Retning"},
    {20, "Ruteplanlegger for T-bane"},
    {21, "Gå av på "},
    {22, "Bytt på "},
    {23, "Gå til "},
    {24, "Reisetid ca. "},
    {25, "(begrenset åpningstid)"},
    {26, " stasjon(er) - "},
    {27, " bytte(r)"},
    {28, " min"},
    {36, ""},
    {37, "Du har ikke angitt\r\n%s"},
    {38, "Feil"},
    {41,
     "Legg til et notat i kontaktene dine på formen <pavex>stasjon</pavex>, der \"stasjon\" er "
     "holdeplassen nærmest kontaktens adresse"},
    {49, "Vil du slette\r\n\"%s\"?"},
    {32812, ""},
    {32813, "Etternavn/Firma"},
    {32814, "Fornavn"},
    {32815, "Stasjon"},
    {32818, "Om Pavex"},
    {32819, "Rutenett"},
    {32821, "Linjer"},
    {32822, "Alternativer"},
    {32824, "Send oss kommentarer"},
    {32825, "Abonner på Pavex' e-postliste"},
    {32828, "Man Tir Ons Tor Fre Lør Søn *** "},
    {32831, "Severdigheter"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Avslutt"},
    {32840, "Farge"},
    {32842, "Fil"},
    {32843, "Dato"},
    {32845, "Grupper"},
    {32848, "Avbryt"},
    {40007, "Tøm"},
    {40008, "Kontakter"},
    {40013, "Send via IR"},
    {40014, "Motta via IR"},
    {40017, "Velg"},
    {40020, "Lukk/Åpne"},
    {40021, "Kalender"},
    {40022, "Detaljer"},
    {40023, "Kopier"},
    {40024, "Slett"},
    {40026, "Oppdater"},
    {40027, "Oppdater alle"},
    {40029, "Retur"},
    {kStationsCaptionText, "Stasjoner"},
    {kSitesHintText, "Navn i fet skrift: severdigheter"},
    {kCreditsAuthorsText, "paveX-teamet"},
    {kCreditsHelpersText, "alle som oversetter det og kartlegger nettene"},
};

}  // namespace

// A const object like this one is shared between files only through an extern declaration that
// comes before it; without one, each file would be limited to its own copy of the name.
const LanguageTable kNorwegianTable{"Norwegian", kEntries};

}  // namespace pavex
