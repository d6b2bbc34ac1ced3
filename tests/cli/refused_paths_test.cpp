// pavex-cli run as the program itself on paths it must refuse: a network file that would replace
// its own feed, a FIFO as the feed, a folder as the network file. Each is refused with one
// message, in bounded time, and leaves what it was given as it was.
#include "common/fifo_watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace pavex {
namespace {

struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

// A run that does not end within 20 seconds is killed and fails as "timed out".
CliRun Cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(PAVEX_CLI), args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString(), QStringLiteral("timed out")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The city fixture feed as a zip, tables at the root.
void ZipCityFeed(const QString& zipPath)
{
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    const QDir from(QStringLiteral(PAVEX_SOURCE_DIR "/tests/gtfs/feeds/city"));
    for (const QString& name : from.entryList(QDir::Files)) {
        const QByteArray file = QFile::encodeName(from.filePath(name));
        zip_source_t* source = zip_source_file(archive, file.constData(), 0, -1);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST(RefusedPaths, OneMessageAFailureAndNothingChanged)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    const QString link = dir.filePath(QStringLiteral("link.pdb"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.zip"));
    const QString folder = dir.filePath(QStringLiteral("folder.pdb"));
    const QString out = dir.filePath(QStringLiteral("out.pdb"));
    ZipCityFeed(zip);
    ASSERT_TRUE(QFile::link(zip, link));
    ASSERT_TRUE(test::MakeFifo(fifo));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray feed = Read(zip);
    ASSERT_FALSE(feed.isEmpty());

    const QString intoFeed = QStringLiteral(
        ": the network file would replace the feed it is made from; give another "
        "OUT\n");
    const struct {
        const char* name;
        QStringList args;
        QString err;  // all of stderr, line ends as "\n"
    } cases[] = {
        {"the zip as OUT",
         {"import-gtfs", zip, zip},  //
         "pavex-cli import-gtfs: " + zip + intoFeed},
        {"a link to the zip as OUT",
         {"import-gtfs", zip, link},
         "pavex-cli import-gtfs: " + link + intoFeed},
        {"a FIFO as FEED",
         {"import-gtfs", fifo, out},
         "pavex-cli import-gtfs: " + fifo +
             ": not a GTFS folder or zip file (not a regular file)\n"},
        {"a folder to info",
         {"info", folder},  //
         "Error\nCould not open the file [" + folder + "]\n"},
        {"a folder to route",
         {"route", folder, "Alma", "Faubourg"},
         "Error\nCould not open the file [" + folder + "]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(QString(r.err).toStdString(), c.err.toStdString());
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }

    EXPECT_EQ(Read(zip), feed);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), zip);
    EXPECT_TRUE(test::IsFifo(fifo));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"feed.zip", "fifo.zip", "folder.pdb", "link.pdb"}));

    // The zip is a feed that imports onto another name.
    const CliRun imported = Cli({"import-gtfs", zip, out, "--quiet"});
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(QFileInfo(out).isFile());
}

}  // namespace
}  // namespace pavex
