// Corsican texts. Same word order as English: the suffix texts stay empty.
#include "i18n/language_table.h"

namespace pavex {
namespace {

// The prefix texts carry the whole instruction and end in a space, so a name can follow directly:
// 21 gives "Falà à X". Texts 12 and 13 bring their own preposition, which is why 9 and 37 have
// none before %s: 13 turns 37 into "a stazione d'arrivu" on its second line. The statistics put
// each count before its noun, with both number forms in one text: "12 stazione(i) - 2
// currispundenza(e)". In 41 the pavex tags are literal markup and stay untranslated, while the
// word between them must match the quoted "stazione" that explains it.
constexpr TextEntry kEntries[] = {
    {2, "Preferenze"},
    {4, "Itinerarii cù statistiche"},
    {5, "'Squassà' rimette l'ora attuale"},
    {8, "Cumplimentu autumaticu di i nomi di stazione"},
    {9, "A stazione %s hè chjosa durante u periodu sceltu"},
    {10, "U percorsu ùn hà micca pussutu esse calculatu"},
    {11, "A stazione %s\r\nhè scunnisciuta"},
    {12, "di partenza"},
    {13, "d'arrivu"},
    {14, "Percorsu u più cortu"},
    {15, "Minimu di currispundenze"},
    {16, "À "},
    {17, "Piglià a "},
    {18,
     "Scrittu da %s\r\n%s\r\n\r\nÈ %s\r\n%s\r\n\r\nGrazie à tutti quelli chì ci mandanu cummenti, "
     "currezzioni è reti."},
    {19, "Direzzione"},
    {20, "Calculatore d'itinerarii di metro"},
    {21, "Falà à "},
    {22, "Cambià à "},
    {23, "Andà à pedi sin'à "},
    {24, "Durata circa "},
    {25, "(orarii d'apertura limitati)"},
    {26, " stazione(i) - "},
    {27, " currispundenza(e)"},
    {28, " min"},
    {36, ""},
    {37, "Ùn avete micca inseritu\r\na stazione %s"},
    {38, "Sbagliu"},
    {41,
     "aghjunghjite à i vostri cuntatti una nota di a forma <pavex>stazione</pavex> induve "
     "\"stazione\" hè a fermata a più vicina di l'indirizzu di u cuntattu"},
    {49, "Vulete scancellà\r\n\"%s\" ?"},
    {32812, ""},
    {32813, "Casata/Sucietà"},
    {32814, "Nome"},
    {32815, "Stazione"},
    {32818, "À prupositu di Pavex"},
    {32819, "Reta"},
    {32821, "Linee"},
    {32822, "Ozzioni"},
    {32824, "Mandateci i vostri cummenti"},
    {32825, "Abbunatevi à a lista di diffusione di Pavex"},
    {32828, "Lun Mar Mer Ghj Ven Sab Dum *** "},
    {32831, "Lochi d'interessu"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Esce"},
    {32840, "Culore"},
    {32842, "Schedariu"},
    {32843, "Data"},
    {kStationsCaptionText, "Stazioni"},
    {kSitesHintText, "Nomi in grassu: lochi d'interessu"},
    {kCreditsAuthorsText, "a squadra paveX"},
    {kCreditsHelpersText, "tutti quelli chì u traducenu è ne carteghjanu e reti"},
    {kDepartureFieldText, "Partenza"},
    {kArrivalFieldText, "Arrivata"},
    {kDayButtonText, "Ghjornu"},
    {kHourButtonText, "Ora"},
    {kFontChooserText, "Caratteru"},
    {kLanguageChooserText, "Lingua"},
    {kRouteListText, "Itinerariu"},
    {kLineRunsText, "Circula à l'ora scelta"},
    {kLineNotRunningText, "Ùn circula micca à l'ora scelta"},
    {kLineClosedText, "Chjosa"},
    {kSitesStationText, "Cù lochi d'interessu"},
};

}  // namespace

// The list is passed without a length, and its size is deduced from the initializer, so an entry
// can be added or removed above without a count to update here.
const LanguageTable kCorsicanTable{"Corsican", kEntries};

}  // namespace pavex
