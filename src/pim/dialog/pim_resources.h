#pragma once
// The contacts dialog's template and its two-button menu bar.
#include "platform/dialog_template.h"
#include "platform/menu_template.h"

namespace pavex {

inline constexpr int kContactsDialogId = 127;
inline constexpr int kContactsList = 1002;
inline constexpr int kOkCancelMenuBar = 1085;
inline constexpr int kCmdContactsOk = 40011;
inline constexpr int kCmdContactsCancel = 40008;

platform::DialogTemplate ContactsDialogTemplate();

// Registers the template, and the Ok/Cancel bar unless another window registered it already.
void EnsureContactsDialogResources();

}  // namespace pavex
