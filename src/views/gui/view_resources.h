#pragma once
// The dialog templates, menu bars, list controls and commands of the views: the route result,
// the station picker, the lines, line details, sites and details views.
#include "platform/dialog_template.h"
#include "platform/menu_template.h"
#include "resources/main_window_ids.h"  // the title statics 1008 and 1009

namespace pavex {

inline constexpr int kRouteResultDialog = 120;
inline constexpr int kRouteResultMenuBar = 124;
inline constexpr int kRouteResultList = 1007;
inline constexpr int kStationPickerDialog = 126;
inline constexpr int kStationPickerMenuBar = 1085;
inline constexpr int kStationPickerList = 1067;

inline constexpr int kLinesDialog = 114;
inline constexpr int kLinesMenuBar = 1086;
inline constexpr int kLinesList = 1020;
inline constexpr int kSitesDialog = 118;
inline constexpr int kSitesList = 1019;
inline constexpr int kDetailsDialog = 122;
inline constexpr int kDetailsList = 1015;
inline constexpr int kLineDetailsDialog = 123;
inline constexpr int kLineDetailsList = 1028;
// The lines' own menu bar, and the one the line details, sites and details views share.
inline constexpr int kStationViewsMenuBar = 1087;

// The one column of every view's list: wide enough for the longest unwrapped row, narrow enough
// to leave room for the scroll bar.
inline constexpr int kRowColumnWidth = 222;

// Commands of the views.
inline constexpr int kCmdViewOptions = 4;
inline constexpr int kCmdViewOk = 40011;
inline constexpr int kCmdViewCancel = 40008;
inline constexpr int kCmdViewSelect = 40030;
inline constexpr int kCmdViewDetails = 40022;
inline constexpr int kCmdViewBack = 40019;
inline constexpr int kCmdViewCalendar = 40021;
inline constexpr int kCmdViewCopy = 40023;
inline constexpr int kCmdViewCloseOpen = 40020;
inline constexpr int kCmdLinesDetails = 40016;
inline constexpr int kCmdLinesCloseOpen = 40015;
inline constexpr int kCmdStationSelect = 40017;
inline constexpr int kCmdStationDetails = 40018;

platform::DialogTemplate RouteResultTemplate();
platform::MenuBarTemplate RouteResultMenuBar();
platform::DialogTemplate StationPickerTemplate();
platform::MenuBarTemplate StationPickerMenuBar();

platform::DialogTemplate LinesTemplate();
platform::MenuBarTemplate LinesMenuBar();
platform::DialogTemplate LineDetailsTemplate();
platform::DialogTemplate SitesTemplate();
platform::DialogTemplate DetailsTemplate();
platform::MenuBarTemplate StationViewsMenuBar();

// Registers the resources unless templates with their ids are registered already.
void RegisterViewResources();

}  // namespace pavex
