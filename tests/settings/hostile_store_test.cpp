// The settings file on a full disk, replaced by a FIFO, or filled with junk that Qt still parses:
// nothing blocks, the old bytes are never lost, and the failure is reported.
#include "common/fifo_watchdog.h"
#include "common/file_size_limit.h"
#include "common/shown.h"
#include "settings_fixture.h"

namespace pavex::testing {
namespace {

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

Settings SomeSettings()
{
    Settings settings;
    settings.currentNetworkPath = QStringLiteral("/networks/oslo.pdb");
    settings.fontFaceName = QStringLiteral("Liberation Serif");
    return settings;
}

// The disk fills up at quit: with no room at all, and with room for the old file but not for
// the new one, which is longer (it adds a history).
TEST_F(SettingsStoreTest, AFullDiskAtQuitKeepsTheOldFileAndIsReported)
{
    auto network = MakeNetwork(3, 5);
    ASSERT_TRUE(Shown(WriteSettings(SomeSettings(), *network, {})));
    const QByteArray old = RawFile();
    ASSERT_FALSE(old.isEmpty());
    const QStringList longHistory = {QString(200, QLatin1Char('a')), QString(200, 'b')};

    for (const rlim_t room : {rlim_t(0), rlim_t(old.size() + 10)}) {
        errors_.clear();
        bool written = true;
        {
            test::FileSizeLimit full(room);
            ASSERT_TRUE(full.active());
            written = Shown(WriteSettings(SomeSettings(), *network, longHistory));
        }
        EXPECT_FALSE(written) << "room " << room;
        EXPECT_EQ(errors_, QStringList{StoreErrorBox()}) << "room " << room;
        EXPECT_EQ(RawFile(), old) << "room " << room;
        EXPECT_EQ(FolderEntries(dir_.path() + "/paveX"), QStringList{"paveX.conf"});
    }
    // With room again, the next quit writes it all.
    ASSERT_TRUE(Shown(WriteSettings(SomeSettings(), *network, longHistory)));
    StationHistory history;
    Read(&history);
    EXPECT_EQ(history.entries, longHistory);
}

TEST_F(SettingsStoreTest, AFifoInPlaceOfTheFileIsUnreadableAndNeverWaitedOn)
{
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/paveX"));
    ASSERT_TRUE(test::MakeFifo(FilePath()));
    Settings start;
    StationHistory history;
    QString problem;
    bool read = true;
    bool written = true;
    {
        test::FifoWatchdog watchdog({FilePath()});
        read = Shown(ReadSettings(start, history));
        LoadSettingsForCli(&problem);
        written = Shown(WriteSettings(SomeSettings(), *MakeNetwork(1, 1), {"Opera;"}));
    }
    EXPECT_FALSE(read);
    EXPECT_TRUE(problem.contains(QLatin1String("Could not open registry")));
    EXPECT_FALSE(written);
    EXPECT_EQ(errors_, QStringList({StoreErrorBox(), StoreErrorBox()}));
    EXPECT_TRUE(test::IsFifo(FilePath()));
    EXPECT_EQ(FolderEntries(dir_.path() + "/paveX"), QStringList{"paveX.conf"});
}

// Files that Qt parses without an error although no writer made them: random bytes, a sound
// file whose end a crash filled with zeros, text that is not UTF-8, and values in Qt's binary
// stream format (whose counts made Qt reserve gigabytes and abort while it parsed the file),
// however they are escaped or quoted. Each is reported, read as defaults, and kept aside whole
// at quit.
TEST_F(SettingsStoreTest, BinaryJunkIsReportedAndKeptAside)
{
    QByteArray random;
    uint32_t x = 12345;
    for (int i = 0; i < 600; ++i) {
        x = x * 1103515245u + 12345u;
        random.append(char(x >> 24));
    }
    const QByteArray zeroTail =
        QByteArray("[General]\nLanguage=French\nFont=Arial\n") + QByteArray(512, '\0');
    const QByteArray badUtf8 = QByteArray(
        "[General]\nLanguage=Fran\xE7"
        "\xE7"
        "ais\n");
    const QByteArray streamed =
        "[General]\nLanguage=French\nFont=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n";
    const QByteArray escaped = "[General]\nLanguage=French\nF0=\\x40Variant(\\0\\0\\0\\t)\n";
    const QByteArray listed = "[General]\nLanguage=French\nF1=Nation, \"@DateTime(\\0\\0)\"\n";
    const QByteArray continued = "[General]\nLanguage=French\nF2=@Vari\\\nant(\\0)\n";
    // A lone carriage return ends a line too, so the value after it stands on a line of its own.
    const QByteArray afterReturns = "[General]\nLanguage=French\nF3=x\r\r\rF4=@Variant(\\0\\0)\n";
    // A quote in a comment opens nothing; an escaped letter that means nothing is dropped; "\x"
    // without a digit gives nothing.
    const QByteArray afterComment = "[General]\nCn;\"\nF5=@Variant(\\0\\0)\n";
    const QByteArray unknownEscape = "[General]\nLanguage=French\nF6=@Vari\\zant(\\0)\n";
    const QByteArray emptyHex = "[General]\nLanguage=French\nF7=@Var\\xiant(\\0)\n";
    for (const QByteArray& junk : {random, zeroTail, badUtf8, streamed, escaped, listed, continued,
                                   afterReturns, afterComment, unknownEscape, emptyHex}) {
        for (const QString& name : FolderEntries(dir_.path() + "/paveX")) {
            QFile::remove(dir_.path() + "/paveX/" + name);
        }
        errors_.clear();
        WriteRawFile(junk);
        Settings start;
        StationHistory history;
        EXPECT_FALSE(Shown(ReadSettings(start, history))) << junk.left(40).toHex().toStdString();
        EXPECT_EQ(errors_, QStringList{StoreErrorBox()});
        EXPECT_EQ(start.languageName, Settings{}.languageName);
        EXPECT_EQ(start.fontFaceName, QString());

        ASSERT_TRUE(WriteSettings(SomeSettings(), *MakeNetwork(1, 1), {"Opera;"}));
        const QStringList entries = FolderEntries(dir_.path() + "/paveX");
        ASSERT_EQ(entries.size(), 2) << entries.join(' ').toStdString();
        QFile kept(dir_.path() + "/paveX/" + entries.filter("damaged").value(0));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), junk);
        EXPECT_EQ(Read().fontFaceName, QStringLiteral("Liberation Serif"));
    }
}

