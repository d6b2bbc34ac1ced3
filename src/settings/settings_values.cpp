#include "settings/settings_values.h"

#include "i18n/text_id.h"  // kDefaultProjectAddress

#include <QtEndian>
#include <algorithm>

namespace pavex {

namespace {

QByteArray ToBytes(const uint8_t* data, int count)
{
    return QByteArray(reinterpret_cast<const char*>(data), count);
}

// "Current Database Groups": one state byte per group slot, 50 bytes. A shorter value is
// damaged; the slots it does not cover keep the loader's value.
void ReadGroups(Settings& settings, const std::optional<QByteArray>& stored)
{
    settings.savedGroupFilter = Settings::DefaultGroupFilter();
    if (stored) {
        std::copy_n(stored->constData(), std::min<qsizetype>(stored->size(), kMaxGroups),
                    settings.savedGroupFilter.begin());
    }
}
QByteArray WriteGroups(const Settings&, const Network& network)
{
    return ToBytes(network.groupState.data(), int(network.groupState.size()));
}

// "Current Database Lines": one line state byte per line record, as many as the network has
// (at most 256).
void ReadLines(Settings& settings, const std::optional<QByteArray>& stored)
{
    if (stored) {
        settings.savedLineFilter.fill(0);
        settings.savedLineCount = int(std::min<qsizetype>(stored->size(), kMaxLines));
        std::copy_n(stored->constData(), settings.savedLineCount, settings.savedLineFilter.begin());
    }
}
QByteArray WriteLines(const Settings&, const Network& network)
{
    return ToBytes(network.lineState.data(), std::min<int>(network.lineCount, kMaxLines));
}

// "Current Database Version": the network's creation date the filters were saved for, 4 bytes
// little-endian. Fewer bytes cannot be a stamp that a network carries: restore nothing.
void ReadVersion(Settings& settings, const std::optional<QByteArray>& stored)
{
    settings.savedNetworkVersion = 0;
    if (stored && stored->size() >= 4) {
        settings.savedNetworkVersion = qFromLittleEndian<uint32_t>(stored->constData());
    }
}
QByteArray WriteVersion(const Settings&, const Network& network)
{
    uint8_t version[4];
    qToLittleEndian<uint32_t>(network.creationDate, version);
    return ToBytes(version, 4);
}

// "Option": the 12-byte OptionBlock (bytes 0-7 reserved, 8 the option flags, 9 hour << 3 | day,
// 10-11 reserved). A shorter value replaces only the first bytes; a longer one is missing.
void ReadOption(Settings& settings, const std::optional<QByteArray>& stored)
{
    if (stored) {
        settings.options.replaceLeadingBytes(reinterpret_cast<const uint8_t*>(stored->constData()),
                                             int(stored->size()));
    } else {
        settings.options = OptionBlock{};
    }
}
QByteArray WriteOption(const Settings& settings, const Network&)
{
    const auto option = settings.options.bytes();
    return ToBytes(option.data(), int(option.size()));
}

// clang-format off
const SettingsValue kValues[] = {
    // An empty stored path names no network, so a path from the command line still counts.
    {.name = "Current Database", .kind = ValueKind::Text, .text = &Settings::currentNetworkPath,
     .whenMissing = WhenMissing::KeepCallerValue, .emptyTakesDefault = true},
    // Only the start city rule reads it; it is written as the path, as it always was.
    {.name = "Current Database Name", .kind = ValueKind::Text,
     .text = &Settings::rememberedNetworkName, .whenMissing = WhenMissing::KeepCallerValue,
     .writtenFrom = &Settings::currentNetworkPath},
    {.name = "Language", .kind = ValueKind::Text, .text = &Settings::languageName,
     .defaultText = "English", .whenMissing = WhenMissing::KeepCallerValue,
     .maxLength = kMaxLanguageNameLength},
    {.name = "Current Database Groups", .kind = ValueKind::Bytes, .readBytes = ReadGroups,
     .writeBytes = WriteGroups},
    {.name = "Current Database Lines", .kind = ValueKind::Bytes, .readBytes = ReadLines,
     .writeBytes = WriteLines},
    {.name = "Current Database Version", .kind = ValueKind::Bytes, .readBytes = ReadVersion,
     .writeBytes = WriteVersion},
    // Empty: the system font. An empty name at quit leaves the stored one for the next start.
    {.name = "Font", .kind = ValueKind::Text, .text = &Settings::fontFaceName,
     .maxLength = kMaxFontFaceLength, .emptyKeepsStored = true},
    // The places-of-interest filter.
    {.name = "Filtre1", .kind = ValueKind::Text, .text = &Settings::siteFilter,
     .defaultText = kDefaultSiteFilter, .maxLength = kMaxSiteFilterLength,
     .emptyKeepsStored = true},
    {.name = "Option", .kind = ValueKind::Bytes, .readLimit = kOptionBlockSize,
     .readBytes = ReadOption, .writeBytes = WriteOption},

    // Desktop additions. Empty: chosen from the network type.
    {.name = "Code Page", .kind = ValueKind::Text, .text = &Settings::codePage},
    {.name = "Device Root", .kind = ValueKind::Text, .text = &Settings::deviceRoot,
     .defaultFunction = DefaultDeviceRoot, .emptyTakesDefault = true},
    // Empty: the built-in program.
    {.name = "Exchange Program", .kind = ValueKind::Text, .text = &Settings::exchangeProgram},
    {.name = "Project Address", .kind = ValueKind::Text, .text = &Settings::projectAddress,
     .defaultText = kDefaultProjectAddress},
    // 0: chosen from the screen.
    {.name = "Zoom", .kind = ValueKind::Count, .count = &Settings::zoom, .defaultCount = 0},
    // The distribution server's servlet the update download asks.
    {.name = settings_key::kUpdateAddress, .kind = ValueKind::Text, .text = &Settings::updateAddress,
     .defaultText = kDefaultUpdateAddress},
    // Empty: the default, as for the two addresses below.
    {.name = "Contacts", .kind = ValueKind::Text, .text = &Settings::contactsPath,
     .defaultFunction = DefaultContactsPath, .emptyTakesDefault = true},
    {.name = "Comments Address", .kind = ValueKind::Text, .text = &Settings::commentsAddress,
     .defaultText = kDefaultCommentsAddress, .emptyTakesDefault = true},
    {.name = "Subscribe Address", .kind = ValueKind::Text, .text = &Settings::subscribeAddress,
     .defaultText = kDefaultSubscribeAddress, .emptyTakesDefault = true},
    // 1: also the quicker route, when there is one; off until the user turns it on.
    {.name = "Quicker Route", .kind = ValueKind::Count, .count = &Settings::quickerRoute,
     .defaultCount = 0},
};
// clang-format on

}  // namespace

QString SettingsValue::DefaultText() const
{
    return defaultFunction ? defaultFunction() : QString::fromUtf8(defaultText);
}

std::span<const SettingsValue> SettingsValues()
{
    return kValues;
}

Settings::Settings()
{
    for (const SettingsValue& value : kValues) {
        if (value.kind == ValueKind::Text) {
            this->*value.text = value.DefaultText();
        } else if (value.kind == ValueKind::Count) {
            this->*value.count = value.defaultCount;
        }
    }
}

}  // namespace pavex
