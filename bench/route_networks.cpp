/*
 * Makes the networks that the benchmarks search, each together with the station pairs to query. A
 * network comes from a network file, from a generated feed imported into a temporary file, or from
 * a NetworkSource filled here and built into file bytes. Each of these paths ends in Load, so even
 * a generated network has passed through the file format before a search sees it. Random choices
 * start from fixed seeds, which keeps lines and queries the same between runs of one build. A
 * failure ends the process, so callers need not test what they get.
 */
#include "route_networks.h"

#include "gtfs_feed_generator.h"
#include "netbuild/gtfs/gtfs_import.h"
#include "netbuild/network_builder.h"
#include "network/network_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

namespace pavex::bench {

namespace {

// Since this never returns, callers can use a result right after its check, with no branch for the
// failure.
[[noreturn]] void Die(const QString& why)
{
    std::fprintf(stderr, "route bench: %s\n", qPrintable(why));
    std::exit(1);
}

// There are two ways to fail: the bytes are no image at all, or LoadNetworkImage refuses the
// image, in which case its own message is passed on.
std::unique_ptr<Network> Load(const QByteArray& file, const QString& label)
{
    const auto image = NetworkImageFromBytes(file);
    if (!image)
        Die(label + QStringLiteral(": not a network image"));
    auto network = std::make_unique<Network>();
    if (const LoadStatus loaded = LoadNetworkImage(*network, *image, label); !loaded)
        Die(label + QStringLiteral(": ") + loaded.message());
    return network;
}

std::unique_ptr<Network> Build(const NetworkSource& source, const QString& label)
{
    const auto file = BuildNetworkFile(source);
    if (!file)
        Die(label + QStringLiteral(": ") + file.message());
    return Load(*file, label);
}

// Stations that some line record stops at.
std::vector<int> ServedStations(const Network& network)
{
    // Marking by index first yields each station once and in ascending order, however many lines
    // stop there.
    std::vector<bool> served(size_t(network.stationCount), false);
    // A position can hold something other than a station, so isStation is asked before the value
    // serves as an index.
    for (int l = 0; l < network.lineCount; ++l)
        for (int p = 0; p < network.lines[l].positionCount; ++p)
            if (network.isStation(network.lines[l].positions[p]))
                served[size_t(network.lines[l].positions[p])] = true;
    std::vector<int> stations;
    for (int s = 0; s < network.stationCount; ++s)
        if (served[size_t(s)])
            stations.push_back(s);
    return stations;
}

// Draws ordered pairs of served stations with replacement, so a pair can come up twice. The
// network must have at least two served stations if count is positive: with one, no draw gives a
// != b and the loop would not end; with none, the upper bound of the distribution would wrap
// around.
std::vector<std::pair<int, int>> RandomPairs(const Network& network, int count, unsigned seed)
{
    const std::vector<int> stations = ServedStations(network);
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, stations.size() - 1);
    std::vector<std::pair<int, int>> pairs;
    while (int(pairs.size()) < count) {
        const int a = stations[pick(random)];
        const int b = stations[pick(random)];
        if (a != b)
            pairs.emplace_back(a, b);
    }
    return pairs;
}

}  // namespace

std::unique_ptr<Network> CopyOf(const Network& network)
{
    return std::make_unique<Network>(network);
}

BenchNetwork FileNetwork(const QString& path, int queryCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Die(QStringLiteral("cannot read %1").arg(path));
    BenchNetwork b{QStringLiteral("file"), Load(file.readAll(), path), {}};
    if (queryCount > 0) {
        b.queries = RandomPairs(*b.network, queryCount, 20261219);
        return b;
    }
    // A count of zero or less arrives here. The list grows with the square of the served stations:
    // 3 stations give 6 pairs, 400 give 159600.
    const std::vector<int> stations = ServedStations(*b.network);
    for (int a : stations)
        for (int c : stations)
            if (a != c)
                b.queries.emplace_back(a, c);
    return b;
}

