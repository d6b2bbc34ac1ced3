#include "gtfs_feed_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <vector>

namespace pavex::bench {

namespace {

class Table {
public:
    Table(const std::string& path, const char* header, std::string& error)
        : file_(std::fopen(path.c_str(), "wb")), error_(error)
    {
        if (!file_) {
            error = "cannot write " + path;
            return;
        }
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
        std::fputs(header, file_);
        std::fputc('\n', file_);
    }
    ~Table()
    {
        if (file_) {
            std::fclose(file_);
        }
    }
    std::FILE* file() const { return file_; }
    explicit operator bool() const { return file_ != nullptr && error_.empty(); }

private:
    std::FILE* file_;
    std::string& error_;
};

// Station of position p on route r: every route has stations of its own and crosses one of
// ten hubs halfway.
int StationOf(const SyntheticFeed& shape, int r, int p)
{
    const int hubAt = shape.stopsPerRoute / 2;
    if (p == hubAt) {
        return r % 10;
    }
    return 10 + r * (shape.stopsPerRoute - 1) + (p < hubAt ? p : p - 1);
}

}  // namespace

GeneratedFeed WriteSyntheticFeed(const std::string& folder, const SyntheticFeed& shape,
                                 std::string& error)
{
    GeneratedFeed result;
    std::filesystem::create_directories(folder);
    const auto path = [&](const char* name) { return folder + "/" + name; };
    {
        Table t(path("agency.txt"), "agency_id,agency_name,agency_url,agency_timezone", error);
        if (!t) {
            return result;
        }
        std::fputs("SYN,Synthetic Transit,https://synthetic.example,Europe/Paris\n", t.file());
    }
    {
        Table t(path("calendar.txt"),
                "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,"
                "end_date",
                error);
        if (!t) {
            return result;
        }
        std::fputs("WK,1,1,1,1,1,0,0,20260105,20261231\nWE,0,0,0,0,0,1,1,20260105,20261231\n",
                   t.file());
    }
    {
        Table t(path("calendar_dates.txt"), "service_id,date,exception_type", error);
        if (!t) {
            return result;
        }
        std::fputs("WK,20260501,2\nWE,20260501,1\n", t.file());
    }
    const int stations = 10 + shape.routes * (shape.stopsPerRoute - 1);
    {
        Table t(path("stops.txt"),
                "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station", error);
        if (!t) {
            return result;
        }
        for (int s = 0; s < stations; ++s) {
            // A grid with 250 m between neighbours, so that some walking links appear.
            std::fprintf(t.file(), "S%d,Station %d,%.5f,%.5f,,\n", s, s, 48.0 + (s / 60) * 0.00225,
                         2.0 + (s % 60) * 0.0034);
        }
    }
    {
        Table t(path("routes.txt"),
                "route_id,agency_id,route_short_name,route_long_name,route_type,route_color",
                error);
        if (!t) {
            return result;
        }
        for (int r = 0; r < shape.routes; ++r) {
            std::fprintf(t.file(), "R%d,SYN,%d,Route %d,%d,%02X%02X%02X\n", r, r + 1, r + 1,
                         r < 10 ? 1 : 3, (r * 37) & 0xFF, (r * 91) & 0xFF, (r * 53) & 0xFF);
        }
    }
    struct TripShape {
        int route, direction, start;
    };
    std::vector<TripShape> trips;
    {
        Table t(path("trips.txt"), "route_id,service_id,trip_id,trip_headsign,direction_id", error);
        if (!t) {
            return result;
        }
        const int span = 18 * 3600;
        for (int r = 0; r < shape.routes; ++r) {
            for (int d = 0; d < 2; ++d) {
                for (int k = 0; k < shape.tripsPerDirection; ++k) {
                    const bool weekend = k % 4 == 3;
                    trips.push_back({r, d, 5 * 3600 + k * span / shape.tripsPerDirection + d * 60});
                    std::fprintf(t.file(), "R%d,%s,T%zu,Terminus %d,%d\n", r, weekend ? "WE" : "WK",
                                 trips.size() - 1,
                                 d == 0 ? StationOf(shape, r, shape.stopsPerRoute - 1)
                                        : StationOf(shape, r, 0),
                                 d);
                }
            }
        }
    }
    result.trips = int64_t(trips.size());
    {
        Table t(path("stop_times.txt"),
                "trip_id,arrival_time,departure_time,stop_id,stop_sequence,shape_dist_traveled",
                error);
        if (!t) {
            return result;
        }
        auto row = [&](size_t trip, int p) {
            const TripShape& s = trips[trip];
            const int position = s.direction == 0 ? p : shape.stopsPerRoute - 1 - p;
            const int time = s.start + p * 90;
            const int arrive = time - (p > 0 ? 20 : 0);
            std::fprintf(t.file(), "T%zu,%02d:%02d:%02d,%02d:%02d:%02d,S%d,%d,%d\n", trip,
                         arrive / 3600, arrive / 60 % 60, arrive % 60, time / 3600, time / 60 % 60,
                         time % 60, StationOf(shape, s.route, position), p + 1, p * 400);
            ++result.stopTimes;
        };
        if (shape.groupedByTrip) {
            for (size_t trip = 0; trip < trips.size(); ++trip) {
                for (int p = 0; p < shape.stopsPerRoute; ++p) {
                    row(trip, p);
                }
            }
        } else {
            for (int p = 0; p < shape.stopsPerRoute; ++p) {
                for (size_t trip = 0; trip < trips.size(); ++trip) {
                    row(trip, p);
                }
            }
        }
        std::fflush(t.file());
        result.stopTimesBytes = int64_t(std::ftell(t.file()));
    }
    {
        Table t(path("transfers.txt"), "from_stop_id,to_stop_id,transfer_type,min_transfer_time",
                error);
        if (!t) {
            return result;
        }
        for (int hub = 0; hub < 10; ++hub) {
            std::fprintf(t.file(), "S%d,S%d,2,%d\n", hub, hub, 120 + hub * 10);
        }
    }
    return result;
}

// The metro ---------------------------------------------------------------------------------

namespace {

// Draws from a fixed-seed engine, mapped by hand: the standard distributions differ from one
// standard library to another, the feed must not.
class Draw {
public:
    explicit Draw(unsigned seed) : engine_(seed) {}
    double Uniform(double lo, double hi)
    {
        return lo + (hi - lo) * (double(engine_()) / 4294967296.0);
    }
    int Below(int n) { return int((uint64_t(engine_()) * uint64_t(n)) >> 32); }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    template <typename T>
    void Shuffle(std::vector<T>& items)
    {
        for (size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[size_t(Below(int(i)))]);
        }
    }

private:
    std::mt19937 engine_;
};

constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x = 0, y = 0;  // metres east and north of the city centre
};

Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, double k)
{
    return {a.x * k, a.y * k};
}
double Length(Point a)
{
    return std::hypot(a.x, a.y);
}
Point Polar(double metres, double angle)
{
    return {metres * std::cos(angle), metres * std::sin(angle)};
}

