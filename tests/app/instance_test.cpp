// Two real copies of the program: the second one brings the first to the front and exits.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/gui/single_instance.h"

namespace pavex {
namespace {

class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        runtime_ = root_.path() + QLatin1String("/runtime");
        for (const char* folder : {"config", "data", "runtime"}) {
            ASSERT_TRUE(QDir(root_.path()).mkpath(QLatin1String(folder)));
        }
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.path() + "/config");
        environment_.insert(QStringLiteral("XDG_DATA_HOME"), root_.path() + "/data");
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.insert(QStringLiteral("QT_LOGGING_RULES"),
                            QStringLiteral("pavex.instance.debug=true\npavex.start.debug=true"));
    }

    void Start(QProcess& process, const QStringList& arguments)
    {
        process.setProcessEnvironment(environment_);
        process.setProgram(QStringLiteral(PAVEX_APP_BINARY));
        process.setArguments(arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    QTemporaryDir root_;
    QString runtime_;
    QProcessEnvironment environment_;
};

TEST_F(TwoCopiesTest, TheSecondCopyRaisesTheFirstAndExitsWithZero)
{
    const QString network = QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb");
    ASSERT_TRUE(QFile::exists(network));
    QProcess first;
    Start(first, {network});
    const QString socket = SingleInstance(runtime_).SocketPath();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(socket) && waited.elapsed() < 10000) {
        QThread::msleep(20);
    }
    ASSERT_TRUE(QFile::exists(socket)) << "the first copy never listened";

    QProcess second;
    QElapsedTimer timer;
    timer.start();
    Start(second, {QStringLiteral("-Message ")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("asked the running copy to come"));

    // The first copy heard it and runs on.
    QByteArray heard;
    waited.restart();
    while (!heard.contains("a second copy started") && waited.elapsed() < 5000) {
        first.waitForReadyRead(100);
        heard += first.readAllStandardError();
    }
    EXPECT_TRUE(heard.contains("a second copy started: coming to the front"))
        << heard.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));

    // Once the first copy is gone, its lock is stale and the next copy runs as the first.
    SingleInstance next(runtime_);
    EXPECT_EQ(next.Acquire(), InstanceRole::First);
}

// The command line reaches the program as given: texts that the toolkit would take for its own
// options (-reverse, -style …) are a network path here.
TEST_F(TwoCopiesTest, TheToolkitsOwnOptionsAreLeftInTheCommandLine)
{
    QProcess program;
    Start(program, {QStringLiteral("-reverse"), QStringLiteral("-style"), QStringLiteral("x.pdb")});
    QByteArray heard;
    QElapsedTimer waited;
    waited.start();
    while (!heard.contains("command line:") && waited.elapsed() < 10000) {
        program.waitForReadyRead(100);
        heard += program.readAllStandardError();
    }
    EXPECT_TRUE(heard.contains("command line: -reverse -style x.pdb")) << heard.toStdString();
    program.kill();
    program.waitForFinished(10000);
}

// A lock file that no live copy holds is stale whatever it says: empty or garbled (a crash between
// creating and filling it), or naming a process that is gone. One held by a live copy is not.
TEST(SingleInstanceLock, AStaleLockIsTakenOverWhateverItHolds)
{
    QTemporaryDir folder;
    for (const QByteArray& content : {QByteArray(), QByteArray("\x01\xff garbage\n\n\n"),
                                      QByteArray("999999\npavex\nhost\n")}) {
        {
            QFile lock(SingleInstance(folder.path()).LockPath());
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(content);
        }
        SingleInstance instance(folder.path());
        EXPECT_EQ(instance.Acquire(), InstanceRole::First) << content.toHex().toStdString();
    }

    SingleInstance holder(folder.path());
    ASSERT_EQ(holder.Acquire(), InstanceRole::First);
    SingleInstance second(folder.path());
    EXPECT_EQ(second.Acquire(), InstanceRole::Raised);
    EXPECT_TRUE(QFile::exists(holder.LockPath()));
}

// Something that is no lock file at the lock path: the lock cannot be made, so the program fails
// (exit 1) rather than taking it for a running copy (exit 0 with no window).
TEST(SingleInstanceLock, AFolderOrALinkAtTheLockPathIsAFailure)
{
    QTemporaryDir folder;
    const QString lock = SingleInstance(folder.path()).LockPath();
    QFile other(folder.filePath(QStringLiteral("other")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    const struct {
        const char* what;
        std::function<bool()> make;
    } cases[] = {
        {"a folder", [&] { return QDir().mkdir(lock); }},
        {"a dangling link", [&] { return QFile::link(folder.filePath("gone"), lock); }},
        {"a link to a file", [&] { return QFile::link(other.fileName(), lock); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        SingleInstance instance(folder.path());
        EXPECT_EQ(instance.Acquire(), InstanceRole::Failed);
        const bool link = QFileInfo(lock).isSymLink();
        EXPECT_TRUE(link || QFileInfo(lock).isDir());  // left as it was
        ASSERT_TRUE(link ? QFile::remove(lock) : QDir(lock).removeRecursively());
    }
    if (::geteuid() != 0) {
        // A stale lock in a folder where it cannot be removed (root removes it all the same).
        {
            QFile stale(lock);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        SingleInstance instance(folder.path());
        EXPECT_EQ(instance.Acquire(), InstanceRole::Failed);
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(TwoCopiesTest, AFolderAtTheLockPathEndsTheProgramWithOne)
{
    ASSERT_TRUE(QDir().mkdir(SingleInstance(runtime_).LockPath()));
    QProcess program;
    Start(program, {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
}

}  // namespace
}  // namespace pavex
