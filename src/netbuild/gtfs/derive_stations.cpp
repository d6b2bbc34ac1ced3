// The stations of the network and the names that tell stations of one name apart.
#include "netbuild/gtfs/derive_stages.h"

namespace pavex::gtfs::derive {

void Deriver::BuildStations(const std::vector<int32_t>& routes)
{
    std::set<int32_t> used;
    for (const Record& r : records_) {
        used.insert(r.stations.begin(), r.stations.end());
    }
    std::vector<int32_t> order(used.begin(), used.end());
    for (const int32_t s : order) {
        stationUsed_.insert(s);
    }
    for (size_t i = 0; i < feed_.stops.size(); ++i) {
        const Stop& stop = feed_.stops[i];
        const bool stationLevel = stop.parent < 0 || stop.locationType == 1;
        if (stationLevel && stationUsed_.count(stop.station) && stop.hasPosition) {
            parts_[stop.station].push_back(int32_t(i));
        }
    }
    DistinctNames(order, routes);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return NaturalLess(StationName(a), StationName(b));
    });
    for (const int32_t s : order) {
        out_.stations.push_back({StationName(s), Key(s)});
    }
    summary_.stations = int(order.size());
}

QString Deriver::StationName(int32_t stop) const
{
    const auto it = shownNames_.find(stop);
    return it != shownNames_.end() ? it->second : feed_.stops[size_t(stop)].name;
}

// Stations of one name that stay apart (too far from each other to be one) get the lines
// that serve them after the name, "Main St (A, C)", so that a rider can tell them apart in
// the list; when the lines are the same too, a number follows.
void Deriver::DistinctNames(const std::vector<int32_t>& stations,
                            const std::vector<int32_t>& routes)
{
    QHash<QString, std::vector<int32_t>> byName;
    for (const int32_t s : stations) {
        byName[feed_.stops[size_t(s)].name].push_back(s);
    }
    std::map<int32_t, size_t> lineNumber;
    for (size_t i = 0; i < routes.size(); ++i) {
        lineNumber[routes[i]] = i;
    }
    std::map<int32_t, std::set<size_t>> linesAt;
    for (const auto& [name, same] : byName.asKeyValueRange()) {
        if (same.size() > 1) {
            for (const int32_t s : same) {
                linesAt[s];
            }
        }
    }
    if (linesAt.empty()) {
        return;
    }
    // The lines that call there, rare patterns left out included: a rider reads the name
    // for the lines that stop at the station.
    for (const int32_t route : routes) {
        for (const int32_t p : patternsOfRoute_[size_t(route)]) {
            for (const int32_t s : times_.patterns[size_t(p)].stations) {
                if (const auto it = linesAt.find(s); it != linesAt.end()) {
                    it->second.insert(lineNumber[route]);
                }
            }
        }
    }
    std::set<QString> taken;
    for (const int32_t s : stations) {
        taken.insert(feed_.stops[size_t(s)].name);
    }
    for (const auto& [station, lines] : linesAt) {
        QStringList names;
        for (const size_t line : lines) {
            if (names.size() == 4) {
                names << QString(QChar(0x2026));
                break;
            }
            names << RouteName(feed_.routes[size_t(routes[line])]);
        }
        const QString base = QStringLiteral("%1 (%2)").arg(feed_.stops[size_t(station)].name,
                                                           names.join(QStringLiteral(", ")));
        QString name = base;
        for (int k = 2; taken.count(name); ++k) {
            name = QStringLiteral("%1 %2").arg(base).arg(k);
        }
        taken.insert(name);
        shownNames_[station] = name;
    }
}

}  // namespace pavex::gtfs::derive
