#include "views/gui/route_result_view.h"

#include "request/kept_search.h"
#include "request/route_request.h"
#include "i18n/error_box.h"
#include "i18n/text_id.h"
#include "network/network.h"
#include "pim/dialog/hand_over.h"
#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/wait_cursor.h"
#include "route/layout.h"
#include "route/line_state.h"
#include "route/search.h"
#include "views/gui/list_rows.h"
#include "views/gui/search_runner.h"
#include "views/gui/view_resources.h"
#include "views/icons/view_icons.h"

#include <atomic>
#include <functional>
#include <optional>

namespace pavex {

namespace {

int RegisteredRouteResultTemplate()
{
    RegisterViewResources();
    return kRouteResultDialog;
}

// A station of the route, or one walked to: its data is the station.
bool IsStationItem(RouteItemKind kind)
{
    return kind == kRouteItemStation || kind == kRouteItemWalk;
}

// A host without a network of its own falls back to the global one.
Network& NetworkOf(const RouteViewHost& host)
{
    return host.network != nullptr ? *host.network : TheNetwork();
}

// The first track icon of the list the rows are drawn from; without icons, where it would be.
int FirstTrackIconFor(const Network& network)
{
    const std::shared_ptr<const ViewIcons> icons = CurrentViewIcons();
    return icons ? icons->firstTrackIcon : kFirstLineIcon + network.lineNumberCount;
}

}  // namespace

// Both entries start as value-initialized routes on the first call, so they can be read before any
// search has run.
std::array<Route, 2>& LastRoutes()
{
    static std::array<Route, 2> routes{};
    return routes;
}

std::optional<Route>& LastQuickerRoute()
{
    static std::optional<Route> route;
    return route;
}

RouteResultView::RouteResultView(const RouteViewHost& host, int direction)
    : ChainedView(RegisteredRouteResultTemplate()), host_(host), direction_(direction)
{
}

void RouteResultView::OnInit()
{
    if (!MakeFullScreen(false) || !CreateMenuBar(kRouteResultMenuBar)) {
        return;
    }
    platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdViewOptions, LookupText(kOptionsText));
    bar.SetButtonLabel(kCmdViewOk, LookupText(kOkText));
    const platform::Menu menu = bar.ButtonMenu(kCmdViewOptions);
    RelabelMenuItem(menu, kCmdViewSelect, kSelectText);
    RelabelMenuItem(menu, kCmdViewDetails, kDetailsText);
    RelabelMenuItem(menu, kCmdViewBack, kBackText);
    RelabelMenuItem(menu, kCmdViewCalendar, kCalendarText);
    RelabelMenuItem(menu, kCmdViewCopy, kCopyText);
    RelabelMenuItem(menu, kCmdViewCloseOpen, kCloseOpenText);

    platform::ListView list = List(kRouteResultList);
    list.SetImageList(ViewIconList());
    list.InsertColumn(0, QString(), kRowColumnWidth);
    NameListView(*this, kRouteResultList, kRouteListText);

    if (RunRouteRequest() == 0) {
        End(1);
    }
}

