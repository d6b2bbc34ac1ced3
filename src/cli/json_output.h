#pragma once
// The members that several pavex-cli documents share, and the document of a route answer.
#include "route/description.h"
#include "route/route_types.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace pavex {
struct Network;
}

namespace pavex::cli {

// {"index", "name"} of a station.
QJsonObject StationJson(const Network& network, int station);
// "#rrggbb": the line's colour as the views draw it.
QString LineColourJson(const Network& network, int line);

// One item of a route answer, as the route view's list receives it.
struct RouteItem {
    QString text;
    RouteItemKind kind;
    int route;
    int data;
};

struct RouteJsonInput {
    // What the transcript was described from.
    RouteDescriptionInput answer;
    // In the answer's order, as DescribeRoute gave them.
    const std::vector<RouteItem>& items;
};

// The routes of an answer, in the order the transcript shows them; each with its kind.
QJsonArray RoutesJson(const RouteJsonInput& input);

}  // namespace pavex::cli
