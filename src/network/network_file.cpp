/*
 * Reads a network file into a memory image and extracts its header. ReadNetworkImage and
 * NetworkImageFromBytes both check the magic bytes and produce the same kind of image, a buffer
 * longer than the size it records. ReadNetworkHeader then takes the version, date, names and
 * properties from that image, checking just the offsets it follows itself. The creation date goes
 * through PalmSecondsToCalendarDate, which counts with its own calendar rule, before it is
 * formatted for display.
 */
#include "network/network_file.h"

#include "network/byte_order.h"
#include "fileio/regular_file.h"
#include "network/code_page.h"

#include <QDate>
#include <QFile>
#include <QLocale>

#include <cstring>

namespace pavex {

namespace {

// Both tables are indexed by the type byte of the properties block, so their entries must stay in
// the same order.
constexpr const char* kTypeNames[kNetworkTypeCount] = {
    "Standard", "Ascii 128",    "Unicode",    "Nordic sort", "Russian", "Greek",
    "Korean",   "Chinese Big5", "Chinese GB", "Japanese",    "Thai",    "unknown"};
constexpr const char* kTypeFolders[kNetworkTypeCount] = {
    "all", "en", "unicode", "nordic", "ru", "gr", "kr", "big5", "gb", "jp", "th", "unknown"};

bool HasMagic(const uint8_t* bytes, qsizetype size)
{
    return size >= 4 && std::memcmp(bytes, kNetworkMagic, 4) == 0;
}

// The header's name field: single-byte text, zero-terminated within its 28 bytes.
QString HeaderName(const uint8_t* bytes, qsizetype size, const char* codePage)
{
    // The field covers bytes 4 to 31. A name that fills all 28 bytes needs no terminator.
    const qsizetype end = std::min<qsizetype>(size, 32);
    qsizetype length = 0;
    while (4 + length < end && bytes[4 + length] != 0) {
        ++length;
    }
    return DecodeCodePage(QByteArrayView(reinterpret_cast<const char*>(bytes + 4), length),
                          codePage);
}

// Reads the zero-terminated string at `at` (UTF-16 or single-byte), staying inside [at, limit).
// Returns false when no terminator lies within the limit or within kMaxStringBytes.
bool ReadTerminated(const uint8_t* bytes, qsizetype at, qsizetype limit, bool utf16,
                    const char* codePage, QString& out)
{
    // A string whose terminator does not fit before this end is refused, and out is then left
    // unchanged. The limit is the end of the pool, so a string cannot run on into the properties
    // record.
    const qsizetype end = std::min(limit, at + kMaxStringBytes);
    if (utf16) {
        for (qsizetype p = at; p + 1 < end; p += 2) {
            if (bytes[p] == 0 && bytes[p + 1] == 0) {
                QString text;
                text.resize((p - at) / 2);
                for (qsizetype i = 0; i < text.size(); ++i) {
                    text[i] = QChar(char16_t(bytes[at + 2 * i] | (bytes[at + 2 * i + 1] << 8)));
                }
                out = text;
                return true;
            }
        }
        return false;
    }
    for (qsizetype p = at; p < end; ++p) {
        if (bytes[p] == 0) {
            out = DecodeCodePage(QByteArrayView(reinterpret_cast<const char*>(bytes + at), p - at),
                                 codePage);
            return true;
        }
    }
    return false;
}

}  // namespace

// An index past the table falls back to entry 0, "Standard", whereas "unknown" is a regular entry
// with the index 11.
QString NetworkTypeName(uint8_t typeIndex)
{
    return QString::fromLatin1(kTypeNames[typeIndex < kNetworkTypeCount ? typeIndex : 0]);
}

QString NetworkTypeFolder(uint8_t typeIndex)
{
    return QString::fromLatin1(kTypeFolders[typeIndex < kNetworkTypeCount ? typeIndex : 0]);
}

// The image holds the file followed by kPropertiesSize zero bytes, while image.size keeps the true
// length. Bounds checks must therefore use image.size and not the length of the buffer. The append
// works on a detached copy, so the caller's array does not change.
Result<NetworkImage, LoadError> NetworkImageFromBytes(const QByteArray& fileBytes)
{
    if (!HasMagic(reinterpret_cast<const uint8_t*>(fileBytes.constData()), fileBytes.size())) {
        return Fail(LoadError::NotANetworkFile, QStringLiteral("not a network file"));
    }
    NetworkImage image;
    image.size = fileBytes.size();
    image.bytes = fileBytes;
    image.bytes.append(QByteArray(kPropertiesSize, '\0'));
    return image;
}

Result<NetworkImage, LoadError> ReadNetworkImage(const QString& path)
{
    // A FIFO or a device under a network's name would block the open or the read for ever.
    QFile file;
    if (!OpenRegularFile(file, path)) {
        return Fail(LoadError::Unreadable, QStringLiteral("cannot be opened: ") + path,
                    ErrorBox::Format(QStringLiteral("Could not open the file [%s]"), path));
    }
    // The first bytes are enough to refuse a foreign file without loading the rest. This failure
    // carries no error box, unlike those for a file that cannot be opened or read.
    const QByteArray probe = file.read(50);
    if (!HasMagic(reinterpret_cast<const uint8_t*>(probe.constData()), probe.size())) {
        return Fail(LoadError::NotANetworkFile, QStringLiteral("not a network file: ") + path);
    }
    const qint64 size = file.size();
    QByteArray bytes;
    // The probe has moved the read position, so reading starts over from 0. Comparing with the
    // size taken before catches a file that was cut short or grew in the meantime.
    bool ok = file.seek(0);
    if (ok) {
        bytes = file.readAll();
        ok = bytes.size() == size && file.error() == QFileDevice::NoError;
    }
    if (!ok) {
        return Fail(LoadError::Unreadable, QStringLiteral("cannot be read: ") + path,
                    ErrorBox::Format(QStringLiteral("Could not read the file [%s]"), path));
    }
    NetworkImage image;
    image.size = bytes.size();
    image.bytes = std::move(bytes);
    image.bytes.append(QByteArray(kPropertiesSize, '\0'));
    return image;
}

// The subtraction is unsigned, so values below the constant wrap round to the far end of the
// range: a creationDate of 0 comes out as 6 February 2040.
CalendarDate PalmSecondsToCalendarDate(uint32_t creationDate)
{
    // 2082841200 is one hour short of the 1904-to-1970 distance: the last hour of a day counts
    // as the next day. Every fourth year is a leap year (no century rule).
    const uint32_t t = creationDate - 2082841200u;
    uint32_t hours = t / 3600u;
    // 35064 hours are four years, 3 * 8760 + 8784. With 20000 hours left, 1970 and 1971 take 8760
    // each, and the remaining 2480 fall in 1972. That is day 103 counted from 0; after 31, 29 and
    // 31 days, 12 are left, which gives 13 April.
    int year = 1970 + int(hours / 35064u) * 4;
    hours %= 35064u;
    for (int i = 0; i < 4; ++i) {
        const uint32_t yearHours = (year % 4 == 0) ? 8784u : 8760u;
        if (hours < yearHours) {
            break;
        }
        hours -= yearHours;
        ++year;
    }
    int dayOfYear = int(hours / 24u);  // 0-based
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (month < 12) {
        int days = kMonthDays[month] + ((month == 1 && year % 4 == 0) ? 1 : 0);
        if (dayOfYear < days) {
            break;
        }
        dayOfYear -= days;
        ++month;
    }
    return {year, month + 1, dayOfYear + 1};
}

// The text follows the system locale, so the same file may show its date differently on another
// machine. The fallback writes month/day/year, such as 2/29/2100.
QString PalmSecondsToDate(uint32_t creationDate)
{
    const CalendarDate d = PalmSecondsToCalendarDate(creationDate);
    // QDate knows the proleptic Gregorian calendar; 29 February of a century year that the
    // four-year rule invents has no QDate, so it is formatted by hand in the same order.
    const QDate date(d.year, d.month, d.day);
    if (date.isValid()) {
        return QLocale::system().toString(date, QLocale::ShortFormat);
    }
    return QStringLiteral("%1/%2/%3").arg(d.month).arg(d.day).arg(d.year);
}

// On failure the header may be partly filled. An outdated file still leaves its name, version and
// a dateText, because these are set before the version is refused.
LoadStatus ReadNetworkHeader(const NetworkImage& image, NetworkHeader& header)
{
    const uint8_t* bytes = image.data();
    const qsizetype size = image.size;
    if (!HasMagic(bytes, size)) {
        return Fail(LoadError::NotANetworkFile, QStringLiteral("not a network file"));
    }
    auto refuse = [](const char* why) -> LoadStatus {
        return Fail(LoadError::Damaged, QString::fromLatin1(why));
    };
    if (size < kRecordListEnd) {
        return refuse("the header or its record list is cut short");
    }
    // The header name is single-byte text; its code page follows the network type, which is
    // only known once record 1 is found.
    header.name = HeaderName(bytes, size, CodePageForNetworkType(0));
    // Provisional values, decoded with the code page of type 0. Once the properties are known,
    // headerName is decoded again and name is replaced by the string from the pool.
    header.headerName = header.name;
    header.version = ReadU16BE(bytes + 34);
    if (header.version != kNetworkVersion) {
        header.dateText = QStringLiteral("TOO OLD ");
        return Fail(LoadError::Outdated, QStringLiteral("a network file of version %1, not %2")
                                             .arg(header.version, 4, 16, QLatin1Char('0'))
                                             .arg(kNetworkVersion, 4, 16, QLatin1Char('0')));
    }
    header.creationDate = ReadU32BE(bytes + kCreationDateOffset);
    header.dateText = PalmSecondsToDate(header.creationDate);

    uint32_t offsets[kRecordCount];
    for (int r = 0; r < kRecordCount; ++r) {
        offsets[r] = ReadU32BE(bytes + kHeaderSize + 8 * r);
    }
    // The checks widen to 64 bits before adding. In 32 bits an offset of 0xFFFFFFFF plus 2 would
    // wrap to 1 and pass as lying inside the file.
    if (offsets[0] > offsets[1] || offsets[1] > uint64_t(size)) {
        return refuse("the text pool does not lie inside the file");
    }
    if (uint64_t(offsets[1]) + kPropertiesSize > uint64_t(size)) {
        return refuse("the network properties run past the end of the file");
    }
    if (uint64_t(offsets[4]) + 2 > uint64_t(size)) {
        return refuse("the line table lies outside the file");
    }
    if (uint64_t(offsets[6]) + 2 > uint64_t(size)) {
        return refuse("the site table lies outside the file");
    }
    const uint16_t lineCount = ReadU16BE(bytes + offsets[4]);
    header.hasGroups = false;
    if (lineCount > 0) {
        // The 2 bytes of the count and the first 10 of the record are needed, because the group
        // offset occupies bytes 8 and 9 of a line record.
        if (uint64_t(offsets[4]) + 2 + 10 > uint64_t(size)) {
            return refuse("the first line record is cut short");
        }
        header.hasGroups = ReadU16BE(bytes + offsets[4] + 2 + 8) != 0;
    }
    std::memcpy(header.properties.data(), bytes + offsets[1], kPropertiesSize);
    header.typeName = NetworkTypeName(header.properties[1]);
    const bool utf16 = header.properties[0] == 'U';
    // The array must outlive the pointer taken from it, which is used for both names below.
    const QByteArray codePageName = CodePageForNetwork(header.properties[1]);
    const char* codePage = codePageName.constData();
    header.headerName = HeaderName(bytes, size, codePage);
    QString poolName;
    // The network's name is the first string of the pool and so starts at offsets[0]. It is not
    // bound to the 28 bytes of the header field.
    if (!ReadTerminated(bytes, offsets[0], offsets[1], utf16, codePage, poolName)) {
        return refuse("the network name in the text pool has no terminator");
    }
    header.name = poolName;
    header.siteCount = ReadS16BE(bytes + offsets[6]);
    return Ok();
}

}  // namespace pavex
