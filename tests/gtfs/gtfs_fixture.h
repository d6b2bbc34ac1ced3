#pragma once
// Helpers for the import tests: the fixture feeds under tests/gtfs/feeds, editable copies of
// them, and the network that an imported source loads as.
#include "netbuild/gtfs/gtfs_import.h"
#include "netbuild/network_builder.h"
#include "network/network.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace pavex::gtfs {
inline void PrintTo(GtfsError code, std::ostream* os)
{
    *os << "GtfsError(" << int(code) << ')';
}
}  // namespace pavex::gtfs

namespace pavex::gtfs::testing {

inline QString FeedDir(const char* name)
{
    return QStringLiteral(PAVEX_SOURCE_DIR "/tests/gtfs/feeds/%1").arg(QLatin1String(name));
}

struct Imported {
    Status<GtfsError> status = Ok();
    NetworkSource source;
    ImportSummary summary;
};

inline ImportOptions FixedDate()
{
    ImportOptions options;
    options.creationDate = QDate(2026, 3, 1);
    return options;
}

inline Imported Import(const QString& feed, const ImportOptions& options = FixedDate())
{
    Imported result;
    result.status = ImportFeed(feed, options, result.source, result.summary);
    return result;
}

// The names of the stations along a line record.
inline QStringList StopNames(const NetworkSource& source, const SourceLine& line)
{
    std::map<QString, QString> names;
    for (const SourceStation& s : source.stations) {
        names[s.key.isEmpty() ? s.name : s.key] = s.name;
    }
    QStringList out;
    for (const auto& stop : line.stops) {
        out << (stop ? names[*stop] : QStringLiteral("-"));
    }
    return out;
}

// Builds and loads the source as the application would.
inline std::unique_ptr<Network> LoadSource(const NetworkSource& source)
{
    const auto bytes = BuildNetworkFile(source);
    EXPECT_TRUE(bytes) << bytes.message().toStdString();
    if (!bytes) {
        return nullptr;
    }
    auto network = std::make_unique<Network>();
    const auto image = NetworkImageFromBytes(*bytes);
    const LoadStatus loaded = LoadNetworkImage(*network, *image, QStringLiteral("gtfs.pdb"));
    EXPECT_TRUE(loaded) << loaded.message().toStdString();
    FinishNetworkLoad(*network);
    return network;
}

// A copy of a fixture feed (or an empty folder) that a test may change.
class FeedCopy {
public:
    explicit FeedCopy(const char* fixture = nullptr)
    {
        if (fixture) {
            const QDir from(FeedDir(fixture));
            for (const QString& name : from.entryList(QDir::Files)) {
                QFile::copy(from.filePath(name), path(name));
            }
        }
    }
    QString path(const QString& name = {}) const
    {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Replaces the first occurrence; the test fails when the text is not there.
    void replace(const QString& name, const QByteArray& from, const QByteArray& to) const
    {
        QByteArray bytes = read(name);
        const qsizetype at = bytes.indexOf(from);
        ASSERT_GE(at, 0) << from.toStdString() << " not in " << name.toStdString();
        bytes.replace(at, from.size(), to);
        write(name, bytes);
    }
    void remove(const QString& name) const { QFile::remove(path(name)); }

private:
    QTemporaryDir dir_;
};

}  // namespace pavex::gtfs::testing
