/*
 * Builds the in-memory Network from a network file and answers lookups on it. LoadNetwork reads
 * the file into an image and hands it to LoadNetworkImage, which parses the header, validates the
 * offsets, fills a fresh Network and finally moves it over the caller's one. Line, direction and
 * group names stay as raw bytes in the text pool and are decoded on request through their pool
 * offsets, while station names, line infos and site texts are decoded during the load. The
 * decoding depends on the string flags and code page taken from the properties block, so these are
 * set before the first string is read.
 */
#include "network/network.h"

#include "i18n/text_id.h"
#include "network/byte_order.h"
#include "network/code_page.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace pavex {

namespace {

// The stored length of the string at `at` (terminator and pad included) and the raw bytes
// before the terminator. The image was validated, so a terminator is there.
QByteArrayView RawStringAt(const uint8_t* at, const uint8_t* limit, bool utf16, qsizetype* stored)
{
    // For UTF-16 the scan moves by whole units, so a zero high byte followed by a zero low byte of
    // the next unit does not end the string. The bytes 41 00 00 00 give a view of 2 bytes and a
    // stored length of 4. When the limit comes first, the view simply ends there.
    const uint8_t* p = at;
    if (utf16) {
        while (p + 1 < limit && (p[0] != 0 || p[1] != 0)) {
            p += 2;
        }
        if (stored) {
            *stored = (p - at) + 2;
        }
    } else {
        while (p < limit && *p != 0) {
            ++p;
        }
        if (stored) {
            *stored = (p - at) + 1;
        }
    }
    return QByteArrayView(reinterpret_cast<const char*>(at), p - at);
}

// UTF-16 strings are little-endian although the integers of the file are big-endian: 41 00 becomes
// U+0041. The code page plays no part in that case.
QString DecodeRaw(QByteArrayView raw, bool utf16, const QByteArray& codePage)
{
    if (utf16) {
        QString text(raw.size() / 2, Qt::Uninitialized);
        const auto* b = reinterpret_cast<const uint8_t*>(raw.data());
        for (qsizetype i = 0; i < text.size(); ++i) {
            text[i] = QChar(char16_t(b[2 * i] | (b[2 * i + 1] << 8)));
        }
        return text;
    }
    return DecodeCodePage(raw, codePage.constData());
}

// A damaged file gets the same box whatever is wrong with it; the message keeps the detail.
LoadStatus Damaged(const QString& path, QString why)
{
    return Fail(LoadError::Damaged, std::move(why), ErrorBox::Text(kNotANetworkFileText, path));
}

}  // namespace

// Created on the first call and not deleted, so the reference stays usable until the process ends,
// even from destructors of other static objects.
Network& TheNetwork()
{
    static auto* network = new Network;
    return *network;
}

// Reads the low byte first because LoadNetworkImage has swapped bytes 8 to 11 of its properties
// copy. A file value of 01 2C is held as 2C 01 and read here as 300. On a block that has not been
// swapped the result would be wrong.
int16_t Network::shownLineCount() const
{
    return int16_t(properties[8] | (properties[9] << 8));
}
int16_t Network::shownStationCount() const
{
    return int16_t(properties[10] | (properties[11] << 8));
}

// The size is checked before the file is read, so an oversized one costs no memory. A path that
// does not exist passes this check and gets its error from ReadNetworkImage.
LoadStatus LoadNetwork(Network& network, const QString& path, const LabelSink& labels)
{
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && info.size() > kMaxNetworkFileSize) {
        return Damaged(path, QStringLiteral("the file is far too large to be a network file"));
    }
    const auto image = ReadNetworkImage(path);
    if (!image) {
        return image.failure();
    }
    return LoadNetworkImage(network, *image, path, labels);
}

