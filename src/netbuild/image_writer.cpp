/*
 * Lays out a network as a Palm database: a header, a list of record offsets, seven records and a
 * trailer, with numbers stored high byte first. Counts and offsets set explicitly in the contents
 * are written in place of the computed ones. The other functions prepare what goes in: they encode
 * strings, gather them in a pool addressed by offset, and turn a date into Palm seconds.
 */
#include "netbuild/image_writer.h"

#include "network/byte_order.h"
#include "network/code_page.h"

namespace pavex {

namespace {

void AppendU8(QByteArray& out, uint8_t v)
{
    out.append(char(v));
}

void AppendU16(QByteArray& out, uint16_t v)
{
    uint8_t b[2];
    WriteU16BE(b, v);
    out.append(reinterpret_cast<const char*>(b), 2);
}

void AppendU32(QByteArray& out, uint32_t v)
{
    uint8_t b[4];
    WriteU32BE(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

QByteArray Record0(const ImageContents& c)
{
    return c.textPool;
}

QByteArray Record1(const ImageContents& c)
{
    return QByteArray(reinterpret_cast<const char*>(c.properties.data()), kPropertiesSize);
}

QByteArray Record2(const ImageContents& c)
{
    QByteArray r;
    // An explicit count changes only this number; the entries written still follow the list.
    AppendU16(r, uint16_t(c.connectionCount.value_or(int16_t(c.connections.size()))));
    for (const Connection& k : c.connections) {
        AppendU8(r, k.unused);
        AppendU8(r, k.targetLine);
        AppendU8(r, k.positionOnLine);
        AppendU8(r, k.positionOnTarget);
        AppendU8(r, k.transferTime);
    }
    return r;
}

// Four bytes per pair and, unlike the connections, no count in front.
QByteArray Record3(const ImageContents& c)
{
    QByteArray r;
    for (const ConnectionStations& s : c.connectionStations) {
        AppendU16(r, uint16_t(s.fromStation));
        AppendU16(r, uint16_t(s.toStation));
    }
    return r;
}

// The order of the appends is the layout itself. Entries vary in length with their positions, so a
// line can be reached only by walking over those before it.
QByteArray Record4(const ImageContents& c)
{
    QByteArray r;
    AppendU16(r, c.lineCount.value_or(uint16_t(c.lines.size())));
    for (const ImageLine& l : c.lines) {
        AppendU16(r, l.nameOffset);
        AppendU16(r, l.backwardNameOffset);
        AppendU16(r, l.forwardNameOffset);
        AppendU16(r, l.infoOffset);
        AppendU16(r, l.groupOffset);
        AppendU8(r, l.type);
        AppendU8(r, l.lineNumber);
        AppendU8(r, l.stopTime);
        AppendU8(r, uint8_t(l.wait));
        for (uint8_t h : l.hourDays) {
            AppendU8(r, h);
        }
        AppendU8(r, l.positionCount.value_or(uint8_t(l.positions.size())));
        AppendU8(r, l.red);
        AppendU8(r, l.green);
        AppendU8(r, l.blue);
        AppendU16(r, uint16_t(l.firstConnection));
        AppendU16(r, uint16_t(l.endConnection));
        for (int16_t p : l.positions) {
            AppendU16(r, uint16_t(p));
        }
    }
    return r;
}

QByteArray Record5(const ImageContents& c)
{
    QByteArray r;
    AppendU16(r, uint16_t(c.stationCount.value_or(int16_t(c.stationNames.size()))));
    // The bytes go out as they stand; no terminator or separator is added here.
    for (const QByteArray& name : c.stationNames) {
        r.append(name);
    }
    return r;
}

QByteArray Record6(const ImageContents& c)
{
    QByteArray r;
    AppendU16(r, uint16_t(c.siteCount.value_or(int16_t(c.siteStations.size()))));
    for (int16_t s : c.siteStations) {
        AppendU16(r, uint16_t(s));
    }
    // Without site texts the record ends after the station numbers.
    if (c.siteTexts) {
        for (uint16_t o : c.siteTexts->offsets) {
            AppendU16(r, o);
        }
        r.append(c.siteTexts->area);
    }
    return r;
}

}  // namespace

QByteArray WriteNetworkImage(const ImageContents& c)
{
    // Built first because the offset list, which precedes the records, depends on their sizes.
    const QByteArray records[kRecordCount] = {Record0(c), Record1(c), Record2(c), Record3(c),
                                              Record4(c), Record5(c), Record6(c)};
    QByteArray out;
    // The name field is always 32 bytes: a magic of 4 bytes and a name of 10 leave 18 zeros.
    QByteArray dbName = c.magic.left(4);
    dbName.append(QByteArray(4 - dbName.size(), '\0'));
    dbName.append(c.name.left(28));
    dbName.append(QByteArray(32 - dbName.size(), '\0'));
    out.append(dbName);
    AppendU16(out, 0);  // attributes
    AppendU16(out, c.version);
    AppendU32(out, c.creationDate);
    AppendU32(out, c.creationDate);  // modification date
    for (int i = 0; i < 7; ++i) {
        AppendU32(out, 0);  // backup date, modification number, info offsets, type, creator, seed
    }
    AppendU32(out, 0);  // next record list
    AppendU16(out, kRecordCount);

    // The first record follows the list directly. Sizes of 100 and 40 put the second record 100
    // and the third 140 bytes after it. Explicit offsets alter the list only, not where the
    // records land.
    uint32_t offset = kRecordListEnd;
    for (int r = 0; r < kRecordCount; ++r) {
        const uint32_t at = c.recordOffsets ? (*c.recordOffsets)[size_t(r)] : offset;
        AppendU32(out, at);
        AppendU32(out, uint32_t(r));  // attributes 0, unique id r
        offset += uint32_t(records[r].size());
    }
    for (const QByteArray& record : records) {
        out.append(record);
    }
    out.append(c.trailer);
    return out;
}

StringForm StringFormFor(uint8_t encodingByte)
{
    if (encodingByte == 'U') {
        return StringForm::Utf16;
    }
    if (encodingByte == '0' || encodingByte == 0) {
        return StringForm::SingleByte;
    }
    // Every other byte value means the padded form.
    return StringForm::Padded;
}

std::optional<QByteArray> EncodeNetworkString(const QString& text, StringForm form,
                                              const char* codePage)
{
    // A zero character inside the text would read as its end.
    if (text.contains(QChar(0))) {
        return std::nullopt;
    }
    QByteArray out;
    if (form == StringForm::Utf16) {
        out.reserve(text.size() * 2 + 2);
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            // Low byte first here, unlike the numbers of the image; a character outside the basic
            // plane takes two units.
            out.append(char(u & 0xFF));
            out.append(char(u >> 8));
        }
        out.append(2, '\0');
        return out;
    }
    if (!EncodeCodePage(text, codePage, out)) {
        return std::nullopt;
    }
    // Two single-byte characters thus take 3 bytes, or 4 in the padded form.
    out.append('\0');
    if (form == StringForm::Padded) {
        out.append('\0');
    }
    return out;
}

TextPoolBuilder::TextPoolBuilder(StringForm form, QByteArray codePage)
    : form_(form), codePage_(std::move(codePage))
{
}

// Puts the name at offset 0 by replacing the whole pool, so it must come before any Add: offsets
// handed out earlier no longer hold. If the name cannot be encoded, the pool stays as it was.
bool TextPoolBuilder::SetName(const QString& name)
{
    auto encoded = EncodeNetworkString(name, form_, codePage_.constData());
    if (!encoded) {
        return false;
    }
    pool_ = *encoded;
    known_.clear();
    return true;
}

std::optional<int> TextPoolBuilder::Add(const QString& text)
{
    auto encoded = EncodeNetworkString(text, form_, codePage_.constData());
    if (!encoded) {
        return std::nullopt;
    }
    return AddEncoded(*encoded);
}

// Equal bytes share one offset. After a name of 6 bytes, a first text of 4 gets offset 6 and the
// next new one 10; adding the first again returns 6. The name itself is not among the known texts.
int TextPoolBuilder::AddEncoded(const QByteArray& encoded)
{
    for (const auto& [bytes, offset] : known_) {
        if (bytes == encoded) {
            return offset;
        }
    }
    const int offset = int(pool_.size());
    pool_.append(encoded);
    known_.emplace_back(encoded, offset);
    return offset;
}

std::optional<uint32_t> PalmSecondsFromDate(QDate date)
{
    if (!date.isValid()) {
        return std::nullopt;
    }
    // Counts from the start of 1904, so 2 January 1904 gives 86400. The 32-bit limit is reached in
    // February 2040; dates beyond it or before 1904 give no value.
    const qint64 days = date.toJulianDay() - QDate(1904, 1, 1).toJulianDay();
    const qint64 seconds = days * 86400;
    if (days < 0 || seconds > qint64(UINT32_MAX)) {
        return std::nullopt;
    }
    return uint32_t(seconds);
}

}  // namespace pavex
