// pavex-cli info, lines and stations: what a network file holds, as plain text or JSON.
#include "cli/command.h"
#include "cli/json_output.h"
#include "network/network.h"

#include <QJsonArray>
#include <memory>

namespace pavex::cli {

extern const Command kInfoCommand, kLinesCommand, kStationsCommand;

namespace {

int RunInfo(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        return WrongUsage(kInfoCommand, io);
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    if (io.format == OutputFormat::Json) {
        QJsonObject document = NewJsonDocument(kInfoCommand);
        document[QStringLiteral("name")] = network->name;
        document[QStringLiteral("info")] = PlainText(network->infoText);
        document[QStringLiteral("lineRecords")] = network->lineCount;
        document[QStringLiteral("stations")] = network->stationCount;
        WriteJson(io, document);
        return 0;
    }
    io.out << network->name << '\n' << PlainText(network->infoText) << '\n';
    return 0;
}

int RunLines(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        return WrongUsage(kLinesCommand, io);
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    QJsonArray lines;
    for (int i = 0; i < network->lineCount; ++i) {
        const LineRecord& line = network->lines[size_t(i)];
        QJsonArray stops;
        if (io.format == OutputFormat::Text) {
            io.out << i << '\t' << line.lineNumber << '\t' << LineNameText(*network, i) << '\t'
                   << QChar(char16_t(line.type)) << '\t' << line.positionCount << '\t';
        }
        bool first = true;
        for (int p = 0; p < line.positionCount; ++p) {
            const int station = line.positions[size_t(p)];
            if (!network->isStation(station)) {
                continue;  // a timed position without a named stop
            }
            if (io.format == OutputFormat::Text) {
                io.out << (first ? "" : "; ") << network->stationNames[size_t(station)];
            } else {
                stops.append(StationJson(*network, station));
            }
            first = false;
        }
        if (io.format == OutputFormat::Text) {
            io.out << '\n';
            continue;
        }
        lines.append(QJsonObject{{QStringLiteral("index"), i},
                                 {QStringLiteral("number"), line.lineNumber},
                                 {QStringLiteral("name"), LineNameText(*network, i)},
                                 {QStringLiteral("type"), QString(QChar(char16_t(line.type)))},
                                 {QStringLiteral("positions"), line.positionCount},
                                 {QStringLiteral("colour"), LineColourJson(*network, i)},
                                 {QStringLiteral("stops"), stops}});
    }
    if (io.format == OutputFormat::Json) {
        QJsonObject document = NewJsonDocument(kLinesCommand);
        document[QStringLiteral("lines")] = lines;
        WriteJson(io, document);
    }
    return 0;
}

int RunStations(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        return WrongUsage(kStationsCommand, io);
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    QJsonArray stations;
    for (int s = 0; s < network->stationCount; ++s) {
        if (io.format == OutputFormat::Json) {
            stations.append(StationJson(*network, s));
        } else {
            io.out << s << '\t' << network->stationNames[size_t(s)] << '\n';
        }
    }
    if (io.format == OutputFormat::Json) {
        QJsonObject document = NewJsonDocument(kStationsCommand);
        document[QStringLiteral("stations")] = stations;
        WriteJson(io, document);
    }
    return 0;
}

constexpr OptionHelp kFileOptions[] = {
    {"FILE", "the network file to read (a .pdb file)."},
};

}  // namespace

extern const Command kInfoCommand{
    "info",       "info FILE", "prints the network's name, then its description and summary",
    kFileOptions, RunInfo,     true};
extern const Command kLinesCommand{
    "lines",
    "lines FILE",
    "prints one line record a line: index, line number, name, type, stop count, stops",
    kFileOptions,
    RunLines,
    true};
extern const Command kStationsCommand{
    "stations",   "stations FILE", "prints one station a line: index and name",
    kFileOptions, RunStations,     true};

}  // namespace pavex::cli
