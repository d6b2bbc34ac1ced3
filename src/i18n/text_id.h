#pragma once
#include "base/text_id.h"

#include <QString>
#include <cstdint>

namespace pavex {

// Every text the code names, by the number the tables file it under, with its English text.
// 1 to 51 are messages and labels, 32779 to 32848 further labels and captions; 40001 and above
// are also the command ids of the menu items they label. Nowhere else is a text written as a
// number, except in the text tables themselves.
inline constexpr TextId kActionsText{1};                // "Actions"
inline constexpr TextId kPreferencesText{2};            // "Preferences"
inline constexpr TextId kGoText{3};                     // "Go"
inline constexpr TextId kStatisticsOptionText{4};       // "Routes with statistics"
inline constexpr TextId kClearResetsTimeOptionText{5};  // "'Clear' resets time"
inline constexpr TextId kGoButtonText{6};               // "Go", the main window's button
inline constexpr TextId kMenuText{7};                   // "Menu"
inline constexpr TextId kAutoFillOptionText{8};         // "Station name auto-fill"
inline constexpr TextId kStationClosedText{9};    // "The %s station is closed on selected period"
inline constexpr TextId kNoPathTitleText{10};     // "The path could not be computed"
inline constexpr TextId kUnknownStationText{11};  // "%s station\r\nis unknown"
inline constexpr TextId kDepartureWordText{12};   // "departure"
inline constexpr TextId kArrivalWordText{13};     // "arrival"
inline constexpr TextId kShortestRouteText{14};   // "Shortest route"
inline constexpr TextId kFewestConnectionsText{15};  // "Fewest connections"
inline constexpr TextId kAtText{16};                 // "At "
inline constexpr TextId kTakeText{17};               // "Take "
inline constexpr TextId kCreditsText{18};            // "Written by %s\r\n%s\r\n\r\nAnd %s\r\n%s..."
inline constexpr TextId kDirectionText{19};          // "Direction"
inline constexpr TextId kSubtitleText{20};           // "Subway route calculator"
inline constexpr TextId kGetOffAtText{21};           // "Get off at "
inline constexpr TextId kConnectAtText{22};          // "Connect at "
inline constexpr TextId kWalkToText{23};             // "Walk to "
inline constexpr TextId kTimeAboutText{24};          // "Time about "
inline constexpr TextId kLimitedHoursText{25};       // "(limited operating hours)"
inline constexpr TextId kStationsCountText{26};      // " station(s) - "
inline constexpr TextId kConnectionsCountText{27};   // " connection(s)"
inline constexpr TextId kMinutesText{28};            // " min"
inline constexpr TextId kLetterNText{29};            // "n"
inline constexpr TextId kLetterRText{30};            // "r"
inline constexpr TextId kTakeSuffixText{36};  // empty in English; follows the line after kTakeText
inline constexpr TextId kNoStationEnteredText{37};  // "You did not enter\r\n%s station"
inline constexpr TextId kErrorText{38};             // "Error", the first line of every error box
inline constexpr TextId kNoTaggedContactsText{
    41};  // the hint "add a note to your contacts in the form <pavex>station</pavex>..."
inline constexpr TextId kCouldNotSaveText{42};        // "Could not save the network"
inline constexpr TextId kConnectionProblemText{43};   // "Connection Problem"
inline constexpr TextId kNotANetworkFileText{44};     // "It's not a Pavex file\r\n[%s]"
inline constexpr TextId kFirstAuthorText{45};         // "the paveX team"
inline constexpr TextId kFirstAuthorAddressText{46};  // the project address setting
inline constexpr TextId kSecondAuthorText{47};        // "all who translate it and map its networks"
inline constexpr TextId kSecondAuthorAddressText{48};  // the project address setting
inline constexpr TextId kDeleteQuestionText{49};       // "Do you want to delete\r\n\"%s\" ?"
inline constexpr TextId kFileNotFoundText{50};         // "[%s]\r\nis not found !"
inline constexpr TextId kServerBusyText{51};      // "Can't contact server. Wait a moment PLEASE !"
inline constexpr TextId kOptionsMenuText{32779};  // "Options"
inline constexpr TextId kNetworkMenuText{32780};  // "Network"
inline constexpr TextId kProgramNameText{32811};  // "Pavex"
inline constexpr TextId kStatisticsLeadText{32812};   // empty in English; leads the statistics line
inline constexpr TextId kLastNameColumnText{32813};   // "Lastname/Company"
inline constexpr TextId kFirstNameColumnText{32814};  // "Firstname"
inline constexpr TextId kStationColumnText{32815};    // "Station"
inline constexpr TextId kAboutText{32818};            // "About Pavex"
inline constexpr TextId kNetworkFilesText{32819};     // "Network"
inline constexpr TextId kLinesText{32821};            // "Lines"
inline constexpr TextId kOptionsText{32822};          // "Options"
inline constexpr TextId kVersionText{32823};          // "Pavex 4.3.4"
inline constexpr TextId kCommentsText{32824};         // "Send us some comments"
inline constexpr TextId kSubscribeText{32825};        // "Subscribe to Pavex's Mailing List"
inline constexpr TextId kLetterWText{32826};          // "w"
inline constexpr TextId kLetterSText{32827};          // "s"
inline constexpr TextId kDayNamesText{
    32828};  // "Mon Tue Wed Thu Fri Sat Sun *** ", four characters a day
inline constexpr TextId kSpecialText{32829};           // "Special"
inline constexpr TextId kPlacesOfInterestText{32831};  // "Places of interest"
inline constexpr TextId kAtSuffixText{
    32832};  // empty in English; follows the station after kAtText
inline constexpr TextId kWalkToSuffixText{
    32833};  // empty in English; follows the station after kWalkToText
inline constexpr TextId kDirectionSuffixText{
    32834};  // empty in English; follows the terminus after kDirectionText
inline constexpr TextId kConnectAtSuffixText{
    32835};  // empty in English; follows the station after kConnectAtText
inline constexpr TextId kGetOffAtSuffixText{
    32836};  // empty in English; follows the station after kGetOffAtText
inline constexpr TextId kExitText{32839};              // "Exit"
inline constexpr TextId kColourText{32840};            // "Colour"
inline constexpr TextId kTypeText{32841};              // "Type"
inline constexpr TextId kFileText{32842};              // "File"
inline constexpr TextId kDateText{32843};              // "Date"
inline constexpr TextId kKilobytesText{32844};         // "Kb"
inline constexpr TextId kGroupsText{32845};            // "Groups"
inline constexpr TextId kMainDialogNumberText{32846};  // "103"
inline constexpr TextId kOkText{32847};                // "Ok"
inline constexpr TextId kCancelText{32848};            // "Cancel"
inline constexpr TextId kClearText{40007};             // "Clear"
inline constexpr TextId kContactsText{40008};   // "Contacts" (its resource string reads "Cancel")
inline constexpr TextId kOkCommandText{40011};  // "Ok"
inline constexpr TextId kOpenCloseText{40012};  // "Open/Close"
inline constexpr TextId kBeamText{40013};       // "Beam IR"
inline constexpr TextId kReceiveText{40014};    // "Receive IT"
inline constexpr TextId kSelectText{40017};     // "Select"
inline constexpr TextId kCloseOpenText{40020};  // "Close/Open"
inline constexpr TextId kCalendarText{40021};   // "Calendar"
inline constexpr TextId kDetailsText{40022};    // "Details"
inline constexpr TextId kCopyText{40023};       // "Copy"
inline constexpr TextId kDeleteText{40024};     // "Delete"
inline constexpr TextId kUpdateText{40026};     // "Update"
inline constexpr TextId kUpdateAllText{40027};  // "Update All"
inline constexpr TextId kBackText{40029};       // "Back"

// Texts the program added to the string table; every language translates them.
// What a screen reader calls the controls that show no text of their own.
inline constexpr TextId kDepartureFieldText{32960};   // "Departure"
inline constexpr TextId kArrivalFieldText{32961};     // "Arrival"
inline constexpr TextId kDayButtonText{32962};        // "Day"
inline constexpr TextId kHourButtonText{32963};       // "Hour"
inline constexpr TextId kFontChooserText{32964};      // "Font"
inline constexpr TextId kLanguageChooserText{32965};  // "Language"
inline constexpr TextId kRouteListText{32966};        // "Route"
// What the lines view shows of a line by its picture alone.
inline constexpr TextId kLineRunsText{32967};        // "Runs at the chosen time"
inline constexpr TextId kLineNotRunningText{32968};  // "Does not run at the chosen time"
inline constexpr TextId kLineClosedText{32969};      // "Closed"
// What the station lists show of a station by its bold name alone.
inline constexpr TextId kSitesStationText{32970};  // "Has places of interest"
// The quicker route: its heading, and the preference that shows it.
inline constexpr TextId kQuickerRouteText{32870};  // "Quicker route"
// "Also show a quicker route when there is one"
inline constexpr TextId kShowQuickerRouteText{32871};
// The home pane and the credits.
inline constexpr TextId kStationsCaptionText{32860};  // "Stations"
inline constexpr TextId kSitesHintText{32861};        // "Bold names: places of interest"
inline constexpr TextId kCreditsAuthorsText{32862};   // "the paveX team"
inline constexpr TextId kCreditsHelpersText{32863};   // "all who translate it and map its networks"

// The text of `id` in the current interface language; English where the language has none.
QString LookupText(TextId id);

// The English name of the interface language ("French", "Hungarian (Magyar)", ...). A name that
// matches no language exactly selects English.
void SetLanguageName(const QString& languageName);
QString LanguageName();

// The project's web address, shown in the credits of the about box. It is a setting; until one is
// given the default below is used.
void SetProjectAddress(const QString& address);
QString ProjectAddress();
inline constexpr const char* kDefaultProjectAddress = "https://pavex.example.org";

}  // namespace pavex