// The city: sites where a station may stand, on a jittered lattice inside a disc. A line runs
// from site to neighbouring site (straight or diagonally), so that its stops lie 500 to 900 m
// apart. Lines take the stations of lines laid before them wherever they can (opening a station
// costs a line as much as a long detour), within a corridor around their straight way, along a
// stretch that another line runs only where there is no other way, and not through a station
// of five lines; a line that keeps meeting one other line looks for other stations. This gives
// the dense web of a large city's metro: most stations in the centre are interchanges.
constexpr double kCityRadius = 9100;
constexpr double kSiteSpacing = 560;
constexpr double kSiteJitter = 40;
constexpr int kGridHalf = int(kCityRadius / kSiteSpacing) + 1;
constexpr double kFreshSiteMetres = 10000;
constexpr double kStrayMetres = 4500;
constexpr double kRingStrayMetres = 700;
constexpr double kSharedStretchFactor = 100;
constexpr size_t kMostLines = 5;
constexpr int kMostMeetings = 4;
// Degrees of latitude and longitude of the centre, and metres per degree (the importer measures
// with the same sphere).
constexpr double kCentreLat = 50.0, kCentreLon = 10.0;
constexpr double kMetresPerDegree = 6371000.0 * kPi / 180.0;

// How a station is published: a lone stop, one parent station with a platform per line and
// direction, or stops of one name per line that the importer makes one station (near each
// other, or joined by transfers.txt) or that stay a short walk apart.
enum class SiteKind { Lone, Parent, NearStops, TransferStops, ApartStops };

struct Site {
    Point at;
    int gx = 0, gy = 0;
    std::vector<int> routes;  // lines stopping here, in the order they were laid
    SiteKind kind = SiteKind::Lone;
    bool trunk = false;  // on a stretch that two lines share: one parent station
    int twin = -1;       // the interchange a short walk away, if any
    std::string name;
    std::vector<Point> stopAt;  // per line, for stops of one name
    int transferSeconds = 0;    // 0: transfers.txt has none here
};

// A stop off the lattice: one that trains call at one way only, or a stop of the island.
struct Place {
    std::string id, name;
    Point at;
};

// One stop of a line: a site or a place.
struct Node {
    int site = -1;
    int place = -1;
    bool operator==(const Node& o) const { return site == o.site && place == o.place; }
};

enum class LineKind { Across, Chord, Sharing, Branching, Ring, Island };

struct Line {
    LineKind kind = LineKind::Across;
    std::string shortName;
    std::vector<std::vector<Node>> forward;         // per branch (two on a branching line)
    std::vector<std::vector<Node>> backward;        // the same the other way (one-way stops differ)
    std::vector<Node> shortForward, shortBackward;  // short workings, if any
    int headway = 0;                                // weekday seconds
};

// The stop names: two words, none twice but for the stops of one interchange and a third of
// the interchanges a short walk apart.
const char* const kFirstWords[] = {
    "Alder",   "Birch",  "Cedar",  "Elm",     "Hazel",   "Juniper", "Larch",   "Maple",
    "Oak",     "Rowan",  "Willow", "Ash",     "Beech",   "Holly",   "Linden",  "Poplar",
    "Spruce",  "Yew",    "Aspen",  "Cherry",  "Harbor",  "Mill",    "Bridge",  "Market",
    "Castle",  "Church", "Forge",  "Garden",  "Meadow",  "Orchard", "Quarry",  "River",
    "Stone",   "Tower",  "Wharf",  "Granary", "Lantern", "Mint",    "Tannery", "Weaver",
    "Foundry", "Chapel", "Kiln",   "Brewery", "Abbey",   "Ferry",   "Copper",  "Salt"};
const char* const kSecondWords[] = {"Park",   "Square", "Street", "Gate",    "Hill",
                                    "Cross",  "Green",  "Road",   "Lane",    "Yard",
                                    "Court",  "Field",  "Row",    "Terrace", "Place",
                                    "Avenue", "Bank",   "End",    "Heights", "Common"};
