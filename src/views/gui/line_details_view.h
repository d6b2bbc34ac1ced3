#pragma once
// The stops of one user-visible line (dialog 123) drawn as a line diagram under the line's name
// on a band in its colour, with its group and its information text.
#include "views/gui/lines_model.h"
#include "views/gui/route_view_host.h"
#include "views/gui/view_chain.h"

namespace pavex {

class LineDetailsView : public ChainedView {
public:
    explicit LineDetailsView(const RouteViewHost& host);

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;
    void OnMenuOpen(int buttonCommand, platform::Menu menu) override;

private:
    void Fill(int line);
    // Whether the row is one of the line's stops, below its group and information rows.
    bool IsStopRow(int row) const;

    const RouteViewHost& host_;
    LineStops stops_;  // of the line shown
    int firstStopRow_ = 0;
};

// The line diagram's pictures as an image list.
platform::SharedImageList LineStopIconList();

// Paints a title static as a band in the colour of the line, with the text colour that reads
// on it.
void PaintLineTitle(platform::Dialog& view, int id, const Network& network, int line);

}  // namespace pavex
