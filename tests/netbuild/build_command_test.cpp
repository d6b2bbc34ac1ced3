// pavex-cli build, run as the real program: exit statuses, messages and what it leaves on disk.
#include "network/network.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pavex {
namespace {

struct CliRun {
    int status;
    QString err;
};

CliRun Cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(PAVEX_CLI), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        return {-1, QStringLiteral("timed out")};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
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
    ASSERT_EQ(LoadNetwork(net, out), 0);
    EXPECT_EQ(net.name, QStringLiteral("Halt"));
    EXPECT_EQ(net.stationNames[1], QStringLiteral("South"));
}

TEST(BuildCommand, RefusedSourceLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bad.json"));
    const QString out = dir.filePath(QStringLiteral("bad.pdb"));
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no stray temporary file
}

TEST(BuildCommand, UsageAndUnreadableSource)
{
    QTemporaryDir dir;
    CliRun r = Cli({QStringLiteral("build"), dir.filePath(QStringLiteral("only-one.json"))});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: pavex-cli build SOURCE.json OUT")));

    const QString missing = dir.filePath(QStringLiteral("missing.json"));
    r = Cli({QStringLiteral("build"), missing, dir.filePath(QStringLiteral("x.pdb"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(missing + QStringLiteral(": "))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdb"))));
}

}  // namespace
}  // namespace pavex
