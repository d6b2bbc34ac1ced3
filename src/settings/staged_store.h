#pragma once
// How the settings file is written. QSettings replaces its file through QSaveFile, whose commit
// can report success after a write that failed for want of space, leaving a cut or empty file.
// So the values are written into a copy beside the file, the copy is read back under a name Qt
// has never cached, and only a copy that holds every value replaces the file.
#include "fileio/file_status.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <memory>

namespace pavex {

class StagedSettingsFile {
public:
    explicit StagedSettingsFile(QString path);
    ~StagedSettingsFile();  // removes whatever was left beside the file
    StagedSettingsFile(const StagedSettingsFile&) = delete;
    StagedSettingsFile& operator=(const StagedSettingsFile&) = delete;

    // Starts the copy from `contents` (the current file's bytes, or nothing) and opens it.
    FileStatus open(const QByteArray& contents);
    // The copy's store, for setValue().
    QSettings& store() { return *store_; }
    // Writes the copy, reads it back and renames it over the file. When `setAside` is given, the
    // old file is first renamed to that name instead of being replaced. On failure the file is
    // as it was and the failure says why.
    FileStatus commit(const QString& setAside = QString());

private:
    QString uniqueName(const char* kind) const;

    QString path_;
    QString staged_;
    QString checked_;
    std::unique_ptr<QSettings> store_;
};

// A file that Qt would parse without complaint but that no writer of settings makes: control
// bytes or text that is not UTF-8, as left by a disk error or a crash that zero-filled the end.
bool LooksLikeBinaryJunk(const QByteArray& contents);

// A file holding a value that Qt would rebuild from its binary stream format ("@Variant(...)" or
// "@DateTime(...)", however it is quoted or escaped). No writer of settings makes one, and a
// count inside it can make Qt reserve gigabytes while it parses the file and abort the program,
// so such a file must never reach QSettings.
bool HoldsStreamedValues(const QByteArray& contents);

}  // namespace pavex
