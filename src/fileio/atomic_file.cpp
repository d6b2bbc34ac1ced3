#include "fileio/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace pavex {

namespace {

QString ErrnoText(int code)
{
    return qt_error_string(code);
}

// Flushes the folder entry of a rename. Some file systems cannot; the file itself is on disk
// already, so that is not an error.
void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Past the process's file-size limit the kernel sends SIGXFSZ, whose default action ends the
// process before the failed write can be reported, and leaves the temporary behind. Ignored, it
// makes the write fail with EFBIG like a full disk. A handler someone else installed is kept.
// The disposition belongs to the whole process: it is looked at once, at the first file opened.
void KeepFileSizeLimitFromEndingTheProcess()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO)) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
    });
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(QString path, AtomicTarget accepts)
    : path_(std::move(path)), accepts_(accepts)
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

bool AtomicFileWriter::fail(const QString& error)
{
    if (!failed_) {
        failed_ = true;
        error_ = error;
    }
    discard();
    return false;
}

bool AtomicFileWriter::open()
{
    KeepFileSizeLimitFromEndingTheProcess();
    if (path_.isEmpty()) {
        return fail(QStringLiteral("No file name given"));
    }
    // Replacing a link would turn it into a file of its own; the file it names is meant.
    const QFileInfo info(path_);
    target_ = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (target_.isEmpty()) {  // a dangling link
        target_ = info.symLinkTarget();
    }
    const QByteArray targetName = QFile::encodeName(target_);
    struct stat existing {};
    if (::stat(targetName.constData(), &existing) != 0) {
        if (accepts_ == AtomicTarget::ExistingWritable) {
            return fail(ErrnoText(errno));
        }
    } else if (!S_ISREG(existing.st_mode)) {
        return fail(QStringLiteral("Not a regular file"));
    } else if (accepts_ == AtomicTarget::ExistingWritable) {
        // The rename needs only the folder's permission; whether the file itself may be written
        // is what the open tells (O_NONBLOCK: the file was regular a moment ago, but never wait).
        const int probe = ::open(targetName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) {
            return fail(ErrnoText(errno));
        }
        ::close(probe);
    }

    const QFileInfo target(target_);
    const QString stem = target.absolutePath() + QLatin1String("/.") + target.fileName();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            stem + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16) +
            QLatin1String(".tmp");
        // 0666 so that the user's umask gives a new file its usual permissions.
        fd_ = ::open(QFile::encodeName(candidate).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return fail(ErrnoText(errno));
        }
    }
    return fail(ErrnoText(EEXIST));
}

bool AtomicFileWriter::write(const char* data, qint64 size)
{
    if (failed_) {
        return false;
    }
    if (fd_ < 0) {
        return fail(QStringLiteral("The file is not open"));
    }
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(ErrnoText(errno));
        }
        if (written == 0) {
            return fail(ErrnoText(ENOSPC));
        }
        data += written;
        size -= written;
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    if (failed_) {
        return false;
    }
    if (fd_ < 0) {
        return fail(QStringLiteral("The file is not open"));
    }
    // Some file systems only find out at the flush that the disk is full.
    if (::fsync(fd_) != 0) {
        return fail(ErrnoText(errno));
    }
    struct stat existing {};
    const QByteArray target = QFile::encodeName(target_);
    if (::stat(target.constData(), &existing) == 0 &&
        ::fchmod(fd_, existing.st_mode & 07777) != 0) {
        return fail(ErrnoText(errno));
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail(ErrnoText(errno));
    }
    if (::rename(QFile::encodeName(temporary_).constData(), target.constData()) != 0) {
        return fail(ErrnoText(errno));
    }
    temporary_.clear();
    SyncFolder(QFile::encodeName(QFileInfo(target_).absolutePath()));
    return true;
}

void AtomicFileWriter::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
}

FileStatus WriteFileAtomically(const QString& path, const QByteArray& contents,
                               AtomicTarget accepts)
{
    AtomicFileWriter writer(path, accepts);
    if (writer.open() && writer.write(contents) && writer.commit()) {
        return Ok();
    }
    return Fail(FileError::CannotWrite, writer.errorString());
}

}  // namespace pavex
