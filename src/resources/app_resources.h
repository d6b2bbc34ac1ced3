#pragma once
// The application's own resources: the main window (103), the about box (104), the network
// information box (109), their menu bars and the pictures they show.
#include "platform/dialog_template.h"
#include "platform/menu_template.h"
#include "resources/main_window_ids.h"

#include <QImage>

namespace pavex {

// Dialogs.
inline constexpr int kAboutDialogId = 104;
inline constexpr int kNetworkInfoDialogId = 109;

// Menu bars: the main window's, and the Ok/Cancel bar of the small boxes.
inline constexpr int kMainMenuBarId = 1;
inline constexpr int kOkCancelMenuBarId = 1085;

// Bitmaps.
inline constexpr int kHomePictureBitmap = 235;
inline constexpr int kFieldMarkerBitmap = 113;
inline constexpr int kBoxIconBitmap = 106;

// Controls of the two boxes.
inline constexpr int kInfoNameId = 1041;
inline constexpr int kInfoTextId = 1004;
inline constexpr int kAboutVersionId = 1037;
inline constexpr int kAboutEditionsId = 1038;
inline constexpr int kAboutSubtitleId = 1039;
inline constexpr int kAboutAddressId = 1083;
inline constexpr int kAboutCreditsId = 1040;

// Commands.
inline constexpr int kCmdGo = 3;
inline constexpr int kCmdOptions = 4;
inline constexpr int kCmdPreferences = 5;
inline constexpr int kCmdNetworkInfo = 40001;
inline constexpr int kCmdLines = 40002;
inline constexpr int kCmdComments = 40003;
inline constexpr int kCmdSubscribe = 40004;
inline constexpr int kCmdNetworkFiles = 40005;
inline constexpr int kCmdClear = 40007;
inline constexpr int kCmdContacts = 40008;
inline constexpr int kCmdPlaces = 40009;
inline constexpr int kCmdExit = 40012;
inline constexpr int kCmdDetails = 40022;
inline constexpr int kCmdBack = 40029;
inline constexpr int kCmdAbout = 32818;
inline constexpr int kCmdBoxOk = 40011;
inline constexpr int kCmdBoxCancel = 40008;

platform::DialogTemplate MainDialogTemplate();
platform::DialogTemplate AboutDialogTemplate();
platform::DialogTemplate NetworkInfoDialogTemplate();
platform::MenuBarTemplate MainMenuBar();
platform::MenuBarTemplate OkCancelMenuBar();

// The pictures, drawn at the device's size.
QImage HomePicture();          // 235: a small stylised network map
QImage FieldMarker();          // 113: the departure and arrival marks beside the two fields
QImage BoxIcon();              // 106: the program's icon in the boxes
QImage ProgramIcon(int size);  // the window's icon

// Registers every resource above whose id is not registered yet.
void RegisterAppResources();

}  // namespace pavex
