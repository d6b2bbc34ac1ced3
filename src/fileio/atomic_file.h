#pragma once
// Writing a file so that it is either replaced whole or not touched at all. The bytes go into a
// temporary file beside the target; every write, the flush to disk and the rename are checked,
// and the temporary is removed on any failure. A full disk therefore leaves the old file as it
// was and says so, which QSaveFile does not always do (in buffered mode its commit() can return
// true after a failed write).
#include "fileio/file_status.h"

#include <QByteArray>
#include <QString>

namespace pavex {

// What open() accepts as the file to replace.
enum class AtomicTarget {
    AnyFile,           // an existing regular file, or a new one
    ExistingWritable,  // only an existing regular file that this process may open for writing:
                       // a file that went away is not created again, and a read-only one is not
                       // replaced by renaming over it
};

// Streams a file into place, for WriteFileAtomically. Writes after a failure do nothing and keep
// the first error, so a caller may check once, at commit().
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path, AtomicTarget accepts = AtomicTarget::AnyFile);
    ~AtomicFileWriter();  // discards the temporary unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary beside the target (a link is followed to the file it names). An
    // existing target that is not a regular file is refused, and so is a missing or unwritable
    // one under AtomicTarget::ExistingWritable.
    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes to disk, gives the temporary the target's permissions (or the usual ones for a new
    // file) and renames it over the target.
    bool commit();
    // Removes the temporary; the target stays as it was.
    void discard();

    const QString& errorString() const { return error_; }
    // The file that commit() replaces: the target, with links followed.
    const QString& targetPath() const { return target_; }

private:
    bool fail(const QString& error);

    QString path_;
    AtomicTarget accepts_;
    QString target_;
    QString temporary_;
    int fd_ = -1;
    bool failed_ = false;
    QString error_;
};

// The whole file at once: Ok, or CannotWrite and why.
FileStatus WriteFileAtomically(const QString& path, const QByteArray& contents,
                               AtomicTarget accepts = AtomicTarget::AnyFile);

}  // namespace pavex
