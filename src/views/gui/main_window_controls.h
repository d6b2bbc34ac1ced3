#pragma once
// The read side of a view host taken straight from the main window's controls, so that the main
// window only adds what it decides itself (its SetItemText, the history, the direction, the
// station under the caret).
#include "platform/dialog.h"
#include "views/gui/route_view_host.h"

namespace pavex {

// Control ids of the main window that the views read.
inline constexpr int kTranscriptEdit = 1023;
inline constexpr int kFilteredStationTree = 1034;
inline constexpr int kFullStationTree = 1035;

// Sets fieldText (1005, 1006), setTranscript and transcript (the hidden edit 1023),
// currentFieldHistory (the drop-down list of currentField), stationsFromFirstVisible (tree 1035)
// and filteredStations (tree 1034). The main window must outlive the views run with the host.
void UseMainWindowControls(RouteViewHost& host, platform::Dialog& mainWindow, int currentField);

}  // namespace pavex