// Goes the whole way from feed to network: write the feed, import it to a file, load that file.
// The folder is deleted when dir goes out of scope, which is late enough because FileNetwork has
// read the whole file by then.
BenchNetwork MetroNetwork(int queryCount)
{
    const QTemporaryDir dir;
    if (!dir.isValid()) {
        Die(QStringLiteral("metro: no temporary folder (%1)").arg(dir.errorString()));
    }
    const QString feed = dir.filePath(QStringLiteral("feed"));
    std::string error;
    WriteMetroFeed(feed.toStdString(), kMetroSeed, error);
    // The feed writer reports failure through this string, so it has to be looked at before the
    // import reads the folder.
    if (!error.empty()) {
        Die(QStringLiteral("metro: ") + QString::fromStdString(error));
    }
    const QString file = dir.filePath(QStringLiteral("metro.pdb"));
    const gtfs::ImportOptions defaults;
    gtfs::ImportSummary summary;
    if (const auto imported = gtfs::ImportGtfsToFile(feed, file, defaults, summary); !imported) {
        Die(QStringLiteral("metro: ") + imported.message());
    }
    BenchNetwork b = FileNetwork(file, queryCount);
    b.name = QStringLiteral("metro");
    return b;
}

// Finds the island's stations by exact name, then keeps the served pairs that touch one of them.
// With 2 served island stations and 3 others, that is 14 of the 20 ordered pairs: 2 within the
// island and 12 across.
std::vector<std::pair<int, int>> MetroIslandPairs(const Network& metro)
{
    std::vector<bool> island(size_t(metro.stationCount), false);
    size_t found = 0;
    for (const std::string& name : MetroIslandStationNames()) {
        for (int s = 0; s < metro.stationCount; ++s) {
            if (metro.stationNames[size_t(s)] == QString::fromStdString(name)) {
                island[size_t(s)] = true;
                ++found;
            }
        }
    }
    // Without this check, a station name that changed in the feed would quietly shorten the list
    // of pairs instead of stopping the run.
    if (found != MetroIslandStationNames().size()) {
        Die(QStringLiteral("metro: %1 island stations, not %2")
                .arg(found)
                .arg(MetroIslandStationNames().size()));
    }
    std::vector<std::pair<int, int>> pairs;
    const std::vector<int> stations = ServedStations(metro);
    for (int a : stations) {
        for (int b : stations) {
            if (a != b && (island[size_t(a)] || island[size_t(b)])) {
                pairs.emplace_back(a, b);
            }
        }
    }
    return pairs;
}

