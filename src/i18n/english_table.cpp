/*
 * Holds the English texts as two constant arrays of id and text, and lends them out as spans. The
 * lookup code asks the command labels first and the string table second, so an id present in both
 * is answered from the labels. English is also what a reader of another language gets for an id
 * missing from that language's table, so a text removed here leaves such an id with an empty
 * string.
 */
#include "i18n/english_table.h"

namespace pavex {

namespace {

// Ids have gaps and need not be in order: lookup scans from the start and sorts ids when listing
// them. Numbers must stay unique, since of two entries with one number only the first is found. A
// "%s" is filled in later by FillFormat: entry 37 with the argument "departure" becomes "You did
// not enter", a line break, then "departure station". FillFormat fills one placeholder per call,
// which matters for entry 18 with its four. Keep the spaces at the ends of texts such as "Take ",
// as lookup does not trim or add any.
constexpr TextEntry kStringTable[] = {
    {1, "Actions"},
    {2, "Preferences"},
    {3, "Go"},
    {4, "Routes with statistics"},
    {5, "'Clear' resets time"},
    {6, "Go"},
    {7, "Menu"},
    {8, "Station name auto-fill"},
    {9, "The %s station is closed on selected period"},
    {10, "The path could not be computed"},
    {11, "%s station\r\nis unknown"},
    {12, "departure"},
    {13, "arrival"},
    {14, "Shortest route"},
    {15, "Fewest connections"},
    {16, "At "},
    {17, "Take "},
    {18,
     "Written by %s\r\n%s\r\n\r\nAnd %s\r\n%s\r\n\r\nThanks to everyone who sends us comments, "
     "corrections and networks."},
    {19, "Direction"},
    {20, "Subway route calculator"},
    {21, "Get off at "},
    {22, "Connect at "},
    {23, "Walk to "},
    {24, "Time about "},
    {25, "(limited operating hours)"},
    {26, " station(s) - "},
    {27, " connection(s)"},
    {28, " min"},
    {29, "n"},
    {30, "r"},
    {36, "NULL"},
    {37, "You did not enter\r\n%s station"},
    {38, "Error"},
    {41,
     "add a note to your contacts in the form <pavex>station</pavex> where \"station\" is the "
     "nearest stop from the contact's address"},
    {42, "Could not save the network"},
    {43, "Connection Problem"},
    {44, "It's not a Pavex file\r\n[%s]"},
    {45, "the paveX team"},
    {TextNumber(kFirstAuthorAddressText), ""},
    {47, "all who translate it and map its networks"},
    {TextNumber(kSecondAuthorAddressText), ""},
    {49, "Do you want to delete\r\n\"%s\" ?"},
    {50, "[%s]\r\nis not found !"},
    {51, "Can't contact server. Wait a moment PLEASE !"},
    {32779, "Options"},
    {32780, "Network"},
    {32811, "Pavex"},
    {32812, "NULL"},
    {32813, "Lastname/Company"},
    {32814, "Firstname"},
    {32815, "Station"},
    {32818, "About Pavex"},
    {32819, "Network"},
    {32821, "Lines"},
    {32822, "Options"},
    {32823, "Pavex 4.3.4"},
    {32824, "Send us some comments"},
    {32825, "Subscribe to Pavex's Mailing List"},
    {32826, "w"},
    {32827, "s"},
    {32828, "Mon Tue Wed Thu Fri Sat Sun *** "},
    {32829, "Special"},
    {32831, "Places of interest"},
    {32832, "NULL"},
    {32833, "NULL"},
    {32834, "NULL"},
    {32835, "NULL"},
    {32836, "NULL"},
    {32839, "Exit"},
    {32840, "Colour"},
    {32841, "Type"},
    {32842, "File"},
    {32843, "Date"},
    {32844, "Kb"},
    {32845, "Groups"},
    {32846, "103"},
    {32847, "Ok"},
    {32848, "Cancel"},
    {40008, "Cancel"},
    {40011, "Ok"},
    {40012, "Open/Close"},
    {40013, "Beam IR"},
    {40014, "Receive IT"},
    {TextNumber(kStationsCaptionText), "Stations"},
    {TextNumber(kSitesHintText), "Bold names: places of interest"},
    {TextNumber(kCreditsAuthorsText), "the paveX team"},
    {TextNumber(kCreditsHelpersText), "all who translate it and map its networks"},
    {TextNumber(kDepartureFieldText), "Departure"},
    {TextNumber(kArrivalFieldText), "Arrival"},
    {TextNumber(kDayButtonText), "Day"},
    {TextNumber(kHourButtonText), "Hour"},
    {TextNumber(kFontChooserText), "Font"},
    {TextNumber(kLanguageChooserText), "Language"},
    {TextNumber(kRouteListText), "Route"},
    {TextNumber(kLineRunsText), "Runs at the chosen time"},
    {TextNumber(kLineNotRunningText), "Does not run at the chosen time"},
    {TextNumber(kLineClosedText), "Closed"},
    {TextNumber(kSitesStationText), "Has places of interest"},
    {TextNumber(kQuickerRouteText), "Quicker route"},
    {TextNumber(kShowQuickerRouteText), "Also show a quicker route when there is one"},
};

// Searched before the string table, so 40008 reads "Contacts" although the table above says
// "Cancel"; its id is still listed once, because EnglishTextIds drops duplicates. An entry added
// here hides any string table text with the same number.
constexpr TextEntry kBuiltInLabels[] = {
    {40017, "Select"},   {40022, "Details"},    {40029, "Back"},   {40007, "Clear"},
    {40008, "Contacts"}, {40021, "Calendar"},   {40023, "Copy"},   {40020, "Close/Open"},
    {40026, "Update"},   {40027, "Update All"}, {40024, "Delete"},
};

}  // namespace

std::span<const TextEntry> EnglishStringTable()
{
    // The span refers to static storage, so it and pointers to its entries stay valid for the
    // whole run.
    return kStringTable;
}
std::span<const TextEntry> BuiltInCommandLabels()
{
    return kBuiltInLabels;
}

}  // namespace pavex
