#pragma once
// The application's resources by id, as the handheld looks them up in the program's own module:
// dialog templates, menu bars and bitmaps. The application registers its tables at start-up.
#include "platform/dialog_template.h"
#include "platform/menu_template.h"

#include <QImage>

namespace pavex::platform {

void RegisterDialogTemplate(const DialogTemplate& dialog);
// Null when no template has that id.
const DialogTemplate* FindDialogTemplate(int id);

void RegisterMenuBar(const MenuBarTemplate& bar);
const MenuBarTemplate* FindMenuBar(int id);

void RegisterBitmap(int id, const QImage& image);
// A null image when no bitmap has that id.
QImage LoadBitmap(int id);

}  // namespace pavex::platform
