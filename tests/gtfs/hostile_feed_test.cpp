// Small hostile feeds that would take gigabytes, hang or read outside the feed: each is refused
// with a message, in bounded time and memory. Every import here runs in a child process with a
// 1 GiB data limit (left out under the sanitizers, whose shadow memory does not fit such a limit)
// and a deadline; the child's peak resident memory is checked either way, so the bounds of the
// reader are what the test proves, not the machine's memory.
#include "gtfs_fixture.h"

#include <QFile>
#include <chrono>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro and Clang through __has_feature. The Clang test
// is nested because a preprocessor that lacks __has_feature could not parse its call in the same
// condition.
#define PAVEX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAVEX_TEST_SANITIZED 1
#endif
#endif

namespace pavex::gtfs {
namespace {

using testing::FeedCopy;

// The defaults describe a child that reported nothing: code None and an empty message. They look
// like a successful import, so a caller must check `finished` as well.
struct ChildResult {
    bool finished = false;  // exited by itself before the deadline
    GtfsError code = GtfsError::None;
    QString message;
    // Taken from ru_maxrss, which Linux counts in kilobytes; the limits in the tests are written
    // as 400 * 1024 for that reason.
    long peakKilobytes = 0;
};

// Runs `work` in a child under the memory limit; its status comes back through a pipe as the
// code's number, a line end and the message.
template <typename F>
ChildResult RunBounded(F&& work, std::chrono::seconds deadline = std::chrono::seconds(60))
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    // The child has a copy of the parent's memory, so `work` can use what its lambda captured, but
    // only what goes through the pipe comes back. It has to leave by _exit: returning would carry
    // on with the tests in a second process and run the destructors of the copied QTemporaryDir
    // objects, deleting folders the parent still uses.
    if (child == 0) {
        ::close(fds[0]);
#ifndef PAVEX_TEST_SANITIZED
        // Set after the fork, so it binds the child alone. Both the soft and the hard limit are 1
        // GiB.
        const rlimit cap{rlim_t(1) << 30, rlim_t(1) << 30};
        ::setrlimit(RLIMIT_DATA, &cap);
#endif
        const Status<GtfsError> status = work();
        const QByteArray text =
            QByteArray::number(int(status.code())) + '\n' + status.message().toUtf8();
        qsizetype at = 0;
        while (at < text.size()) {
            // A write to a pipe may take only part of the text, so the loop goes on from where the
            // last one stopped.
            const ssize_t n = ::write(fds[1], text.constData() + at, size_t(text.size() - at));
            if (n <= 0) {
                break;
            }
            at += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult result;
    QByteArray text;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The time left is worked out anew on each pass, so the deadline covers the whole run and
        // a child that sends a little at a time cannot extend it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        // A poll that times out gives 0 and one that fails gives a negative number; both end with
        // the child killed and `finished` still false.
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        // The parent has closed its own copy of the write end, so the read returns 0 once the
        // child is gone. With that copy open, the end of the text would never come and every run
        // would last until the deadline.
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            result.finished = true;
            break;
        }
        text.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // wait4 also reaps the child, killed or not, and reports the usage of this child alone.
    // RUSAGE_CHILDREN would give the largest peak among all children waited for so far, so one
    // test could fail for another's memory.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // The pipe also closes when the child dies of a signal, for instance an abort after an
    // allocation fails, so the end of the text counts only together with a normal exit of 0.
    result.finished = result.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Only the first line end separates code from message; later ones belong to the message.
    const qsizetype lineEnd = text.indexOf('\n');
    if (lineEnd >= 0) {
        result.code = GtfsError(text.left(lineEnd).toInt());
        result.message = QString::fromUtf8(text.mid(lineEnd + 1));
    }
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

Status<GtfsError> ImportStatus(const QString& feed)
{
    return testing::Import(feed).status;
}

// A zip whose one large table is `head`, then `chunk` repeated `repeats` times: deflated block
// by block, with the repeated block written once and copied, so that gigabytes of table take
// milliseconds and a few megabytes to make.
void WriteBombZip(const QString& path, const std::map<QString, QByteArray>& tables,
                  const QString& bigName, const QByteArray& head, const QByteArray& chunk,
                  int repeats)
{
    // `crc` and `size` describe the table before compression, as zip headers want them; the
    // compressed size is that of `data`.
    struct Entry {
        QByteArray name, data;
        uint32_t crc, size;
    };
    std::vector<Entry> entries;
    // Feeds one piece to the compressor and collects all it gives out. A completely filled buffer
    // may mean that more output is pending, so the loop ends only when deflate leaves room in it.
    auto deflateAll = [](z_stream& z, const QByteArray& in, int flush) {
        QByteArray out;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        char buffer[1 << 16];
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
        return out;
    };
    auto add = [&](const QString& name, const QByteArray& first, const QByteArray& repeated,
                   int times) {
        z_stream z{};
        // Negative window bits select raw deflate without the zlib header and checksum, the form
        // in which a zip entry holds its data.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        // The full flush ends the head on a byte boundary and forgets its text, so the blocks
        // appended after it hold no references back into it.
        QByteArray data = deflateAll(z, first, Z_FULL_FLUSH);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(first.constData()), uInt(first.size()));
        // The checksum of the repeated piece is computed once. crc32_combine then joins it to the
        // running one from the length alone, so 2 GiB are never read through.
        const uLong chunkCrc =
            crc32(0, reinterpret_cast<const Bytef*>(repeated.constData()), uInt(repeated.size()));
        QByteArray block;
        for (int i = 0; i < times; ++i) {
            // After a full flush the compressor starts afresh, so the block repeats exactly.
            if (i < 2) {
                block = deflateAll(z, repeated, Z_FULL_FLUSH);
            }
            data += block;
            crc = crc32_combine(crc, chunkCrc, z_off_t(repeated.size()));
        }
        // Writes the final block that marks the end of the stream; the flushed blocks before it
        // leave the stream open.
        data += deflateAll(z, QByteArray(), Z_FINISH);
        deflateEnd(&z);
        const uint64_t size = uint64_t(first.size()) + uint64_t(repeated.size()) * uint64_t(times);
        // The headers below hold sizes in 32 bits. The largest use here is 2048 pieces of at most
        // 1 MiB, that is 2^31 bytes and a short head, which fits.
        ASSERT_LT(size, uint64_t(1) << 32);
        entries.push_back({name.toUtf8(), data, uint32_t(crc), uint32_t(size)});
    };
    for (const auto& [name, bytes] : tables) {
        // With no repeats the whole table is `first`, and the entry is compressed in the ordinary
        // way.
        add(name, bytes, {}, 0);
    }
    add(bigName, head, chunk, repeats);

    QByteArray zip, directory;
    // Zip numbers are stored low byte first, whatever the machine's own order: 0x0021 becomes the
    // bytes 21 00. The value must fit in 16 bits.
    auto u16 = [](QByteArray& b, uint32_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    // The low half goes first, so 0x04034b50 is written as 50 4B 03 04, the "PK" mark of a local
    // header.
    auto u32 = [&](QByteArray& b, uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const Entry& e : entries) {
        // Taken before anything of this entry is written, because the directory must point at the
        // start of the local header, not at the data.
        const uint32_t offset = uint32_t(zip.size());
        u32(zip, 0x04034b50);
        for (const uint32_t v : {20u, 0u, 8u, 0u, 0x21u}) {
            u16(zip, v);  // version, flags, deflate, time, date
        }
        u32(zip, e.crc);
        u32(zip, uint32_t(e.data.size()));
        u32(zip, e.size);
        u16(zip, uint32_t(e.name.size()));
        u16(zip, 0);
        zip += e.name + e.data;
        u32(directory, 0x02014b50);
        // The same fields as in the local header, with one more version in front: the version made
        // by, then the version needed.
        for (const uint32_t v : {20u, 20u, 0u, 8u, 0u, 0x21u}) {
            u16(directory, v);
        }
        u32(directory, e.crc);
        u32(directory, uint32_t(e.data.size()));
        u32(directory, e.size);
        // Lengths of the name, the extra field and the comment, then the disk number and the
        // internal attributes. The external attributes that follow take 32 bits, hence the
        // separate call.
        for (const uint32_t v : {uint32_t(e.name.size()), 0u, 0u, 0u, 0u}) {
            u16(directory, v);
        }
        u32(directory, 0);
        u32(directory, offset);
        directory += e.name;
    }
    // Must be read before the directory is appended, since the end record gives the position where
    // the directory starts.
    const uint32_t directoryAt = uint32_t(zip.size());
    zip += directory;
    u32(zip, 0x06054b50);
    // Two disk numbers, then the count of entries twice, for this disk and for the whole archive.
    // After them come the directory's size and position and an empty comment.
    for (const uint32_t v : {0u, 0u, uint32_t(entries.size()), uint32_t(entries.size())}) {
        u16(zip, v);
    }
    u32(zip, uint32_t(directory.size()));
    u32(zip, directoryAt);
    u16(zip, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zip);
}

// Keyed by file name, so that a test can take one table out and put its own in its place.
std::map<QString, QByteArray> Tables(const FeedCopy& feed)
{
    std::map<QString, QByteArray> tables;
    for (const QString& name : QDir(feed.path()).entryList(QDir::Files)) {
        tables[name] = feed.read(name);
    }
    return tables;
}

// Repeats `row` to about one mebibyte.
QByteArray Chunk(const QByteArray& row)
{
    // The division rounds down, so only whole rows are repeated: the 27-byte stop time row fits
    // 38,836 times, giving 1,048,572 bytes, and the next piece starts on a new line.
    return row.repeated(qsizetype((1 << 20) / row.size()));
}

TEST(GtfsHostileFeedTest, InflatingTablesAreRefusedWithinTheirBounds)
{
    const FeedCopy city("city");
    QTemporaryDir dir;
    const struct {
        const char* table;
        QByteArray head, chunk;
        const char* expected;
    } cases[] = {
        // 2 GiB of one trip's rows: one trip may have 100,000 stop times.
        {"stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n",
         Chunk("A000,06:00:00,06:00:00,A,1\n"),
         "stop_times.txt, line 100002, field trip_id: trip \"A000\" has more than 100000 stop "
         "times"},
        // A quote opened and never closed, with 2 GiB after it.
        {"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,\"Alma", Chunk("a"),
         "stops.txt, line 2, field stop_name: a field longer than 65536 bytes (a quote not "
         "closed?)"},
        // 2 GiB without a line end and without a comma inside the field bound.
        {"trips.txt", "route_id,service_id,trip_id\n", Chunk(QByteArray(1000, 'x') + ','),
         "trips.txt, line 2: the record is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        auto tables = Tables(city);
        // The table is removed first so that the zip holds the large version alone under that
        // name.
        tables.erase(QString::fromLatin1(c.table));
        const QString zip = dir.filePath(QStringLiteral("%1.zip").arg(QLatin1String(c.table)));
        WriteBombZip(zip, tables, QString::fromLatin1(c.table), c.head, c.chunk, 2048);
        const ChildResult r = RunBounded([&] { return ImportStatus(zip); });
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.code, GtfsError::TooLarge);
        EXPECT_EQ(r.message.toStdString(), c.expected);
        // The table would inflate to about 2 GiB, so a peak below 400 MiB shows that it was never
        // held whole. Under the sanitizers this is the one memory check that remains.
        EXPECT_LT(r.peakKilobytes, 400 * 1024);
    }
}

TEST(GtfsHostileFeedTest, FrequenciesThatWouldExpandWithoutBoundAreRefused)
{
    // 64 rows of a 999-hour window at a one-second headway: 230 million departures.
    FeedCopy feed("city");
    QByteArray rows = "trip_id,start_time,end_time,headway_secs\n";
    for (int i = 0; i < 64; ++i) {
        rows += "A000,00:00:00,999:00:00,1\n";
    }
    feed.write(QStringLiteral("frequencies.txt"), rows);
    const ChildResult r = RunBounded([&] { return ImportStatus(feed.path()); });
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.code, GtfsError::TooLarge);
    EXPECT_EQ(r.message.toStdString(),
              "frequencies.txt, line 2, field headway_secs: the rows so far give more than "
              "1000000 departures a day");
    EXPECT_LT(r.peakKilobytes, 400 * 1024);
}

TEST(GtfsHostileFeedTest, AHundredThousandRoutesAreRefusedWithoutFoldingThemAll)
{
    // Each route has one trip between two stops; the refusal comes once 257 records exist.
    FeedCopy feed("city");
    QByteArray routes = "route_id,route_short_name,route_type\n";
    QByteArray trips = "route_id,service_id,trip_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    // Stops A and B and the service WK are not written here; they are left to the tables kept from
    // the fixture.
    for (int i = 0; i < 100000; ++i) {
        const QByteArray n = QByteArray::number(i);
        routes += "R" + n + ",R" + n + ",3\n";
        trips += "R" + n + ",WK,T" + n + "\n";
        times += "T" + n + ",06:00:00,06:00:00,A,1\nT" + n + ",06:05:00,06:05:00,B,2\n";
    }
    feed.write(QStringLiteral("routes.txt"), routes);
    feed.write(QStringLiteral("trips.txt"), trips);
    feed.write(QStringLiteral("stop_times.txt"), times);
    feed.remove(QStringLiteral("frequencies.txt"));
    const ChildResult r = RunBounded([&] { return ImportStatus(feed.path()); });
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.code, GtfsError::BeyondLimits);
    // Only the beginning is compared, so the advice after the semicolon can change without
    // breaking the test.
    EXPECT_TRUE(r.message.startsWith(QStringLiteral(
        "the feed gives at least 100000 line records for 100000 routes, more than the 256 that a "
        "network file holds;")))
        << r.message.toStdString();
}

TEST(GtfsHostileFeedTest, TablesThatAreNotRegularFilesInTheFolderAreRefusedWithoutBlocking)
{
    const struct {
        const char* name;
        // Called when the name `table` is free and the real table lies beside it with ".orig"
        // added; it puts the object under test at that name.
        std::function<void(const FeedCopy&, const QString& table)> make;
        const char* expected;  // nullptr: the feed imports
    } cases[] = {
        {"a FIFO",
         [](const FeedCopy&, const QString& table) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(table).constData(), 0600), 0);
         },
         "stop_times.txt: not a regular file"},
        {"a link to a FIFO in the folder",
         [](const FeedCopy& feed, const QString& table) {
             // The FIFO lies inside the folder on purpose: a link leading outside is refused for
             // its target's place, and the check for a regular file would go untested.
             const QString fifo = feed.path(QStringLiteral("times.fifo"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(fifo, table));
         },
         "stop_times.txt: not a regular file"},
        {"a link to /dev/zero",
         [](const FeedCopy&, const QString& table) {
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), table));
         },
         "stop_times.txt: a link to outside the feed's folder, or to nothing; copy the table "
         "into the folder"},
        {"a link to a regular file outside the folder",
         [](const FeedCopy&, const QString& table) {
             // The target is a valid table, so its place outside the folder is the only ground for
             // refusing it.
             ASSERT_TRUE(QFile::link(testing::FeedDir("city") + "/stop_times.txt", table));
         },
         "stop_times.txt: a link to outside the feed's folder, or to nothing; copy the table "
         "into the folder"},
        {"a dangling link",
         [](const FeedCopy& feed, const QString& table) {
             ASSERT_TRUE(QFile::link(feed.path(QStringLiteral("gone.txt")), table));
         },
         "stop_times.txt: a link to outside the feed's folder, or to nothing; copy the table "
         "into the folder"},
        {"a link to a file inside the folder",
         [](const FeedCopy& feed, const QString& table) {
             const QString real = feed.path(QStringLiteral("times.csv"));
             // The link's text is relative and is resolved from the folder the link lies in. Its
             // target is the real table under another name, so this import must succeed.
             ASSERT_TRUE(QFile::rename(table + ".orig", real));
             ASSERT_TRUE(QFile::link(QStringLiteral("times.csv"), table));
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeedCopy feed("city");
        const QString table = feed.path(QStringLiteral("stop_times.txt"));
        // mkfifo and link both fail on a name that exists, so the table has to move away first.
        ASSERT_TRUE(QFile::rename(table, table + ".orig"));
        c.make(feed, table);
        const ChildResult r =
            RunBounded([&] { return ImportStatus(feed.path()); }, std::chrono::seconds(20));
        // An import that waits on the FIFO is killed after 20 seconds, which leaves `finished`
        // false instead of hanging the whole test program.
        EXPECT_TRUE(r.finished) << "the import blocked";
        EXPECT_EQ(r.code, c.expected ? GtfsError::Unreadable : GtfsError::None);
        EXPECT_EQ(r.message.toStdString(), c.expected ? c.expected : "");
    }
}

