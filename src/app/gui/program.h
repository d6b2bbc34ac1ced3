#pragma once
// The whole run of the program once the application object exists: the command line, the single
// instance, the error box, the windows of the build and the main window's modal loop. main() is
// this and the application object; the end-to-end tests start the program through it.
#include <QStringList>

namespace pavex {

// `arguments` without the program name. Returns the exit code.
int RunProgram(const QStringList& arguments);

}  // namespace pavex
