#pragma once
// The station list for the current field (dialog 126): its history, the stations from the one
// nearest the typed text, or the stations that contain it, as the main window chose.
#include "platform/dialog.h"
#include "views/gui/route_view_host.h"

#include <QStringList>

namespace pavex {

inline constexpr int kPickerNearestLimit = 20;
inline constexpr int kPickerTreeTextLimit = 999;
inline constexpr int kPickerHistoryTextLimit = 512;

// The names the picker lists for the host's station-list mode.
QStringList StationPickerNames(const RouteViewHost& host);

class StationPickerView : public platform::Dialog {
public:
    explicit StationPickerView(const RouteViewHost& host);

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;

private:
    const RouteViewHost& host_;
};

// Runs the picker; Ok hands the chosen name to the host's insertChosenStation. Returns the
// view's result (1 for Ok, the command id for Cancel).
int RunStationPicker(const RouteViewHost& host);

}  // namespace pavex
