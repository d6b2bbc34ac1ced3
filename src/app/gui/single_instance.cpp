#include "app/gui/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavex {

namespace {
Q_LOGGING_CATEGORY(instanceLog, "pavex.instance", QtWarningMsg)

constexpr int kRaiseTimeoutMs = 2000;
const QByteArray kRaiseMessage = QByteArrayLiteral("raise\n");

// QLockFile holds a flock() on its file for as long as the lock is held, and the kernel drops it
// when the holder ends, however it ends. So a lock file that can be flocked is held by nobody.
bool HeldByALiveProcess(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;  // gone meanwhile: free
    }
    struct stat info {};
    bool held = true;  // anything odd in its place is not ours to remove
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    }
    ::close(fd);
    return held;
}

bool IsPlainFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

SingleInstance::SingleInstance(QString folder) : folder_(std::move(folder))
{
    if (folder_.isEmpty()) {
        folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (folder_.isEmpty()) {
        folder_ = QDir::tempPath();
    }
}

SingleInstance::~SingleInstance()
{
    if (server_ != nullptr) {
        server_->close();
    }
}

QString SingleInstance::LockPath() const
{
    return folder_ + QLatin1String("/pavex-") + QLatin1String(kSingleInstanceName) +
           QLatin1String(".lock");
}

QString SingleInstance::SocketPath() const
{
    return folder_ + QLatin1String("/pavex-") + QLatin1String(kSingleInstanceName) +
           QLatin1String(".socket");
}

InstanceRole SingleInstance::Acquire()
{
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(LockPath());
    // A lock left by a copy that crashed names a process that is gone, and is taken over.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        return InstanceRole::First;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        // Only a plain file can be a running copy's lock: a folder or a link in its place (even
        // one that leads to nothing) means the lock cannot be made, which is no second copy.
        if (!IsPlainFile(LockPath())) {
            qCWarning(instanceLog) << "cannot create the lock: something else is at" << LockPath();
            return InstanceRole::Failed;
        }
        // An empty or garbled lock (a crash between creating the file and filling it) names no
        // process, and Qt would keep it for good; if no live copy holds it, it is taken over.
        if (!HeldByALiveProcess(LockPath())) {
            qCDebug(instanceLog) << "taking over a stale lock" << LockPath();
            lock_->removeStaleLockFile();
            if (lock_->tryLock(0)) {
                return InstanceRole::First;
            }
            // Another copy may have taken it meanwhile; otherwise the stale lock is there for
            // good (it could not be removed).
            if (lock_->error() == QLockFile::LockFailedError && !HeldByALiveProcess(LockPath())) {
                qCWarning(instanceLog) << "cannot replace the stale lock" << LockPath();
                return InstanceRole::Failed;
            }
        }
    }
    if (lock_->error() != QLockFile::LockFailedError) {
        qCWarning(instanceLog) << "cannot create the lock" << LockPath();
        return InstanceRole::Failed;
    }
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (socket.waitForConnected(kRaiseTimeoutMs)) {
        socket.write(kRaiseMessage);
        socket.waitForBytesWritten(kRaiseTimeoutMs);
        socket.disconnectFromServer();
        qCDebug(instanceLog) << "asked the running copy to come to the front";
    } else {
        qCDebug(instanceLog) << "the running copy does not answer";
    }
    return InstanceRole::Raised;
}

bool SingleInstance::Listen(std::function<void()> onRaise)
{
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a copy that is gone.
    QLocalServer::removeServer(SocketPath());
    if (!server_->listen(SocketPath())) {
        qCWarning(instanceLog) << "cannot listen on" << SocketPath() << server_->errorString();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                     [server = server_.get(), onRaise = std::move(onRaise)] {
                         while (QLocalSocket* peer = server->nextPendingConnection()) {
                             QObject::connect(peer, &QLocalSocket::disconnected, peer,
                                              &QObject::deleteLater);
                             qCDebug(instanceLog) << "a second copy started: coming to the front";
                             if (onRaise) {
                                 onRaise();
                             }
                         }
                     });
    return true;
}

}  // namespace pavex
