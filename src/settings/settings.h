#pragma once
// The user's preferences and the state that carries over from one run to the next. One record,
// read once at start and written once at quit; everything in between changes it in memory only.
#include "network/network.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace pavex {

using OptionFlags = uint8_t;
inline constexpr OptionFlags kOptStatistics = 0x01;
inline constexpr OptionFlags kOptClearResetsTime = 0x02;
inline constexpr OptionFlags kOptAutoFill = 0x04;
inline constexpr OptionFlags kOptFewestConnections = 0x08;

inline constexpr int kOptionBlockSize = 12;
inline constexpr OptionFlags kDefaultOptionFlags = kOptStatistics | kOptClearResetsTime;
inline constexpr uint8_t kDefaultDayHour = 0x48;  // 9 o'clock, Monday
inline constexpr uint8_t kDefaultGroupFilterByte = 19;
inline constexpr int kMaxHistoryEntries = 10;

// Field capacities; longer stored texts are cut to them when read.
inline constexpr int kMaxLanguageNameLength = 127;
inline constexpr int kMaxFontFaceLength = 31;
inline constexpr int kMaxSiteFilterLength = 255;

// The 12-byte "Option" value. The reserved bytes belong to no option but are written back exactly
// as they were read, so that a newer or older build sharing the store keeps its data.
struct OptionBlock {
    std::array<uint8_t, 8> reserved{};              // bytes 0-7
    OptionFlags optionFlags = kDefaultOptionFlags;  // byte 8
    uint8_t dayHour = kDefaultDayHour;              // byte 9: hour << 3 | day (0 = Monday)
    std::array<uint8_t, 2> reservedTail{};          // bytes 10-11

    bool has(OptionFlags flag) const { return (optionFlags & flag) != 0; }
    int hour() const { return dayHour >> 3; }
    int day() const { return dayHour & 0x07; }
    void setDayHour(int day, int hour) { dayHour = uint8_t(((hour & 0x1F) << 3) | (day & 0x07)); }

    std::array<uint8_t, kOptionBlockSize> bytes() const;
    // A stored value shorter than the block replaces only its first bytes.
    void replaceLeadingBytes(const uint8_t* data, int count);

    friend bool operator==(const OptionBlock&, const OptionBlock&) = default;
};

QString DefaultDeviceRoot();
// The user's address book: $XDG_DATA_HOME/contacts, where desktop address books keep their cards.
QString DefaultContactsPath();
inline constexpr const char* kDefaultCommentsAddress = "comments@pavex.example.org";
inline constexpr const char* kDefaultSubscribeAddress = "subscribe@pavex.example.org";
inline constexpr const char* kDefaultSiteFilter = "No entry fee";
// The distribution server's servlet, on a host of ours.
inline constexpr const char* kDefaultUpdateAddress =
    "https://pavex.example.org/servlet/lumenbox.pavex.downfile";

// Texts and numbers start at the defaults of their rows in settings_values.cpp.
struct Settings {
    Settings();

    QString currentNetworkPath;
    QString rememberedNetworkName;  // only the start city rule looks at it
    QString languageName;
    std::array<uint8_t, kMaxGroups> savedGroupFilter = DefaultGroupFilter();
    std::array<uint8_t, kMaxLines> savedLineFilter{};
    int savedLineCount = 0;  // bytes of savedLineFilter that were stored
    uint32_t savedNetworkVersion = 0;
    QString fontFaceName;  // empty: the system font
    QString siteFilter;
    OptionBlock options;

    // Desktop additions.
    QString codePage;  // empty: chosen from the network type
    QString deviceRoot;
    QString exchangeProgram;  // empty: the built-in program
    QString projectAddress;
    QString updateAddress;
    int zoom;                 // 0: automatic
    QString contactsPath;     // a vCard file or a folder of them
    QString commentsAddress;  // where Email sends its message
    QString subscribeAddress;
    // Not 0: the route view also shows the least-cost route when it is quicker than the
    // shortest (a value of its own, so that the option bits keep their meaning).
    int quickerRoute;

    static std::array<uint8_t, kMaxGroups> DefaultGroupFilter();
    friend bool operator==(const Settings&, const Settings&) = default;
};

// The two station fields share one history; the first two stored entries also become the
// fields' texts.
struct StationHistory {
    QStringList entries;    // the stored entries in index order, gaps closed up
    QString departureText;  // entry 0 when stored
    QString arrivalText;    // entry 1 when stored
};

// Copies the saved line and group filters into a freshly loaded network when it carries the
// version stamp they were saved for. Returns whether they were restored.
bool RestoreSavedFilters(const Settings& settings, Network& network);

// Puts the language, the code page and the project address of the record into force.
void ApplySettings(const Settings& settings);

}  // namespace pavex
