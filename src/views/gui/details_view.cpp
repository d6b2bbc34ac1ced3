/*
 * Shows the details of a station, a contact or one ride in a list, and lets the user go on from a
 * row to another view. OnInit reads the shared hand-over to choose between FillRide and
 * FillStation; both fill a DetailsTable and pass it to Render, which writes the list and rowKinds_
 * side by side. The menu and the commands look up the selected row's kind there to decide what is
 * allowed. Before another view is opened, its subject is written into the hand-over, where that
 * view finds it.
 */
#include "views/gui/details_view.h"

#include "i18n/error_box.h"
#include "network/network.h"
#include "platform/fonts.h"
#include "request/resolve.h"
#include "views/gui/details_entries.h"
#include "views/gui/line_details_view.h"
#include "views/gui/lines_model.h"
#include "views/gui/list_rows.h"
#include "views/gui/route_result_view.h"
#include "views/gui/view_resources.h"
#include "views/icons/view_icons.h"

namespace pavex {

namespace {

// Called while the base class is being constructed, so that the resources are registered before
// the base receives the template's number.
int RegisteredDetailsTemplate()
{
    RegisterViewResources();
    return kDetailsDialog;
}

// Stations and contacts are opened and chosen alike, by the row's text.
bool IsStationKind(DetailsRowKind kind)
{
    return kind == DetailsRowKind::Station || kind == DetailsRowKind::Contact;
}

}  // namespace

DetailsView::DetailsView(const RouteViewHost& host)
    : ChainedView(RegisteredDetailsTemplate()), host_(host)
{
}

// The result serves as the kind under which DetailsTable stores lines. Without a loaded icon set
// it is worked out as the first line icon plus one icon per line number.
int DetailsView::FirstTrackIcon() const
{
    const std::shared_ptr<const ViewIcons> icons = CurrentViewIcons();
    return icons ? icons->firstTrackIcon : kFirstLineIcon + HostNetwork(host_).lineNumberCount;
}

// A host with its own way of setting titles takes precedence over the plain item text.
void DetailsView::SetTitle(int id, const QString& text)
{
    if (host_.setTitleText) {
        host_.setTitleText(*this, id, text);
    } else {
        SetItemText(id, text);
    }
}

void DetailsView::OnInit()
{
    if (!InitStationViewShell(*this)) {
        return;
    }
    platform::ListView list = List(kDetailsList);
    list.InsertColumn(0, QString(), kRowColumnWidth);
    NameListView(*this, kDetailsList, kDetailsText);
    list.SetImageList(ViewIconList());
    ViewHandOver& handOver = TheViewHandOver();
    if (handOver.rideDetailsPending) {
        // The flag is cleared at once, because the hand-over outlives this view and the next
        // details view would otherwise show a ride again.
        handOver.rideDetailsPending = false;
        ShowItem(kDetailStationTitleId, false);
        ShowItem(kDetailTitleId, true);
        if (host_.boldFont) {
            SetItemFont(kDetailTitleId, *host_.boldFont);
        }
        FillRide();
        return;
    }
    ShowItem(kDetailTitleId, false);
    ShowItem(kDetailStationTitleId, true);
    // The station title gets a bold display font even when the host has none, while the ride title
    // then keeps the font it has.
    SetItemFont(kDetailStationTitleId,
                host_.boldFont.value_or(platform::CreateDisplayFont(QString(), true)));
    if (!FillStation(handOver.detailsStationName)) {
        // Nothing typed names the end of the field; a typed text that names no station is
        // named itself, without the separators that end it, as the resolver reads it.
        const QString typed = WithoutTrailingSeparators(handOver.detailsStationName.trimmed());
        if (typed.trimmed().isEmpty() || typed == QLatin1String(";")) {
            ReportError(kNoText, LookupText(kNoStationEnteredText),
                        LookupText(host_.currentField == kDepartureFieldId ? kDepartureWordText
                                                                           : kArrivalWordText));
        } else {
            ReportError(kNoText, LookupText(kUnknownStationText), typed);
        }
        End(1);
    }
}

void DetailsView::Render(const DetailsTable& table, const QString& title, int hoursStation)
{
    const Network& network = HostNetwork(host_);
    const QFont normal = host_.normalFont.value_or(platform::CreateDisplayFont(QString(), false));
    // Texts are measured in the normal font, so the wrapping depends on that font and not on the
    // bold one of the titles.
    const TextWidth width = [&normal](const QString& text, bool) {
        return platform::TextWidth(normal, text);
    };
    platform::ListView list = List(kDetailsList);
    list.SetRedraw(false);
    list.DeleteAllRows();
    // Entry i of rowKinds_ must describe list row i, so both are emptied together and the sink
    // adds to both for each row.
    rowKinds_.clear();
    const DetailsRowSink sink = [this, &list](const RouteRow& row, DetailsRowKind kind) {
        list.AppendRow(row.text, row.icon, row.data);
        rowKinds_.push_back(kind);
    };
    // Only the labels are needed here, since the table already holds the contact rows.
    DetailsContacts contacts;
    contacts.label = host_.contactLabel;
    RenderDetailsEntries(table, network,
                         DetailsRendering{title, hoursStation, host_.siteFilter, HostPeriod(host_)},
                         contacts, sink, width);
    list.SetRedraw(true);
}

void DetailsView::FillRide()
{
    const Network& network = HostNetwork(host_);
    ViewHandOver& handOver = TheViewHandOver();
    // Only a ride row of the route list opens the details of a ride; the quicker route's rides
    // are numbered past the two routes' (256 + step).
    const ViewItem ride = handOver.viewSelection;
    const int routeIndex = ride.kind == ViewItem::Kind::Ride ? ride.index : 0;
    const std::optional<Route>& quicker = LastQuickerRoute();
    // With no quicker route at hand the list and the title stay unfilled.
    if (routeIndex == kQuickerRouteIndex && !quicker) {
        return;
    }
    // An index of 1 or more that is not the quicker route's means the second route, and anything
    // below 1 the first.
    const Route& route =
        routeIndex == kQuickerRouteIndex ? *quicker : LastRoutes()[routeIndex >= 1 ? 1 : 0];
    DetailsTable table(network, FirstTrackIcon());
    const int line = FillRideEntries(table, network, route, ride.step);
    // The ride was copied out above, so its place in the hand-over can now be taken by the line it
    // uses.
    handOver.viewSelection = ViewItem::Line(line);
    Render(table, QString(), -1);
    PaintLineTitle(*this, kDetailTitleId, network, line);
    SetTitle(kDetailTitleId, LineNameText(network, line));
}

// Returns false only for a text that names nothing, which makes OnInit report it and close the
// view. Otherwise the result is a contact code, the mark for a list whose stations are already in
// the candidates, or a single station.
bool DetailsView::FillStation(const QString& text)
{
    const Network& network = HostNetwork(host_);
    StationCandidates candidates;
    const int r = ResolveStationEntry(network, text, candidates, host_.contacts);
    if (r == kStationUnknown) {
        return false;
    }
    DetailsTable table(network, FirstTrackIcon());
    DetailsContacts contacts;
    contacts.rowsNaming = host_.contactRowsNaming;
    contacts.label = host_.contactLabel;
    QString title;
    QString shown = text;
    if (r <= kContactCodeBase) {
        // Contact codes count down from the base: the base itself is row 0, and the base less 3 is
        // row 3.
        contacts.shownRow = kContactCodeBase - r;
        const std::optional<ContactDetails> contact =
            host_.contactDetails ? host_.contactDetails(contacts.shownRow) : std::nullopt;
        if (!contact) {
            return true;  // a contact whose stations no longer resolve shows nothing
        }
        title = contact->addressText;
        shown = contact->label;
    } else if (r != kStationList) {
        // A single station replaces whatever the resolver left in the candidates.
        candidates.Clear();
        candidates.Append(r);
    }
    FillStationEntries(table, network, candidates, contacts);
    Render(table, title, r);
    shown = WithoutTrailingSeparators(shown);
    // Both title items get the text, though OnInit shows only one of them.
    SetTitle(kDetailTitleId, shown);
    SetTitle(kDetailStationTitleId, shown);
    SetFocusTo(kDetailsList);
    List(kDetailsList).SelectRow(0);
    return true;
}

void DetailsView::OnMenuOpen(int buttonCommand, platform::Menu menu)
{
    if (buttonCommand != kCmdViewOptions) {
        return;
    }
    // Everything is disabled first, so a text row or no selection leaves nothing to choose.
    menu.EnableItem(kCmdStationSelect, false);
    menu.EnableItem(kCmdStationDetails, false);
    menu.EnableItem(kCmdViewCloseOpen, false);
    const SelectedRow row = GetSelectedRow(*this, kDetailsList);
    const DetailsRowKind kind = KindOf(row);
    if (kind == DetailsRowKind::Line) {
        const LineShown shown = LineShownBy(row.icon);
        // Details need a running line, whereas the open and close command is also offered for
        // other states except a line that does not run.
        menu.EnableItem(kCmdStationDetails, shown == LineShown::Running);
        menu.EnableItem(kCmdViewCloseOpen, shown != LineShown::NotRunning);
    } else if (IsStationKind(kind)) {
        menu.EnableItem(kCmdStationDetails, true);
        menu.EnableItem(kCmdStationSelect, true);
    }
}

// No selection, or an index beyond the recorded rows, counts as text, which no command acts on.
DetailsRowKind DetailsView::KindOf(const SelectedRow& row) const
{
    return row.index >= 0 && size_t(row.index) < rowKinds_.size() ? rowKinds_[size_t(row.index)]
                                                                  : DetailsRowKind::Text;
}

void DetailsView::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    Network& network = HostNetwork(host_);
    const SelectedRow row = GetSelectedRow(*this, kDetailsList);
    const DetailsRowKind kind = KindOf(row);
    // The row's data is used as an index of a line record below, so its range is checked here.
    const bool lineRow =
        kind == DetailsRowKind::Line && row.data >= 0 && row.data < network.lineCount;
    const bool stationRow = IsStationKind(kind);
    switch (id) {
    case platform::kCmdDialogOk:
    case kCmdStationSelect:
        // On a row that is no station or contact the view stays open. A host without the callback
        // still has the view closed.
        if (stationRow) {
            if (host_.insertChosenStation) {
                host_.insertChosenStation(row.text);
            }
            End(1);
        }
        break;
    case kCmdStationDetails:
        // The menu's conditions are tested again, so the command keeps to them however it arrives.
        if (lineRow && LineShownBy(row.icon) == LineShown::Running) {
            TheViewHandOver().viewSelection = ViewItem::Line(row.data);
            EndAndOpen(ViewKind::LineDetails, kCmdStationDetails);
        } else if (stationRow) {
            // The new details view reads this name in OnInit; the ride flag is already cleared, so
            // it takes the station branch.
            TheViewHandOver().detailsStationName = row.text;
            EndAndOpen(ViewKind::Details, 1);
        }
        break;
    case kCmdViewCloseOpen:
        if (lineRow && LineShownBy(row.icon) != LineShown::NotRunning) {
            // Toggling returns the icon for the new state, and only this row is updated instead of
            // the whole list being rendered again.
            List(kDetailsList).SetRowIcon(row.index, ToggleLineRow(network, row.data, row.icon));
        }
        break;
    case kCmdViewOk:
        End(1);
        break;
    case platform::kCmdDialogCancel:
    case kCmdViewCancel:
        End(id);
        break;
    default:
        break;
    }
}

}  // namespace pavex
