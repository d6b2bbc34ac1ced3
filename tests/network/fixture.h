/*
 * Builds a complete network in memory and turns it into the bytes of a network file, so that a
 * test can alter one field and load the result. The constructor encodes the texts in one string
 * form and fills the image description; Bytes() writes that description afresh on each call, so
 * changes have to be made before it. Two helpers go with it: one swaps the error sink for as long
 * as it lives, the other keeps files in a folder that goes away with it. Tests compare against the
 * literal values set here, so changing one changes what they expect.
 */
#pragma once
// A small network written byte for byte: three stations, two lines crossing at "Opéra", a
// walking link, sites with texts. Tests change what they need and write it.
#include "common/shown.h"
#include "i18n/error_box.h"
#include "netbuild/image_writer.h"
#include "network/network.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pavex::testing {

inline QByteArray Encoded(const QString& text, StringForm form)
{
    return EncodeNetworkString(text, form).value();
}

struct SmallNetwork {
    ImageContents contents;
    StringForm form;
    int groupOffset = 0;

    explicit SmallNetwork(StringForm stringForm = StringForm::Utf16, uint8_t encodingByte = 'U')
        : form(stringForm)
    {
        TextPoolBuilder pool(form, "windows-1252");
        pool.SetName(QStringLiteral("Valmont test"));
        const int red = *pool.Add(QStringLiteral("Red"));
        const int blue = *pool.Add(QStringLiteral("Blue"));
        const int north = *pool.Add(QStringLiteral("North"));
        const int south = *pool.Add(QStringLiteral("South"));
        const int info = *pool.Add(QStringLiteral("Every 5 minutes"));
        // A group entry is one plain digit byte followed by the encoded name, so it is added as
        // ready-made bytes. It has to stay the last entry: a damage case overwrites the end of the
        // pool and expects the group to be blamed.
        groupOffset = pool.AddEncoded(QByteArray("0") + Encoded(QStringLiteral("Metro"), form));
        ImageContents& c = contents;
        c.textPool = pool.bytes();
        c.name = QByteArrayLiteral("Valmont");
        c.creationDate = 2082841200u;
        // Has to agree with the form the texts were encoded in, since the loader learns the form
        // from this byte: 'U' goes with Utf16, '0' or 0 with SingleByte, '1' with Padded.
        c.properties[0] = encodingByte;
        c.properties[2] = 3;  // maxConnections
        c.properties[7] = 1;
        c.properties[9] = 2;   // shown line count, big-endian
        c.properties[11] = 3;  // shown station count
        const QByteArray description = Encoded(QStringLiteral("A small city."), form);
        std::copy(description.begin(), description.end(),
                  c.properties.begin() + kDescriptionOffset);

        ImageLine line0;
        line0.nameOffset = uint16_t(red);
        line0.backwardNameOffset = uint16_t(north);
        line0.forwardNameOffset = uint16_t(south);
        line0.infoOffset = uint16_t(info);
        line0.groupOffset = uint16_t(groupOffset);
        line0.lineNumber = 0;
        line0.stopTime = 9;
        line0.red = 200;
        line0.positions = {0, 1};
        line0.firstConnection = 0;
        line0.endConnection = 1;
        // Blue starts as a copy, so it shares Red's group, direction labels and stop time.
        ImageLine line1 = line0;
        line1.nameOffset = uint16_t(blue);
        line1.infoOffset = 0;
        line1.lineNumber = 1;
        line1.red = 0;
        line1.blue = 200;
        line1.positions = {1, 2};
        // The end is exclusive: the lines own connections 0 and 1, and entry 2 belongs to no line,
        // which makes it the walking link.
        line1.firstConnection = 1;
        line1.endConnection = 2;
        c.lines = {line0, line1};
        // Red meets Blue at station 1; one walking link from station 0 to Blue's first stop.
        c.connections = {Connection{0, 1, 1, 0, 18}, Connection{0, 0, 0, 1, 18},
                         Connection{0, 1, 0xFF, 0, 30}};
        // Runs parallel to the connections, entry by entry, so a test that adds a connection has
        // to add its stations here too.
        c.connectionStations = {ConnectionStations{1, 1}, ConnectionStations{1, 1},
                                ConnectionStations{0, 1}};
        for (const char16_t* name : {u"Gare", u"Opéra", u"Parc*"}) {
            QByteArray bytes = Encoded(QString::fromUtf16(name), form);
            c.stationNames.push_back(bytes);
        }
        c.siteStations = {1};
    }

    // Site texts, one per site station.
    void AddSiteTexts()
    {
        ImageSiteTexts texts;
        texts.offsets = {0};
        texts.area = Encoded(QStringLiteral("The opera house"), form);
        contents.siteTexts = texts;
    }

    QByteArray Bytes() const { return WriteNetworkImage(contents); }
};

// Collects the error boxes shown while it lives.
class ErrorCollector {
public:
    ErrorCollector()
    {
        // The sink holds a pointer to this object, so a collector must stay where it was made, and
        // nested ones must end in reverse order to put the right sink back.
        previous_ = SetErrorSink([this](const QString& text) { boxes.push_back(text); });
    }
    ~ErrorCollector() { SetErrorSink(previous_); }
    std::vector<QString> boxes;

private:
    ErrorSink previous_;
};

// Files written into a temporary folder for one test.
class FileFolder {
public:
    // The file is closed when this returns, so the caller can load the path at once.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

}  // namespace pavex::testing
