#pragma once
// The sample networks that come with the program. On the handheld the user copied network files
// onto the device by hand; here a new user starts with an empty device root, so the first start
// puts the bundled samples there, where the files dialog finds them.
#include <QString>
#include <QStringList>

namespace pavex {

// The folders that may hold the bundled network files, most trusted first: the installed ones
// (<prefix>/share/pavex/networks beside <prefix>/bin), then the build tree's.
QStringList BundledNetworkFolders();

// Whether any file below root (at any depth) has a network file's name: at least five
// characters, ending in lower-case "pdb".
bool HoldsNetworkFiles(const QString& root);

// When root holds no network file: creates it and copies into it the network files of the first
// of `bundledFolders` that has any. A file already at the destination is never replaced. Returns
// the paths written.
QStringList ProvideSampleNetworks(const QString& root, const QStringList& bundledFolders);

}  // namespace pavex