int RouteResultView::RunRouteRequest()
{
    Network& network = NetworkOf(host_);
    // The search kept for the loaded network has its lines and connections packed from the
    // requests before; its routes and ends start afresh, and what points into this call is taken
    // back when it returns.
    std::optional<RouteSearch> ownSearch;
    RouteSearch& search =
        host_.keptSearch != nullptr ? host_.keptSearch->For(network) : ownSearch.emplace(network);
    search.period = host_.period != nullptr ? *host_.period : ThePeriod();
    search.showWaitCursor = platform::PushWaitCursor;
    search.restoreCursor = platform::PopWaitCursor;
    // However long the search takes, the window stays alive, and Escape or OK stop it; a
    // stopped search ends as one that found no route.
    std::atomic<bool> stop{false};
    search.stop = &stop;
    search.runExploration = [&stop](const std::function<void()>& explore) {
        RunWhileWindowLives(explore, stop);
    };
    struct ForgetRequest {
        RouteSearch& search;
        ~ForgetRequest()
        {
            search.stop = nullptr;
            search.runExploration = nullptr;
            search.describe = nullptr;
            search.marks = {};
        }
    } forget{search};

    const QString departure = host_.fieldText ? host_.fieldText(kDepartureFieldId) : QString();
    const QString arrival = host_.fieldText ? host_.fieldText(kArrivalFieldId) : QString();

    // Rows are measured in the unscaled display font, so that they wrap alike at every zoom.
    const QFont normal = host_.normalFont.value_or(platform::CreateDisplayFont(QString(), false));
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    const TextWidth width = [&](const QString& text, bool isBold) {
        return platform::TextWidth(isBold ? bold : normal, text);
    };

    platform::ListView list = List(kRouteResultList);
    list.DeleteAllRows();
    rowKinds_.clear();
    const RowSink sink = [&list](const RouteRow& row) {
        list.AppendRow(row.text, row.icon, row.data,
                       static_cast<uint32_t>(row.state) & platform::kStateBold);
    };
    RouteListLayout layout(network, sink, width, kFirstLineIcon, FirstTrackIconFor(network),
                           host_.siteFilter);
    RouteAnswer answer;
    // A screen reader reads a row at a time, and the layout wraps an item over several rows:
    // each row is read as the whole step it is part of, and a ride's line and direction, two
    // items on screen, as one step ("Take M1, Direction Valmont-Est").
    struct SpokenStep {
        int firstRow = -1;
        int endRow = -1;
        QString text;
    } line;
    answer.list = [this, &layout, &list, &line](const QString& text, RouteItemKind kind,
                                                int routeIndex, int data) {
        const int first = list.RowCount();
        layout.AddRouteItem(text, kind, routeIndex, data);
        const int end = list.RowCount();
        rowKinds_.resize(size_t(end), kind);
        QStringList pieces;
        for (int row = first; row < end; ++row) {
            pieces << list.RowText(row);
        }
        const QString item = pieces.join(QLatin1Char(' '));
        QStringList parts{item};
        int from = first;
        if (kind == kRouteItemDirection && line.endRow == first && line.firstRow >= 0) {
            parts.prepend(line.text);
            from = line.firstRow;
        }
        for (int row = from; row < end; ++row) {
            list.SetRowSpokenText(row, parts);
        }
        line = kind == kRouteItemLine ? SpokenStep{first, end, item} : SpokenStep{};
    };
    RouteRequest request{search, answer, host_.options, host_.contacts, false};
    request.quicker = host_.quickerRoute;
    list.SetRedraw(false);
    const RequestStatus requested =
        ::pavex::RunRouteRequest(request, departure, arrival, direction_);
    list.SetRedraw(true);
    ReportFailure(requested);
    const int r = requested ? 1 : 0;

    if (request.searched) {
        LastRoutes() = search.routes;
        LastQuickerRoute() = request.quickerRoute;
    }
    if (r == 1) {
        if (host_.setTranscript) {
            host_.setTranscript(answer.transcript);
        }
        SetFocusTo(kRouteResultList);
        list.SelectRow(0);
    }
    // A search that ran, even without a route, puts both texts on top of the history; a
    // request stopped by an empty or unknown field does not.
    if (request.searched && host_.rememberRequest) {
        host_.rememberRequest();
    }
    return r;
}

void RouteResultView::OnMenuOpen(int buttonCommand, platform::Menu menu)
{
    if (buttonCommand != kCmdViewOptions) {
        return;
    }
    menu.EnableItem(kCmdViewSelect, false);
    menu.EnableItem(kCmdViewDetails, false);
    menu.EnableItem(kCmdViewCloseOpen, false);
    menu.EnableItem(kCmdViewBack, true);
    menu.EnableItem(kCmdViewCopy, true);
    menu.EnableItem(kCmdViewCalendar, true);

    const std::optional<RouteItemKind> kind = KindOf(GetSelectedRow(*this, kRouteResultList).index);
    if (!kind) {
        return;
    }
    switch (*kind) {
    case kRouteItemLine:
        menu.EnableItem(kCmdViewDetails, true);
        menu.EnableItem(kCmdViewCloseOpen, true);
        break;
    case kRouteItemDirection:
        menu.EnableItem(kCmdViewDetails, true);
        break;
    case kRouteItemStation:
    case kRouteItemWalk:
    case kRouteItemContact:
        menu.EnableItem(kCmdViewDetails, true);
        menu.EnableItem(kCmdViewSelect, true);
        break;
    case kRouteItemTitle:
    case kRouteItemSummary:
    case kRouteItemPlace:
        break;
    }
}

std::optional<RouteItemKind> RouteResultView::KindOf(int row) const
{
    if (row < 0 || size_t(row) >= rowKinds_.size()) {
        return std::nullopt;
    }
    return rowKinds_[size_t(row)];
}

