#include "catalogue/network_scan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace pavex {

namespace {

// The root without a trailing separator, so that root + "/a" is a path ("" for "/").
QString CleanRoot(const QString& root)
{
    QString clean = QDir::cleanPath(root);
    if (clean.endsWith(QLatin1Char('/'))) {
        clean.chop(1);
    }
    return clean;
}

bool IsCandidateName(const QString& name)
{
    // Exactly lower-case: "paris.PDB" is not a network file here; the dot is not needed.
    return name.size() >= 5 && name.endsWith(QLatin1String("pdb"), Qt::CaseSensitive);
}

bool CityMatches(const QString& name, const QString& city)
{
    return QString::compare(name.left(city.size()).toUpper(), city, Qt::CaseInsensitive) == 0;
}

struct Scan {
    CatalogueList* list;
    QString root;  // cleaned
    QString city;
    QString* outPath;
    // Folders already listed, by their canonical path: a link back up the tree is listed once.
    QSet<QString> visited;
};

// Returns true when the file is the city's network (city mode).
bool CheckFile(Scan& scan, const QString& path)
{
    const auto image = ReadNetworkImage(path);
    if (!image) {
        if (image.box() != nullptr && scan.list != nullptr) {
            scan.list->unreadFiles.push_back(*image.box());
        }
        return false;
    }
    NetworkHeader header;
    if (!HeaderListed(ReadNetworkHeader(*image, header))) {
        return false;
    }
    if (scan.city.isEmpty()) {
        if (scan.list != nullptr) {
            AddCatalogueRow(*scan.list, header, path, image->size, -1);
        }
        return false;
    }
    if (CityMatches(header.name, scan.city)) {
        if (scan.outPath != nullptr) {
            *scan.outPath = path;
        }
        return true;
    }
    return false;
}

int ScanFolder(Scan& scan, const QString& folder)
{
    const QString native = DevicePathToNative(scan.root, folder);
    const QFileInfo folderInfo(native);
    if (!folderInfo.isDir() || !folderInfo.isReadable()) {
        return -1;
    }
    const QString canonical = folderInfo.canonicalFilePath();
    if (scan.visited.contains(canonical)) {
        return 0;
    }
    scan.visited.insert(canonical);

    const QFileInfoList entries = QDir(native).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString devicePath = folder + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (devicePath.compare(QLatin1String(kTemporaryInternetFolder), Qt::CaseInsensitive) ==
                0) {
                continue;
            }
            // A sub-folder that cannot be listed is passed over; only a match ends this level.
            if (ScanFolder(scan, devicePath) == 1) {
                return 1;
            }
        } else if (entry.isFile() && IsCandidateName(entry.fileName())) {
            // isFile() leaves out pipes and devices, whose reading would never end.
            if (CheckFile(scan, DevicePathToNative(scan.root, devicePath))) {
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

QString DevicePathToNative(const QString& root, const QString& devicePath)
{
    const QString path = CleanRoot(root) + devicePath;
    return path.isEmpty() ? QStringLiteral("/") : path;
}

int ScanNetworkFiles(CatalogueList* list, const QString& root, const QString& folder,
                     const QString& city, QString* outPath)
{
    Scan scan{list, CleanRoot(root), city, outPath, {}};
    return ScanFolder(scan, folder);
}

bool ApplyStartCity(const QString& root, const QString& city, const QString& rememberedNetworkName,
                    QString& currentNetworkPath)
{
    if (city.isEmpty() || CityMatches(rememberedNetworkName, city)) {
        return false;
    }
    QString found;
    if (ScanNetworkFiles(nullptr, root, QString(), city, &found) != 1) {
        return false;
    }
    currentNetworkPath = found;
    return true;
}

}  // namespace pavex
