#pragma once
// The persistent store behind Settings: QSettings("paveX", "paveX"), which is the user's
// configuration file under $XDG_CONFIG_HOME on Linux and the key Software\paveX\paveX on Windows.
#include "settings/settings.h"

#include <QString>
#include <QStringList>

namespace pavex {

// Value names in the store.
namespace settings_key {
inline constexpr const char* kCurrentDatabase = "Current Database";
inline constexpr const char* kCurrentDatabaseName = "Current Database Name";
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kGroups = "Current Database Groups";
inline constexpr const char* kLines = "Current Database Lines";
inline constexpr const char* kVersion = "Current Database Version";
inline constexpr const char* kFont = "Font";
inline constexpr const char* kSiteFilter = "Filtre1";
inline constexpr const char* kOption = "Option";
inline constexpr const char* kCodePage = "Code Page";
inline constexpr const char* kDeviceRoot = "Device Root";
inline constexpr const char* kExchangeProgram = "Exchange Program";
inline constexpr const char* kProjectAddress = "Project Address";
inline constexpr const char* kZoom = "Zoom";
inline constexpr const char* kUpdateAddress = "Update Address";
inline constexpr const char* kContacts = "Contacts";
inline constexpr const char* kCommentsAddress = "Comments Address";
inline constexpr const char* kSubscribeAddress = "Subscribe Address";
QString HistoryKey(int index);  // "F0" .. "F9"
}  // namespace settings_key

// Reads every stored value into `settings` and the station history into `history`, then puts
// the language, code page and project address into force. Values that are missing or unreadable
// take their defaults; a value that is not stored leaves a field the caller set beforehand (the
// network path from the command line) as it was. When the store cannot be read at all, the error is
// reported, `settings` is left untouched and false is returned.
bool ReadSettings(Settings& settings, StationHistory& history);

// Writes every value of `settings`, the live filters and version stamp of `network`, and the
// given history (at most ten entries; stored entries past its end stay as they are). Reports and
// returns false when the store cannot be written. The file is replaced as a whole, never left
// half-written; a file too damaged to be parsed is kept beside the new one as
// "<name>.damaged-<time>".
bool WriteSettings(const Settings& settings, const Network& network, const QStringList& history);

// The same reading for pavex-cli: never writes, never reports, applies nothing. When the store
// cannot be read the defaults are returned and `problem` (when given) says so.
Settings LoadSettingsForCli(QString* problem = nullptr);

// Where the store keeps its file.
QString SettingsFilePath();

}  // namespace pavex
