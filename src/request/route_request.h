#pragma once
// A route request without its window: the checks of both field texts and their messages, the two
// route ends, the station marks around the search, and the transcript of the answer.
#include "request/resolve.h"
#include "route/description.h"
#include "route/search.h"

#include <QString>
#include <optional>

namespace pavex {

inline constexpr int kRouteForward = -4;  // from the departure field to the arrival field
inline constexpr int kRouteReturn = -3;   // the way back
inline constexpr int kRequestTextLimit = 255;

struct RouteRequest {
    RouteSearch& search;
    RouteAnswer& answer;
    uint8_t options = 0;
    ContactLookup contacts;
    // Set when the search ran (found a route or not): the caller then moves both field texts to
    // the top of the station history.
    bool searched = false;
    // After the two routes, the least-cost route under the same rules, described third when it
    // costs less than the shortest. It runs as the search's exploration does (runExploration)
    // and heeds the same stop.
    bool quicker = false;
    // The quicker route when it was described.
    std::optional<Route> quickerRoute{};
    // The stop ended the search or the quicker route's search: either way the request ends
    // without a route and without a box.
    bool stopped() const { return search.stopped() || quickerSearchStopped; }
    // Set by RunRouteRequest for stopped(); callers ask stopped().
    bool quickerSearchStopped = false;
};

// Why a request ended without routes; each failure but Stopped carries its box.
enum class RequestError {
    None,
    NoStationEntered,  // a field is empty
    UnknownStation,    // a field names no station
    NoRoute,           // the search found none
    Stopped,           // told to stop during the search or the quicker route's: no box
};
using RequestStatus = Status<RequestError>;

// Runs the request from the texts of the departure field (1005) and the arrival field (1006) in
// the given direction. Ok when routes were found and described into request.answer.
RequestStatus RunRouteRequest(RouteRequest& request, const QString& departureField,
                              const QString& arrivalField, int direction = kRouteForward);

// Fills a route end from a resolution result below -1: kind 0 for a list, 10 + k for contact k,
// and the first five candidates.
void FillRouteEnd(RouteEnd& end, int resolved, const StationCandidates& candidates);

}  // namespace pavex
