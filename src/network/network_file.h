#pragma once
// The network file container: the image reader, the header reader and the date conversion.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace pavex {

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

// Reads the file at `path`. A file that cannot be opened or read is reported through ReportError;
// a file shorter than four bytes or without the magic gives no image and no message.
std::optional<NetworkImage> ReadNetworkImage(const QString& path);
// The same from bytes already in memory (downloads, tests, the fuzzer).
std::optional<NetworkImage> NetworkImageFromBytes(const QByteArray& fileBytes);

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

enum HeaderStatus : int { kHeaderNotNetwork = 0, kHeaderOk = 1, kHeaderOutdated = 2 };

// Status 0: not a network file (or a header whose record list does not fit the file; `damage`
// then says why), 1: read, 2: outdated (version is not 0x4200, date text "TOO OLD ").
int ReadNetworkHeader(const NetworkImage& image, NetworkHeader& header, QString* damage = nullptr);

QString PalmSecondsToDate(uint32_t creationDate);
// Year, month and day that PalmSecondsToDate formats.
struct CalendarDate {
    int year, month, day;
};
CalendarDate PalmSecondsToCalendarDate(uint32_t creationDate);

QString NetworkTypeName(uint8_t typeIndex);
QString NetworkTypeFolder(uint8_t typeIndex);

}  // namespace pavex
