#pragma once
// The persistent store behind Settings: QSettings("paveX", "paveX"), which is the user's
// configuration file under $XDG_CONFIG_HOME on Linux and the key Software\paveX\paveX on Windows.
#include "base/result.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

namespace pavex {

// The names, kinds and defaults of the stored values are the rows of settings_values.h; the
// station history is stored as "F0" to "F9".

enum class SettingsError {
    None,
    StoreUnusable,  // the store cannot be read or written: "Could not open registry"
};
using SettingsStatus = Status<SettingsError>;

// Reads every stored value into `settings` and the station history into `history`, then puts
// the language, code page and project address into force. Values that are missing or unreadable
// take their defaults; a value that is not stored leaves a field the caller set beforehand (the
// network path from the command line) as it was. When the store cannot be read at all,
// `settings` is left untouched (and put into force) and StoreUnusable is returned.
SettingsStatus ReadSettings(Settings& settings, StationHistory& history);

// Writes every value of `settings`, the live filters and version stamp of `network`, and the
// given history (at most ten entries; stored entries past its end stay as they are). Fails with
// StoreUnusable when the store cannot be written. The file is replaced as a whole, never left
// half-written; a file too damaged to be parsed is kept beside the new one as
// "<name>.damaged-<time>".
SettingsStatus WriteSettings(const Settings& settings, const Network& network,
                             const QStringList& history);

// The same reading for pavex-cli: never writes, never reports, applies nothing. When the store
// cannot be read the defaults are returned and `problem` (when given) says so.
Settings LoadSettingsForCli(QString* problem = nullptr);

// Where the store keeps its file.
QString SettingsFilePath();

}  // namespace pavex
