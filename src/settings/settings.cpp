#include "settings/settings.h"

#include "i18n/text_id.h"
#include "network/code_page.h"

#include <QStandardPaths>
#include <algorithm>

namespace pavex {

std::array<uint8_t, kOptionBlockSize> OptionBlock::bytes() const
{
    std::array<uint8_t, kOptionBlockSize> out{};
    std::copy(reserved.begin(), reserved.end(), out.begin());
    out[8] = optionFlags;
    out[9] = dayHour;
    out[10] = reservedTail[0];
    out[11] = reservedTail[1];
    return out;
}

void OptionBlock::replaceLeadingBytes(const uint8_t* data, int count)
{
    std::array<uint8_t, kOptionBlockSize> block = bytes();
    std::copy_n(data, std::clamp(count, 0, kOptionBlockSize), block.begin());
    std::copy_n(block.begin(), reserved.size(), reserved.begin());
    optionFlags = block[8];
    dayHour = block[9];
    reservedTail = {block[10], block[11]};
}

QString DefaultDeviceRoot()
{
    // The generic data folder, not the application's: the device root must not move when the
    // program is started under another name (pavex-cli, tests).
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1String("/pavex/networks");
}

QString DefaultContactsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1String("/contacts");
}

std::array<uint8_t, kMaxGroups> Settings::DefaultGroupFilter()
{
    std::array<uint8_t, kMaxGroups> filter;
    filter.fill(kDefaultGroupFilterByte);
    return filter;
}

bool RestoreSavedFilters(const Settings& settings, Network& network)
{
    if (network.creationDate != settings.savedNetworkVersion) {
        return false;
    }
    network.groupState = settings.savedGroupFilter;
    // Lines the saved filter does not cover keep their loaded state rather than turning into
    // excluded lines the user never chose.
    const int count = std::min<int>(settings.savedLineCount, network.lineCount);
    std::copy_n(settings.savedLineFilter.begin(), count, network.lineState.begin());
    return true;
}

void ApplySettings(const Settings& settings)
{
    SetLanguageName(settings.languageName);
    SetProjectAddress(settings.projectAddress);
    const QString codePage = settings.codePage.trimmed();
    SetCodePageOverride(!codePage.isEmpty() && IsKnownCodePage(codePage) ? codePage : QString());
}

}  // namespace pavex
