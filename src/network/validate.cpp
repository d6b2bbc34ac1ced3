// Structural checks of a network image. Everything the loader and the rest of the program read
// through an offset, a count or an index is checked here first, so that past this point the
// model can be trusted: no read outside the image or a table, whatever the bytes.
#include "network/byte_order.h"
#include "network/network.h"

#include <QSet>

namespace pavex {

namespace {

// Works through the records in file order and stops at the first fault. The pool bounds and the
// text encoding found early on are kept as members, because the string checks on later records
// need them.
class Checker {
public:
    explicit Checker(const NetworkImage& image) : bytes_(image.data()), size_(image.size) {}

    QString Run();

private:
    // The sum is done in 64 bits so that a 32-bit offset plus a length cannot wrap to a small
    // number. Ending exactly at the file's end is allowed: offset 100 with length 1036 needs a
    // size of at least 1136.
    bool Fits(uint64_t offset, uint64_t length) const { return offset + length <= uint64_t(size_); }
    // A string terminated within [at, limit) and within the string size limit.
    bool Terminated(uint64_t at, uint64_t limit, bool utf16, uint64_t* stored = nullptr) const;
    // The offset is relative to the pool, and the terminator must also lie inside the pool, even
    // when the file goes on behind it. An empty pool refuses every offset.
    bool PoolString(uint32_t poolOffset) const
    {
        return poolOffset < poolSize_ && Terminated(pool_ + poolOffset, pool_ + poolSize_, utf16_);
    }

