#pragma once
// The dialog templates and menu bars of the route result view and the station picker.
#include "platform/dialog_template.h"
#include "platform/menu_template.h"

namespace pavex {

inline constexpr int kRouteResultDialog = 120;
inline constexpr int kRouteResultMenuBar = 124;
inline constexpr int kRouteResultList = 1007;
inline constexpr int kStationPickerDialog = 126;
inline constexpr int kStationPickerMenuBar = 1085;
inline constexpr int kStationPickerList = 1067;

// Commands of the two views.
inline constexpr int kCommandOptions = 4;
inline constexpr int kCommandViewOk = 40011;
inline constexpr int kCommandViewCancel = 40008;
inline constexpr int kCommandSelect = 40030;
inline constexpr int kCommandDetails = 40022;
inline constexpr int kCommandBack = 40019;
inline constexpr int kCommandCalendar = 40021;
inline constexpr int kCommandCopy = 40023;
inline constexpr int kCommandCloseOpen = 40020;

platform::DialogTemplate RouteResultTemplate();
platform::MenuBarTemplate RouteResultMenuBar();
platform::DialogTemplate StationPickerTemplate();
platform::MenuBarTemplate StationPickerMenuBar();

// Registers the four resources unless templates with their ids are registered already.
void RegisterViewResources();

}  // namespace pavex