TEST(GtfsHostileFeedTest, AFeedIsNeverReplacedByTheNetworkMadeFromIt)
{
    QTemporaryDir dir;
    FeedCopy feed("city");
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    // With an empty piece and no repeats, the function serves as a plain zip writer.
    WriteBombZip(zip, Tables(feed), QStringLiteral("feed_info.txt"),
                 feed.read(QStringLiteral("feed_info.txt")), {}, 0);
    // The name ends like a network file but leads to the feed, so the refusal cannot rest on
    // comparing names.
    const QString link = dir.filePath(QStringLiteral("link.pdb"));
    ASSERT_TRUE(QFile::link(zip, link));
    QFile original(zip);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    for (const QString& out : {zip, link, feed.path(QStringLiteral("stops.txt"))}) {
        // The third output is a table inside the feed's folder, so there the import reads the
        // folder instead of the zip.
        const QString input = out.endsWith(QLatin1String("stops.txt")) ? feed.path() : zip;
        ImportSummary summary;
        const auto refused = ImportGtfsToFile(input, out, testing::FixedDate(), summary);
        EXPECT_EQ(refused.code(), GtfsError::OutputRefused);
        EXPECT_EQ(refused.message().toStdString(),
                  (out + ": the network file would replace the feed it is made from; give "
                         "another OUT")
                      .toStdString());
    }
    // Opened again after all three attempts, so the comparison reads what is on disk now. A
    // refusal that came only after truncating the output would show here, also when written
    // through the link.
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    // The same zip imports onto another name.
    ImportSummary summary;
    // Success with the same zip shows that the refusals came from the choice of output and not
    // from the feed.
    const auto imported = ImportGtfsToFile(zip, dir.filePath(QStringLiteral("city.pdb")),
                                           testing::FixedDate(), summary);
    EXPECT_TRUE(imported) << imported.message().toStdString();
}

}  // namespace
}  // namespace pavex::gtfs
