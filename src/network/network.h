#pragma once
// The one loaded transit network: every table of the network file, converted to native order,
// with the fixed capacities of the data model.
#include "network/limits.h"
#include "network/network_file.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pavex {

inline constexpr int kLineHeadSize = 46;
inline constexpr int kConnectionSize = 5;

// Line state bytes (one per line record).
inline constexpr uint8_t kLineExcluded = 0;
inline constexpr uint8_t kLineNotRunning = 1;
inline constexpr uint8_t kLineRunning = 3;

// One line record with every field in native order.
struct LineRecord {
    uint16_t nameOffset = 0;
    uint16_t backwardNameOffset = 0;  // direction label towards lower positions
    uint16_t forwardNameOffset = 0;   // direction label towards higher positions
    uint16_t infoOffset = 0;
    uint16_t groupOffset = 0;
    uint8_t type = ' ';
    uint8_t lineNumber = 0;
    uint8_t stopTime = 0;
    int8_t wait = 0;
    std::array<uint8_t, 24> hourDays{};
    uint8_t positionCount = 0;
    uint8_t red = 0, green = 0, blue = 0;
    int16_t firstConnection = 0;
    int16_t endConnection = 0;
    std::array<int16_t, kLineBlockPositions> positions{};
};

inline bool IsOneWay(const LineRecord& line)
{
    return IsOneWayType(line.type);
}
// A plain line whose first and last positions are the same station.
inline bool IsCircular(const LineRecord& line)
{
    return line.type == kPlainLineType && line.positionCount >= 1 &&
           line.positions[line.positionCount - 1] == line.positions[0];
}

// A record 2 entry as in the file.
struct Connection {
    uint8_t unused = 0;
    uint8_t targetLine = 0;
    uint8_t positionOnLine = 0;
    uint8_t positionOnTarget = 0;
    uint8_t transferTime = 0;
};

// A record 3 entry, native order.
struct ConnectionStations {
    int16_t fromStation = 0;
    int16_t toStation = 0;
};

// Where one end of a request reaches a line (route search working state).
struct StopSlots {
    std::array<uint8_t, 2> position{255, 255};
    std::array<uint8_t, 2> walk{0, 0};
};

// The values the main window shows beside the network once a load succeeds.
struct NetworkLabels {
    QString lineCount;     // control 1030
    QString stationCount;  // control 1033
    QString siteCount;     // control 1031
    QString dateText;      // control 1032
};

struct Network {
    // Identity and texts
    QString path;
    QString name;
    uint32_t creationDate = 0;
    PropertiesBlock properties{};  // record 1; the shown counts at 8 and 10 in native order
    bool utf16Strings = false;
    bool paddedStrings = false;
    uint8_t hasServicePeriods = 0;
    uint8_t usesLineColours = 0;
    QByteArray textPool;
    QString summaryText;
    QString description;
    QString infoText;
    QByteArray codePage = "windows-1252";  // converts single-byte strings

    // Lines
    uint16_t lineCount = 0;
    std::array<LineRecord, kMaxLines> lines{};
    std::array<std::optional<QString>, kMaxLines> lineInfo{};
    uint16_t lineNumberCount = 0;
    std::array<uint8_t, kMaxLines> lineState{};
    std::array<StopSlots, kMaxLines> departureStops{};
    std::array<StopSlots, kMaxLines> arrivalStops{};

    // Groups
    std::array<uint16_t, kMaxGroups> groupOffsets{};
    int32_t groupCount = 0;
    std::array<uint8_t, kMaxGroups> groupState{};

    // Stations
    int16_t stationCount = 0;
    std::array<QString, kMaxStations> stationNames{};
    std::array<uint32_t, kMaxStations> stationSiteFlag{};

    // Connections (line connections, then walking links)
    int16_t connectionCount = 0;
    std::vector<Connection> connections;
    std::vector<ConnectionStations> connectionStations;

    // Places of interest
    int16_t siteCount = 0;
    std::vector<int16_t> siteStations;
    std::optional<std::vector<uint16_t>> siteTextOffsets;
    std::optional<std::vector<std::optional<QString>>> siteTexts;

    // Which load the tables come from: a number no other load has had, 0 for none. What a
    // layer above makes from the tables (the windows' route search) is kept for one load only.
    uint64_t loadNumber = 0;

    // Convenience readers of the properties block.
    uint8_t networkTypeIndex() const { return properties[1]; }
    uint8_t maxConnections() const { return properties[2]; }
    int16_t shownLineCount() const;
    int16_t shownStationCount() const;
    // Index of the first walking link: the last line's endConnection.
    int walkingLinksBegin() const { return lineCount ? lines[lineCount - 1].endConnection : 0; }
    bool isStation(int index) const { return index >= 0 && index < stationCount; }
};

// Larger than any file that fits the limits of the data model by a wide margin; anything bigger
// is not read into memory at all (nor accepted from a download).
inline constexpr qint64 kMaxNetworkFileSize = 64 * 1024 * 1024;

// The program-wide network of the application.
Network& TheNetwork();

using LabelSink = std::function<void(const NetworkLabels&)>;

// Loads the file at `path` into `network`. A file that cannot be read or is damaged fails with the
// box that names its path (the message says what is wrong); one that is not a network file or is
// outdated fails without one. On failure `network` is untouched. `labels`, when set, receives the
// values for the main window's labels.
LoadStatus LoadNetwork(Network& network, const QString& path, const LabelSink& labels = {});
// The same for a file image already in memory; `path` is recorded and named in messages.
LoadStatus LoadNetworkImage(Network& network, const NetworkImage& image, const QString& path,
                            const LabelSink& labels = {});
// Completes a load: description, info text, line states, site flags. The
// selected hour lives with the period selection: the caller derives it again (SyncHour).
void FinishNetworkLoad(Network& network);
void ReleaseNetwork(Network& network);

// Checks every offset, count and index of a network image against the file size and the limits
// of the data model: Ok when the image can be loaded, else Damaged and what is wrong.
LoadStatus ValidateNetworkImage(const NetworkImage& image);

// Strings of the text pool. A raw pool string is the bytes of the string, terminator excluded.
QByteArrayView PoolStringAt(const Network& network, uint16_t poolOffset);
QByteArrayView LineName(const Network& network, int lineIndex);
QString ReadPoolString(const Network& network, QByteArrayView raw);
void AppendPoolString(QString& target, const Network& network, QByteArrayView raw);
// The pool string at an offset as text; empty for offset 0.
QString PoolText(const Network& network, uint16_t poolOffset);
QString LineNameText(const Network& network, int lineIndex);

struct LineColour {
    uint8_t red, green, blue, text;
};
LineColour LineColours(const Network& network, int lineIndex);

QString SiteStationName(const Network& network, int siteEntry);
uint32_t StationHasSite(const Network& network, int stationIndex);

// Index of the group of a line in groupOffsets, or -1 when the line is in no group.
int LineGroupIndex(const Network& network, int lineIndex);
// The group's icon digit ('0'..'9') and name.
char GroupIconDigit(const Network& network, int groupIndex);
QString GroupName(const Network& network, int groupIndex);

// The network summary built at load ("\r\n\r\nLines: ..."), from the header and the model.
QString BuildSummaryText(const Network& network, const NetworkHeader& header);

}  // namespace pavex
