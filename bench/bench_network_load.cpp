// Loading a network file at the limits of the data model: 256 line records of 255 positions,
// 3000 stations, ten thousand connections and two thousand walking links, sites with texts.
#include "i18n/error_box.h"
#include "netbuild/image_writer.h"
#include "network/network.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace pavex;

// Builds one network image in memory, writes it once to a temporary folder and times how long
// loading it back takes. The image comes from fixed formulas, so its contents are the same on each
// run. Its parallel lists are tied together by index: a connection and its pair of stations share
// a place, and a line refers to its connections by a range. The timed loop loads the same path
// into one reused object, while building and writing stay outside the measurement.
QByteArray NetworkAtTheLimits()
{
    TextPoolBuilder pool(StringForm::Utf16, "windows-1252");
    pool.SetName(QStringLiteral("Limits"));
    ImageContents c;
    c.name = "Limits";
    c.creationDate = 3786908400u;
    c.properties[0] = 'U';
    c.properties[2] = 3;
    c.properties[3] = 1;
    c.properties[7] = 1;
    c.properties[8] = 0x01;  // 256 shown lines
    c.properties[10] = 0x0B;
    // The count is stored high byte first: 0x0B * 256 + 0xB8 = 2816 + 184 = 3000.
    c.properties[11] = 0xB8;  // 3000 shown stations
    const QByteArray description =
        *EncodeNetworkString(QStringLiteral("A network at the limits."), StringForm::Utf16);
    std::copy(description.begin(), description.end(), c.properties.begin() + kDescriptionOffset);
    const int group = pool.AddEncoded(
        QByteArray("0") + *EncodeNetworkString(QStringLiteral("Metro"), StringForm::Utf16));

    constexpr int kLines = 256, kPositions = 255, kStations = 3000, kPerLine = 40, kWalks = 2000;
    // Stations come from a formula, so the connections below can name the station at a position
    // without looking it up. Since 11 and 3000 share no factor, the 255 positions of a line are
    // all different stations.
    auto station = [](int line, int position) {
        return int16_t((line * 37 + position * 11) % kStations);
    };
    for (int l = 0; l < kLines; ++l) {
        ImageLine line;
        line.nameOffset = uint16_t(*pool.Add(QStringLiteral("Line %1").arg(l)));
        line.forwardNameOffset = uint16_t(*pool.Add(QStringLiteral("Terminus %1").arg(l)));
        line.groupOffset = uint16_t(group);
        line.lineNumber = uint8_t(l);
        line.stopTime = 9;
        line.wait = 12;
        line.hourDays.fill(0x7F);
        line.red = uint8_t(l);
        for (int p = 0; p < kPositions; ++p) {
            line.positions.push_back(station(l, p));
        }
        line.firstConnection = int16_t(l * kPerLine);
        line.endConnection = int16_t((l + 1) * kPerLine);
        c.lines.push_back(line);
        for (int k = 0; k < kPerLine; ++k) {
            const int target = (l + k + 1) % kLines;
            const int from = (k * 6) % kPositions, to = (k * 7) % kPositions;
            c.connections.push_back(Connection{0, uint8_t(target), uint8_t(from), uint8_t(to), 18});
            c.connectionStations.push_back(
                ConnectionStations{station(l, from), station(target, to)});
        }
    }
    // These follow the 10240 line connections, outside the range of every line. Their targets
    // ascend: link 7 gives 7 * 256 / 2000 = 0, link 8 gives 1, link 1999 gives 255.
    for (int w = 0; w < kWalks; ++w) {
        const int target = w * kLines / kWalks, to = (w * 13) % kPositions;
        c.connections.push_back(Connection{0, uint8_t(target), 0xFF, uint8_t(to), 30});
        c.connectionStations.push_back(
            ConnectionStations{int16_t((w * 7) % kStations), station(target, to)});
    }
    // Taken only now, because the pool grows with each name added above.
    c.textPool = pool.bytes();
    for (int s = 0; s < kStations; ++s) {
        c.stationNames.push_back(
            *EncodeNetworkString(QStringLiteral("Station %1").arg(s), StringForm::Utf16));
    }
    ImageSiteTexts texts;
    for (int k = 0; k < 1000; ++k) {
        c.siteStations.push_back(int16_t(k * 3));
        texts.offsets.push_back(uint16_t(texts.area.size()));
        texts.area += *EncodeNetworkString(
            QStringLiteral("Museum and park near station %1").arg(k * 3), StringForm::Utf16);
    }
    c.siteTexts = texts;
    return WriteNetworkImage(c);
}

void BM_LoadNetworkAtTheLimits(benchmark::State& state)
{
    SetErrorSink([](const QString&) {});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limits.pdb"));
    const QByteArray bytes = NetworkAtTheLimits();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the network file");
        return;
    }
    // Closing flushes what QFile still buffers; without it the load could meet a file cut short.
    file.close();
    auto network = std::make_unique<Network>();
    for (auto _ : state) {
        if (!LoadNetwork(*network, path)) {
            // The benchmark library wants the loop left after an error, hence the return.
            state.SkipWithError("the network was refused");
            return;
        }
        benchmark::DoNotOptimize(network->stationCount);
    }
    state.counters["file_kb"] = double(bytes.size()) / 1024.0;
    state.counters["connections"] = network->connectionCount;
}
BENCHMARK(BM_LoadNetworkAtTheLimits)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
