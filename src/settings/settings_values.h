#pragma once
// The values of the settings store, one row each: the name it is stored under, its kind, its
// default and what happens when it is missing, long or empty. The store reads and writes by
// this table alone, so a new value is a field of Settings and one row in settings_values.cpp.
#include "network/network.h"
#include "settings/settings.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <span>

namespace pavex {

enum class ValueKind {
    Text,   // a string
    Count,  // a whole number of zero or more, stored as a number or its text
    Bytes,  // binary, with the layout its row gives
};

// When a text is not stored (or too long to be read).
enum class WhenMissing {
    TakeDefault,      // the field gets the row's default
    KeepCallerValue,  // the field keeps what the caller set before reading (the command line)
};

struct SettingsValue {
    const char* name;
    ValueKind kind;

    // ---- Text
    QString Settings::*text = nullptr;
    const char* defaultText = "";            // UTF-8; see defaultFunction
    QString (*defaultFunction)() = nullptr;  // a default that depends on the machine
    WhenMissing whenMissing = WhenMissing::TakeDefault;
    bool emptyTakesDefault = false;  // a stored empty text counts as missing
    int maxLength = -1;              // longer stored texts are cut; -1: no cut
    bool emptyKeepsStored = false;   // an empty field is not written, the stored text stays
    // The field written under this name, when it is another than the one read (null: `text`).
    QString Settings::*writtenFrom = nullptr;

    // ---- Count
    int Settings::*count = nullptr;
    int defaultCount = 0;

    // ---- Bytes
    int readLimit = 0;  // a longer value counts as missing; 0: the store's general limit
    // Takes the stored bytes, or nullopt when the value is missing.
    void (*readBytes)(Settings& settings, const std::optional<QByteArray>& stored) = nullptr;
    QByteArray (*writeBytes)(const Settings& settings, const Network& network) = nullptr;

    QString DefaultText() const;
};

// The names that texts outside the store give (pavex-cli names the setting to mend).
namespace settings_key {
inline constexpr const char* kUpdateAddress = "Update Address";
}  // namespace settings_key

// Every value but the station history ("F0" to "F9"), which is a list of its own.
std::span<const SettingsValue> SettingsValues();

}  // namespace pavex