const char* const kIslandNames[] = {"Skerry Pier", "Skerry Village", "Skerry Lighthouse"};

class MetroPlanner {
public:
    explicit MetroPlanner(unsigned seed) : draw_(seed)
    {
        for (const char* first : kFirstWords) {
            for (const char* second : kSecondWords) {
                names_.push_back(std::string(first) + " " + second);
            }
        }
        draw_.Shuffle(names_);
        for (int gy = -kGridHalf; gy <= kGridHalf; ++gy) {
            for (int gx = -kGridHalf; gx <= kGridHalf; ++gx) {
                const Point grid{gx * kSiteSpacing, gy * kSiteSpacing};
                const Point at = grid + Point{draw_.Uniform(-kSiteJitter, kSiteJitter),
                                              draw_.Uniform(-kSiteJitter, kSiteJitter)};
                if (Length(grid) > kCityRadius) {
                    continue;
                }
                siteAt_[{gx, gy}] = int(sites_.size());
                Site site;
                site.at = at;
                site.gx = gx;
                site.gy = gy;
                sites_.push_back(site);
            }
        }
    }

    void Plan()
    {
        // Lines across the city through its centre, each starting where the last began turned a
        // little; lines between outer districts; lines that share a stretch with one of those
        // across; lines that branch; the circular line; the island.
        const double turn = draw_.Uniform(0, 2 * kPi);
        for (int k = 0; k < 14; ++k) {
            const double a = turn + k * kPi / 14 + draw_.Uniform(-0.06, 0.06);
            LayAcross(a, a + kPi + draw_.Uniform(-0.35, 0.35), LineKind::Across);
        }
        for (int k = 0; k < 5; ++k) {
            const double a = turn + k * 2 * kPi / 5 + draw_.Uniform(-0.2, 0.2);
            LayAcross(a, a + draw_.Uniform(1.8, 2.3), LineKind::Chord);
        }
        for (size_t k = 0; k < 3; ++k) {
            LaySharing(k * 4 + 1);
        }
        for (int k = 0; k < 3; ++k) {
            LayBranching(turn + kPi / 3 + k * 2 * kPi / 3 + draw_.Uniform(-0.2, 0.2));
        }
        LayRing();
        LayIsland();
        // Line numbers are handed out at random (the circular line's too), the island's last.
        std::vector<int> numbers;
        for (size_t i = 0; i + 1 < lines_.size(); ++i) {
            numbers.push_back(int(i) + 1);
        }
        draw_.Shuffle(numbers);
        numbers.push_back(int(lines_.size()));
        for (size_t i = 0; i < lines_.size(); ++i) {
            lines_[i].shortName = std::to_string(numbers[i]);
            lines_[i].headway =
                lines_[i].kind == LineKind::Island ? 600 : 150 + 30 * draw_.Below(6);
        }
        PairUp();
        Publish();
        for (Line& line : lines_) {
            Finish(line);
        }
    }

    Point At(const Node& n) const
    {
        return n.site >= 0 ? sites_[size_t(n.site)].at : places_[size_t(n.place)].at;
    }

    std::string NameOf(const Node& n) const
    {
        return n.site >= 0 ? sites_[size_t(n.site)].name : places_[size_t(n.place)].name;
    }

    const std::vector<Site>& sites() const { return sites_; }
    const std::vector<Place>& places() const { return places_; }
    const std::vector<Line>& lines() const { return lines_; }

private:
    using Segment = std::pair<int, int>;
    static Segment SegmentOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

    int NearestSite(Point p, const std::set<int>& avoid = {}) const
    {
        int best = -1;
        double bestMetres = 0;
        for (size_t s = 0; s < sites_.size(); ++s) {
            const double metres = Length(sites_[s].at - p);
            if (!avoid.count(int(s)) && (best < 0 || metres < bestMetres)) {
                best = int(s);
                bestMetres = metres;
            }
        }
        return best;
    }

    // The way a line takes from site to site (see the top); empty when there is none. Where it
    // meets one other line more than kMostMeetings times, it tries again shunning the stations
    // past those, a few times.
    std::vector<int> Path(int from, int to, const std::set<int>& avoid, double stray) const
    {
        std::set<int> shun;
        std::vector<int> path;
        for (int round = 0; round < 5; ++round) {
            path = Cheapest(from, to, avoid, stray, shun);
            std::map<int, int> meetings;
            bool more = false;
            for (const int s : path) {
                for (const int r : sites_[size_t(s)].routes) {
                    if (++meetings[r] > kMostMeetings && s != from && s != to) {
                        more = shun.insert(s).second || more;
                    }
                }
            }
            if (!more) {
                break;
            }
        }
        return path;
    }

