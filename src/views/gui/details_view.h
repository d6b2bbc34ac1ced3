#pragma once
// The details of a station (dialog 122): its places of interest, the station, the lines that
// serve it, the places one walks to or from, the contacts that name it; or, for a ride of the
// route, its stops under the line's name.
#include "views/gui/details_entries.h"
#include "views/gui/route_view_host.h"
#include "views/gui/view_chain.h"

#include <vector>

namespace pavex {

struct SelectedRow;

class DetailsView : public ChainedView {
public:
    explicit DetailsView(const RouteViewHost& host);

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;
    void OnMenuOpen(int buttonCommand, platform::Menu menu) override;

private:
    void FillRide();
    // False when the text names no station (the view then closes).
    bool FillStation(const QString& text);
    void Render(const DetailsTable& table, const QString& title, int hoursStation);
    void SetTitle(int id, const QString& text);
    int FirstTrackIcon() const;
    // The kind of the selected row; Text when none is selected.
    DetailsRowKind KindOf(const SelectedRow& row) const;

    const RouteViewHost& host_;
    // The kind of each row of the list, as the rows were made.
    std::vector<DetailsRowKind> rowKinds_;
};

}  // namespace pavex
