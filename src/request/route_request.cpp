/*
 * Turns two typed texts into a described route answer. RunRouteRequest resets what an earlier
 * request left, puts the texts in travel order and resolves both before it reports an unknown
 * name. Only then does it lend the search a callback and station marks for the length of one call.
 * FillRouteEnd records a list or contact in the search's route ends, which the descriptions and
 * the exact search read as well. The optional exact search comes last because its result has to
 * beat the shortest route already found.
 */
#include "request/route_request.h"

#include "i18n/text_id.h"
#include "network/network.h"
#include "route/exact_search.h"

#include <vector>

namespace pavex {

// A contact's result is stored negated: -12 gives kind 12, which is contact 2. Slots without a
// candidate stay at -1.
void FillRouteEnd(RouteEnd& end, int resolved, const StationCandidates& candidates)
{
    end.kind = static_cast<int16_t>(resolved == kStationList ? kRouteEndList : -resolved);
    end.candidates.fill(-1);
    int k = 0;
    for (const uint16_t station : candidates) {
        // A longer list is cut here, since the route end has only kRouteEndCandidates slots.
        if (station == kCandidateListEnd || k >= kRouteEndCandidates) {
            break;
        }
        end.candidates[static_cast<size_t>(k++)] = static_cast<int16_t>(station);
    }
}

RequestStatus RunRouteRequest(RouteRequest& request, const QString& departureField,
                              const QString& arrivalField, int direction)
{
    RouteSearch& search = request.search;
    request.searched = false;
    request.quickerRoute.reset();
    request.quickerSearchStopped = false;
    search.departure.candidates.fill(-1);
    search.arrival.candidates.fill(-1);

    // Any direction other than kRouteForward swaps the fields, so below this point "from" is where
    // the trip starts.
    const QString& fromField = direction == kRouteForward ? departureField : arrivalField;
    const QString& toField = direction == kRouteForward ? arrivalField : departureField;
    const QString from = fromField.left(kRequestTextLimit);
    const QString to = toField.left(kRequestTextLimit);

    if (from.isEmpty()) {
        return Fail(
            RequestError::NoStationEntered, QStringLiteral("no departure entered"),
            ErrorBox{kNoText, kNoStationEnteredText, QString(), kDepartureWordText, QString()});
    }
    if (to.isEmpty()) {
        return Fail(
            RequestError::NoStationEntered, QStringLiteral("no arrival entered"),
            ErrorBox{kNoText, kNoStationEnteredText, QString(), kArrivalWordText, QString()});
    }

    const Network& network = search.network();
    StationCandidates fromCandidates;
    StationCandidates toCandidates;
    const int f = ResolveStationEntry(network, from, fromCandidates, request.contacts);
    // Only results below kStationUnknown need a route end; a higher one reaches the search through
    // f or t alone.
    if (f < kStationUnknown) {
        FillRouteEnd(search.departure, f, fromCandidates);
    }
    const int t = ResolveStationEntry(network, to, toCandidates, request.contacts);
    if (t < kStationUnknown) {
        FillRouteEnd(search.arrival, t, toCandidates);
    }

    if (f == kStationUnknown) {
        return Fail(RequestError::UnknownStation, QStringLiteral("unknown station: ") + from,
                    ErrorBox::Text(kUnknownStationText, from));
    }
    if (t == kStationUnknown) {
        return Fail(RequestError::UnknownStation, QStringLiteral("unknown station: ") + to,
                    ErrorBox::Text(kUnknownStationText, to));
    }

    // Cleared only after both texts have passed, so a rejected entry leaves the previous
    // transcript in place.
    request.answer.transcript.clear();
    RouteDescriptionInput input{network,
                                search.routes,
                                search.departure,
                                search.arrival,
                                WithoutTrailingSeparators(from),
                                WithoutTrailingSeparators(to),
                                request.options,
                                search.period};
    search.describe = [&](int index) { DescribeRoute(input, index, request.answer); };

    // The marks live for this one request only.
    std::vector<StationMark> marks(static_cast<size_t>(std::max<int>(network.stationCount, 0)));
    search.marks = marks;
    const SearchStatus found = search.FindRoutesBetween(f, t);
    search.marks = {};
    // The callback refers to the local input, so it must not outlive this call.
    search.describe = nullptr;
    request.searched = true;
    // Tested before the result, so that a stopped search ends without the box that NoRoute
    // carries.
    if (search.stopped()) {
        return Fail(RequestError::Stopped, found.message());
    }
    if (!found) {
        return FailWithBoxOf(RequestError::NoRoute, found.message(), found);
    }
    if (request.quicker) {
        ExactRouteSearch exact(network);
        std::optional<Route> best;
        const auto find = [&] {
            best = exact.Find(search.departure, search.arrival, search.period, search.stop);
        };
        if (search.showWaitCursor) {
            search.showWaitCursor();
        }
        // The lines below read best and exact at once, so runExploration must return only after
        // find has finished.
        if (search.runExploration) {
            search.runExploration(find);
        } else {
            find();
        }
        if (search.restoreCursor) {
            search.restoreCursor();
        }
        // The first search was not stopped, so this flag is what makes request.stopped() true.
        if (exact.stopped()) {
            request.quickerSearchStopped = true;
            return Fail(RequestError::Stopped,
                        QStringLiteral("the search for a quicker route was stopped"));
        }
        // An equal cost is not enough: 40 against 40 adds no third description.
        if (best && best->cost < search.routes[0].cost) {
            request.quickerRoute = best;
            // The input points at the request's own copy, which therefore has to be set first.
            input.quicker = &*request.quickerRoute;
            DescribeRoute(input, kQuickerRouteIndex, request.answer);
        }
    }
    return Ok();
}

}  // namespace pavex
