/*
 * Decides what a path names by asking the system for the file's status, and hands out an open
 * QFile only for a regular file. OpenRegularFile checks the descriptor it has opened, while the
 * two queries below it look a path up without opening it.
 */
#include "fileio/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavex {

FileStatus OpenRegularFile(QFile& file, const QString& path)
{
    const auto failed = [](const QString& why) -> FileStatus {
        return Fail(FileError::CannotOpen, why);
    };
    file.close();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return failed(qt_error_string(errno));
    }
    struct stat info {};
    // Checking the open descriptor rather than the path leaves no gap in which another file could
    // take the name.
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close() may overwrite errno.
        const int code = errno;
        ::close(fd);
        return failed(qt_error_string(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failed(S_ISDIR(info.st_mode) ? qt_error_string(EISDIR)
                                            : QStringLiteral("Not a regular file"));
    }
    // Only the open had to avoid waiting; the flag is cleared so that later reads behave as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        return failed(qt_error_string(code));
    }
    file.setFileName(path);
    // QFile takes over the descriptor only when this succeeds, so the failure branch closes it
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(file.errorString());
    }
    return Ok();
}

bool IsRegularFile(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsSameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    // Inode numbers are unique only within one device, so both must match.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace pavex