// The order matters: the header is parsed first, then the whole image is validated, and the
// copying below relies on that instead of checking bounds itself. The caller's network is not
// touched until the new one is complete, so an early return leaves it as it was.
LoadStatus LoadNetworkImage(Network& network, const NetworkImage& image, const QString& path,
                            const LabelSink& labels)
{
    NetworkHeader header;
    if (const LoadStatus read = ReadNetworkHeader(image, header); !read) {
        // Damage is wrapped again so that its box names the path. Other failures, such as an
        // outdated version, go back to the caller unchanged.
        if (read.code() == LoadError::Damaged) {
            return Damaged(path, read.message());
        }
        return read;
    }
    if (const LoadStatus valid = ValidateNetworkImage(image); !valid) {
        return Damaged(path, valid.message());
    }

    // Everything is read into a new network, which replaces the loaded one only when complete.
    auto fresh = std::make_unique<Network>();
    Network& n = *fresh;
    const uint8_t* bytes = image.data();
    const uint8_t* end = bytes + image.size;
    uint32_t off[kRecordCount];
    for (int r = 0; r < kRecordCount; ++r) {
        // An entry of the record list takes 8 bytes, and its first four hold the record's offset
        // from the start of the file.
        off[r] = ReadU32BE(bytes + kHeaderSize + 8 * r);
    }

    n.creationDate = header.creationDate;
    std::memcpy(n.properties.data(), bytes + off[1], kPropertiesSize);
    n.hasServicePeriods = n.properties[3];
    n.connectionCount = ReadS16BE(bytes + off[2]);
    n.utf16Strings = n.properties[0] == 'U';
    // The first property byte selects the string format: 'U' means UTF-16, '0' or a zero byte
    // means plain single-byte strings, and other values mean single-byte strings with a pad byte
    // after the terminator.
    n.paddedStrings = !n.utf16Strings && n.properties[0] != '0' && n.properties[0] != 0;
    n.codePage = CodePageForNetwork(n.properties[1]);
    n.groupState.fill(19);

    n.connections.resize(size_t(n.connectionCount));
    n.connectionStations.resize(size_t(n.connectionCount));
    for (int c = 0; c < n.connectionCount; ++c) {
        // Record 2 starts with its 16-bit count, hence the 2 added here. Record 3 has no count of
        // its own and runs parallel to it, so entry c of both describes the same connection.
        const uint8_t* e = bytes + off[2] + 2 + kConnectionSize * c;
        n.connections[size_t(c)] = Connection{e[0], e[1], e[2], e[3], e[4]};
        const uint8_t* s = bytes + off[3] + 4 * c;
        n.connectionStations[size_t(c)] = ConnectionStations{ReadS16BE(s), ReadS16BE(s + 2)};
    }

    n.lineCount = ReadU16BE(bytes + off[4]);
    // Pool offsets count from the start of this copy. It has to be in place before the line loop,
    // which already resolves info texts through PoolText.
    n.textPool = QByteArray(reinterpret_cast<const char*>(bytes + off[0]), off[1] - off[0]);
    n.name = header.name;

    const uint8_t* head = bytes + off[4] + 2;
    for (int i = 0; i < n.lineCount; ++i) {
        LineRecord& line = n.lines[size_t(i)];
        line.nameOffset = ReadU16BE(head + 0);
        line.backwardNameOffset = ReadU16BE(head + 2);
        line.forwardNameOffset = ReadU16BE(head + 4);
        line.infoOffset = ReadU16BE(head + 6);
        line.groupOffset = ReadU16BE(head + 8);
        line.type = head[10];
        line.lineNumber = head[11];
        line.stopTime = head[12];
        line.wait = int8_t(head[13]);
        std::memcpy(line.hourDays.data(), head + 14, 24);
        line.positionCount = head[38];
        line.red = head[39];
        line.green = head[40];
        line.blue = head[41];
        line.firstConnection = ReadS16BE(head + 42);
        line.endConnection = ReadS16BE(head + 44);
        for (int p = 0; p < line.positionCount; ++p) {
            line.positions[size_t(p)] = ReadS16BE(head + kLineHeadSize + 2 * p);
        }
        // Offset 0 stands for no info and leaves the optional unset, which callers can tell apart
        // from an empty text.
        if (line.infoOffset != 0) {
            n.lineInfo[size_t(i)] = PoolText(n, line.infoOffset);
        }
        // Line records vary in length, so the next one is found only by walking: a line with 10
        // positions takes 46 + 20 = 66 bytes.
        head += kLineHeadSize + 2 * line.positionCount;
    }

    // Groups are numbered by first appearance among the lines and identified by their pool offset.
    // Lines with the offsets 40, 0, 72, 40 give two groups, 40 and then 72. LineGroupIndex depends
    // on this table.
    n.groupCount = 0;
    for (int i = 0; i < n.lineCount; ++i) {
        const uint16_t group = n.lines[size_t(i)].groupOffset;
        if (group != 0 && std::find(n.groupOffsets.begin(), n.groupOffsets.begin() + n.groupCount,
                                    group) == n.groupOffsets.begin() + n.groupCount) {
            n.groupState[size_t(n.groupCount)] = 19;
            n.groupOffsets[size_t(n.groupCount++)] = group;
        }
    }

    n.stationCount = ReadS16BE(bytes + off[5]);
    const uint8_t* cursor = bytes + off[5] + 2;
    for (int s = 0; s < n.stationCount; ++s) {
        qsizetype stored = 0;
        const QByteArrayView raw = RawStringAt(cursor, end, n.utf16Strings, &stored);
        n.stationNames[size_t(s)] = DecodeRaw(raw, n.utf16Strings, n.codePage);
        // The stored length covers the terminator but not the pad byte, which is added here. A
        // padded "Oslo" advances the cursor by 4 + 1 + 1 = 6 bytes.
        cursor += stored + (n.paddedStrings ? 1 : 0);
    }

    n.siteCount = ReadS16BE(bytes + off[6]);
    // The shown counts are kept in native order inside the properties copy.
    for (int at : {8, 10}) {
        // This swap must happen exactly once and before BuildSummaryText, which reads both counts
        // through the little-endian accessors. A second pass would turn the bytes round again.
        const uint16_t value = ReadU16BE(n.properties.data() + at);
        n.properties[size_t(at)] = uint8_t(value);
        n.properties[size_t(at) + 1] = uint8_t(value >> 8);
    }
    n.usesLineColours = n.properties[7];
    n.summaryText = BuildSummaryText(n, header);

    n.siteStations.resize(size_t(n.siteCount));
    for (int k = 0; k < n.siteCount; ++k) {
        n.siteStations[size_t(k)] = ReadS16BE(bytes + off[6] + 2 + 2 * k);
    }
    const qsizetype stationsEnd = qsizetype(off[6]) + 2 + 2 * qsizetype(n.siteCount);
    // A file that ends right after the site stations has no site texts, and both optionals stay
    // unset. Otherwise siteCount 16-bit offsets follow and then the text area they count from;
    // with 3 sites the text begins 6 bytes after stationsEnd. The comparison uses image.size
    // because the buffer itself is longer than the file.
    if (image.size != stationsEnd) {
        const uint8_t* textArea = bytes + stationsEnd + 2 * n.siteCount;
        std::vector<uint16_t> offsets(size_t(n.siteCount));
        std::vector<std::optional<QString>> texts(size_t(n.siteCount));
        for (int k = 0; k < n.siteCount; ++k) {
            offsets[size_t(k)] = ReadU16BE(bytes + stationsEnd + 2 * k);
            // 0xFFFF marks a site without text; its entry stays unset.
            if (offsets[size_t(k)] != 0xFFFF) {
                const QByteArrayView raw =
                    RawStringAt(textArea + offsets[size_t(k)], end, n.utf16Strings, nullptr);
                texts[size_t(k)] = DecodeRaw(raw, n.utf16Strings, n.codePage);
            }
        }
        n.siteTextOffsets = std::move(offsets);
        n.siteTexts = std::move(texts);
    }
    n.path = path;

    FinishNetworkLoad(n);

    // The path argument may refer to network.path, which this call empties. It has been copied
    // into n by now and is not read again.
    ReleaseNetwork(network);
    static std::atomic<uint64_t> loads{0};
    // The counter is shared by all loads in the process and is incremented before use, so the
    // first load gets 1 and 0 remains free for an empty network.
    n.loadNumber = ++loads;
    network = std::move(n);
    // The labels are read from network, since n has been moved from at this point.
    if (labels) {
        labels(NetworkLabels{QString::number(network.shownLineCount()),
                             QString::number(network.shownStationCount()),
                             QString::number(network.siteCount), header.dateText});
    }
    return Ok();
}

