#include "pim/address_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace pavex {

namespace {

// Larger than any address book with photos; a file beyond it is not read into memory.
constexpr qint64 kMaxCardFileSize = qint64(256) << 20;

bool IsCardFileName(const QString& name)
{
    return name.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive);
}

int64_t ModifiedTime(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// The card files of a folder and of its subfolders: files first, in name order, then each
// subfolder in name order. A folder reached twice (a link back up the tree) is walked once.
void CollectFolder(const QString& folder, QSet<QString>& visited, std::vector<QFileInfo>& files,
                   int64_t& stamp)
{
    const QFileInfo self(folder);
    const QString canonical = self.canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical)) {
        return;
    }
    visited.insert(canonical);
    stamp = std::max(stamp, ModifiedTime(self));

    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<QFileInfo> subfolders;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            subfolders.push_back(entry);
        } else if (entry.isFile() && IsCardFileName(entry.fileName())) {
            files.push_back(entry);
            stamp = std::max(stamp, ModifiedTime(entry));
        }
    }
    for (const QFileInfo& sub : subfolders) {
        CollectFolder(sub.filePath(), visited, files, stamp);
    }
}

// The card files the path stands for; empty when it is neither a file nor a folder.
std::optional<std::vector<QFileInfo>> CardFiles(const QString& path, int64_t& stamp)
{
    stamp = 0;
    const QFileInfo info(path);
    if (info.isDir()) {
        std::vector<QFileInfo> files;
        QSet<QString> visited;
        CollectFolder(path, visited, files, stamp);
        return files;
    }
    // Only a regular file: reading a pipe would wait for ever.
    if (!info.isFile()) {
        return std::nullopt;
    }
    stamp = ModifiedTime(info);
    return std::vector<QFileInfo>{info};
}

}  // namespace

std::optional<int64_t> AddressBookStamp(const QString& path)
{
    int64_t stamp = 0;
    if (!CardFiles(path, stamp)) {
        return std::nullopt;
    }
    return stamp;
}

Result<AddressBook, AddressBookError> ReadAddressBook(const QString& path)
{
    AddressBook book;
    const std::optional<std::vector<QFileInfo>> files = CardFiles(path, book.stamp);
    if (!files) {
        if (QFileInfo::exists(path)) {
            return Fail(AddressBookError::NotCards,
                        QStringLiteral("%1: not a vCard file or a folder").arg(path));
        }
        return Fail(AddressBookError::Missing,
                    QStringLiteral("%1: no such file or folder").arg(path));
    }
    const bool singleFile = !QFileInfo(path).isDir();
    for (const QFileInfo& info : *files) {
        const QString name = info.filePath();
        if (info.size() > kMaxCardFileSize) {
            book.problems.append(QStringLiteral("%1: larger than %2 MiB, not read")
                                     .arg(name)
                                     .arg(kMaxCardFileSize >> 20));
            continue;
        }
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            const QString why = QStringLiteral("%1: %2").arg(name, file.errorString());
            if (!singleFile) {
                book.problems.append(why);
                continue;
            }
            // The address book itself cannot be read: the caller keeps what it had.
            return Fail(AddressBookError::Unreadable, why);
        }
        VCardReadResult cards = ReadVCards(file.read(kMaxCardFileSize));
        for (ContactRecord& record : cards.records) {
            book.records.push_back(std::move(record));
        }
        for (const VCardProblem& problem : cards.problems) {
            book.problems.append(
                QStringLiteral("%1: line %2: %3").arg(name).arg(problem.line).arg(problem.what));
        }
    }
    return book;
}

}  // namespace pavex