    std::vector<int> Cheapest(int from, int to, const std::set<int>& avoid, double stray,
                              const std::set<int>& shun) const
    {
        std::vector<double> cost(sites_.size(), 1e18);
        std::vector<int> previous(sites_.size(), -1);
        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        cost[size_t(from)] = 0;
        open.push({0, from});
        while (!open.empty()) {
            const auto [c, s] = open.top();
            open.pop();
            if (s == to) {
                break;
            }
            if (c > cost[size_t(s)]) {
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const auto it =
                        siteAt_.find({sites_[size_t(s)].gx + dx, sites_[size_t(s)].gy + dy});
                    if ((dx == 0 && dy == 0) || it == siteAt_.end()) {
                        continue;
                    }
                    const int next = it->second;
                    const Site& n = sites_[size_t(next)];
                    if ((avoid.count(next) && next != to) || n.routes.size() >= kMostLines ||
                        OffCourse(n.at, sites_[size_t(from)].at, sites_[size_t(to)].at, stray)) {
                        continue;
                    }
                    double step = Length(n.at - sites_[size_t(s)].at);
                    if (used_.count(SegmentOf(s, next))) {
                        step *= kSharedStretchFactor;
                    }
                    if (n.routes.empty() || shun.count(next)) {
                        step += kFreshSiteMetres;
                    }
                    if (c + step < cost[size_t(next)]) {
                        cost[size_t(next)] = c + step;
                        previous[size_t(next)] = s;
                        open.push({c + step, next});
                    }
                }
            }
        }
        if (previous[size_t(to)] < 0) {
            return {};
        }
        std::vector<int> path;
        for (int s = to; s >= 0; s = previous[size_t(s)]) {
            path.push_back(s);
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    // True when `p` lies farther than `stray` from the straight way from `a` to `b`.
    static bool OffCourse(Point p, Point a, Point b, double stray)
    {
        const Point ab = b - a;
        const double t = std::clamp(
            ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / std::max(1.0, ab.x * ab.x + ab.y * ab.y),
            0.0, 1.0);
        return Length(p - (a + ab * t)) > stray;
    }

    static Point Rim(double angle) { return Polar(kCityRadius, angle); }

    // Takes a line (its branches sharing their start) into the plan.
    void Add(LineKind kind, const std::vector<std::vector<int>>& branches)
    {
        const int route = int(lines_.size());
        Line line;
        line.kind = kind;
        for (const std::vector<int>& path : branches) {
            std::vector<Node> nodes;
            for (size_t i = 0; i < path.size(); ++i) {
                if (i > 0) {
                    used_.insert(SegmentOf(path[i - 1], path[i]));
                }
                nodes.push_back({path[i], -1});
                std::vector<int>& routes = sites_[size_t(path[i])].routes;
                if (std::find(routes.begin(), routes.end(), route) == routes.end()) {
                    routes.push_back(route);
                }
            }
            line.forward.push_back(nodes);
        }
        lines_.push_back(line);
    }

    int NewPlace(Point at)
    {
        Place p;
        p.id = "P" + std::to_string(places_.size() + 1);
        p.name = NewName();
        p.at = at;
        places_.push_back(p);
        return int(places_.size()) - 1;
    }

    std::string NewName() { return names_.at(nextName_++); }

    // Stations that no further line may stop at.
    std::set<int> Full() const
    {
        std::set<int> full;
        for (size_t s = 0; s < sites_.size(); ++s) {
            if (sites_[s].routes.size() >= kMostLines) {
                full.insert(int(s));
            }
        }
        return full;
    }

    // Stations that cannot take a terminus: termini already, and full ones.
    std::set<int> Termini() const
    {
        std::set<int> termini = Full();
        for (const Line& line : lines_) {
            for (const std::vector<Node>& nodes : line.forward) {
                termini.insert(nodes.front().site);
                termini.insert(nodes.back().site);
            }
        }
        return termini;
    }

    void LayAcross(double fromAngle, double toAngle, LineKind kind)
    {
        const std::set<int> termini = Termini();
        const int from = NearestSite(Rim(fromAngle), termini);
        const int to = NearestSite(Rim(toAngle), termini);
        const std::vector<int> path = Path(from, to, {}, kStrayMetres);
        if (path.size() > 2) {
            Add(kind, {path});
        }
    }

    // A line that runs three stations of the line laid as `partner` (two stretches), crossing
    // it there at a narrow angle.
    void LaySharing(size_t partner)
    {
        const std::vector<Node>& nodes = lines_.at(partner).forward[0];
        std::vector<size_t> starts;
        for (size_t at = nodes.size() / 3; at + 3 <= nodes.size() * 2 / 3 + 2; ++at) {
            if (std::all_of(nodes.begin() + ptrdiff_t(at), nodes.begin() + ptrdiff_t(at + 3),
                            [&](const Node& n) {
                                return sites_[size_t(n.site)].routes.size() < kMostLines;
                            })) {
                starts.push_back(at);
            }
        }
        if (starts.empty()) {
            return;
        }
        const size_t at = starts[size_t(draw_.Below(int(starts.size())))];
        const int trunk[3] = {nodes[at].site, nodes[at + 1].site, nodes[at + 2].site};
        const Point along = sites_[size_t(trunk[2])].at - sites_[size_t(trunk[0])].at;
        const double heading =
            std::atan2(along.y, along.x) + (draw_.Chance(0.5) ? 1 : -1) * draw_.Uniform(0.4, 0.7);
        const std::set<int> termini = Termini();
        const int from = NearestSite(
            sites_[size_t(trunk[0])].at + Polar(2 * kCityRadius, heading + kPi), termini);
        const int to =
            NearestSite(sites_[size_t(trunk[2])].at + Polar(2 * kCityRadius, heading), termini);
        std::vector<int> path = Path(from, trunk[0], {trunk[1], trunk[2]}, kStrayMetres);
        if (path.empty()) {
            return;
        }
        std::set<int> avoid(path.begin(), path.end());
        avoid.insert(std::begin(trunk), std::end(trunk));
        const std::vector<int> rest = Path(trunk[2], to, avoid, kStrayMetres);
        if (rest.empty()) {
            return;
        }
        path.push_back(trunk[1]);
        path.insert(path.end(), rest.begin(), rest.end());
        for (const int s : trunk) {
            sites_[size_t(s)].trunk = true;
        }
        Add(LineKind::Sharing, {path});
    }

    // From the rim to a station past the centre, where the line forks towards two outer
    // districts.
    void LayBranching(double angle)
    {
        const std::set<int> termini = Termini();
        const int from = NearestSite(Rim(angle), termini);
        const int fork = NearestSite(Polar(0.4 * kCityRadius, angle + kPi), Full());
        const int endA = NearestSite(Rim(angle + kPi - 0.55), termini);
        const int endB = NearestSite(Rim(angle + kPi + 0.55), termini);
        const std::vector<int> trunk = Path(from, fork, {}, kStrayMetres);
        if (trunk.empty()) {
            return;
        }
        std::set<int> avoid(trunk.begin(), trunk.end());
        const std::vector<int> a = Path(fork, endA, avoid, kStrayMetres);
        avoid.insert(a.begin(), a.end());
        const std::vector<int> b = Path(fork, endB, avoid, kStrayMetres);
        if (a.size() < 2 || b.size() < 2) {
            return;
        }
        std::vector<int> first = trunk, second = trunk;
        first.insert(first.end(), a.begin() + 1, a.end());
        second.insert(second.end(), b.begin() + 1, b.end());
        Add(LineKind::Branching, {first, second});
    }

    // Halfway out, through fourteen stations around the centre and back to the first.
    void LayRing()
    {
        std::vector<int> anchors;
        for (int k = 0; k < 14; ++k) {
            const int s = NearestSite(Polar(0.5 * kCityRadius, k * 2 * kPi / 14), Full());
            if (anchors.empty() || anchors.back() != s) {
                anchors.push_back(s);
            }
        }
        std::vector<int> ring = {anchors[0]};
        std::set<int> avoid = {anchors[0]};
        for (size_t k = 1; k <= anchors.size(); ++k) {
            const int to = anchors[k % anchors.size()];
            if (k < anchors.size() && avoid.count(to)) {
                continue;
            }
            std::set<int> blocked = avoid;
            blocked.erase(ring.back());
            const std::vector<int> leg = Path(ring.back(), to, blocked, kRingStrayMetres);
            if (leg.empty()) {
                continue;
            }
            ring.insert(ring.end(), leg.begin() + 1, leg.end());
            avoid.insert(leg.begin(), leg.end());
        }
        if (ring.size() > 3 && ring.back() == ring.front()) {
            Add(LineKind::Ring, {ring});
        }
    }

    // Out at sea, twice as far from the centre as the rim: three stops that only their own
    // line serves.
    void LayIsland()
    {
        const double angle = draw_.Uniform(0, 2 * kPi);
        Line line;
        line.kind = LineKind::Island;
        std::vector<Node> nodes;
        for (int k = 0; k < 3; ++k) {
            Place p;
            p.id = "ISLAND" + std::to_string(k + 1);
            p.name = kIslandNames[k];
            p.at = Polar(2 * kCityRadius, angle) + Polar(k * 700.0, angle + kPi / 2);
            places_.push_back(p);
            nodes.push_back({-1, int(places_.size()) - 1});
        }
        line.forward.push_back(nodes);
        lines_.push_back(line);
    }

    // In the centre of a large city, interchanges often lie a short walk from one another on
    // lines that do not link them: pairs of neighbouring stations, one of them an interchange
    // and no line running from one to the other, are drawn together until 200 to 280 m apart,
    // as long as the lines through them keep their stops 480 to 940 m apart.
    void PairUp()
    {
        std::vector<Segment> pairs;
        for (size_t a = 0; a < sites_.size(); ++a) {
            for (const auto& [dx, dy] :
                 {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{1, -1}}) {
                const auto it = siteAt_.find({sites_[a].gx + dx, sites_[a].gy + dy});
                if (it == siteAt_.end()) {
                    continue;
                }
                const size_t la = sites_[a].routes.size();
                const size_t lb = sites_[size_t(it->second)].routes.size();
                if (la > 0 && lb > 0 && la + lb >= 3 &&
                    !used_.count(SegmentOf(int(a), it->second))) {
                    pairs.emplace_back(int(a), it->second);
                }
            }
        }
        draw_.Shuffle(pairs);
        std::vector<std::vector<int>> runsTo(sites_.size());
        for (const auto& [a, b] : used_) {
            runsTo[size_t(a)].push_back(b);
            runsTo[size_t(b)].push_back(a);
        }
        auto spaced = [&](int s) {
            return std::all_of(runsTo[size_t(s)].begin(), runsTo[size_t(s)].end(), [&](int o) {
                const double metres = Length(sites_[size_t(o)].at - sites_[size_t(s)].at);
                return metres >= 480 && metres <= 940;
            });
        };
        for (const auto& [a, b] : pairs) {
            Site& x = sites_[size_t(a)];
            Site& y = sites_[size_t(b)];
            if (x.twin >= 0 || y.twin >= 0) {
                continue;
            }
            const Point wasX = x.at, wasY = y.at;
            const Point middle = (x.at + y.at) * 0.5;
            const double scale = draw_.Uniform(100, 140) / Length(x.at - middle);
            x.at = middle + (x.at - middle) * scale;
            y.at = middle + (y.at - middle) * scale;
            if (!spaced(a) || !spaced(b)) {
                x.at = wasX;
                y.at = wasY;
                continue;
            }
            x.twin = b;
            y.twin = a;
        }
    }

    // Names and how each station is published.
    void Publish()
    {
        for (size_t s = 0; s < sites_.size(); ++s) {
            Site& site = sites_[s];
            if (site.routes.empty()) {
                continue;
            }
            // A third of the pairs a short walk apart share their name; the importer keeps
            // them apart, too far from each other to be one station.
            const bool named = site.twin >= 0 && size_t(site.twin) < s && site.twin % 3 == 0;
            site.name = named ? sites_[size_t(site.twin)].name : NewName();
            const size_t n = site.routes.size();
            if (n == 1) {
                site.kind = draw_.Chance(0.45) ? SiteKind::Parent : SiteKind::Lone;
                continue;
            }
            const double pick = draw_.Uniform(0, 1);
            site.kind = site.trunk    ? SiteKind::Parent
                        : pick < 0.6  ? SiteKind::Parent
                        : pick < 0.8  ? SiteKind::NearStops
                        : pick < 0.92 ? SiteKind::TransferStops
                                      : SiteKind::ApartStops;
            if (site.kind == SiteKind::Parent) {
                if (draw_.Chance(0.6)) {
                    site.transferSeconds = 120 + 30 * draw_.Below(7);
                }
                continue;
            }
            // Stops of one name around the middle: within 100 m of each other, 60 to 110 m
            // from it (joined by transfers.txt), or 100 to 240 m apart.
            const double radius = site.kind == SiteKind::NearStops       ? draw_.Uniform(20, 40)
                                  : site.kind == SiteKind::TransferStops ? draw_.Uniform(60, 110)
                                                                         : draw_.Uniform(90, 120);
            const double spin = draw_.Uniform(0, 2 * kPi);
            for (size_t k = 0; k < n; ++k) {
                site.stopAt.push_back(site.at +
                                      Polar(radius, spin + 2 * kPi * double(k) / double(n)));
            }
            if (site.kind == SiteKind::TransferStops) {
                site.transferSeconds = 120 + 30 * draw_.Below(7);
            }
        }
    }

    // True for a stop that one line serves alone.
    bool OnlyHere(const Node& n) const
    {
        return n.place >= 0 || sites_[size_t(n.site)].routes.size() == 1;
    }

    // The other direction, where the two directions part, and the short workings.
    void Finish(Line& line)
    {
        for (const std::vector<Node>& nodes : line.forward) {
            line.backward.emplace_back(nodes.rbegin(), nodes.rend());
        }
        if (line.kind == LineKind::Island || line.kind == LineKind::Branching) {
            return;
        }
        // A stop that trains call at one way only (the other way they pass it, or call at a
        // stop one street over), near a terminus mostly, at a station of this line alone if
        // there is one.
        const std::vector<Node>& nodes = line.forward[0];
        std::vector<size_t> candidates;
        const bool nearEnd = draw_.Chance(0.7);
        for (int pass = 0; pass < 3 && candidates.empty(); ++pass) {
            for (size_t i = 1; i + 1 < nodes.size(); ++i) {
                const bool end = i <= 3 || i + 4 >= nodes.size();
                if (pass == 2 || (OnlyHere(nodes[i]) && (pass == 1 || end == nearEnd))) {
                    candidates.push_back(i);
                }
            }
        }
        const size_t i = candidates[size_t(draw_.Below(int(candidates.size())))];
        std::vector<Node>& back = line.backward[0];
        const auto passed = back.begin() + ptrdiff_t(nodes.size() - 1 - i);
        if (draw_.Chance(0.25)) {
            const Point along = At(nodes[i + 1]) - At(nodes[i - 1]);
            const Point across = Point{-along.y, along.x} * (1 / Length(along));
            const double side = draw_.Chance(0.5) ? 1 : -1;
            *passed = {-1, NewPlace(At(nodes[i]) + across * (side * draw_.Uniform(200, 260)))};
        } else {
            back.erase(passed);
        }
        // On some lines every fourth train turns back at an interchange two thirds along.
        if (line.kind != LineKind::Ring && draw_.Chance(0.4)) {
            for (size_t k = nodes.size() * 2 / 3; k + 2 < nodes.size(); ++k) {
                const auto turn = std::find(back.begin(), back.end(), nodes[k]);
                if (sites_[size_t(nodes[k].site)].routes.size() > 1 && turn != back.end()) {
                    line.shortForward.assign(nodes.begin(), nodes.begin() + ptrdiff_t(k + 1));
                    line.shortBackward.assign(turn, back.end());
                    break;
                }
            }
        }
    }

    Draw draw_;
    std::vector<std::string> names_;
    size_t nextName_ = 0;
    std::vector<Site> sites_;
    std::map<std::pair<int, int>, int> siteAt_;
    std::vector<Place> places_;
    std::vector<Line> lines_;
    std::set<Segment> used_;  // stretches that a line runs
};

// A stop as a trip calls at it.
struct Call {
    std::string stop;
    Point at;
};

class MetroWriter {
public:
    MetroWriter(const MetroPlanner& plan, const std::string& folder, std::string& error)
        : plan_(plan), folder_(folder), error_(error)
    {
    }

