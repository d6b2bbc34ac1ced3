#pragma once
// A readable description of a network, as written in a network source (JSON, see
// docs/network-source.md). It mirrors the source's structure so that the builder can name the
// field it refuses ("lines[3].stops[5]"). Importers may fill it directly.
#include "base/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace pavex {

struct SourceProperties {
    QString name;                          // the pool name, shown as the network's name
    std::optional<QByteArray> headerName;  // single-byte header name; default: name
    uint8_t encoding = 'U';                // 'U', '0', 0x00, or any other byte for the padded form
    uint8_t typeIndex = 0;
    std::optional<QByteArray> codePage;  // single-byte code page; default from typeIndex
    uint8_t maxConnections = 4;
    uint8_t hasServicePeriods = 0;
    uint8_t usesLineColours = 0;
    QString description;                       // '\n' marks a line break
    std::optional<int16_t> shownLineCount;     // default: number of user-visible lines
    std::optional<int16_t> shownStationCount;  // default: number of stations
    std::variant<QDate, uint32_t> creationDate = QDate(2026, 1, 1);
};

struct SourceGroup {
    QString id;
    QString name;
    char icon = '0';  // '0'..'9'
};

struct SourceStation {
    QString name;  // as stored, a trailing '*' included
    QString key;   // how stops and links refer to it; empty: by its name
};

struct SourceLine {
    QString id;  // how changes and walking links refer to the record; empty: by its name
    QString name;
    std::optional<int> lineNumber;  // default: derived from the order and the names
    uint8_t type = ' ';
    uint8_t stopTime = 0;
    int8_t wait = 0;
    std::array<uint8_t, 3> colour{0, 0, 0};
    QString group;  // a group id; empty: no group
    QString info;
    QString backwardLabel;  // towards lower positions
    QString forwardLabel;   // towards higher positions
    std::array<uint8_t, 24> hourDays;
    std::vector<std::optional<QString>> stops;  // station references; none: no station
    SourceLine() { hourDays.fill(0xFF); }
};

// A through connection: the same vehicle goes on from one record to another (transfer time 0).
// Positions left out are all positions of `station` on that record.
struct SourceThrough {
    QString from;
    QString to;
    QString station;
    std::optional<int> fromPosition;
    std::optional<int> toPosition;
};

// A change on foot between two different stations, valid both ways, from every record serving
// one to every record serving the other.
struct SourceChangeLink {
    QString first;
    QString second;
    uint8_t time = 0;
};

// The wait a rider can expect for record `line` at `station`: added to the time of every change
// onto the record there (within the station or on foot from another), never to a through
// connection, so that a change onto a sparse line costs and shows its wait. A wait given `from`
// a record holds for the changes from that record and comes before one given without.
struct SourceBoardingWait {
    QString line;
    QString station;
    QString from;  // empty: from every record
    uint8_t time = 0;
};

struct SourceChanges {
    uint8_t defaultTime = 18;
    std::vector<std::pair<QString, uint8_t>> stationTimes;  // station reference, change time
    std::vector<SourceThrough> through;
    std::vector<SourceChangeLink> links;
    std::vector<SourceBoardingWait> waits;
};

struct SourceWalk {
    QString from;
    QString to;
    QString line;                 // empty: every record that serves `to`
    std::optional<int> position;  // empty: every position of `to` on the record
    uint8_t time = 0;
    bool listed = true;
};

struct SourcePlace {
    QString station;
    std::optional<QString> text;
};

struct NetworkSource {
    SourceProperties properties;
    std::vector<SourceGroup> groups;
    std::vector<SourceStation> stations;
    std::vector<SourceLine> lines;
    SourceChanges changes;
    std::vector<SourceWalk> walks;
    std::vector<SourcePlace> places;
};

// Why a source does not become a network file. The message names the field
// ("lines[3].stops[5]: unknown station \"Opera\""); the code is what a caller can act on.
enum class BuildError {
    None,
    NotJson,              // not a JSON object ("line 2: unterminated object")
    BadField,             // a key, type or value that the source format does not have
    Refused,              // breaks a rule of the network file: a name unknown or given twice...
    TextPoolFull,         // the texts reach past the 16-bit offsets of the text pool
    ConnectionTableFull,  // changes and walking links beyond the connection table's count
};

// Reads a JSON network source. Refuses unknown keys, wrong types and values out of range with a
// message that starts with the path of the field ("lines[2].stopTime: ...").
Result<NetworkSource, BuildError> ParseNetworkSource(const QByteArray& json);

}  // namespace pavex