// Expects the properties, lines, sites and summaryText to be filled already, because it derives
// the remaining fields from them.
void FinishNetworkLoad(Network& n)
{
    // Takes the last record's number as the highest: a last lineNumber of 41 gives 42. The sum is
    // formed as int, so 255 gives 256 and does not wrap.
    n.lineNumberCount = n.lineCount ? uint16_t(n.lines[n.lineCount - 1u].lineNumber + 1) : 0;

    n.description.clear();
    const uint8_t* text = n.properties.data() + kDescriptionOffset;
    const int units = n.utf16Strings ? (kPropertiesSize - kDescriptionOffset) / 2
                                     : kPropertiesSize - kDescriptionOffset;
    for (int i = 0; i < units; ++i) {
        const char16_t code =
            n.utf16Strings ? char16_t(text[2 * i] | (text[2 * i + 1] << 8)) : char16_t(text[i]);
        if (code == 0) {
            break;
        }
        // Codes 10 and 31 both become a line break, except at the very start, where they are
        // dropped. Single-byte descriptions are taken byte by byte as character codes, without the
        // code page.
        if (code == 10 || code == 31) {
            if (i > 0) {
                n.description += QLatin1String("\r\n");
            }
        } else {
            n.description += QChar(code);
        }
    }
    n.infoText = n.description + n.summaryText;

    // Slots past lineCount keep 0, which is kLineExcluded, so unused records do not count as lines
    // that could run.
    n.lineState.fill(0);
    std::fill(n.lineState.begin(), n.lineState.begin() + n.lineCount, kLineNotRunning);

    for (int k = 0; k < n.stationCount; ++k) {
        n.stationSiteFlag[size_t(k)] = StationHasSite(n, k);
    }
}

