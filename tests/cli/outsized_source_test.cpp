// pavex-cli build on a source larger than any network source: refused with its size, unread,
// and nothing written.
#include "cli_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pavex {
namespace {

TEST(OutsizedSource, ASourceOfGigabytesIsRefusedWithoutBeingRead)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("huge.json"));
    const QString out = dir.filePath(QStringLiteral("out.pdb"));
    {
        // Ten gigabytes, sparse on the disk: reading it whole was what failed.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"properties\": {");
        ASSERT_TRUE(file.resize(qint64(10) << 30));
    }
    const testing::CliResult r = testing::RunCliCaptured({"build", source, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, source +
                         ": 10737418240 bytes, more than the 268435456 a network source may "
                         "hold\n");
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
}  // namespace pavex
