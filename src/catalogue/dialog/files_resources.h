#pragma once
// Dialog 110 and menu bar 125: the network files dialog's template and its bar.
#include "platform/dialog_template.h"
#include "platform/menu_template.h"

namespace pavex {

inline constexpr int kFilesDialogId = 110;
inline constexpr int kFilesMenuBarId = 125;
inline constexpr int kFilesListId = 1021;
inline constexpr int kFilesStartTimer = 156;

// Commands of the dialog.
inline constexpr int kCmdFilesOk = 40011;
inline constexpr int kCmdFilesOptions = 4;
inline constexpr int kCmdUpdate = 40026;
inline constexpr int kCmdUpdateAll = 40027;
inline constexpr int kCmdDelete = 40024;
inline constexpr int kCmdBeam = 40025;
inline constexpr int kCmdReceive = 40028;
inline constexpr int kCmdSelect = 40017;
inline constexpr int kCmdCancel = 40008;

platform::DialogTemplate FilesDialogTemplate();
platform::MenuBarTemplate FilesMenuBarTemplate();

// Registers both unless resources with their ids are registered already.
void EnsureFilesDialogResources();

}  // namespace pavex