// Puts every field back to its default, including loadNumber, which returns to 0.
void ReleaseNetwork(Network& network)
{
    // The model is a few hundred kilobytes: build the empty one on the heap, not the stack.
    auto empty = std::make_unique<Network>();
    network = std::move(*empty);
}

// The view points into textPool and is valid only while that pool is unchanged. Its length is
// capped at kMaxStringBytes. Offset 0 is not special here: it yields the string at the start of
// the pool, which is the network's name, so LoadNetworkImage tests an info offset for 0
// beforehand.
QByteArrayView PoolStringAt(const Network& network, uint16_t poolOffset)
{
    if (poolOffset >= network.textPool.size()) {
        return {};
    }
    const auto* pool = reinterpret_cast<const uint8_t*>(network.textPool.constData());
    const uint8_t* limit = pool + std::min<qsizetype>(network.textPool.size(),
                                                      qsizetype(poolOffset) + kMaxStringBytes);
    return RawStringAt(pool + poolOffset, limit, network.utf16Strings, nullptr);
}

QByteArrayView LineName(const Network& network, int lineIndex)
{
    if (lineIndex < 0 || lineIndex >= network.lineCount) {
        return {};
    }
    return PoolStringAt(network, network.lines[size_t(lineIndex)].nameOffset);
}

QString ReadPoolString(const Network& network, QByteArrayView raw)
{
    return DecodeRaw(raw, network.utf16Strings, network.codePage);
}

void AppendPoolString(QString& target, const Network& network, QByteArrayView raw)
{
    target += ReadPoolString(network, raw);
}

QString PoolText(const Network& network, uint16_t poolOffset)
{
    return ReadPoolString(network, PoolStringAt(network, poolOffset));
}

QString LineNameText(const Network& network, int lineIndex)
{
    return ReadPoolString(network, LineName(network, lineIndex));
}