    MetroFeed Write()
    {
        MetroFeed result;
        result.routes = int(plan_.lines().size());
        if (WriteFixed() && WriteStops(result) && WriteRoutes() && WriteTrips(result)) {
            WriteTransfers();
        }
        return result;
    }

private:
    std::string Path(const char* name) const { return folder_ + "/" + name; }

    bool WriteFixed()
    {
        {
            Table t(Path("agency.txt"), "agency_id,agency_name,agency_url,agency_timezone", error_);
            if (!t) {
                return false;
            }
            std::fputs("MET,Synthetic Metro,https://metro.example,Europe/Berlin\n", t.file());
        }
        {
            Table t(Path("feed_info.txt"),
                    "feed_publisher_name,feed_publisher_url,feed_lang,feed_version,"
                    "feed_start_date,feed_end_date",
                    error_);
            if (!t) {
                return false;
            }
            std::fputs("Synthetic Metro,https://metro.example,en,2026-01-05,20260105,20261231\n",
                       t.file());
        }
        {
            Table t(Path("calendar.txt"),
                    "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
                    "start_date,end_date",
                    error_);
            if (!t) {
                return false;
            }
            std::fputs("WK,1,1,1,1,1,0,0,20260105,20261231\nWE,0,0,0,0,0,1,1,20260105,20261231\n",
                       t.file());
        }
        // Public holidays run the weekend service.
        Table t(Path("calendar_dates.txt"), "service_id,date,exception_type", error_);
        if (!t) {
            return false;
        }
        std::fputs("WK,20260501,2\nWE,20260501,1\nWK,20261225,2\nWE,20261225,1\n", t.file());
        return true;
    }

