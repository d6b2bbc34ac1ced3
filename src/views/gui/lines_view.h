#pragma once
// The groups and lines of the network (dialog 114), each with an icon that tells whether the
// route search may use it now; Close/Open excludes or includes a group or a line, Details opens
// a line's stops.
#include "views/gui/lines_model.h"
#include "views/gui/route_view_host.h"
#include "views/gui/view_chain.h"

#include <vector>

namespace pavex {

class LinesView : public ChainedView {
public:
    explicit LinesView(const RouteViewHost& host);

    // (Re)fills the list from the network and the period.
    void FillLinesView();

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;
    void OnMenuOpen(int buttonCommand, platform::Menu menu) override;

private:
    // Close/Open on the selected row.
    void CloseOpen();
    // The selected row as it was made, with the icon it shows now; null when none is selected.
    const LinesRow* SelectedLinesRow() const;
    // Shows a new icon on row r, and says what it shows.
    void SetRowIcon(int r, int icon);

    const RouteViewHost& host_;
    // The rows the list was filled with, one for one.
    std::vector<LinesRow> rows_;
};

}  // namespace pavex
