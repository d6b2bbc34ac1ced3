#pragma once
// Reading files named by outside input (a command line, a setting, a feed). A FIFO, a device or
// a folder under such a name would block open() or read() for ever, so only regular files are
// opened, and the open itself never waits.
#include "fileio/file_status.h"

#include <QFile>
#include <QString>

namespace pavex {

// Opens `path` read-only into `file` when it is a regular file (links are followed). Otherwise
// fails with CannotOpen and why, `file` closed.
FileStatus OpenRegularFile(QFile& file, const QString& path);

// True when `path` names a regular file (links followed); false for a missing path too.
bool IsRegularFile(const QString& path);

// True when both paths name the same existing file: the same path, a link to it, or another
// hard link.
bool IsSameFile(const QString& a, const QString& b);

}  // namespace pavex
