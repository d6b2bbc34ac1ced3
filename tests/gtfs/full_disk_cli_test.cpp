// pavex-cli import-gtfs onto an existing file when the disk fills up: the old file stays whole
// and the command fails.
#include "../cli/cli_run.h"
#include "common/file_size_limit.h"
#include "gtfs_fixture.h"

#include <QDir>

namespace pavex::gtfs {
namespace {

// Runs the import twice over the same 16-byte file, with room for 0 and then 200 bytes, and
// expects exit status 1, the write error and the old bytes after each run. The second round starts
// from the file that the first one must have left whole.
TEST(ImportFullDisk, KeepsTheOldFileAndFails)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("city.pdb"));
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous network");
    }
    for (const rlim_t room : {rlim_t(0), rlim_t(200)}) {
        pavex::testing::CliResult r;
        {
            test::FileSizeLimit full(room);
            ASSERT_TRUE(full.active());
            r = pavex::testing::RunCliCaptured(
                {"import-gtfs", testing::FeedDir("city"), out, "--quiet"});
        }
        EXPECT_EQ(r.status, 1) << "room " << room;
        EXPECT_TRUE(r.err.contains(out + QStringLiteral(": cannot be written (File too large)")))
            << r.err.toStdString();
        QFile kept(out);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("previous network"));
        // Hidden files are counted too, so a temporary file left beside the target would make this
        // 2.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

}  // namespace
}  // namespace pavex::gtfs
