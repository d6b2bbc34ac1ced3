// pavex-cli build, run as the real program: exit statuses, messages and what it leaves on disk.
#include "network/network.h"

#include "common/fifo_watchdog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace pavex {
namespace {

// What one run left behind: the exit status, or -1 when the run did not finish in time, and
// standard error read as UTF-8. Standard output is not kept.
struct CliRun {
    int status;
    QString err;
};

// `room`: the program may write no file past that many bytes, as on a disk that fills up.
CliRun Cli(const QStringList& args, rlim_t room = RLIM_INFINITY)
{
    QProcess p;
    if (room != RLIM_INFINITY) {
        // The modifier runs in the child between fork and exec, so the limit binds the program
        // under test and the test process can still write its own files.
        p.setChildProcessModifier([room] {
            // By default SIGXFSZ ends a process that writes past the limit. Ignored, it lets the
            // write fail with EFBIG instead, and an ignored signal stays ignored across exec.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    p.start(QStringLiteral(PAVEX_CLI), args);
    // A program that hangs, say on a blocked open, fails the test with status -1 after 30 seconds
    // instead of stalling the suite.
    if (!p.waitForFinished(30000)) {
        p.kill();
        return {-1, QStringLiteral("timed out")};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE needs a void function and leaves only this one, so a calling test carries on
    // after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so callers compare with contents that are not
    // empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* const kSource = R"json({
  "properties": {"name": "Halt"},
  "stations": ["North", "South"],
  "lines": [{"name": "A", "stopTime": 9, "stops": ["North", "South"]}]
})json";

TEST(BuildCommand, WritesALoadableFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("halt.json"));
    const QString out = dir.filePath(QStringLiteral("halt.pdb"));
    Write(source, kSource);
    const CliRun r = Cli({QStringLiteral("build"), source, out});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    Network net;
    ASSERT_TRUE(LoadNetwork(net, out));
    EXPECT_EQ(net.name, QStringLiteral("Halt"));
    EXPECT_EQ(net.stationNames[1], QStringLiteral("South"));
}

TEST(BuildCommand, RefusedSourceLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bad.json"));
    const QString out = dir.filePath(QStringLiteral("bad.pdb"));
    // The closing bracket and brace in the pattern pick out the last stop; the "South" in the
    // station list is followed by a bracket and a comma and stays as it is.
    Write(source, QByteArray(kSource).replace("\"South\"]}", "\"Sout\"]}"));

    CliRun r = Cli({QStringLiteral("build"), source, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, source + QStringLiteral(": lines[0].stops[1]: unknown station \"Sout\"\n"));
    EXPECT_FALSE(QFile::exists(out));

    // A file already there survives a refused build untouched.
    Write(out, "previous");
    r = Cli({QStringLiteral("build"), source, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Read(out), QByteArray("previous"));
    // The two files are the source and the old target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no stray temporary file
}

TEST(BuildCommand, UsageAndUnreadableSource)
{
    QTemporaryDir dir;
    CliRun r = Cli({QStringLiteral("build"), dir.filePath(QStringLiteral("only-one.json"))});
    // Wrong usage exits with 2, while a source that is refused or cannot be read exits with 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: pavex-cli build SOURCE.json OUT")));

    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    r = Cli({QStringLiteral("build"), missing, dir.filePath(QStringLiteral("x.pdb"))});
    EXPECT_EQ(r.status, 1);
    // Only the path in front is checked, because the reason after it is left open here.
    EXPECT_TRUE(r.err.startsWith(missing + QStringLiteral(": "))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdb"))));
}

TEST(BuildCommand, AFullDiskKeepsTheOldFileAndFails)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("halt.json"));
    const QString out = dir.filePath(QStringLiteral("halt.pdb"));
    Write(source, kSource);
    Write(out, "previous network");
    // With 0 the very first byte fails; with 100 the write gets under way and then runs out of
    // room.
    for (const rlim_t room : {rlim_t(0), rlim_t(100)}) {
        const CliRun r = Cli({QStringLiteral("build"), source, out}, room);
        EXPECT_EQ(r.status, 1) << "room " << room;
        EXPECT_EQ(r.err, out + QStringLiteral(": File too large\n"));
        EXPECT_EQ(Read(out), QByteArray("previous network"));
        // Hidden files are counted too, so a leftover temporary file with a leading dot would also
        // show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

TEST(BuildCommand, AnOutputThatIsTheSourceIsRefused)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("halt.json"));
    const QString link = dir.filePath(QStringLiteral("link.pdb"));
    Write(source, kSource);
    ASSERT_TRUE(QFile::link(source, link));
    // The same file under three spellings: its own path, a symbolic link and a path with "/./" in
    // it. Comparing the strings alone would miss the last two.
    for (const QString& out : {source, link, dir.path() + QStringLiteral("/./halt.json")}) {
        const CliRun r = Cli({QStringLiteral("build"), source, out});
        EXPECT_EQ(r.status, 1) << out.toStdString();
        EXPECT_EQ(r.err, out + QStringLiteral(": the output is the source file itself\n"));
        EXPECT_EQ(Read(source), QByteArray(kSource));
    }
}

// A FIFO as the source would block the open; one as the output would be replaced by a file.
TEST(BuildCommand, FifosAreRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("halt.json"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    Write(source, kSource);
    ASSERT_TRUE(test::MakeFifo(fifo));
    test::FifoWatchdog watchdog({fifo});
    CliRun r = Cli({QStringLiteral("build"), fifo, dir.filePath(QStringLiteral("x.pdb"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fifo + QStringLiteral(": Not a regular file\n"));
    r = Cli({QStringLiteral("build"), source, fifo});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fifo + QStringLiteral(": Not a regular file\n"));
    // The output path must still be the FIFO itself, not a regular file put in its place.
    EXPECT_TRUE(test::IsFifo(fifo));
}

}  // namespace
}  // namespace pavex
