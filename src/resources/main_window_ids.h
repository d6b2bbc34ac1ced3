#pragma once
// The main window's control ids and station-list modes, for the main window and for the views
// that it opens. Nothing else belongs here: the views include this header and must not reach any
// other part of the main window.

namespace pavex {

inline constexpr int kMainDialogId = 103;

// Controls of the main window.
inline constexpr int kContactListId = 1002;  // hidden: the contacts that "@" labels refer to
inline constexpr int kDepartureFieldId = 1005;
inline constexpr int kArrivalFieldId = 1006;
inline constexpr int kDayButtonId = 1010;
inline constexpr int kSitesHintId = 1012;
inline constexpr int kTranscriptEditId = 1023;  // hidden: the last answer's transcript
inline constexpr int kSitesCaptionId = 1024;
inline constexpr int kStationsCaptionId = 1025;
inline constexpr int kLinesCaptionId = 1026;
inline constexpr int kNetworkTitleId = 1027;
inline constexpr int kLineCountId = 1030;
inline constexpr int kSiteCountId = 1031;
inline constexpr int kDateId = 1032;
inline constexpr int kStationCountId = 1033;
inline constexpr int kFilteredStationTreeId = 1034;
inline constexpr int kFullStationTreeId = 1035;
inline constexpr int kHourButtonId = 1036;
inline constexpr int kDateCaptionId = 1037;
inline constexpr int kFieldMarkerId = 1068;
inline constexpr int kHomePictureId = 235;

// Titles of the details views, which SetItemText gives their rules.
inline constexpr int kDetailTitleId = 1008;         // a line's name, centred with blanks
inline constexpr int kDetailStationTitleId = 1009;  // a station's name

// What the station list opened by Enter shows, chosen by the main window from the typed text.
inline constexpr int kStationListHistory = 0;   // the field's drop-down list
inline constexpr int kStationListNearest = 1;   // the full list from the nearest name on
inline constexpr int kStationListFiltered = 2;  // the names that contain the typed text

}  // namespace pavex
