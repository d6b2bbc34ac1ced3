// The atomic writer on a real file system that fills up after N bytes: the old file stays whole,
// the failure is reported, and nothing is left beside it.
#include "common/file_size_limit.h"
#include "fileio/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pavex {
namespace {

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file is
// not taken for an empty one.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The QFile is closed when the function returns, which flushes its buffer, so the bytes are in the
// file before the caller goes on.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList Entries(const QString& folder)
{
    // Hidden and System are needed to see everything: a leftover temporary file may have a name
    // with a leading dot, and FIFOs and dangling links are listed under System. QDir sorts by
    // name, which the comparisons with several entries count on.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

unsigned Mode(const QString& path)
{
    // The struct starts zeroed, so a failed stat reads as mode 0. stat follows links, and the mask
    // drops the file type but keeps the permission and set-id bits.
    struct stat info {};
    stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
protected:
    // Must stay declared before target, which is built from it. Each test gets a new fixture and
    // so an empty folder.
    QTemporaryDir dir;
    QString target = dir.filePath(QStringLiteral("city.pdb"));
    const QByteArray old = QByteArray("old contents\n").repeated(10);
};

TEST_F(AtomicFileTest, ReplacesTheFileKeepingItsPermissions)
{
    Write(target, old);
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    const FileStatus r = WriteFileAtomically(target, "new");
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Mode(target), 0640u);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("city.pdb")});
}

TEST_F(AtomicFileTest, ANewFileGetsTheUsualPermissions)
{
    const mode_t mask = umask(022);
    const FileStatus r = WriteFileAtomically(target, "new");
    umask(mask);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(Mode(target), 0644u);
}

// The disk fills up at different points: inside the first write, at its very end (where a
// buffered writer only notices at the flush), and with nothing written at all.
TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFileAndSaysSo)
{
    const QByteArray big(256 * 1024, 'x');
    struct Case {
        rlim_t room;
        QByteArray contents;
    };
    for (const Case& c : {Case{0, big}, Case{1000, big}, Case{rlim_t(big.size() - 1), big},
                          Case{5, QByteArray("123456")}}) {
        Write(target, old);
        FileStatus r = Ok();
        {
            test::FileSizeLimit full(c.room);
            ASSERT_TRUE(full.active());
            r = WriteFileAtomically(target, c.contents);
        }
        EXPECT_FALSE(r.ok()) << "room " << c.room;
        EXPECT_EQ(r.message(), QStringLiteral("File too large")) << r.message().toStdString();
        EXPECT_EQ(Read(target), old) << "room " << c.room;
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("city.pdb")});
    }
}

// A process whose file-size limit is met with SIGXFSZ at its default, as a shell's ulimit -f
// leaves it: the writer still lives to report the failure, and removes its temporary. The writer
// looks at the signal once per process, so the write runs in a fresh one: this test started again
// with the target in kLimitedTarget, whatever files this process has written before.
constexpr const char* kLimitedTarget = "PAVEX_TEST_LIMITED_TARGET";

TEST_F(AtomicFileTest, AFileSizeLimitWithItsSignalAtTheDefaultIsReportedNotFatal)
{
    if (const char* limited = std::getenv(kLimitedTarget)) {
        const rlimit limit{1000, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const FileStatus r =
            WriteFileAtomically(QFile::decodeName(limited), QByteArray(100000, 'x'));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), QStringLiteral("File too large"));
        return;
    }
    Write(target, old);
    const std::string filter =
        std::string("--gtest_filter=") +
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const pid_t child = ::fork();
    if (child == 0) {
        // An ignored signal stays ignored in the program started; a default one stays default.
        std::signal(SIGXFSZ, SIG_DFL);
        ::setenv(kLimitedTarget, QFile::encodeName(target).constData(), 1);
        ::execl("/proc/self/exe", "fileio_tests", filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("city.pdb")});
}

TEST_F(AtomicFileTest, StreamedWritesAfterAFailureKeepTheFirstError)
{
    // Comes before the limit, since the 130 old bytes would not fit into 10.
    Write(target, old);
    test::FileSizeLimit full(10);
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.open());
    EXPECT_FALSE(writer.write(QByteArray(100, 'a')));
    // A single byte is refused as well: once a write has failed the writer stays failed, and
    // commit must not put the partial contents in place.
    EXPECT_FALSE(writer.write("b"));
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(writer.errorString(), QStringLiteral("File too large"));
    // The writer is still alive here, so the failed commit itself must have cleaned up, not the
    // destructor.
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("city.pdb")});
}

TEST_F(AtomicFileTest, AnUncommittedWriterLeavesNothing)
{
    Write(target, old);
    {
        // The inner block ends the writer without a commit, which leaves the cleaning up to its
        // destructor.
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("half"));
    }
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("city.pdb")});
}

TEST_F(AtomicFileTest, ALinkIsFollowedAndKept)
{
    Write(target, old);
    const QString link = dir.filePath(QStringLiteral("current.pdb"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WriteFileAtomically(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(target), "new");
}

TEST_F(AtomicFileTest, RefusesWhatIsNotARegularFile)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path(), QStringLiteral("/dev/null")}) {
        const FileStatus r = WriteFileAtomically(path, "x");
        EXPECT_FALSE(r.ok()) << path.toStdString();
        EXPECT_FALSE(r.message().isEmpty());
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("fifo")});
}

// For a file the program only ever replaces: one that went away is not created again, and one
// this process may not write is not renamed over (root may write it, so it is replaced).
TEST_F(AtomicFileTest, AnExistingWritableTargetMustBeThereAndWritable)
{
    Write(target, old);
    const QString locked = dir.filePath(QStringLiteral("locked.pdb"));
    Write(locked, old);
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0444), 0);
    const QString dangling = dir.filePath(QStringLiteral("dangling.pdb"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.pdb")), dangling));
    const bool root = geteuid() == 0;
    struct Case {
        QString path;
        QString error;  // empty: replaced
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("gone.pdb")), QStringLiteral("No such file or directory")},
        {dangling, QStringLiteral("No such file or directory")},
        {target + QStringLiteral("/city.pdb"), QStringLiteral("Not a directory")},
        {locked, root ? QString() : QStringLiteral("Permission denied")},
        {target, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FileStatus r = WriteFileAtomically(c.path, "new", AtomicTarget::ExistingWritable);
        EXPECT_EQ(r.ok(), c.error.isEmpty());
        EXPECT_EQ(r.message(), c.error);
    }
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Read(locked), root ? QByteArray("new") : old);
    EXPECT_EQ(Mode(locked), 0444u);
    EXPECT_EQ(Entries(dir.path()), QStringList({"city.pdb", "dangling.pdb", "locked.pdb"}));
    EXPECT_FALSE(QFileInfo::exists(dangling));
}

TEST_F(AtomicFileTest, AMissingFolderIsReported)
{
    const FileStatus r = WriteFileAtomically(dir.filePath(QStringLiteral("no/city.pdb")), "x");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(), QStringLiteral("No such file or directory"));
}

}  // namespace
}  // namespace pavex