BenchNetwork SampleCity()
{
    QFile file(QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb"));
    if (!file.open(QIODevice::ReadOnly))
        Die(QStringLiteral("build the valmont_network target first (%1)").arg(file.fileName()));
    BenchNetwork b{QStringLiteral("valmont"), Load(file.readAll(), file.fileName()), {}};
    // Unlike FileNetwork, this takes every station of the network, including any that no line
    // stops at.
    for (int a = 0; a < b.network->stationCount; ++a)
        for (int c = 0; c < b.network->stationCount; ++c)
            if (a != c)
                b.queries.emplace_back(a, c);
    return b;
}

// Fills a source with random lines on a grid of 60 columns and 50 rows, adds walking links, then
// builds it, giving up links until the builder accepts the result.
BenchNetwork LimitNetwork(int queryCount)
{
    constexpr int kStations = 3000;
    constexpr int kColumns = 60;
    constexpr int kLines = 256;
    constexpr int kStops = 34;
    // One generator feeds all the draws below, so an added, removed or reordered draw changes
    // every line after it and makes timings incomparable with earlier ones.
    std::mt19937 random(20261218);
    NetworkSource source;
    source.properties.name = QStringLiteral("Limits");
    source.properties.maxConnections = 4;
    for (int s = 0; s < kStations; ++s)
        source.stations.push_back(
            {QStringLiteral("S%1").arg(s, 4, 10, QLatin1Char('0')), QString()});
    // Must format exactly as the station names above, since stops and walks refer to stations by
    // name: 7 becomes S0007 in both.
    auto name = [](int s) { return QStringLiteral("S%1").arg(s, 4, 10, QLatin1Char('0')); };
    const int rows = kStations / kColumns;
    std::uniform_int_distribution<int> anyStation(0, kStations - 1);
    std::uniform_int_distribution<int> step(-1, 1);
    std::uniform_int_distribution<int> stopTime(6, 18);
    std::uniform_int_distribution<int> wait(0, 24);
    std::uniform_int_distribution<int> percent(0, 99);
    // Lines wander across a grid of stations, so that neighbouring lines meet often.
    for (int l = 0; l < kLines; ++l) {
        SourceLine line;
        line.name = QStringLiteral("L%1").arg(l);
        line.stopTime = uint8_t(stopTime(random));
        line.wait = int8_t(wait(random));
        if (percent(random) < 10)
            line.type = '{';
        if (percent(random) < 8)
            line.hourDays.fill(0);  // never runs: the search must skip it
        int s = anyStation(random);
        std::set<int> seen;
        // The wander can step back onto stations it has seen, which are passed over because a line
        // stops at each station once. The cap on tries ends a wander that is stuck, so a line may
        // have fewer than 34 stops.
        for (int tries = 0; int(line.stops.size()) < kStops && tries < 1000; ++tries) {
            if (!seen.count(s)) {
                seen.insert(s);
                line.stops.emplace_back(name(s));
            }
            // Column and row are clamped separately, so a step never leaves the grid or wraps into
            // the next row. From station 59 (column 59, row 0), a step of +1 in both leaves the
            // column at 59 and moves to row 1, which is station 119.
            const int x = std::clamp(s % kColumns + step(random), 0, kColumns - 1);
            const int y = std::clamp(s / kColumns + step(random), 0, rows - 1);
            s = y * kColumns + x;
        }
        source.lines.push_back(line);
    }
    // Walking links from every other station to a served neighbour to the right or below.
    std::set<QString> served;
    // The stops can be dereferenced untested because the loop above stored a name in each one.
    for (const SourceLine& line : source.lines)
        for (const std::optional<QString>& stop : line.stops)
            served.insert(*stop);
    // An even s is never in the last column, as the column count is even, so s + 1 stays in the
    // same row. The test against kStations drops the neighbour below the last row. Walk times run
    // from 10 to 28: station 38 gets 10 + 18.
    for (int s = 0; s < kStations; s += 2) {
        for (const int t : {s + 1, s + kColumns}) {
            if (t < kStations && served.count(name(t)))
                source.walks.push_back(
                    {name(s), name(t), QString(), std::nullopt, uint8_t(10 + s % 20), true});
        }
    }
    source.changes.defaultTime = 18;
    // The builder refuses anything beyond 32767 connections; drop walks until it fits.
    for (;;) {
        const auto file = BuildNetworkFile(source);
        if (file) {
            BenchNetwork b{QStringLiteral("limits"), Load(*file, QStringLiteral("limits")), {}};
            b.queries = RandomPairs(*b.network, queryCount, 7);
            return b;
        }
        if (source.walks.empty())
            Die(QStringLiteral("limits: ") + file.message());
        // Cuts from the back, so links of the highest-numbered stations go first. The division
        // rounds down, so the list shrinks each time, and a single link becomes none (1 * 9 / 10
        // is 0). The loop therefore ends, at the latest by reporting the builder's message.
        source.walks.resize(source.walks.size() * 9 / 10);
    }
}

// Copies every station, line and rule of the sample source 25 times, with a tag on each name and
// reference so that a copy refers only to itself. The links at the end of the loop are the only
// joins between copies.
BenchNetwork TiledCity(int queryCount)
{
    QFile file(QStringLiteral(PAVEX_SOURCE_DIR "/data/networks/valmont.json"));
    if (!file.open(QIODevice::ReadOnly))
        Die(QStringLiteral("no sample source at %1").arg(file.fileName()));
    const auto city = ParseNetworkSource(file.readAll());
    if (!city)
        Die(city.message());
    constexpr int kCopies = 25;
    NetworkSource tiled;
    tiled.properties = city->properties;
    tiled.properties.name = QStringLiteral("Valmont x25");
    // These came along with the properties and belong to a single city.
    tiled.properties.shownLineCount.reset();
    tiled.properties.shownStationCount.reset();
    tiled.groups = city->groups;
    tiled.changes.defaultTime = city->changes.defaultTime;
    for (int k = 0; k < kCopies; ++k) {
        const QString tag = QStringLiteral(" #%1").arg(k);
        // An empty reference stays empty; with a tag it would name something that does not exist.
        auto ref = [&](const QString& r) { return r.isEmpty() ? r : r + tag; };
        // The loops take their elements by value, so the tags go onto a copy and the parsed city
        // stays clean for the next round. In round 3, a station "A" becomes "A #3" and "A*"
        // becomes "A #3*".
        for (SourceStation s : city->stations) {
            s.name = s.name.endsWith(QLatin1Char('*')) ? s.name.chopped(1) + tag + QLatin1Char('*')
                                                       : s.name + tag;
            s.key = ref(s.key);
            tiled.stations.push_back(s);
        }
        // Station references go by key, else by name: a name with '*' keeps it at the end.
        auto stationRef = [&](const QString& r) {
            return r.endsWith(QLatin1Char('*')) ? r.chopped(1) + tag + QLatin1Char('*') : ref(r);
        };
        for (SourceLine l : city->lines) {
            l.name += tag;
            l.id = ref(l.id);
            // Kept, the same number would turn up in all 25 copies.
            l.lineNumber.reset();
            for (std::optional<QString>& stop : l.stops)
                if (stop)
                    stop = stationRef(*stop);
            tiled.lines.push_back(l);
        }
        for (const auto& [station, time] : city->changes.stationTimes)
            tiled.changes.stationTimes.emplace_back(stationRef(station), time);
        // The from and to of a through connection take the plain tag, as line names and ids do;
        // only its station needs the '*' rule.
        for (SourceThrough t : city->changes.through) {
            t.from = ref(t.from);
            t.to = ref(t.to);
            t.station = t.station.isEmpty() ? t.station : stationRef(t.station);
            tiled.changes.through.push_back(t);
        }
        for (SourceChangeLink link : city->changes.links) {
            link.first = stationRef(link.first);
            link.second = stationRef(link.second);
            tiled.changes.links.push_back(link);
        }
        for (SourceWalk w : city->walks) {
            w.from = stationRef(w.from);
            w.to = stationRef(w.to);
            w.line = ref(w.line);
            tiled.walks.push_back(w);
        }
        // Copies sit on a 5 x 5 grid: east-west neighbours meet on foot between Valmont-Est
        // and Port-Ouest, north-south neighbours between the airport and Nord-Village (changes on
        // foot: walking links only serve the ends of a route).
        if (k % 5 > 0) {
            // Links go back to lower-numbered copies only, so two neighbours are joined once. Copy
            // 7 is linked to copy 6 here and to copy 2 below; copy 0 gets neither. Both kinds
            // together make 40 links.
            const QString west = QStringLiteral(" #%1").arg(k - 1);
            tiled.changes.links.push_back(
                {QStringLiteral("Valmont-Est") + west, QStringLiteral("Port-Ouest") + tag, 30});
        }
        if (k >= 5) {
            const QString south = QStringLiteral(" #%1").arg(k - 5);
            // These four names are spelled as in the sample source, so renaming one of the
            // stations there means changing it here too.
            tiled.changes.links.push_back(
                {QStringLiteral("Aéroport") + south, QStringLiteral("Nord-Village") + tag, 40});
        }
    }
    BenchNetwork b{QStringLiteral("valmont-x25"), Build(tiled, QStringLiteral("valmont-x25")), {}};
    b.queries = RandomPairs(*b.network, queryCount, 11);
    return b;
}

}  // namespace pavex::bench