    // Borrowed from the image, which must outlive the checker.
    const uint8_t* bytes_;
    // The file size without the zero bytes appended to the image, so that this tail never passes
    // for a string's terminator.
    qsizetype size_;
    uint32_t pool_ = 0;
    uint32_t poolSize_ = 0;
    // Set by Run from the properties block; PoolString gives meaningful answers only after that.
    bool utf16_ = false;
};

bool Checker::Terminated(uint64_t at, uint64_t limit, bool utf16, uint64_t* stored) const
{
    // The terminator itself has to fall within the 1024 bytes. A start at or past the limit runs
    // neither loop and gives false.
    limit = std::min<uint64_t>({limit, uint64_t(size_), at + kMaxStringBytes});
    if (utf16) {
        // Steps by whole code units from the start, so two zero bytes that belong to neighbouring
        // units do not count: 41 00 00 42 holds no terminator.
        for (uint64_t p = at; p + 1 < limit; p += 2) {
            if (bytes_[p] == 0 && bytes_[p + 1] == 0) {
                if (stored) {
                    *stored = p + 2 - at;
                }
                return true;
            }
        }
        return false;
    }
    for (uint64_t p = at; p < limit; ++p) {
        if (bytes_[p] == 0) {
            if (stored) {
                *stored = p + 1 - at;
            }
            return true;
        }
    }
    return false;
}

// Returns an empty string when all checks pass, otherwise the reason for the first failure. The
// order matters: each step reads only through offsets and counts that earlier steps have bounded.
QString Checker::Run()
{
    if (size_ < kRecordListEnd || std::memcmp(bytes_, kNetworkMagic, 4) != 0) {
        return QStringLiteral("the header or its record list is cut short");
    }
    uint32_t off[kRecordCount];
    for (int r = 0; r < kRecordCount; ++r) {
        // Entries are eight bytes apart and only the first four, the record's offset, are used;
        // record 1's offset is read at byte 86.
        off[r] = ReadU32BE(bytes_ + kHeaderSize + 8 * r);
    }

    // Records 0 and 1: the text pool and the properties.
    if (off[0] > off[1] || !Fits(off[1], kPropertiesSize)) {
        return QStringLiteral("the text pool or the network properties lie outside the file");
    }
    pool_ = off[0];
    // The pool ends where record 1 begins, so offsets 134 and 200 give 66 bytes. The order test
    // above keeps this unsigned subtraction from wrapping.
    poolSize_ = off[1] - off[0];
    const uint8_t* properties = bytes_ + off[1];
    utf16_ = properties[0] == 'U';
    // Decides whether one extra byte follows each station name in record 5.
    const bool padded = !utf16_ && properties[0] != '0' && properties[0] != 0;
    if (!PoolString(0)) {
        return QStringLiteral("the network name in the text pool has no terminator");
    }
    // The block's end is the tighter limit here: 1036 - 36 leaves 1000 bytes, terminator included,
    // which is below the general 1024.
    if (!Terminated(off[1] + kDescriptionOffset, off[1] + kPropertiesSize, utf16_)) {
        return QStringLiteral("the description has no terminator inside the network properties");
    }

    // Record 2: connections; record 3: their stations.
    if (!Fits(off[2], 2)) {
        return QStringLiteral("the connection table lies outside the file");
    }
    const int connectionCount = ReadS16BE(bytes_ + off[2]);
    // The sign test must come first: a negative count cast to 64 bits would wrap in the
    // multiplication and the sum, and could then seem to fit.
    if (connectionCount < 0 || !Fits(off[2] + 2, uint64_t(connectionCount) * kConnectionSize)) {
        return QStringLiteral("the connection table runs past the end of the file");
    }
    // Record 3 has no count of its own; it holds two 16-bit station indexes for each connection of
    // record 2.
    if (!Fits(off[3], uint64_t(connectionCount) * 4)) {
        return QStringLiteral("the connection stations run past the end of the file");
    }
    for (int c = 0; c < connectionCount; ++c) {
        if (ReadS16BE(bytes_ + off[3] + 4 * c) < 0 || ReadS16BE(bytes_ + off[3] + 4 * c + 2) < 0) {
            return QStringLiteral("connection %1 names a negative station index").arg(c);
        }
    }

    // Record 4: line records.
    if (!Fits(off[4], 2)) {
        return QStringLiteral("the line table lies outside the file");
    }
    const int lineCount = ReadU16BE(bytes_ + off[4]);
    // Must precede the loop below, which fills arrays of kMaxLines elements by line number. The
    // count is read unsigned, so no lower bound is needed.
    if (lineCount > kMaxLines) {
        return QStringLiteral("the file has %1 line records, more than %2")
            .arg(lineCount)
            .arg(kMaxLines);
    }
    uint64_t cursor = uint64_t(off[4]) + 2;
    // Kept for the checks after this loop, since a connection may lead to a line whose record
    // comes later.
    int positionCounts[kMaxLines] = {};
    uint64_t heads[kMaxLines] = {};
    QSet<uint16_t> groups;
    for (int line = 0; line < lineCount; ++line) {
        // The fixed head has to fit before its position count, at byte 38, can be read; that count
        // then gives the length of the rest.
        if (!Fits(cursor, kLineHeadSize)) {
            return QStringLiteral("line record %1 runs past the end of the file").arg(line);
        }
        const uint8_t* head = bytes_ + cursor;
        const int positionCount = head[38];
        if (!Fits(cursor + kLineHeadSize, uint64_t(positionCount) * 2)) {
            return QStringLiteral("the positions of line record %1 run past the end of the file")
                .arg(line);
        }
        for (int field = 0; field < 4; ++field) {
            const uint16_t poolOffset = ReadU16BE(head + 2 * field);
            // The first text is required and is looked up even at offset 0; the other three may be
            // 0, which is accepted without a lookup.
            if ((field == 0 || poolOffset != 0) && !PoolString(poolOffset)) {
                return QStringLiteral("line record %1 refers to a text outside the text pool")
                    .arg(line);
            }
        }
        // Zero means no group. With a 66-byte pool, offset 65 is refused because no byte is left
        // for the name, while 64 goes on to PoolString(65). The sum is wider than 16 bits, so
        // 0xFFFF does not wrap to 0.
        const uint16_t groupOffset = ReadU16BE(head + 8);
        if (groupOffset != 0) {
            // One icon digit, then the group's name.
            if (uint32_t(groupOffset) + 1 >= poolSize_ || !PoolString(groupOffset + 1u)) {
                return QStringLiteral("line record %1 refers to a group outside the text pool")
                    .arg(line);
            }
            // Lines that share an offset count as one group. The limit is tested after the
            // insertion, so exactly kMaxGroups groups still pass.
            groups.insert(groupOffset);
            if (groups.size() > kMaxGroups) {
                return QStringLiteral("the file has more than %1 groups").arg(kMaxGroups);
            }
        }
        const int first = ReadS16BE(head + 42);
        const int end = ReadS16BE(head + 44);
        // The range is half open: with five connections, 3 to 5 covers connections 3 and 4, and
        // equal ends mean that the line has none.
        if (first < 0 || first > end || end > connectionCount) {
            return QStringLiteral("the connection range of line record %1 is out of bounds")
                .arg(line);
        }
        for (int p = 0; p < positionCount; ++p) {
            if (ReadS16BE(head + kLineHeadSize + 2 * p) < 0) {
                return QStringLiteral("line record %1 has a negative station index").arg(line);
            }
        }
        positionCounts[line] = positionCount;
        heads[line] = cursor;
        cursor += kLineHeadSize + 2 * uint64_t(positionCount);
    }
    // The next loop would refuse such a file at connection 0 anyway; this gives a reason that
    // describes the whole file.
    if (lineCount == 0 && connectionCount > 0) {
        return QStringLiteral("the file has connections but no lines");
    }

    // Every connection boards an existing line at one of its positions; a line's own
    // connections leave it at one of its positions.
    for (int c = 0; c < connectionCount; ++c) {
        const uint8_t* entry = bytes_ + off[2] + 2 + uint64_t(c) * kConnectionSize;
        const int target = entry[1];
        // The line number is tested first because it then indexes positionCounts.
        if (target >= lineCount || entry[3] >= positionCounts[target]) {
            return QStringLiteral("connection %1 leads to a line or position that does not exist")
                .arg(c);
        }
    }
    for (int line = 0; line < lineCount; ++line) {
        const uint8_t* head = bytes_ + heads[line];
        // The first pass has already held this range within the connection table, so the entries
        // can be read without another bounds test.
        for (int c = ReadS16BE(head + 42); c < ReadS16BE(head + 44); ++c) {
            const uint8_t* entry = bytes_ + off[2] + 2 + uint64_t(c) * kConnectionSize;
            if (entry[2] >= positionCounts[line]) {
                return QStringLiteral(
                           "connection %1 leaves line record %2 at a position it does not have")
                    .arg(c)
                    .arg(line);
            }
        }
    }

    // Record 5: station names, one after another.
    if (!Fits(off[5], 2)) {
        return QStringLiteral("the station table lies outside the file");
    }
    const int stationCount = ReadS16BE(bytes_ + off[5]);
    if (stationCount < 0 || stationCount > kMaxStations) {
        return QStringLiteral("the file has %1 stations, outside 0 to %2")
            .arg(stationCount)
            .arg(kMaxStations);
    }
    cursor = uint64_t(off[5]) + 2;
    for (int s = 0; s < stationCount; ++s) {
        uint64_t stored = 0;
        if (!Terminated(cursor, uint64_t(size_), utf16_, &stored)) {
            return QStringLiteral("the name of station %1 has no terminator").arg(s);
        }
        // `stored` includes the terminator: a two-letter single-byte name takes 3 bytes, or 4 when
        // padded.
        cursor += stored + (padded ? 1 : 0);
        // Catches a last name whose terminator is the file's final byte while its padding byte
        // would lie beyond it.
        if (cursor > uint64_t(size_)) {
            return QStringLiteral("the station table runs past the end of the file");
        }
    }

    // Record 6: sites, with their optional texts.
    if (!Fits(off[6], 2)) {
        return QStringLiteral("the site table lies outside the file");
    }
    const int siteCount = ReadS16BE(bytes_ + off[6]);
    if (siteCount < 0 || !Fits(off[6] + 2, uint64_t(siteCount) * 2)) {
        return QStringLiteral("the site table runs past the end of the file");
    }
    for (int k = 0; k < siteCount; ++k) {
        // Needs the station count, so record 5 has to be checked before this one.
        const int station = ReadS16BE(bytes_ + off[6] + 2 + 2 * k);
        if (station < 0 || station >= stationCount) {
            return QStringLiteral("site %1 names station %2, which does not exist")
                .arg(k)
                .arg(station);
        }
    }
    const uint64_t stationsEnd = uint64_t(off[6]) + 2 + 2 * uint64_t(siteCount);
    // A file that ends right after the site list has no texts. Otherwise one 16-bit offset per
    // site follows, then the texts: with record 6 at 5000 and three sites, the offsets start at
    // 5008 and the texts at 5014.
    if (stationsEnd != uint64_t(size_)) {
        const uint64_t textArea = stationsEnd + 2 * uint64_t(siteCount);
        if (textArea > uint64_t(size_)) {
            return QStringLiteral("the site text offsets run past the end of the file");
        }
        for (int k = 0; k < siteCount; ++k) {
            const uint16_t textOffset = ReadU16BE(bytes_ + stationsEnd + 2 * k);
            // 0xFFFF marks a site without a text; other values count from the start of the text
            // area.
            if (textOffset != 0xFFFF &&
                !Terminated(textArea + textOffset, uint64_t(size_), utf16_)) {
                return QStringLiteral("the text of site %1 lies outside the file").arg(k);
            }
        }
    }
    return {};
}

}  // namespace

// Every failure comes back as Damaged, with the checker's reason as the message.
LoadStatus ValidateNetworkImage(const NetworkImage& image)
{
    if (QString why = Checker(image).Run(); !why.isEmpty()) {
        return Fail(LoadError::Damaged, std::move(why));
    }
    return Ok();
}

}  // namespace pavex
