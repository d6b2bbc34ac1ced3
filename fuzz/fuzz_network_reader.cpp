// Loads arbitrary bytes as a network file and then reads every table through the accessors
// that the rest of the program uses.
#include "i18n/error_box.h"
#include "network/network.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
volatile qsizetype g_sink = 0;  // keeps the reads from being optimised away
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs once per process, so the sink is installed on the first input and
    // stays for all later ones.
    static const bool silenced = [] {
        pavex::SetErrorSink([](const QString&) {});
        return true;
    }();
    (void)silenced;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Bytes that yield no image end the run normally; returning 0 is not a failure for the fuzzer.
    const auto image = pavex::NetworkImageFromBytes(bytes);
    if (!image) {
        return 0;
    }
    pavex::NetworkHeader header;
    (void)pavex::ReadNetworkHeader(*image, header);

    // The network is reused between inputs, so a load starts from whatever the previous one left
    // behind.
    static auto network = std::make_unique<pavex::Network>();
    if (!pavex::LoadNetworkImage(*network, *image, QStringLiteral("fuzz.pdb"))) {
        return 0;
    }
    const pavex::Network& n = *network;
    qsizetype sink = n.infoText.size();
    for (int i = 0; i < n.lineCount; ++i) {
        const pavex::LineRecord& line = n.lines[size_t(i)];
        sink += pavex::LineNameText(n, i).size();
        sink += pavex::PoolText(n, line.backwardNameOffset).size();
        sink += pavex::PoolText(n, line.forwardNameOffset).size();
        sink += pavex::LineColours(n, i).text;
        const int group = pavex::LineGroupIndex(n, i);
        sink += pavex::GroupName(n, group).size() + pavex::GroupIconDigit(n, group);
        for (int p = 0; p < line.positionCount; ++p) {
            const int station = line.positions[size_t(p)];
            // A position may hold a value that is no station, so it is tested before it indexes
            // the names.
            if (n.isStation(station)) {
                sink += n.stationNames[size_t(station)].size();
            }
        }
        // The target line and both positions are used as indices without a test here, so this loop
        // relies on LoadNetworkImage having refused values out of range.
        for (int c = line.firstConnection; c < line.endConnection; ++c) {
            const pavex::Connection& connection = n.connections[size_t(c)];
            const pavex::LineRecord& target = n.lines[connection.targetLine];
            sink += target.positions[connection.positionOnTarget];
            sink += line.positions[connection.positionOnLine];
        }
    }
    // For walking links only the target side is read; positionOnLine is not used.
    for (int c = n.walkingLinksBegin(); c < n.connectionCount; ++c) {
        const pavex::Connection& connection = n.connections[size_t(c)];
        sink += n.lines[connection.targetLine].positions[connection.positionOnTarget];
    }
    for (int k = 0; k < n.siteCount; ++k) {
        sink += pavex::SiteStationName(n, k).size();
    }
    // The volatile store comes last, after all tables have added to the sum.
    g_sink = sink;
    return 0;
}