// Black counts as no colour set and becomes white. The text value follows the weighted brightness,
// at most 25500: pure red gives 30 * 255 = 7650, below 15000, so text is 255, while pure green
// gives 15045 and text is 0. An index outside the table is clamped.
LineColour LineColours(const Network& network, int lineIndex)
{
    const LineRecord& line = network.lines[size_t(std::clamp(lineIndex, 0, kMaxLines - 1))];
    LineColour colour{line.red, line.green, line.blue, 0};
    if (colour.red == 0 && colour.green == 0 && colour.blue == 0) {
        colour = {255, 255, 255, 0};
    }
    colour.text = (59 * colour.green + 30 * colour.red + 11 * colour.blue < 15000) ? 255 : 0;
    return colour;
}

QString SiteStationName(const Network& network, int siteEntry)
{
    if (siteEntry < 0 || siteEntry >= network.siteCount) {
        return {};
    }
    const int station = network.siteStations[size_t(siteEntry)];
    return network.isStation(station) ? network.stationNames[size_t(station)] : QString();
}

// Binary search, so siteStations must be in ascending order; otherwise entries could be missed. A
// station listed twice is still found. The result is 16 or 0, not 1 or 0.
uint32_t StationHasSite(const Network& network, int stationIndex)
{
    int low = 0;
    int high = network.siteCount - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int station = network.siteStations[size_t(middle)];
        if (station == stationIndex) {
            return 16;
        }
        if (station < stationIndex) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return 0;
}

int LineGroupIndex(const Network& network, int lineIndex)
{
    if (lineIndex < 0 || lineIndex >= network.lineCount) {
        return -1;
    }
    const uint16_t group = network.lines[size_t(lineIndex)].groupOffset;
    if (group == 0) {
        return -1;
    }
    for (int g = 0; g < network.groupCount; ++g) {
        if (network.groupOffsets[size_t(g)] == group) {
            return g;
        }
    }
    return -1;
}

// A group's pool entry starts with one byte for the icon, followed by the name: "3Night" has the
// digit 3 and the name "Night". A byte that is not a digit gives '0'.
char GroupIconDigit(const Network& network, int groupIndex)
{
    if (groupIndex < 0 || groupIndex >= network.groupCount) {
        return '0';
    }
    const uint16_t at = network.groupOffsets[size_t(groupIndex)];
    const char digit = at < network.textPool.size() ? network.textPool[at] : '0';
    return (digit >= '0' && digit <= '9') ? digit : '0';
}

QString GroupName(const Network& network, int groupIndex)
{
    if (groupIndex < 0 || groupIndex >= network.groupCount) {
        return {};
    }
    // Added in 32 bits so that offset 65535 becomes 65536 and yields an empty name, instead of
    // wrapping to 0 and returning the start of the pool.
    const uint32_t at = network.groupOffsets[size_t(groupIndex)] + 1u;
    return at <= 0xFFFF ? PoolText(network, uint16_t(at)) : QString();
}

// Starts with two line breaks because FinishNetworkLoad appends it to the description. Whether
// there are groups is judged by the first line alone, and the version is written in hexadecimal.
QString BuildSummaryText(const Network& network, const NetworkHeader& header)
{
    const bool hasGroups = network.lineCount > 0 && network.lines[0].groupOffset != 0;
    QString text;
    text += QStringLiteral("\r\n\r\nLines: ") + QString::number(network.shownLineCount());
    text += QStringLiteral("\r\nStations: ") + QString::number(network.shownStationCount());
    text += QStringLiteral("\r\nSites: ") + QString::number(network.siteCount);
    text += QStringLiteral("\r\nConnections: ") + QString::number(network.connectionCount);
    text += QStringLiteral("\r\nUpdated: ") + header.dateText;
    text += QStringLiteral("\r\nVersion: ") + QString::number(header.version, 16);
    text += QStringLiteral("\r\nType: ") + NetworkTypeName(network.networkTypeIndex());
    text += QStringLiteral("\r\nColour: ") +
            (network.usesLineColours == 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
    text +=
        QStringLiteral("\r\nGroups: ") + (hasGroups ? QStringLiteral("Yes") : QStringLiteral("No"));
    text += QStringLiteral("\r\nName: ") + header.headerName;
    return text;
}

}  // namespace pavex
