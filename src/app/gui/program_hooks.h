#pragma once
// The windows of the other parts of the program, given to the main window. Which of them exist
// depends on what this build holds; the main window works without any of them.
#include "app/gui/main_window.h"

namespace pavex {

MainWindowHooks ProgramHooks();
// Registers the dialog templates and menu bars of every window of the build.
void RegisterProgramResources();

}  // namespace pavex
