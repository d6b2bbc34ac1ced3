#pragma once
// The low-level network file writer. It lays out exactly what it is given and checks nothing, so
// that tests can write damaged or unusual files on purpose; the builder (network_builder.h) is
// the layer that makes sound files.
#include "network/network.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pavex {

// One line record as it goes into the line table: the 46-byte head, then the positions.
struct ImageLine {
    uint16_t nameOffset = 0;
    uint16_t backwardNameOffset = 0;
    uint16_t forwardNameOffset = 0;
    uint16_t infoOffset = 0;
    uint16_t groupOffset = 0;
    uint8_t type = ' ';
    uint8_t lineNumber = 0;
    uint8_t stopTime = 0;
    int8_t wait = 0;
    std::array<uint8_t, 24> hourDays{};
    // Written as the positionCount byte when set; otherwise positions.size() (mod 256). Only
    // positions.size() entries follow the head either way.
    std::optional<uint8_t> positionCount;
    uint8_t red = 0, green = 0, blue = 0;
    int16_t firstConnection = 0;
    int16_t endConnection = 0;
    std::vector<int16_t> positions;
};

// The optional second part of record 6.
struct ImageSiteTexts {
    std::vector<uint16_t> offsets;  // one per site station normally; written as given
    QByteArray area;                // encoded strings the offsets count into
};

struct ImageContents {
    // Header. The database name is magic followed by name, 32 bytes in all: magic is written
    // into bytes 0-3 and name into 4-31 (cut at 28 bytes, zero-filled after).
    QByteArray magic = QByteArray(kNetworkMagic);
    QByteArray name;
    uint16_t version = kNetworkVersion;
    uint32_t creationDate = 0;

    // Record 0: the encoded strings; the network's name sits at offset 0.
    QByteArray textPool;
    // Record 1.
    PropertiesBlock properties{};
    // Records 2 and 3. Their counts are connections.size() unless overridden; every given
    // entry is written.
    std::vector<Connection> connections;
    std::vector<ConnectionStations> connectionStations;
    std::optional<int16_t> connectionCount;
    // Record 4.
    std::vector<ImageLine> lines;
    std::optional<uint16_t> lineCount;
    // Record 5: each name already encoded, terminator (and pad byte) included.
    std::vector<QByteArray> stationNames;
    std::optional<int16_t> stationCount;
    // Record 6.
    std::vector<int16_t> siteStations;
    std::optional<int16_t> siteCount;
    std::optional<ImageSiteTexts> siteTexts;

    // Bytes written after record 6 (a file that goes on past its last record).
    QByteArray trailer;
    // Record offsets to write in place of the computed ones (records stay where they are).
    std::optional<std::array<uint32_t, kRecordCount>> recordOffsets;
};

// The complete file: 78-byte header, record list of seven entries, records 0 to 6 in order.
QByteArray WriteNetworkImage(const ImageContents& contents);

// How strings are stored, from byte 0 of the network properties.
enum class StringForm { Utf16, SingleByte, Padded };
StringForm StringFormFor(uint8_t encodingByte);

// Encodes one string with its terminator: UTF-16LE + 16-bit zero, single-byte + zero byte, or
// single-byte + zero byte + one zero pad byte. Single-byte text goes through `codePage`.
// No value when a character has no mapping in the code page or the text holds U+0000.
std::optional<QByteArray> EncodeNetworkString(const QString& text, StringForm form,
                                              const char* codePage = "windows-1252");

// Builds a text pool: the network's name first (offset 0), then strings appended on demand.
// Equal strings share one offset, except that nothing shares offset 0 (which means "no string"
// in references). Offsets are returned as int; the caller decides whether they fit 16 bits.
class TextPoolBuilder {
public:
    TextPoolBuilder(StringForm form, QByteArray codePage);
    // Starts the pool with the name; false when it cannot be encoded.
    bool SetName(const QString& name);
    // The offset of the string, appended when new. No value when it cannot be encoded.
    std::optional<int> Add(const QString& text);
    // Appends bytes already encoded (a group string: digit byte + encoded name).
    int AddEncoded(const QByteArray& encoded);
    const QByteArray& bytes() const { return pool_; }
    StringForm form() const { return form_; }
    const QByteArray& codePage() const { return codePage_; }

private:
    StringForm form_;
    QByteArray codePage_;
    QByteArray pool_;
    std::vector<std::pair<QByteArray, int>> known_;
};

// creationDate for 00:00 on `date`: the seconds from 1904-01-01 00:00 to that midnight, with no
// time zone. PalmSecondsToDate subtracts one hour less than the 1904-1970 distance, so it reads
// this value as 01:00 of the same day and shows `date`. Dates from 1904-01-01 to 2040-02-06
// fit 32 bits; others give no value.
std::optional<uint32_t> PalmSecondsFromDate(QDate date);

}  // namespace pavex
