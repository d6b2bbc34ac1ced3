// Opening files named by outside input: FIFOs, devices and folders are refused at once, never
// waited on.
#include "fileio/regular_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pavex {
namespace {

// The same QFile object goes through every call, so the refusals are also checked on an object
// that an earlier call had opened.
TEST(RegularFile, OpensOnlyRegularFilesWithoutBlocking)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString fifoLink = dir.filePath(QStringLiteral("fifo-link"));
    {
        // The inner scope ends the writer's life: its destructor flushes and closes, so the bytes
        // are on disk before the file is read back.
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes");
    }
    // Nothing ever opens the other end, so an ordinary blocking open for reading would wait here
    // forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, fifoLink));

    QFile file;
    const FileStatus opened = OpenRegularFile(file, plain);
    ASSERT_TRUE(opened) << opened.message().toStdString();
    EXPECT_EQ(file.readAll(), "bytes");

    struct Case {
        QString path;
        const char* error;
    };
    for (const Case& c :
         {Case{fifo, "Not a regular file"}, Case{fifoLink, "Not a regular file"},
          Case{QStringLiteral("/dev/zero"), "Not a regular file"},
          Case{dir.path(), "Is a directory"},
          Case{dir.filePath(QStringLiteral("missing")), "No such file or directory"}}) {
        // On the first pass `file` is still open on `plain`; a refusal must leave it closed, not
        // holding the earlier file.
        const FileStatus refused = OpenRegularFile(file, c.path);
        EXPECT_EQ(refused.code(), FileError::CannotOpen) << c.path.toStdString();
        EXPECT_EQ(refused.message(), QLatin1String(c.error)) << c.path.toStdString();
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(IsRegularFile(c.path));
    }
    EXPECT_TRUE(IsRegularFile(plain));
}

TEST(RegularFile, SameFileThroughLinksAndOtherNames)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.json"));
    const QString b = dir.filePath(QStringLiteral("b.json"));
    for (const QString& p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    const QString soft = dir.filePath(QStringLiteral("soft"));
    const QString hard = dir.filePath(QStringLiteral("hard"));
    ASSERT_TRUE(QFile::link(a, soft));
    // A hard link is a second name for the same inode, with no link to follow, so comparing
    // resolved paths would not match it to `a`.
    ASSERT_EQ(link(QFile::encodeName(a).constData(), QFile::encodeName(hard).constData()), 0);

    EXPECT_TRUE(IsSameFile(a, a));
    EXPECT_TRUE(IsSameFile(a, dir.path() + QStringLiteral("/./a.json")));
    EXPECT_TRUE(IsSameFile(a, soft));
    EXPECT_TRUE(IsSameFile(hard, a));
    EXPECT_FALSE(IsSameFile(a, b));
    // A name with nothing behind it is the same file as no other, and the answer is a plain false.
    EXPECT_FALSE(IsSameFile(a, dir.filePath(QStringLiteral("missing"))));
}

}  // namespace
}  // namespace pavex