void RouteResultView::HandToCalendar()
{
    const Network& network = NetworkOf(host_);
    const PeriodSelection& period = host_.period != nullptr ? *host_.period : ThePeriod();
    const QString departure = host_.fieldText ? host_.fieldText(kDepartureFieldId) : QString();
    const QString arrival = host_.fieldText ? host_.fieldText(kArrivalFieldId) : QString();
    const bool forward = direction_ == kRouteForward;
    // The route listed first is the one the event lasts for.
    const Route& first = LastRoutes()[(host_.options & kOptFewestConnections) ? 1 : 0];
    CalendarEvent event;
    event.summary = RouteEventSummary(forward ? departure : arrival, forward ? arrival : departure);
    event.start =
        NextSelectedStart(QDateTime::currentDateTime(), period.selectedDay, period.selectedHour);
    event.durationMinutes = MinutesOf(ComputeRouteTotals(network, first).time);
    event.description = host_.transcript ? host_.transcript() : QString();
    OpenCalendarWithRoute(event.description, event);
}

// Closes this view and asks the chain for another one, whose OnInit does the search. A changed
// field or an excluded line must therefore be in place before this call. direction_ is updated
// too, so Direction() reports the new direction after the view has ended.
void RouteResultView::Recompute(int direction)
{
    direction_ = direction;
    if (host_.setRouteDirection) {
        host_.setRouteDirection(direction);
    }
    EndAndOpen(ViewKind::RouteResult, 1);
}

void RouteResultView::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    Network& network = NetworkOf(host_);
    switch (id) {
    case kCmdViewCopy: {
        const QString text = host_.transcript ? host_.transcript() : QString();
        // Copying an empty selection leaves the clipboard as it was.
        if (!text.isEmpty()) {
            platform::CopyToClipboard(text);
        }
        break;
    }
    case kCmdViewBack:
        Recompute(direction_ == kRouteReturn ? kRouteForward : kRouteReturn);
        break;
    case kCmdViewSelect: {
        const SelectedRow row = GetSelectedRow(*this, kRouteResultList);
        const std::optional<RouteItemKind> kind = KindOf(row.index);
        // Contact rows enable the item too, but only a station can be put into a field; a
        // position without a named stop has no name to put there.
        if (!kind || !IsStationItem(*kind) || !network.isStation(row.data)) {
            break;
        }
        if (host_.setFieldText) {
            host_.setFieldText(direction_ == kRouteForward ? kDepartureFieldId : kArrivalFieldId,
                               network.stationNames[static_cast<size_t>(row.data)]);
        }
        Recompute(kRouteForward);
        break;
    }
    case kCmdViewCloseOpen: {
        const SelectedRow row = GetSelectedRow(*this, kRouteResultList);
        if (KindOf(row.index) != kRouteItemLine || row.data < 0 || row.data >= network.lineCount) {
            break;
        }
        ToggleLineNumber(network, row.data);
        Recompute(direction_);
        break;
    }
    // The action key (Return, the title strip's ok) opens the row, as in the lines view: a
    // reader's user on a step hears its details without the menu.
    case platform::kCmdDialogOk:
    case kCmdViewDetails: {
        const SelectedRow row = GetSelectedRow(*this, kRouteResultList);
        const std::optional<RouteItemKind> kind = KindOf(row.index);
        ViewHandOver& handOver = TheViewHandOver();
        if (!kind) {
            break;
        }
        if (*kind == kRouteItemDirection) {
            handOver.viewSelection = ViewItem::RideOfRow(row.data);
            handOver.rideDetailsPending = true;
            EndAndOpen(ViewKind::Details, kCmdViewDetails);
        } else if (*kind == kRouteItemLine) {
            handOver.viewSelection = ViewItem::Line(row.data);
            EndAndOpen(ViewKind::LineDetails, kCmdViewDetails);
        } else if (IsStationItem(*kind) && network.isStation(row.data)) {
            handOver.detailsStationName = network.stationNames[size_t(row.data)];
            EndAndOpen(ViewKind::Details, 1);
        }
        break;
    }
    case kCmdViewOk:
        End(1);
        break;
    case platform::kCmdDialogCancel:
    case kCmdViewCancel:
        End(id);
        break;
    case kCmdViewCalendar:
        HandToCalendar();
        break;
    default:
        break;
    }
}

// The window stays alive during a search, so this function can be entered again while the first
// call is still running; returning 0 then keeps a second chain from nesting inside the first.
int RunRouteResultView(const RouteViewHost& host, int direction)
{
    // A Go that reaches here while a search runs (input is held back then) starts nothing.
    if (WorkRunning()) {
        return 0;
    }
    return RunViewChain(host, ViewKind::RouteResult, direction);
}

}  // namespace pavex
