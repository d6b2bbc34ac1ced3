/*
 * Fills an empty root with bundled network files, and leaves a root that already holds one
 * untouched. The folder candidates come in order of preference, and the first with usable files
 * supplies the whole set. Both the check on the root and the choice of files to copy go through
 * the same name test.
 */
#include "app/gui/sample_networks.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pavex {

namespace {

// No dot is asked for: "a.pdb" and "abpdb" pass, "a.PDB" and "pdb" do not.
bool IsNetworkFileName(const QString& name)
{
    return name.size() >= 5 && name.endsWith(QLatin1String("pdb"), Qt::CaseSensitive);
}

QStringList NetworkFilesIn(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
        if (IsNetworkFileName(name)) {
            names.append(name);
        }
    }
    return names;
}

}  // namespace

QStringList BundledNetworkFolders()
{
    QStringList folders;
    // The program's folder is known only once an application object exists; without one this
    // candidate is left out.
    if (QCoreApplication::instance() != nullptr) {
        folders.append(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                       QLatin1String("/../share/pavex/networks")));
    }
#ifdef PAVEX_BUILD_NETWORK_DIR
    folders.append(QStringLiteral(PAVEX_BUILD_NETWORK_DIR));
#endif
    return folders;
}

bool HoldsNetworkFiles(const QString& root)
{
    // Hidden and system files count as well, so a network file the user cannot readily see still
    // stops the copying.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (IsNetworkFileName(it.fileName())) {
            return true;
        }
    }
    return false;
}

QStringList ProvideSampleNetworks(const QString& root, const QStringList& bundledFolders)
{
    QStringList written;
    if (root.isEmpty() || HoldsNetworkFiles(root)) {
        return written;
    }
    for (const QString& folder : bundledFolders) {
        const QStringList names = NetworkFilesIn(folder);
        if (names.isEmpty() || QFileInfo(folder) == QFileInfo(root)) {
            continue;
        }
        // The root is created only after a folder with files was found, so a run with nothing to
        // copy leaves no empty folder behind.
        if (!QDir().mkpath(root)) {
            return written;
        }
        for (const QString& name : names) {
            const QString target = QDir(root).filePath(name);
            // QFile::copy refuses an existing target and writes through a temporary file, so a
            // user's file is never replaced and a failed copy leaves no half-written network.
            if (!QFileInfo::exists(target) && QFile::copy(QDir(folder).filePath(name), target)) {
                // A copy takes over the permissions of its source, which may be read-only when
                // installed; the owner needs write access to it.
                QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther);
                written.append(target);
            }
        }
        // Ends the search even if some copies failed, so sets from two folders are never mixed.
        break;
    }
    return written;
}

}  // namespace pavex
