#pragma once
// The search for network files below the device root.
#include "catalogue/catalogue_list.h"

#include <QString>

namespace pavex {

// The folder below the device root whose files are never listed (any case of its letters).
inline constexpr const char* kTemporaryInternetFolder = "/windows/temporary internet files";

// Scans `folder` (a device path below `root`: "" for the root itself, else "/a/b") and the
// folders below it. Files whose names end in lower-case "pdb" and have at least five characters
// are read. With an empty `city` every network file found gets a row in `list`; otherwise the
// first network whose name begins with `city` (any case) ends the scan and `outPath` receives its
// path. Returns 1 found, 0 not found, -1 when `folder` cannot be listed. A candidate that cannot
// be read is passed over; its box goes into the list's unreadFiles (once), and the scan goes on.
int ScanNetworkFiles(CatalogueList* list, const QString& root, const QString& folder,
                     const QString& city, QString* outPath);

// The native path of a device path below `root`.
QString DevicePathToNative(const QString& root, const QString& devicePath);

// The start-up city rule: when `city` is given and `rememberedNetworkName` does not begin with it
// (any case), the first network of that city below `root` becomes `currentNetworkPath`. Returns
// whether the path was replaced.
bool ApplyStartCity(const QString& root, const QString& city, const QString& rememberedNetworkName,
                    QString& currentNetworkPath);

}  // namespace pavex
