#pragma once
#include "base/text_id.h"

#include <QString>
#include <cstdint>

namespace pavex {

// Words that several parts put into their messages.
inline constexpr TextId kDepartureWordText = 12;  // "departure"
inline constexpr TextId kArrivalWordText = 13;    // "arrival"
// Messages raised from more than one place.
inline constexpr TextId kNoStationEnteredText = 37;  // "You did not enter\r\n%s station"
inline constexpr TextId kNotANetworkFileText = 44;   // "It's not a Pavex file\r\n[%s]"
// What a screen reader calls the controls that show no text of their own.
inline constexpr TextId kDepartureFieldText = 32960;   // "Departure"
inline constexpr TextId kArrivalFieldText = 32961;     // "Arrival"
inline constexpr TextId kDayButtonText = 32962;        // "Day"
inline constexpr TextId kHourButtonText = 32963;       // "Hour"
inline constexpr TextId kFontChooserText = 32964;      // "Font"
inline constexpr TextId kLanguageChooserText = 32965;  // "Language"
inline constexpr TextId kRouteListText = 32966;        // "Route"
// What the lines view shows of a line by its picture alone.
inline constexpr TextId kLineRunsText = 32967;        // "Runs at the chosen time"
inline constexpr TextId kLineNotRunningText = 32968;  // "Does not run at the chosen time"
inline constexpr TextId kLineClosedText = 32969;      // "Closed"
// What the station lists show of a station by its bold name alone.
inline constexpr TextId kSitesStationText = 32970;  // "Has places of interest"
// The quicker route: its heading, and the preference that shows it.
inline constexpr TextId kQuickerRouteText = 32870;  // "Quicker route"
inline constexpr TextId kShowQuickerRouteText =
    32871;  // "Also show a quicker route when there is one"

// Texts the program added to the string table; every language translates them.
inline constexpr TextId kStationsCaptionText = 32860;  // "Stations"
inline constexpr TextId kSitesHintText = 32861;        // "Bold names: places of interest"
inline constexpr TextId kCreditsAuthorsText = 32862;   // "the paveX team"
inline constexpr TextId kCreditsHelpersText = 32863;  // "all who translate it and map its networks"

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
