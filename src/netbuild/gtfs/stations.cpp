#include "netbuild/gtfs/stations.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace pavex::gtfs {

namespace {

int32_t Root(std::vector<int32_t>& parent, int32_t s)
{
    // Each step hangs the stop on its grandparent, so long chains shorten while they are walked. A
    // root is its own parent.
    while (parent[size_t(s)] != s) {
        parent[size_t(s)] = parent[size_t(parent[size_t(s)])];
        s = parent[size_t(s)];
    }
    return s;
}

// Joins the two sets, the one whose first stop comes first in stops.txt naming both.
void Join(std::vector<int32_t>& parent, int32_t a, int32_t b)
{
    a = Root(parent, a);
    b = Root(parent, b);
    if (a != b) {
        parent[size_t(std::max(a, b))] = std::min(a, b);
    }
}

}  // namespace

int MergeStations(Feed& feed, double metres)
{
    if (metres <= 0) {
        return 0;
    }
    const size_t n = feed.stops.size();
    auto isStation = [&](size_t i) {
        const Stop& s = feed.stops[i];
        return s.station == int32_t(i) && s.locationType <= 1 && s.hasPosition;
    };
    std::set<std::pair<int32_t, int32_t>> apart, joined;
    for (const Transfer& t : feed.transfers) {
        const int32_t a = feed.stops[size_t(t.fromStop)].station;
        const int32_t b = feed.stops[size_t(t.toStop)].station;
        if (a == b || a < 0 || b < 0) {
            continue;
        }
        if (t.type == kTransferNotPossible) {
            apart.insert(std::minmax(a, b));
        } else if (t.type <= kTransferMinimumTime) {
            joined.insert(std::minmax(a, b));
        }
    }
    std::vector<int32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto sameName = [&](int32_t a, int32_t b) {
        return isStation(size_t(a)) && isStation(size_t(b)) &&
               feed.stops[size_t(a)].name == feed.stops[size_t(b)].name;
    };
    for (const auto& pair : joined) {
        if (sameName(pair.first, pair.second) && !apart.count(pair)) {
            Join(parent, pair.first, pair.second);
        }
    }
    // Near stations of one name: within each name, a band of latitude around each station.
    QHash<QString, std::vector<int32_t>> byName;
    for (size_t i = 0; i < n; ++i) {
        if (isStation(i)) {
            byName[feed.stops[i].name].push_back(int32_t(i));
        }
    }
    const double band = metres / kMetresPerDegreeOfLatitude + 1e-9;  // degrees of latitude
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    for (auto& same : byName) {
        if (same.size() < 2) {
            continue;
        }
        // Rows of latitude one band high, each sorted by longitude: a pair nearer than `metres`
        // lies in one row or in two next to each other, within a span of longitude that the
        // latitude bounds; so stations of one name spread east to west are not all compared.
        const auto row = [&](int32_t s) { return std::floor(feed.stops[size_t(s)].lat / band); };
        std::sort(same.begin(), same.end(), [&](int32_t a, int32_t b) {
            const double ra = row(a), rb = row(b);
            return ra != rb ? ra < rb : feed.stops[size_t(a)].lon < feed.stops[size_t(b)].lon;
        });
        const auto lonLess = [&](int32_t s, double lon) { return feed.stops[size_t(s)].lon < lon; };
        for (size_t i = 0; i < same.size(); ++i) {
            const Stop& a = feed.stops[size_t(same[i])];
            const double r = row(same[i]);
            // The widest span of longitude a partner can be at, from the highest latitude the
            // two rows reach (distances use the cosine of the pair's mean latitude).
            const double cosine = std::cos(std::min(90.0, std::abs(a.lat) + 2 * band) * kRadians);
            const double span = cosine > 1e-6 ? band / cosine : 360.0;
            const auto rowEnd = std::partition_point(same.begin() + qsizetype(i), same.end(),
                                                     [&](int32_t s) { return row(s) == r; });
            // In its own row, the stations after it; in the row above, all within the span.
            const auto withinSpan = [&](int32_t s) {
                return feed.stops[size_t(s)].lon <= a.lon + span;
            };
            auto first = same.begin() + qsizetype(i) + 1;
            auto last = std::partition_point(first, rowEnd, withinSpan);
            const auto above = std::partition_point(rowEnd, same.end(),
                                                    [&](int32_t s) { return row(s) == r + 1; });
            const auto compare = [&](auto from, auto to) {
                for (auto it = from; it != to; ++it) {
                    const Stop& b = feed.stops[size_t(*it)];
                    if (DistanceMetres(a, b) < metres && !apart.count(std::minmax(same[i], *it))) {
                        Join(parent, same[i], *it);
                    }
                }
            };
            compare(first, last);
            compare(std::lower_bound(rowEnd, above, a.lon - span, lonLess),
                    std::partition_point(rowEnd, above, withinSpan));
        }
    }
    int merged = 0;
    for (size_t i = 0; i < n; ++i) {
        merged += isStation(i) && Root(parent, int32_t(i)) != int32_t(i);
    }
    for (Stop& stop : feed.stops) {
        if (stop.station >= 0) {
            stop.station = Root(parent, stop.station);
        }
    }
    return merged;
}

bool NaturalLess(const QString& a, const QString& b)
{
    // Built on the first call and then reused; the fixed English locale keeps the order
    // independent of the user's settings.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::English)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

}  // namespace pavex::gtfs
