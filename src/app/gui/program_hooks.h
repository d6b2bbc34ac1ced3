#pragma once
// The windows of the other parts of the program, given to the main window (which works without
// any of them, as its tests show).
#include "app/gui/main_window.h"

namespace pavex {

MainWindowHooks ProgramHooks();
// Registers the dialog templates and menu bars of every window of the build.
void RegisterProgramResources();

}  // namespace pavex