    static std::string Coordinates(Point p)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f,%.6f", kCentreLat + p.y / kMetresPerDegree,
                      kCentreLon + p.x / (kMetresPerDegree * std::cos(kCentreLat * kPi / 180)));
        return text;
    }

    void Row(std::FILE* file, const std::string& id, const std::string& name, Point at,
             bool station, const std::string& parent)
    {
        std::fprintf(file, "%s,%s,%s,%s,%s\n", id.c_str(), name.c_str(), Coordinates(at).c_str(),
                     station ? "1" : "", parent.c_str());
        ++stopRows_;
    }

    static std::string SiteId(size_t s) { return "S" + std::to_string(s + 1); }

    // The stop of line `route` at site `s` for trips of direction `d`: the site itself, its
    // platform, or the line's stop there.
    std::string SiteStop(size_t s, size_t route, int d) const
    {
        const Site& site = plan_.sites()[s];
        const std::string& line = plan_.lines()[route].shortName;
        switch (site.kind) {
        case SiteKind::Lone:
            return SiteId(s);
        case SiteKind::Parent:
            return SiteId(s) + "-" + line + (d == 0 ? "a" : "b");
        default:
            return SiteId(s) + "-" + line;
        }
    }

    Point SiteStopAt(size_t s, size_t route, int d) const
    {
        const Site& site = plan_.sites()[s];
        const size_t k = size_t(std::find(site.routes.begin(), site.routes.end(), int(route)) -
                                site.routes.begin());
        return site.stopAt.empty()
                   ? site.at + Polar(12.0 * double(k), 0.5 * double(k)) + Polar(8.0 * d, 1.0)
                   : site.stopAt[k];
    }

    bool WriteStops(MetroFeed& result)
    {
        Table t(Path("stops.txt"),
                "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station", error_);
        if (!t) {
            return false;
        }
        for (size_t s = 0; s < plan_.sites().size(); ++s) {
            const Site& site = plan_.sites()[s];
            if (site.routes.empty()) {
                continue;
            }
            switch (site.kind) {
            case SiteKind::Lone:
                Row(t.file(), SiteId(s), site.name, site.at, false, "");
                ++result.stations;
                break;
            case SiteKind::Parent:
                Row(t.file(), SiteId(s), site.name, site.at, true, "");
                ++result.stations;
                for (const int r : site.routes) {
                    for (int d = 0; d < 2; ++d) {
                        Row(t.file(), SiteStop(s, size_t(r), d), site.name,
                            SiteStopAt(s, size_t(r), d), false, SiteId(s));
                    }
                }
                break;
            default:
                for (const int r : site.routes) {
                    Row(t.file(), SiteStop(s, size_t(r), 0), site.name, SiteStopAt(s, size_t(r), 0),
                        false, "");
                    ++result.stations;
                }
            }
        }
        for (const Place& p : plan_.places()) {
            Row(t.file(), p.id, p.name, p.at, false, "");
            ++result.stations;
        }
        result.stops = stopRows_;
        return true;
    }

    bool WriteRoutes()
    {
        Table t(Path("routes.txt"),
                "route_id,agency_id,route_short_name,route_long_name,route_type,route_color,"
                "route_text_color",
                error_);
        if (!t) {
            return false;
        }
        for (size_t r = 0; r < plan_.lines().size(); ++r) {
            const Line& line = plan_.lines()[r];
            std::string name = plan_.NameOf(line.forward[0].front()) + " - " +
                               plan_.NameOf(line.forward[0].back());
            if (line.kind == LineKind::Branching) {
                name += " / " + plan_.NameOf(line.forward[1].back());
            } else if (line.kind == LineKind::Ring) {
                name = "Circle line";
            }
            // Colours around the wheel, a golden angle apart.
            const double hue = std::fmod(double(r) * 137.508, 360.0) / 60.0;
            const double x = 1 - std::fabs(std::fmod(hue, 2.0) - 1);
            const double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x},
                                      {0, x, 1}, {x, 0, 1}, {1, 0, x}};
            const double* c = rgb[int(hue) % 6];
            std::fprintf(t.file(), "M%s,MET,%s,%s,1,%02X%02X%02X,FFFFFF\n", line.shortName.c_str(),
                         line.shortName.c_str(), name.c_str(), int(40 + 180 * c[0]),
                         int(40 + 180 * c[1]), int(40 + 180 * c[2]));
        }
        return true;
    }

    std::vector<Call> Calls(size_t route, const std::vector<Node>& nodes, int d) const
    {
        std::vector<Call> calls;
        for (const Node& n : nodes) {
            if (n.site >= 0) {
                calls.push_back(
                    {SiteStop(size_t(n.site), route, d), SiteStopAt(size_t(n.site), route, d)});
            } else {
                calls.push_back({plan_.places()[size_t(n.place)].id, plan_.At(n)});
            }
        }
        return calls;
    }

    static std::string Clock(int seconds)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        return text;
    }

    // Weekdays from 05:30 to half past midnight, weekends an hour later and half as often; the
    // other direction half a headway later. Branching lines serve their branches in turn.
    bool WriteTrips(MetroFeed& result)
    {
        Table trips(Path("trips.txt"), "route_id,service_id,trip_id,trip_headsign,direction_id",
                    error_);
        Table times(Path("stop_times.txt"),
                    "trip_id,arrival_time,departure_time,stop_id,stop_sequence", error_);
        if (!trips || !times) {
            return false;
        }
        for (size_t r = 0; r < plan_.lines().size(); ++r) {
            const Line& line = plan_.lines()[r];
            for (int d = 0; d < 2; ++d) {
                std::vector<std::vector<Call>> patterns;
                std::vector<std::string> headsigns;
                for (const std::vector<Node>& nodes : d == 0 ? line.forward : line.backward) {
                    patterns.push_back(Calls(r, nodes, d));
                    headsigns.push_back(plan_.NameOf(nodes.back()));
                }
                const std::vector<Node>& turning = d == 0 ? line.shortForward : line.shortBackward;
                const std::vector<Call> shortCalls = Calls(r, turning, d);
                const std::string shortSign = turning.empty() ? "" : plan_.NameOf(turning.back());
                for (const bool weekend : {false, true}) {
                    const int headway = line.headway * (weekend ? 2 : 1);
                    const int first =
                        (weekend ? 6 : 5) * 3600 + 1800 + d * headway / 2 + int(r % 5) * 20;
                    int k = 0;
                    for (int start = first; start <= first + 19 * 3600; start += headway, ++k) {
                        const bool turns = !shortCalls.empty() && k % 4 == 3;
                        const size_t branch = size_t(k) % patterns.size();
                        const std::vector<Call>& calls = turns ? shortCalls : patterns[branch];
                        const std::string trip = "M" + line.shortName +
                                                 (weekend ? "-WE-" : "-WK-") + std::to_string(d) +
                                                 "-" + std::to_string(k);
                        std::fprintf(trips.file(), "M%s,%s,%s,%s,%d\n", line.shortName.c_str(),
                                     weekend ? "WE" : "WK", trip.c_str(),
                                     (turns ? shortSign : headsigns[branch]).c_str(), d);
                        ++result.trips;
                        // About 40 km/h between stops, 25 s standing at each.
                        int t = start;
                        for (size_t i = 0; i < calls.size(); ++i) {
                            const int arrive =
                                i == 0
                                    ? t
                                    : t + int(std::lround(
                                              Length(calls[i].at - calls[i - 1].at) / 11.0 + 20));
                            t = i + 1 < calls.size() ? arrive + 25 : arrive;
                            std::fprintf(times.file(), "%s,%s,%s,%s,%zu\n", trip.c_str(),
                                         Clock(arrive).c_str(), Clock(t).c_str(),
                                         calls[i].stop.c_str(), i + 1);
                            ++result.stopTimes;
                        }
                    }
                }
            }
        }
        return true;
    }

    // Minimum change times within parent stations and between the stops that transfers.txt
    // joins into one station.
    void WriteTransfers()
    {
        Table t(Path("transfers.txt"), "from_stop_id,to_stop_id,transfer_type,min_transfer_time",
                error_);
        if (!t) {
            return;
        }
        for (size_t s = 0; s < plan_.sites().size(); ++s) {
            const Site& site = plan_.sites()[s];
            if (site.transferSeconds == 0) {
                continue;
            }
            const int directions = site.kind == SiteKind::Parent ? 2 : 1;
            for (const int a : site.routes) {
                for (const int b : site.routes) {
                    for (int da = 0; da < directions && a != b; ++da) {
                        for (int db = 0; db < directions; ++db) {
                            std::fprintf(t.file(), "%s,%s,2,%d\n",
                                         SiteStop(s, size_t(a), da).c_str(),
                                         SiteStop(s, size_t(b), db).c_str(), site.transferSeconds);
                        }
                    }
                }
            }
        }
    }

    const MetroPlanner& plan_;
    std::string folder_;
    std::string& error_;
    int stopRows_ = 0;
};

}  // namespace

MetroFeed WriteMetroFeed(const std::string& folder, unsigned seed, std::string& error)
{
    std::filesystem::create_directories(folder);
    MetroPlanner plan(seed);
    plan.Plan();
    return MetroWriter(plan, folder, error).Write();
}

std::vector<std::string> MetroIslandStationNames()
{
    return {std::begin(kIslandNames), std::end(kIslandNames)};
}

}  // namespace pavex::bench
