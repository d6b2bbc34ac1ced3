#pragma once
// Rows of a list view drawn exactly as high as its pictures, so that pictures that reach their
// top and bottom edges touch from one row to the next (a line diagram reads as one line).
#include "platform/dialog.h"

namespace pavex::platform {

// Every row of the list `listId` of the dialog becomes `height` device pixels high, at every
// zoom. Does nothing when the dialog has no such list.
void SetListRowHeight(Dialog& dialog, int listId, int height);

}  // namespace pavex::platform
