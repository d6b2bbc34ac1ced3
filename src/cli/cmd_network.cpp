// pavex-cli info, lines and stations: what a network file holds, as plain text or JSON.
#include "cli/command.h"
#include "cli/json_output.h"
#include "network/network.h"

#include <QJsonArray>
#include <QStringList>
#include <memory>
#include <vector>

namespace pavex::cli {

// Prints what one network file holds, with three commands built alike: check for exactly one
// argument, load the file through LoadNetworkForCommand, then write text or one JSON document. A
// null network ends the command with status 1 and no further message here, as the loader was given
// io. The indices shown for lines and stations are positions in the network's own arrays, counted
// from 0.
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

// The named stops of a line record in its order; a timed position without a named stop is left
// out.
std::vector<int> NamedStops(const Network& network, const LineRecord& line)
{
    std::vector<int> stops;
    // Runs over the record's positionCount and keeps the order of travel through the record.
    // Values that are not stations are skipped, so the result can be shorter: ten positions with
    // two unnamed ones give eight stops. What is returned can be used as an index into
    // stationNames.
    for (int p = 0; p < line.positionCount; ++p) {
        const int station = line.positions[size_t(p)];
        if (network.isStation(station)) {
            stops.push_back(station);
        }
    }
    return stops;
}

// The position count is printed as the record has it, unnamed positions included, so it can be
// higher than the number of stops listed beside it. Both output forms take their stops from
// NamedStops and so agree on them.
int RunLines(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        return WrongUsage(kLinesCommand, io);
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    if (io.format == OutputFormat::Json) {
        QJsonArray lines;
        for (int i = 0; i < network->lineCount; ++i) {
            const LineRecord& line = network->lines[size_t(i)];
            QJsonArray stops;
            for (const int station : NamedStops(*network, line)) {
                stops.append(StationJson(*network, station));
            }
            // "index" tells records apart; "number" need not, as several records can carry one
            // line number. The type is a character code, hence the conversion to a one-character
            // string: as a plain integer it would come out as a number.
            lines.append(QJsonObject{{QStringLiteral("index"), i},
                                     {QStringLiteral("number"), line.lineNumber},
                                     {QStringLiteral("name"), LineNameText(*network, i)},
                                     {QStringLiteral("type"), QString(QChar(char16_t(line.type)))},
                                     {QStringLiteral("positions"), line.positionCount},
                                     {QStringLiteral("colour"), LineColourJson(*network, i)},
                                     {QStringLiteral("stops"), stops}});
        }
        QJsonObject document = NewJsonDocument(kLinesCommand);
        document[QStringLiteral("lines")] = lines;
        WriteJson(io, document);
        return 0;
    }
    // Six fields separated by tabs. The stops share the last field, joined by "; ", so the number
    // of fields does not depend on the length of the line.
    for (int i = 0; i < network->lineCount; ++i) {
        const LineRecord& line = network->lines[size_t(i)];
        QStringList names;
        for (const int station : NamedStops(*network, line)) {
            names << network->stationNames[size_t(station)];
        }
        io.out << i << '\t' << line.lineNumber << '\t' << LineNameText(*network, i) << '\t'
               << QChar(char16_t(line.type)) << '\t' << line.positionCount << '\t'
               << names.join(QStringLiteral("; ")) << '\n';
    }
    return 0;
}

// Lists the indices 0 to stationCount - 1. A network without stations is no error: it gives an
// empty array in JSON and no text otherwise.
int RunStations(const QStringList& args, Streams& io)
{
    if (args.size() != 1) {
        return WrongUsage(kStationsCommand, io);
    }
    const auto network = LoadNetworkForCommand(args[0], io);
    if (!network) {
        return 1;
    }
    if (io.format == OutputFormat::Json) {
        QJsonArray stations;
        for (int s = 0; s < network->stationCount; ++s) {
            stations.append(StationJson(*network, s));
        }
        QJsonObject document = NewJsonDocument(kStationsCommand);
        document[QStringLiteral("stations")] = stations;
        WriteJson(io, document);
        return 0;
    }
    for (int s = 0; s < network->stationCount; ++s) {
        io.out << s << '\t' << network->stationNames[size_t(s)] << '\n';
    }
    return 0;
}

constexpr OptionHelp kFileOptions[] = {
    {"FILE", "the network file to read (a .pdb file)."},
};

}  // namespace

// The three commands share kFileOptions, so a change to its text shows in the help of each.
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
