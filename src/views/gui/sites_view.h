#pragma once
// Every station with places of interest (dialog 118), the current field's station selected;
// Select puts one into the field, Details shows it.
#include "views/gui/route_view_host.h"
#include "views/gui/view_chain.h"

namespace pavex {

class SitesView : public ChainedView {
public:
    explicit SitesView(const RouteViewHost& host);

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;

private:
    const RouteViewHost& host_;
};

}  // namespace pavex
