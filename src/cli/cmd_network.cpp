// pavex-cli info, lines and stations: what a network file holds, as plain text.
#include "cli/command.h"
#include "network/network.h"

#include <memory>

namespace pavex::cli {

namespace {

int RunInfo(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        io.err << "usage: pavex-cli info FILE\n";
        return 2;
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    io.out << network->name << '\n' << PlainText(network->infoText) << '\n';
    return 0;
}

int RunLines(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        io.err << "usage: pavex-cli lines FILE\n";
        return 2;
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    for (int i = 0; i < network->lineCount; ++i) {
        const LineRecord& line = network->lines[size_t(i)];
        io.out << i << '\t' << line.lineNumber << '\t' << LineNameText(*network, i) << '\t'
               << QChar(char16_t(line.type)) << '\t' << line.positionCount << '\t';
        bool first = true;
        for (int p = 0; p < line.positionCount; ++p) {
            const int station = line.positions[size_t(p)];
            if (!network->isStation(station)) {
                continue;  // a timed position without a named stop
            }
            io.out << (first ? "" : "; ") << network->stationNames[size_t(station)];
            first = false;
        }
        io.out << '\n';
    }
    return 0;
}

int RunStations(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        io.err << "usage: pavex-cli stations FILE\n";
        return 2;
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    for (int s = 0; s < network->stationCount; ++s) {
        io.out << s << '\t' << network->stationNames[size_t(s)] << '\n';
    }
    return 0;
}

}  // namespace

extern const Command kInfoCommand{"info", "info FILE", RunInfo};
extern const Command kLinesCommand{"lines", "lines FILE", RunLines};
extern const Command kStationsCommand{"stations", "stations FILE", RunStations};

}  // namespace pavex::cli
