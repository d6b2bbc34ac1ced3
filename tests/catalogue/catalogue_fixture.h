#pragma once
// Network files for the catalogue tests, made with the builder, and a device root in a
// temporary folder to put them in.
#include "i18n/error_box.h"
#include "netbuild/network_builder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace pavex::testing {

struct NetworkFacts {
    QString name = QStringLiteral("Paris");
    std::optional<QByteArray> headerName = std::nullopt;
    QDate date = QDate(2026, 1, 1);
    uint8_t typeIndex = 0;
    bool colours = false;
    bool groups = false;
    int places = 0;
    std::optional<int16_t> shownLineCount = std::nullopt;
    std::optional<int16_t> shownStationCount = std::nullopt;
};

// A sound network of one line over three stations.
inline ImageContents NetworkContents(const NetworkFacts& facts)
{
    NetworkSource source;
    source.properties.name = facts.name;
    source.properties.headerName = facts.headerName;
    source.properties.creationDate = facts.date;
    source.properties.typeIndex = facts.typeIndex;
    source.properties.usesLineColours = facts.colours ? 1 : 0;
    source.properties.shownLineCount = facts.shownLineCount;
    source.properties.shownStationCount = facts.shownStationCount;
    for (const char* name : {"North", "Centre", "South"}) {
        source.stations.push_back(SourceStation{QString::fromLatin1(name), QString()});
    }
    SourceLine line;
    line.name = QStringLiteral("1");
    line.stopTime = 9;
    line.stops = {QStringLiteral("North"), QStringLiteral("Centre"), QStringLiteral("South")};
    if (facts.groups) {
        source.groups.push_back(SourceGroup{QStringLiteral("metro"), QStringLiteral("Metro"), '1'});
        line.group = QStringLiteral("metro");
    }
    source.lines.push_back(line);
    for (int i = 0; i < facts.places; ++i) {
        source.places.push_back(SourcePlace{source.stations[size_t(i % 3)].name, std::nullopt});
    }
    auto contents = BuildNetworkImage(source);
    EXPECT_TRUE(contents) << contents.message().toStdString();
    return contents ? *std::move(contents) : ImageContents{};
}

inline QByteArray NetworkFile(const NetworkFacts& facts = {})
{
    return WriteNetworkImage(NetworkContents(facts));
}

// The same network grown to exactly `size` bytes by bytes after its last record.
inline QByteArray NetworkFileOfSize(const NetworkFacts& facts, qsizetype size)
{
    ImageContents contents = NetworkContents(facts);
    const qsizetype natural = WriteNetworkImage(contents).size();
    EXPECT_LE(natural, size);
    contents.trailer = QByteArray(size - natural, '\0');
    return WriteNetworkImage(contents);
}

// A network file of an older format version: its header, then zeros up to `size` bytes.
inline QByteArray OutdatedFile(const QByteArray& headerName, qsizetype size)
{
    ImageContents contents;
    contents.name = headerName;
    contents.version = 0x4101;
    QByteArray bytes = WriteNetworkImage(contents).left(134);
    bytes.resize(size, '\0');
    return bytes;
}

// A device root in a temporary folder.
class DeviceFolder {
public:
    DeviceFolder() { EXPECT_TRUE(dir_.isValid()); }
    QString Root() const { return dir_.path(); }
    // Writes the file at a device path such as "/windows/paris.pdb" and returns its native path.
    QString Put(const QString& devicePath, const QByteArray& bytes) const
    {
        const QString path = dir_.path() + devicePath;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

private:
    QTemporaryDir dir_;
};

// Collects the error boxes shown while it lives.
class ErrorBoxes {
public:
    ErrorBoxes()
    {
        previous_ = SetErrorSink([this](const QString& text) { boxes.push_back(text); });
    }
    ~ErrorBoxes() { SetErrorSink(previous_); }
    std::vector<QString> boxes;

private:
    ErrorSink previous_;
};

}  // namespace pavex::testing
