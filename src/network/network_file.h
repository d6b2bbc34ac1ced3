#pragma once
// The network file container: the image reader, the header reader and the date conversion.
#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace pavex {

// The first four bytes of every network file.
inline constexpr char kNetworkMagic[] = "PVex";
// Where the header holds the creation date: four bytes, big-endian.
inline constexpr int kCreationDateOffset = 36;
inline constexpr uint16_t kNetworkVersion = 0x4200;
inline constexpr int kHeaderSize = 78;
inline constexpr int kRecordCount = 7;
inline constexpr int kRecordListEnd = kHeaderSize + kRecordCount * 8;  // 134
inline constexpr int kPropertiesSize = 1036;
inline constexpr int kDescriptionOffset = 36;
inline constexpr int kMaxStringBytes = 1024;
inline constexpr int kNetworkTypeCount = 12;

using PropertiesBlock = std::array<uint8_t, kPropertiesSize>;

// A whole network file held in memory. `bytes` is the file followed by kPropertiesSize zero
// bytes, so fixed-size reads just past the end stay inside the buffer; `size` is the file size.
struct NetworkImage {
    QByteArray bytes;
    qsizetype size = 0;
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.constData()); }
};

// Why a network file was not read or loaded. The failures of the two reported cases carry their
// box, which the windows and pavex-cli show alike; callers decide by the code what else to do.
enum class LoadError {
    None,
    // The file could not be opened or read (missing, not a regular file, a read error);
    // reported: "Could not open the file [path]" or "Could not read the file [path]".
    Unreadable,
    // Shorter than four bytes or without the magic: someone else's file, refused silently.
    NotANetworkFile,
    // A network file of another version of the format, refused silently.
    Outdated,
    // A network file whose contents do not hold together; reported (text 44, "It's not a Pavex
    // file"), and the message says what is wrong.
    Damaged,
};
using LoadStatus = Status<LoadError>;

// Reads the file at `path` into memory: the image, or Unreadable or NotANetworkFile.
Result<NetworkImage, LoadError> ReadNetworkImage(const QString& path);
// The same from bytes already in memory (downloads, tests, the fuzzer): NotANetworkFile only.
Result<NetworkImage, LoadError> NetworkImageFromBytes(const QByteArray& fileBytes);

struct NetworkHeader {
    QString name;        // the pool name (the header's name field for an outdated file)
    QString headerName;  // the header's name field, bytes 4 to 31
    uint16_t version = 0;
    QString dateText;
    QString typeName;
    PropertiesBlock properties{};
    uint32_t creationDate = 0;
    int16_t siteCount = 0;
    bool hasGroups = false;
};

// Reads the header and the few records the files list shows. Nothing is reported: NotANetworkFile
// without the magic, Damaged (the message says why) when the record list does not fit the file,
// Outdated when the version is not kNetworkVersion: `header` then holds the header's name and the
// date text "TOO OLD ", which the files list shows.
LoadStatus ReadNetworkHeader(const NetworkImage& image, NetworkHeader& header);
// Whether ReadNetworkHeader filled `header` enough for a row of the files list.
inline bool HeaderListed(const LoadStatus& status)
{
    return status.ok() || status.code() == LoadError::Outdated;
}

QString PalmSecondsToDate(uint32_t creationDate);
// Year, month and day that PalmSecondsToDate formats.
struct CalendarDate {
    int year, month, day;
};
CalendarDate PalmSecondsToCalendarDate(uint32_t creationDate);

QString NetworkTypeName(uint8_t typeIndex);
QString NetworkTypeFolder(uint8_t typeIndex);

}  // namespace pavex