// Forty gibibytes of settings (sparse on the disk) that begin as a sound file: never read whole,
// reported, read as defaults and set aside at quit as it is.
TEST_F(SettingsStoreTest, AnOversizedFileIsSetAsideUnread)
{
    WriteRawFile("[General]\nLanguage=French\nFont=Arial\n");
    {
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(qint64(40) << 30));
    }
    Settings start;
    StationHistory history;
    EXPECT_FALSE(Shown(ReadSettings(start, history)));
    EXPECT_EQ(errors_, QStringList{StoreErrorBox()});
    EXPECT_EQ(start.languageName, Settings{}.languageName);
    EXPECT_EQ(start.fontFaceName, QString());

    ASSERT_TRUE(WriteSettings(SomeSettings(), *MakeNetwork(1, 1), {"Opera;"}));
    const QStringList entries = FolderEntries(dir_.path() + "/paveX");
    ASSERT_EQ(entries.size(), 2) << entries.join(' ').toStdString();
    EXPECT_EQ(QFileInfo(dir_.path() + "/paveX/" + entries.filter("damaged").value(0)).size(),
              qint64(40) << 30);
    EXPECT_EQ(Read().fontFaceName, QStringLiteral("Liberation Serif"));
}

// The program's own texts that begin like a streamed value are escaped by Qt when written, so
// they read back as they were.
TEST_F(SettingsStoreTest, TextsThatLookLikeStreamedValuesReadBack)
{
    const QStringList history{QStringLiteral("@Variant(1)"), QStringLiteral("a, @DateTime(2)")};
    ASSERT_TRUE(Shown(WriteSettings(SomeSettings(), *MakeNetwork(1, 1), history)));
    Settings start;
    StationHistory read;
    ASSERT_TRUE(Shown(ReadSettings(start, read)));
    EXPECT_EQ(read.entries, history);
    EXPECT_TRUE(errors_.isEmpty());
}

}  // namespace
}  // namespace pavex::testing
