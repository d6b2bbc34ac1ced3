#pragma once
// What the program tells screen readers beyond what its controls say of themselves.
#include <QString>

namespace pavex::platform {

// Makes the painted parts of the dialogs (title strip, menu bar, spin lists) and the dialog pages
// known to screen readers with their roles, names, values and actions. Done once, when the
// device window is created; calling it again changes nothing.
void InstallAccessibleParts();

// The name of the title strip's ok button, in the interface language ("ok" until one is given).
void SetTitleOkName(const QString& name);

}  // namespace pavex::platform
