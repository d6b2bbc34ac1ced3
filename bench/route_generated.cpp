/*
 * Builds the random networks the route search is compared on, each from a table row of sizes and
 * percentages plus a seed. A row is turned into a network source, built into a file image, for
 * some rows scrambled, then written to bytes and loaded back, so the search runs on what loading
 * gives. Pairs of stations and requests with several candidate ends are drawn last. One random
 * generator, local to the call, feeds all of these steps in order, so an extra or moved draw
 * changes everything drawn after it.
 */
#include "route_generated.h"

#include "netbuild/network_builder.h"
#include "network/network_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace pavex::bench {

namespace {

// What a generated network looks like. Percentages are per line record unless said otherwise.
struct Shape {
    // Used for picking the network on the command line and as the name of the built network. The
    // lookup returns the first match, so two rows must not share a name.
    const char* name;
    // ROUTE_CHECK_SEED=N adds N * 1000 to this. With N = 2, seed 14 becomes 2014, so
    // negative-waits then draws the very network that negative-waits-b draws by default.
    unsigned seed;
    int stations;
    // Counts the one-way twins too: a line with its twin takes two of these.
    int lines;
    // Distinct stations to aim for. The random walk may give up earlier, and a circular or
    // repeated stop comes on top, up to 255 positions in all.
    int stopsMin, stopsMax;
    int columns;  // lines wander over a grid this wide (neighbouring lines cross); 0: jump anywhere
    int maxConnections = 4;
    int oneWayPairs = 0;  // the line gets a one-way twin running the other way
    int oneWay = 0;
    int circular = 0;      // the last stop is the first again
    int repeats = 0;       // some station is visited twice
    int unnamed = 0;       // per stop: a position without a station
    int closed = 0;        // never runs
    int partHours = 0;     // runs in random hours and days
    int excluded = 0;      // switched off by the user
    // A ceiling, as are changeLinks, walks and stationTimes: draws that repeat or do not fit are
    // dropped, so a small network may end up with fewer.
    int through = 0;       // through connections in all
    int changeLinks = 0;   // changes on foot in all
    int walks = 0;         // walking links in all
    int stationTimes = 0;  // stations with their own change time
    // Must fit a signed byte, -128 to 127, which wrapping-costs uses in full. The stop and change
    // times below are unsigned bytes, 0 to 255.
    int waitMin = 0, waitMax = 24;
    int stopTimeMin = 6, stopTimeMax = 18;
    int changeMin = 12, changeMax = 24;
    bool perturb = false;  // drop, reorder and retime connections in the file itself
    // The hour sits above three bits for the day: the default is 10 * 8 + 0 = 80, and mixed-b uses
    // 22 * 8 + 5 = 181.
    uint8_t dayHour = (10 << 3) | 0;
};

// The number of ordered pairs grows with the square: 70 stations already give 70 * 69 = 4830
// requests.
constexpr int kAllPairsUpTo = 70;  // stations; larger networks get random pairs
// For networks above that size but below kMaxStations; at kMaxStations the caller's number counts
// instead.
constexpr int kMediumQueries = 400;

// clang-format off
const Shape kShapes[] = {
    {.name = "two-lines", .seed = 1, .stations = 6, .lines = 2, .stopsMin = 3, .stopsMax = 5, .columns = 3},
    {.name = "grid-crossings", .seed = 2, .stations = 40, .lines = 16, .stopsMin = 6, .stopsMax = 10, .columns = 7},
    {.name = "dense-crossings", .seed = 3, .stations = 25, .lines = 30, .stopsMin = 5, .stopsMax = 9, .columns = 5, .maxConnections = 3},
    {.name = "circular", .seed = 4, .stations = 36, .lines = 10, .stopsMin = 6, .stopsMax = 12, .columns = 6, .circular = 60},
    {.name = "one-way-pairs", .seed = 5, .stations = 40, .lines = 10, .stopsMin = 6, .stopsMax = 10, .columns = 7, .oneWayPairs = 60},
    {.name = "one-way", .seed = 6, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .oneWay = 50},
    {.name = "through", .seed = 7, .stations = 40, .lines = 14, .stopsMin = 5, .stopsMax = 10, .columns = 7, .through = 25},
    {.name = "walks", .seed = 8, .stations = 40, .lines = 12, .stopsMin = 5, .stopsMax = 9, .columns = 7, .walks = 80},
    {.name = "change-links", .seed = 9, .stations = 40, .lines = 12, .stopsMin = 5, .stopsMax = 9, .columns = 7, .changeLinks = 30},
    {.name = "closed-excluded", .seed = 10, .stations = 40, .lines = 18, .stopsMin = 5, .stopsMax = 10, .columns = 7, .closed = 20, .partHours = 30, .excluded = 15},
    {.name = "max-connections-0", .seed = 11, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .maxConnections = 0},
    {.name = "max-connections-1", .seed = 12, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .maxConnections = 1},
    {.name = "max-connections-7", .seed = 13, .stations = 30, .lines = 14, .stopsMin = 4, .stopsMax = 8, .columns = 6, .maxConnections = 7},
    {.name = "negative-waits", .seed = 14, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .waitMin = -40, .waitMax = 10},
    // A cheaper arrival with more connections lets through, later, a change that its mark cut
    // before: a search that skips repeats without minding such writes differs here.
    {.name = "negative-waits-b", .seed = 2014, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .waitMin = -40, .waitMax = 10},
    {.name = "wrapping-costs", .seed = 15, .stations = 40, .lines = 14, .stopsMin = 8, .stopsMax = 30, .columns = 7, .waitMin = -128, .waitMax = 127, .stopTimeMin = 100, .stopTimeMax = 255, .changeMin = 100, .changeMax = 255},
    // Rides long enough that costs could leave 16 bits on the longest paths: only the calls whose
    // paths below cannot do so prune.
    {.name = "slow-lines", .seed = 37, .stations = 40, .lines = 8, .stopsMin = 15, .stopsMax = 30, .columns = 7, .stopTimeMin = 60, .stopTimeMax = 200},
    {.name = "unnamed-positions", .seed = 16, .stations = 40, .lines = 14, .stopsMin = 5, .stopsMax = 12, .columns = 7, .unnamed = 20},
    {.name = "repeated-stops", .seed = 17, .stations = 40, .lines = 14, .stopsMin = 5, .stopsMax = 12, .columns = 7, .repeats = 40},
    {.name = "near-zero-times", .seed = 18, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .waitMin = 0, .waitMax = 1, .stopTimeMin = 0, .stopTimeMax = 2, .changeMin = 1, .changeMax = 3},
    {.name = "equal-times", .seed = 19, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 6, .waitMin = 0, .waitMax = 0, .stopTimeMin = 10, .stopTimeMax = 10, .changeMin = 20, .changeMax = 20},
    {.name = "long-lines", .seed = 20, .stations = 60, .lines = 6, .stopsMin = 30, .stopsMax = 60, .columns = 8, .circular = 30},
    {.name = "perturbed", .seed = 21, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .walks = 30, .perturb = true},
    {.name = "perturbed-through", .seed = 22, .stations = 40, .lines = 16, .stopsMin = 5, .stopsMax = 10, .columns = 7, .oneWay = 20, .circular = 20, .through = 20, .walks = 30, .perturb = true},
    {.name = "mixed-a", .seed = 23, .stations = 50, .lines = 20, .stopsMin = 4, .stopsMax = 12, .columns = 7, .maxConnections = 3, .oneWayPairs = 15, .oneWay = 10, .circular = 15, .repeats = 10, .unnamed = 5, .closed = 10, .partHours = 10, .excluded = 5, .through = 12, .changeLinks = 10, .walks = 40, .stationTimes = 10, .waitMin = -10, .waitMax = 20},
    {.name = "mixed-b", .seed = 24, .stations = 60, .lines = 24, .stopsMin = 4, .stopsMax = 14, .columns = 8, .maxConnections = 2, .oneWayPairs = 20, .circular = 10, .repeats = 10, .closed = 10, .partHours = 20, .through = 15, .changeLinks = 15, .walks = 60, .stationTimes = 20, .dayHour = (22 << 3) | 5},
    {.name = "mixed-c", .seed = 25, .stations = 45, .lines = 28, .stopsMin = 3, .stopsMax = 9, .columns = 6, .maxConnections = 5, .oneWayPairs = 10, .oneWay = 10, .circular = 20, .repeats = 15, .unnamed = 5, .excluded = 10, .through = 20, .changeLinks = 20, .walks = 50, .stationTimes = 15, .waitMin = -5, .waitMax = 30, .perturb = true},
    {.name = "hub", .seed = 26, .stations = 30, .lines = 24, .stopsMin = 4, .stopsMax = 8, .columns = 3, .walks = 20},
    {.name = "islands", .seed = 27, .stations = 40, .lines = 12, .stopsMin = 3, .stopsMax = 6, .columns = 0},
    {.name = "short-lines", .seed = 28, .stations = 30, .lines = 20, .stopsMin = 1, .stopsMax = 3, .columns = 5, .walks = 30},
    {.name = "medium-city", .seed = 29, .stations = 300, .lines = 60, .stopsMin = 8, .stopsMax = 20, .columns = 20, .oneWayPairs = 10, .circular = 5, .closed = 5, .partHours = 10, .through = 20, .changeLinks = 40, .walks = 300, .stationTimes = 40},
    {.name = "medium-walks", .seed = 30, .stations = 500, .lines = 80, .stopsMin = 6, .stopsMax = 16, .columns = 25, .maxConnections = 3, .walks = 900, .perturb = true},
    {.name = "limits-sparse", .seed = 31, .stations = 3000, .lines = 256, .stopsMin = 10, .stopsMax = 20, .columns = 60, .walks = 2000},
    {.name = "limits-long", .seed = 32, .stations = 3000, .lines = 256, .stopsMin = 100, .stopsMax = 255, .columns = 60, .maxConnections = 2, .circular = 10},
    {.name = "limits-mixed", .seed = 33, .stations = 3000, .lines = 256, .stopsMin = 20, .stopsMax = 40, .columns = 60, .maxConnections = 3, .oneWayPairs = 10, .circular = 10, .repeats = 5, .closed = 5, .partHours = 10, .excluded = 5, .through = 60, .changeLinks = 100, .walks = 3000, .stationTimes = 200, .waitMin = -5, .waitMax = 24},
    // Walks over a stop at the same cost and count, one of them deeper: they make the same
    // offers, and the shortest route takes an equal offer found later. A search that lets the
    // deeper walk be stood for by a walk that recorded a shortest route differs here.
    {.name = "limits-mixed-b", .seed = 1033, .stations = 3000, .lines = 256, .stopsMin = 20, .stopsMax = 40, .columns = 60, .maxConnections = 3, .oneWayPairs = 10, .circular = 10, .repeats = 5, .closed = 5, .partHours = 10, .excluded = 5, .through = 60, .changeLinks = 100, .walks = 3000, .stationTimes = 200, .waitMin = -5, .waitMax = 24},
    // Rides so long at the limits that no request can be sure of keeping every cost in 16 bits:
    // only calls whose paths below stay in range prune (few of them on the first, most on the
    // second).
    {.name = "limits-slow-a", .seed = 35, .stations = 3000, .lines = 256, .stopsMin = 100, .stopsMax = 255, .columns = 60, .maxConnections = 2, .circular = 10, .stopTimeMin = 20, .stopTimeMax = 120},
    {.name = "limits-slow-b", .seed = 36, .stations = 3000, .lines = 256, .stopsMin = 20, .stopsMax = 40, .columns = 60, .maxConnections = 3, .oneWayPairs = 10, .circular = 10, .repeats = 5, .closed = 5, .partHours = 10, .excluded = 5, .through = 60, .changeLinks = 100, .walks = 3000, .stationTimes = 200, .waitMin = -5, .waitMax = 24, .stopTimeMin = 6, .stopTimeMax = 160},
    {.name = "limits-perturbed", .seed = 34, .stations = 3000, .lines = 256, .stopsMin = 12, .stopsMax = 24, .columns = 60, .maxConnections = 2, .oneWay = 10, .circular = 10, .through = 40, .walks = 2000, .perturb = true},
};
// clang-format on

[[noreturn]] void Die(const char* network, const QString& why)
{
    // Ends the whole process, even when called on a worker thread, so a network that cannot be
    // made never passes as one without mismatches.
    std::fprintf(stderr, "route check: %s: %s\n", network, qPrintable(why));
    std::exit(1);
}

// Station 7 becomes S0007. MakeSource reads the number back by skipping the first character, so
// the prefix must stay one character long.
QString StationName(int s)
{
    return QStringLiteral("S%1").arg(s, 4, 10, QLatin1Char('0'));
}

// Draws the lines first and then the changes and walks, because those need to know which stations
// are served. A feature left at zero percent takes no number from the generator, so rows that do
// not use it keep their networks.
NetworkSource MakeSource(const Shape& shape, std::mt19937& random)
{
    // The test for zero comes first on purpose: without it a switched-off feature would still use
    // up a draw and shift all later ones.
    auto chance = [&](int percent) {
        return percent > 0 && std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    // Both ends are included. low must not be above high, so callers make sure a list is not empty
    // before drawing an index up to its size - 1.
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    NetworkSource source;
    source.properties.name = QString::fromLatin1(shape.name);
    source.properties.maxConnections = uint8_t(shape.maxConnections);
    for (int s = 0; s < shape.stations; ++s)
        source.stations.push_back({StationName(s), QString()});
    const int columns = shape.columns > 0 ? shape.columns : shape.stations;
    // Rounded up, so the last row may be partly filled: 40 stations in 7 columns give (40 + 6) / 7
    // = 6 rows, the last with only stations 35 to 39.
    const int rows = (shape.stations + columns - 1) / columns;

    // A random walk that returns distinct stations in the order first met. Lines that wander over
    // the same small grid meet often, which is what creates places to change.
    auto wander = [&](int stops) {
        std::vector<int> path;
        int s = between(0, shape.stations - 1);
        std::set<int> seen;
        // The walk can circle among stations it has seen, or be asked for more stops than it can
        // reach, so the tries are limited and the path may come out shorter than asked.
        for (int tries = 0; int(path.size()) < stops && tries < 50 * stops; ++tries) {
            // A station seen before is not recorded again, but the walk goes on from it, so two
            // stops in a row on the line need not be neighbours on the grid.
            if (!seen.count(s)) {
                seen.insert(s);
                path.push_back(s);
            }
            if (shape.columns > 0) {
                // Moves at most one column and one row and stays inside the grid. From station 10
                // in 7 columns (column 3, row 1), steps of +1 and +1 lead to column 4, row 2,
                // station 18.
                const int x = std::clamp(s % columns + between(-1, 1), 0, columns - 1);
                const int y = std::clamp(s / columns + between(-1, 1), 0, rows - 1);
                // Column 6 of row 5 would be station 41 in a network of 40; the empty places of
                // the last row all become the last station, 39.
                s = std::min(y * columns + x, shape.stations - 1);
            } else {
                s = between(0, shape.stations - 1);
            }
        }
        return path;
    };

    // A pass adds one record or, with a twin, two. The twin is made only if there is room for it,
    // so the loop ends at exactly shape.lines records.
    while (int(source.lines.size()) < shape.lines) {
        const int index = int(source.lines.size());
        SourceLine line;
        line.id = QStringLiteral("L%1").arg(index);
        line.name = line.id;
        line.stopTime = uint8_t(between(shape.stopTimeMin, shape.stopTimeMax));
        line.wait = int8_t(between(shape.waitMin, shape.waitMax));
        // A closed line has no hour set at all. Part hours are drawn only for lines that are not
        // closed, with an independent random mask for each entry.
        if (chance(shape.closed))
            line.hourDays.fill(0);
        else if (chance(shape.partHours))
            for (uint8_t& mask : line.hourDays)
                mask = uint8_t(between(0, 255));
        std::vector<int> path = wander(between(shape.stopsMin, shape.stopsMax));
        // A line is made circular or given a repeated stop, not both. Three distinct stops are the
        // least for a circle.
        if (path.size() > 2 && chance(shape.circular))
            path.push_back(path.front());
        else if (path.size() > 3 && chance(shape.repeats))
            path.push_back(path[size_t(between(0, int(path.size()) - 3))]);
        // Applied after the extra stop is added: a path of 255 stations that was closed into a
        // circle has 256 entries and loses the closing one here.
        path.resize(std::min<size_t>(path.size(), 255));
        for (const int s : path) {
            // Drawn per position, so a closing or repeated stop may turn into a position without a
            // station while its first visit keeps the name.
            if (chance(shape.unnamed))
                line.stops.emplace_back(std::nullopt);
            else
                line.stops.emplace_back(StationName(s));
        }
        const bool twin = chance(shape.oneWayPairs) && index + 1 < shape.lines;
        // Types from '{' (123) up to 255 are given here only to one-way lines; the others keep the
        // default of SourceLine.
        if (twin || chance(shape.oneWay))
            line.type = uint8_t(between('{', 255));
        source.lines.push_back(line);
        if (twin) {
            // The twin shares type, times, hours and unnamed positions with the line; only the id,
            // the name and the order of stops differ. Its id continues the numbering because it is
            // added directly after the line.
            SourceLine back = line;
            back.id = QStringLiteral("L%1").arg(index + 1);
            back.name = back.id;
            std::reverse(back.stops.begin(), back.stops.end());
            source.lines.push_back(back);
        }
    }

    // Which records stop at each station, for the changes that need a shared or served station.
    std::map<int, std::vector<int>> linesAt;
    // A line that visits a station twice is entered twice there, which makes it likelier to be
    // drawn below, and lets a draw pick the same line for both sides.
    for (size_t l = 0; l < source.lines.size(); ++l)
        for (const auto& stop : source.lines[l].stops)
            if (stop)
                linesAt[stop->mid(1).toInt()].push_back(int(l));
    // In ascending order, as the map gives them, so the same draw picks the same station on each
    // run.
    std::vector<int> served;
    for (const auto& [s, lines] : linesAt)
        served.push_back(s);
    // Without a served station there is nothing to pick from below, and drawing an index would ask
    // for the range 0 to -1.
    if (served.empty())
        return source;

    // The order of the two lines counts: from a to b and from b to a at one station are two
    // different through connections.
    std::set<std::tuple<int, int, int>> throughSeen;
    // Stations served by one line can never give a pair, so the tries are limited: a row asking
    // for 25 gives up after 2500. i counts only the connections added.
    for (int i = 0, tries = 0; i < shape.through && tries < 100 * shape.through; ++tries) {
        const int s = served[size_t(between(0, int(served.size()) - 1))];
        const std::vector<int>& at = linesAt[s];
        const int a = at[size_t(between(0, int(at.size()) - 1))];
        const int b = at[size_t(between(0, int(at.size()) - 1))];
        // Equal lines are refused before the insert, so they leave no entry in the set.
        if (a == b || !throughSeen.insert({a, b, s}).second)
            continue;
        source.changes.through.push_back(
            {source.lines[size_t(a)].id, source.lines[size_t(b)].id, StationName(s), {}, {}});
        ++i;
    }
    // Unlike through connections these are kept without direction: minmax sorts the two stations,
    // so a link from 9 to 5 counts as a repeat of the one from 5 to 9.
    std::set<std::pair<int, int>> linkSeen;
    for (int i = 0, tries = 0; i < shape.changeLinks && tries < 100 * shape.changeLinks; ++tries) {
        const int a = served[size_t(between(0, int(served.size()) - 1))];
        const int b = served[size_t(between(0, int(served.size()) - 1))];
        if (a == b || !linkSeen.insert(std::minmax(a, b)).second)
            continue;
        source.changes.links.push_back(
            {StationName(a), StationName(b), uint8_t(between(shape.changeMin, shape.changeMax))});
        ++i;
    }
    source.changes.defaultTime = uint8_t(between(shape.changeMin, shape.changeMax));
    std::set<int> timed;
    // Counts draws, not successes: a station drawn again keeps its first time, and one station
    // fewer gets a time of its own.
    for (int i = 0; i < shape.stationTimes; ++i) {
        const int s = served[size_t(between(0, int(served.size()) - 1))];
        if (timed.insert(s).second)
            source.changes.stationTimes.emplace_back(
                StationName(s), uint8_t(between(shape.changeMin, shape.changeMax)));
    }
    // A walk may start at a station that no line serves, but it ends at a served one. Draws with
    // equal ends are dropped without another try, and the same pair may come up more than once.
    for (int i = 0; i < shape.walks; ++i) {
        const int from = between(0, shape.stations - 1);
        const int to = served[size_t(between(0, int(served.size()) - 1))];
        if (from == to)
            continue;
        source.walks.push_back({StationName(from), StationName(to), QString(), std::nullopt,
                                uint8_t(between(1, 60)), true});
    }
    return source;
}

// Drops, reorders and retimes connections inside each record's range, so that the search is
// also checked on tables the builder would never write: a station whose records offer different
// changes, runs of one station that are not together, through connections anywhere.
void Perturb(ImageContents& image, std::mt19937& random)
{
    // Same rule as in MakeSource: an empty range must not be drawn from. The swap below draws only
    // inside a loop over kept, so a line that lost everything never gets there.
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Built beside the old tables, because the line ranges still index those while they are read.
    // The two lists run in step: entry i of one belongs to entry i of the other.
    std::vector<Connection> connections;
    std::vector<ConnectionStations> stations;
    for (ImageLine& line : image.lines) {
        const int first = int(connections.size());
        std::vector<int> kept;
        // Drops about 15 connections in 100.
        for (int k = line.firstConnection; k < line.endConnection; ++k)
            if (between(0, 99) >= 15)
                kept.push_back(k);
        // About one position in five is swapped with a random one of the same line; connections
        // never move to another line.
        for (size_t i = 0; i < kept.size(); ++i)
            if (between(0, 99) < 20)
                std::swap(kept[i], kept[size_t(between(0, int(kept.size()) - 1))]);
        for (const int k : kept) {
            Connection c = image.connections[size_t(k)];
            // Of 100 rolls, 8 set the time to 0, the next 22 set a new one from 1 to 60, and the
            // other 70 leave it as built.
            const int roll = between(0, 99);
            if (roll < 8)
                c.transferTime = 0;
            else if (roll < 30)
                c.transferTime = uint8_t(between(1, 60));
            connections.push_back(c);
            // Looked up by the old index k, not the new position, so a connection keeps its own
            // stations after the reordering.
            stations.push_back(image.connectionStations[size_t(k)]);
        }
        // The lines are handled in order, so their new ranges follow each other without gaps. A
        // line that lost all its connections gets an empty range with first equal to end.
        line.firstConnection = int16_t(first);
        line.endConnection = int16_t(connections.size());
    }
    image.connections = std::move(connections);
    image.connectionStations = std::move(stations);
}

}  // namespace

int GeneratedNetworkCount()
{
    return int(std::size(kShapes));
}

// The index is not checked; it must be from 0 to GeneratedNetworkCount() - 1.
std::string GeneratedNetworkName(int index)
{
    return kShapes[index].name;
}

// Splits at commas and leaves spaces alone. A trailing comma adds nothing, but two commas in a row
// give an empty name, which route_check then refuses as unknown.
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    for (std::string rest = list; !rest.empty();) {
        const size_t comma = rest.find(',');
        names.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return names;
}

// The four fixed names are those of the jobs that main adds by hand. A new one there must be added
// here too, or naming it ends the program before any check.
bool IsCheckNetworkName(const std::string& name)
{
    return name == "valmont" || name == "valmont-x25" || name == "limits" || name == "metro" ||
           GeneratedNetworkIndex(name) >= 0;
}

// Returns -1 for a name that is not in the table, which IsCheckNetworkName relies on.
int GeneratedNetworkIndex(const std::string& name)
{
    for (int i = 0; i < GeneratedNetworkCount(); ++i)
        if (kShapes[i].name == name)
            return i;
    return -1;
}

// Makes the network and its requests from the row and the seed alone, apart from largeQueries,
// which sets the number of pairs at kMaxStations. It keeps no state between calls and only reads
// the shared table, so several threads can call it at once. The index must be in range.
CheckNetwork GeneratedNetwork(int index, int largeQueries)
{
    const Shape& shape = kShapes[index];
    // ROUTE_CHECK_SEED gives every shape other networks than the ones checked by default.
    const char* reseed = std::getenv("ROUTE_CHECK_SEED");
    // Text that does not start with a number reads as 0, which gives the default networks.
    const unsigned shift = reseed ? unsigned(std::strtoul(reseed, nullptr, 10)) : 0u;
    // For seed 1 this gives 1 * 7919 + 17 = 7936, and with ROUTE_CHECK_SEED=1 it gives 1001 * 7919
    // + 17 = 7926936. Unsigned arithmetic, so a large N just wraps around.
    std::mt19937 random((shape.seed + shift * 1000u) * 7919u + 17u);
    NetworkSource source = MakeSource(shape, random);
    std::optional<QByteArray> file;
    // Retries shrink the same source and draw nothing, so the random numbers used afterwards do
    // not depend on how many attempts were needed.
    for (;;) {
        auto image = BuildNetworkImage(source);
        if (image) {
            if (shape.perturb) {
                // The walking links follow the last record's range; keep them there.
                const int walksBegin = image->lines.empty() ? 0 : image->lines.back().endConnection;
                // Perturb rebuilds the tables from the line ranges alone and would lose the walks,
                // which no line covers. They are set aside and put back unchanged behind the new
                // end of the last line.
                std::vector<Connection> walks(image->connections.begin() + walksBegin,
                                              image->connections.end());
                std::vector<ConnectionStations> walkStations(
                    image->connectionStations.begin() + walksBegin,
                    image->connectionStations.end());
                image->connections.resize(size_t(walksBegin));
                image->connectionStations.resize(size_t(walksBegin));
                Perturb(*image, random);
                image->connections.insert(image->connections.end(), walks.begin(), walks.end());
                image->connectionStations.insert(image->connectionStations.end(),
                                                 walkStations.begin(), walkStations.end());
            }
            // The image goes through the file format and back, so the scrambled tables must also
            // be acceptable to the reader and the loader.
            file = WriteNetworkImage(*image);
            break;
        }
        // Past 32767 connections the builder refuses; shed walks, then lines' stops, until it
        // fits.
        if (!source.walks.empty()) {
            // Rounds down, so it does reach zero: 2000 becomes 1800, and a single walk becomes
            // none.
            source.walks.resize(source.walks.size() * 9 / 10);
        } else {
            bool shortened = false;
            for (SourceLine& line : source.lines)
                if (line.stops.size() > 10) {
                    // Cuts from the end, so a circular line loses its closing stop: 255 stops
                    // become 229, 11 become 9. Lines of 10 stops or fewer are left alone, which
                    // makes the loop end.
                    line.stops.resize(line.stops.size() * 9 / 10);
                    shortened = true;
                }
            // Any other reason for a refusal ends here as well: once nothing is left to shed, the
            // builder's own message is reported.
            if (!shortened)
                Die(shape.name, image.message());
        }
    }

    const auto image = NetworkImageFromBytes(*file);
    if (!image)
        Die(shape.name, QStringLiteral("not a network image"));
    CheckNetwork check;
    check.dayHour = shape.dayHour;
    check.network.name = QString::fromLatin1(shape.name);
    check.network.network = std::make_unique<Network>();
    Network& network = *check.network.network;
    // Fails the run instead of skipping the network, since a skipped one would look like one
    // without differences.
    if (const LoadStatus loaded = LoadNetworkImage(network, *image, check.network.name); !loaded)
        Die(shape.name, loaded.message());

    // Excluding a line is a state of the loaded network, not part of the source, so it is done
    // after loading. Here a number is drawn per line even at 0 percent.
    std::uniform_int_distribution<int> percent(0, 99);
    for (int l = 0; l < network.lineCount; ++l)
        if (percent(random) < shape.excluded)
            network.lineState[l] = kLineExcluded;

    const int n = network.stationCount;
    // Both directions are asked, since one-way lines and through connections can make the way back
    // a different route.
    if (n <= kAllPairsUpTo) {
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b)
                    check.network.queries.emplace_back(a, b);
    } else {
        const int count = n >= kMaxStations ? largeQueries : kMediumQueries;
        std::uniform_int_distribution<int> any(0, n - 1);
        // Pairs with equal ends are drawn again, so the count is met exactly; the same pair may
        // still appear twice.
        while (int(check.network.queries.size()) < count) {
            const int a = any(random), b = any(random);
            if (a != b)
                check.network.queries.emplace_back(a, b);
        }
    }
    // Ends of several candidates: lists and contacts, against each other and against single
    // stations; now and then a candidate that no line serves, or the same station twice.
    const int endCount =
        n >= kMaxStations ? 10 : std::max(20, int(check.network.queries.size()) / 8);
    std::uniform_int_distribution<int> any(0, n - 1);
    std::uniform_int_distribution<int> size(1, kRouteEndCandidates);
    // Makes one end of a request. Places past the drawn count keep what RouteEnd sets by default.
    auto randomEnd = [&]() {
        RouteEnd end;
        const int roll = percent(random);
        // A quarter are single stations, 45 in 100 lists and 30 in 100 contacts. The same roll
        // picks one of seven contact kinds: 75 gives 75 % 7 = 5, so kRouteEndContactBase + 5.
        end.kind = roll < 25
                       ? kRouteEndStation
                       : (roll < 70 ? kRouteEndList : int16_t(kRouteEndContactBase + roll % 7));
        const int count = end.kind == kRouteEndStation ? 1 : size(random);
        // Each candidate after the first has a chance of one in ten to repeat the first; otherwise
        // it is any station, served or not.
        for (int c = 0; c < count; ++c)
            end.candidates[size_t(c)] =
                int16_t(c > 0 && percent(random) < 10 ? end.candidates[0] : any(random));
        return end;
    };
    // One request for every eight pairs, but at least 20 below kMaxStations: 1560 pairs give 195,
    // while 30 pairs would give 3 and get 20.
    for (int i = 0; i < endCount; ++i)
        check.endQueries.emplace_back(randomEnd(), randomEnd());
    return check;
}

}  // namespace pavex::bench
