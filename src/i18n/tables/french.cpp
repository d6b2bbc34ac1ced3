// French texts. Same word order as English: the suffix texts stay empty.
#include "i18n/language_table.h"

namespace pavex {
namespace {

// 12 and 13 bring their own preposition, since it differs between them: "de départ", but
// "d'arrivée" with the vowel dropped. Texts 9 and 37 can therefore put either straight after
// "station", as in "La station d'arrivée est fermée pendant la période choisie". The endings in
// brackets in 26 and 27 serve one as well as many: counts of 5 and 2 read "5 station(s) - 2
// corresp.(s)". In 41 the pavex tag is spelled as in the other tables, and just the word inside it
// is translated.
constexpr TextEntry kEntries[] = {
    {2, "Préférences"},
    {4, "Trajets avec statistiques"},
    {5, "'Effacer' remet l'heure actuelle"},
    {6, "Calculer"},
    {8, "Saisie automatique des stations"},
    {9, "La station %s est fermée pendant la période choisie"},
    {10, "Le trajet n'a pas pu être calculé"},
    {11, "La station %s\r\nest inconnue"},
    {12, "de départ"},
    {13, "d'arrivée"},
    {14, "Trajet le plus court"},
    {15, "Minimum de correspondances"},
    {16, "A "},
    {17, "Prendre la "},
    {18,
     "Écrit par %s\r\n%s\r\n\r\nEt %s\r\n%s\r\n\r\nMerci à tous ceux qui nous envoient "
     "commentaires, corrections et réseaux."},
    {19, "Direction"},
    {20, "Calcul d'itinéraires dans le métro"},
    {21, "Descendre à "},
    {22, "Changer à "},
    {23, "Rejoindre "},
    {24, "Durée : environ "},
    {25, "(horaires d'ouverture limités)"},
    {26, " station(s) - "},
    {27, " corresp.(s)"},
    {28, " min"},
    {36, ""},
    {37, "Vous n'avez pas saisi\r\nla station %s"},
    {38, "Erreur"},
    {41,
     "ajoutez à vos contacts une note de la forme <pavex>station</pavex> où « station » est "
     "l'arrêt le plus proche de l'adresse du contact"},
    {49, "Voulez-vous supprimer\r\n\"%s\" ?"},
    {32812, ""},
    {32813, "Nom/Société"},
    {32814, "Prénom"},
    {32818, "À propos de Pavex"},
    {32819, "Réseau"},
    {32821, "Lignes"},
    {32822, "Options"},
    {32824, "Envoyez-nous vos commentaires"},
    {32825, "S'abonner à la liste de diffusion de Pavex"},
    {32828, "Lun Mar Mer Jeu Ven Sam Dim *** "},
    {32831, "Points d'intérêt"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {32839, "Quitter"},
    {32840, "Couleur"},
    {32842, "Fichier"},
    {32844, "Ko"},
    {32845, "Groupes"},
    {32847, "OK"},
    {32848, "Annuler"},
    {40007, "Effacer"},
    {40008, "Contacts"},
    {40013, "Envoyer par IR"},
    {40014, "Recevoir par IR"},
    {40017, "Choisir"},
    {40020, "Fermer/Ouvrir"},
    {40021, "Calendrier"},
    {40022, "Détails"},
    {40023, "Copier"},
    {40024, "Supprimer"},
    {40026, "Mettre à jour"},
    {40027, "Tout mettre à jour"},
    {40029, "Retour"},
};

}  // namespace

// SetLanguageName finds this table by the exact name "French", not by "Français". Ids without an
// entry, such as 32815 or 40011, fall back to English.
const LanguageTable kFrenchTable{"French", kEntries};

}  // namespace pavex
