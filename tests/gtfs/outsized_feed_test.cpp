// Feeds that are large in the shapes that once took time out of all proportion, or that hide
// damage: a zip of a great many entries, a table larger than any feed has, and a table whose
// checksum fails. Each is read in time linear in its size, or refused with a message that says
// what is wrong.
#include "gtfs_fixture.h"

#include <QFile>
#include <zlib.h>

namespace pavex::gtfs {
namespace {

using testing::FeedCopy;

// A zip of stored (uncompressed) entries, in the order given.
QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray zip, directory;
    auto u16 = [](QByteArray& b, uint32_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](QByteArray& b, uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const auto& [name, data] : entries) {
        const uint32_t offset = uint32_t(zip.size());
        const auto crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        u32(zip, 0x04034b50);
        for (const uint32_t v : {10u, 0u, 0u, 0u, 0x21u}) {
            u16(zip, v);  // version, flags, stored, time, date
        }
        u32(zip, crc);
        u32(zip, uint32_t(data.size()));
        u32(zip, uint32_t(data.size()));
        u16(zip, uint32_t(name.size()));
        u16(zip, 0);
        zip += name + data;
        u32(directory, 0x02014b50);
        for (const uint32_t v : {10u, 10u, 0u, 0u, 0u, 0x21u}) {
            u16(directory, v);
        }
        u32(directory, crc);
        u32(directory, uint32_t(data.size()));
        u32(directory, uint32_t(data.size()));
        for (const uint32_t v : {uint32_t(name.size()), 0u, 0u, 0u, 0u}) {
            u16(directory, v);
        }
        u32(directory, 0);
        u32(directory, offset);
        directory += name;
    }
    const uint32_t directoryAt = uint32_t(zip.size());
    zip += directory;
    // More entries than the end record counts: the 64-bit end record and its locator.
    auto u64 = [&](QByteArray& b, uint64_t v) {
        u32(b, uint32_t(v));
        u32(b, uint32_t(v >> 32));
    };
    const uint64_t zip64At = uint64_t(zip.size());
    u32(zip, 0x06064b50);
    u64(zip, 44);
    u16(zip, 45);
    u16(zip, 45);
    u32(zip, 0);
    u32(zip, 0);
    u64(zip, entries.size());
    u64(zip, entries.size());
    u64(zip, uint64_t(directory.size()));
    u64(zip, directoryAt);
    u32(zip, 0x07064b50);
    u32(zip, 0);
    u64(zip, zip64At);
    u32(zip, 1);
    u32(zip, 0x06054b50);
    const auto count = uint32_t(std::min<size_t>(entries.size(), 0xFFFF));
    for (const uint32_t v : {0u, 0u, count, count}) {
        u16(zip, v);
    }
    u32(zip, uint32_t(directory.size()));
    u32(zip, directoryAt);
    u16(zip, 0);
    return zip;
}

std::vector<std::pair<QByteArray, QByteArray>> Tables(const FeedCopy& feed)
{
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    for (const QString& name : QDir(feed.path()).entryList(QDir::Files)) {
        tables.emplace_back(name.toUtf8(), feed.read(name));
    }
    return tables;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(GtfsOutsizedFeedTest, AZipOfAGreatManyEntriesImportsAsItsTablesAlone)
{
    const FeedCopy city("city");
    const testing::Imported plain = testing::Import(city.path());
    ASSERT_TRUE(plain.status.ok()) << plain.status.message().toStdString();

    // 200,000 entries of notes (each name once) among the tables: a search of the names read
    // so far for each entry took more than twenty seconds.
    auto entries = Tables(city);
    for (int i = 0; i < 200000; ++i) {
        entries.emplace_back("notes/" + QByteArray::number(i) + ".txt", QByteArray());
    }
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("city.zip"));
    Write(zip, StoredZip(entries));
    const testing::Imported imported = testing::Import(zip);
    ASSERT_TRUE(imported.status.ok()) << imported.status.message().toStdString();
    EXPECT_EQ(imported.source.stations.size(), plain.source.stations.size());
    EXPECT_EQ(imported.source.lines.size(), plain.source.lines.size());
}

TEST(GtfsOutsizedFeedTest, ATableThatCannotBeReadSaysWhyAndOneTooLargeIsNotRead)
{
    const FeedCopy city("city");
    QTemporaryDir dir;
    {
        // The stored checksum of stops.txt is wrong: the zip is damaged, not merely unreadable.
        auto entries = Tables(city);
        QByteArray zip = StoredZip(entries);
        const qsizetype local = zip.indexOf("stops.txt") - 30;
        zip[local + 14] = char(~zip[local + 14]);
        const qsizetype central = zip.lastIndexOf("stops.txt") - 46;
        zip[central + 16] = char(~zip[central + 16]);
        const QString path = dir.filePath(QStringLiteral("damaged.zip"));
        Write(path, zip);
        const testing::Imported imported = testing::Import(path);
        EXPECT_EQ(imported.status.code(), GtfsError::Unreadable);
        EXPECT_EQ(imported.status.message().toStdString(),
                  "stops.txt: cannot be read: the zip file is damaged (CRC error)");
    }
    {
        // Nine gibibytes of stop times, sparse on the disk: refused before a byte is read.
        FeedCopy feed("city");
        const QString table = feed.path() + QStringLiteral("/stop_times.txt");
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(qint64(9) << 30));
        file.close();
        const testing::Imported imported = testing::Import(feed.path());
        EXPECT_EQ(imported.status.code(), GtfsError::TooLarge);
        EXPECT_EQ(imported.status.message().toStdString(),
                  "stop_times.txt: 9663676416 bytes, more than the 8589934592 a table may hold");
    }
}

}  // namespace
}  // namespace pavex::gtfs
