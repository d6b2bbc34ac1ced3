// A store that is damaged, of the wrong kinds, or cannot be read or written: the program goes on
// with defaults, says so, and loses nothing it could keep.
#include "settings_fixture.h"

#include <QDirIterator>
#include <sys/stat.h>

namespace pavex::testing {
namespace {

// Gives 0 when the file can't be examined, a value the caller must rule out before it compares two
// results.
ino_t Inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Hidden entries are listed too, so a leftover temporary file whose name starts with a dot would
// show up in the counts below.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Six fields get values that differ from their defaults, so a test can tell a value that was read
// back from one that was merely defaulted.
Settings EverySettingSet()
{
    Settings settings;
    settings.currentNetworkPath = QStringLiteral("/networks/paris.pdb");
    settings.languageName = QStringLiteral("German");
    settings.fontFaceName = QStringLiteral("Liberation Sans");
    settings.siteFilter = QStringLiteral("Free entry");
    settings.options.optionFlags = kOptAutoFill;
    settings.zoom = 2;
    return settings;
}

TEST_F(SettingsStoreTest, FileCutInTheMiddleKeepsWhatPrecedesTheCut)
{
    auto network = MakeNetwork(4, 0x11223344);
    ASSERT_TRUE(WriteSettings(EverySettingSet(), *network, {"Opera;", "Nation;"}));
    // The marker is 17 characters long, so adding 20 keeps three characters of the value and loses
    // its closing bracket. If the marker were absent, indexOf would give -1 and cut would be 19,
    // which the assertion on the next statement turns into a failure instead of a cut at a random
    // place.
    const QByteArray whole = RawFile();
    // Cut inside the binary line filter: everything after it is gone.
    const qsizetype cut = whole.indexOf("Lines=@ByteArray(") + 20;
    ASSERT_GT(cut, 20);
    WriteRawFile(whole.left(cut));

    Settings start;
    start.languageName = QStringLiteral("English");
    StationHistory history;
    ASSERT_TRUE(Shown(ReadSettings(start, history)));
    EXPECT_EQ(start.currentNetworkPath, QStringLiteral("/networks/paris.pdb"));  // before the cut
    // MakeNetwork puts 7 in slot 2 and 19 in the others, and 19 is also the default. Slot 2 is
    // therefore the one that proves the groups came from the file.
    EXPECT_EQ(start.savedGroupFilter[2], 7);                                     // before the cut
    EXPECT_EQ(start.savedNetworkVersion, 0u);  // lost: the filters are not restored
    // The line filter may be half there, but without the version stamp the saved version is 0,
    // which doesn't match 0x11223344, so no part of the filters reaches the network.
    EXPECT_FALSE(RestoreSavedFilters(start, *network));
    EXPECT_EQ(start.languageName, QStringLiteral("English"));
    EXPECT_EQ(start.fontFaceName, QString());
    EXPECT_EQ(start.siteFilter, QStringLiteral("No entry fee"));
    EXPECT_EQ(start.options, OptionBlock{});
    EXPECT_TRUE(history.entries.isEmpty());
    EXPECT_TRUE(errors_.isEmpty());

    // The next quit writes a sound file again.
    ASSERT_TRUE(WriteSettings(EverySettingSet(), *network, {"Opera;"}));
    EXPECT_EQ(Read().languageName, QStringLiteral("German"));
}

// Each value is judged by itself: one that can be converted is used, one that can't takes its
// default, and neither makes the whole read fail or raises an error box.
TEST_F(SettingsStoreTest, ValuesOfTheWrongKindTakeTheirDefaultsAndSpareTheOthers)
{
    WriteRawFile(
        "[General]\n"
        "Current%20Database=/networks/lyon.pdb\n"
        "Current%20Database%20Groups=abc\n"                    // text where bytes belong
        "Current%20Database%20Version=@ByteArray(\\x1\\x2)\n"  // too short for a stamp
        "Language=@ByteArray(French)\n"                        // bytes where text belongs
        "Font=Liberation Sans, Bold\n"                         // read back as a list
        "Filtre1=@Rect(1 2 3 4)\n"                             // neither text nor bytes
        "Option=@Size(3 4)\n"
        "Zoom=@ByteArray(\\x1)\n"     // bytes where a number belongs
        "Device%20Root=@Invalid()\n"  // no kind at all
        "F0=@Point(1 1)\n"
        "F1=\"Nation;\"\n");
    Settings start;
    // Starts away from the default flags, so that the later comparison with OptionBlock{} shows a
    // real reset and not an untouched field.
    start.options.optionFlags = 0xFF;
    StationHistory history;
    ASSERT_TRUE(Shown(ReadSettings(start, history)));

    EXPECT_EQ(start.currentNetworkPath, QStringLiteral("/networks/lyon.pdb"));
    // Text is accepted as bytes: "abc" fills slots 0 to 2, and slot 3 onward keeps the default 19.
    EXPECT_EQ(start.savedGroupFilter[0], 'a');
    EXPECT_EQ(start.savedGroupFilter[2], 'c');
    EXPECT_EQ(start.savedGroupFilter[3], 19);
    EXPECT_EQ(start.savedNetworkVersion, 0u);
    EXPECT_EQ(start.languageName, QStringLiteral("French"));
    // Qt splits an unquoted value at its commas, so the font arrives as two strings. They have to
    // be joined again with a comma and a space to give the name as it stood in the file.
    EXPECT_EQ(start.fontFaceName, QStringLiteral("Liberation Sans, Bold"));
    EXPECT_EQ(start.siteFilter, QStringLiteral("No entry fee"));
    EXPECT_EQ(start.options, OptionBlock{});
    // The stored byte has the value 1 but isn't the digit "1". Bytes are read as text here, as the
    // "7" case in the next test shows, so this gives no number.
    EXPECT_EQ(start.zoom, 0);
    EXPECT_EQ(start.deviceRoot, DefaultDeviceRoot());
    // F0 is skipped as unusable, which leaves one entry. The departure and arrival texts still
    // follow the positions F0 and F1, not the places in the shortened list, so "Nation;" is the
    // arrival.
    EXPECT_EQ(history.entries, QStringList{"Nation;"});
    EXPECT_EQ(history.departureText, QString());
    EXPECT_EQ(history.arrivalText, QStringLiteral("Nation;"));
    EXPECT_TRUE(errors_.isEmpty());
}

// Text and bytes are both parsed as decimal digits. A negative, fractional or non-numeric value
// becomes 0 and isn't rounded or clamped to something near it: "2.5" gives 0, not 2.
TEST_F(SettingsStoreTest, ZoomAcceptsOnlyWholeNonNegativeNumbers)
{
    const struct {
        QVariant stored;
        int expected;
    } cases[] = {
        {QStringLiteral("4"), 4},   {QByteArray("7"), 7},     {QStringLiteral("-2"), 0},
        {QStringLiteral("2.5"), 0}, {QStringLiteral("x"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        StoreValues({{"Zoom", c.stored}});
        EXPECT_EQ(Read().zoom, c.expected);
    }
}

TEST_F(SettingsStoreTest, UnparsableFileIsReportedAndKeptBesideTheNewOne)
{
    // The section header lacks its closing bracket. The lines after it are well formed, so the
    // checks below can show that even readable values of a damaged file are not picked up.
    const QByteArray damaged = "[General\nCurrent%20Database=/networks/rome.pdb\nFont=Arial\n";
    WriteRawFile(damaged);

    Settings start;
    start.currentNetworkPath = QStringLiteral("/from/command line.pdb");
    StationHistory history;
    EXPECT_FALSE(Shown(ReadSettings(start, history)));
    EXPECT_EQ(errors_, QStringList{StoreErrorBox()});
    // Compares the whole record: after a failed read it must equal a fresh Settings apart from the
    // path, which the caller had set beforehand and which has to survive.
    EXPECT_TRUE(start == [] {
        Settings expected;
        expected.currentNetworkPath = QStringLiteral("/from/command line.pdb");
        return expected;
    }());
    EXPECT_EQ(RawFile(), damaged);  // reading touches nothing

    // pavex-cli sees the same, silently, and leaves the file alone too.
    QString problem;
    EXPECT_EQ(LoadSettingsForCli(&problem).fontFaceName, QString());
    EXPECT_TRUE(problem.contains(QLatin1String("Could not open registry")));
    // Still the one box from ReadSettings, because the command-line reader hands its message back
    // through the problem argument and doesn't use the error sink.
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_EQ(RawFile(), damaged);

    auto network = MakeNetwork(2, 9);
    ASSERT_TRUE(WriteSettings(EverySettingSet(), *network, {"Termini;"}));
    // Setting the damaged file aside counts as part of a successful write, so it adds no second
    // box.
    EXPECT_EQ(errors_.size(), 1);
    const QStringList entries = FolderEntries(dir_.path() + "/paveX");
    ASSERT_EQ(entries.size(), 2) << entries.join(' ').toStdString();
    // The suffix of the kept file isn't fixed, so it is found as the entry that isn't the new
    // store.
    const QString keptName = entries[0] == "paveX.conf" ? entries[1] : entries[0];
    EXPECT_TRUE(keptName.startsWith("paveX.conf.damaged-")) << keptName.toStdString();
    QFile kept(dir_.path() + "/paveX/" + keptName);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);

    StationHistory newHistory;
    Settings next;
    ASSERT_TRUE(Shown(ReadSettings(next, newHistory)));
    EXPECT_EQ(next.currentNetworkPath, QStringLiteral("/networks/paris.pdb"));
    EXPECT_EQ(next.fontFaceName, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(newHistory.entries, QStringList{"Termini;"});
    EXPECT_FALSE(RawFile().contains("rome"));  // nothing merged from the damaged file
}

TEST_F(SettingsStoreTest, UnreadableStoreGivesDefaultsAndIsNotWritten)
{
    // A folder can't be opened as a file, whatever rights the user running the test has, which
    // makes this steadier than taking away read permission.
    ASSERT_TRUE(QDir().mkpath(FilePath()));  // a folder where the file should be
    Settings start;
    start.currentNetworkPath = QStringLiteral("/cmd.pdb");
    StationHistory history;
    EXPECT_FALSE(Shown(ReadSettings(start, history)));
    EXPECT_EQ(start.currentNetworkPath, QStringLiteral("/cmd.pdb"));
    EXPECT_EQ(start.siteFilter, QStringLiteral("No entry fee"));
    EXPECT_EQ(errors_, QStringList{StoreErrorBox()});

    // Unlike the unparsable file above, this obstacle isn't moved aside: the write fails, adds its
    // own box after the one from the read, and leaves the folder where it was.
    EXPECT_FALSE(Shown(WriteSettings(EverySettingSet(), *MakeNetwork(1, 1), {})));
    EXPECT_EQ(errors_.size(), 2);
    EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

TEST_F(SettingsStoreTest, WriteFailureIsReportedOnce)
{
    QFile blocker(dir_.path() + "/paveX");  // a file where the store's folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Settings start;
    StationHistory history;
    // A missing store counts as a first start and not as an error, even though the path to it is
    // blocked. The obstacle comes to light when the write needs the folder.
    EXPECT_TRUE(Shown(ReadSettings(start, history)));  // nothing stored yet: plain defaults
    EXPECT_TRUE(errors_.isEmpty());
    EXPECT_FALSE(Shown(WriteSettings(EverySettingSet(), *MakeNetwork(1, 1), {"Opera;"})));
    EXPECT_EQ(errors_, QStringList{StoreErrorBox()});
}

TEST_F(SettingsStoreTest, QuietModeSuppressesTheReport)
{
    ASSERT_TRUE(QDir().mkpath(FilePath()));
    // Quiet mode drops the box but not the result: the read still returns false. The mode is
    // switched back before the last check so that it doesn't outlast this test.
    SetQuietMode(true);
    Settings start;
    StationHistory history;
    EXPECT_FALSE(Shown(ReadSettings(start, history)));
    SetQuietMode(false);
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(SettingsStoreTest, WriteReplacesTheFileWholeAndLeavesNothingBeside)
{
    auto network = MakeNetwork(3, 5);
    ASSERT_TRUE(WriteSettings(EverySettingSet(), *network, {"Opera;"}));
    // The old file still exists while its replacement is being written, so the two can't share an
    // inode number. An equal number afterwards would mean the old file had been overwritten in
    // place, where a crash could leave it half written.
    const ino_t first = Inode(FilePath());
    ASSERT_NE(first, 0u);
    Settings changed = EverySettingSet();
    changed.languageName = QStringLiteral("Italian");
    ASSERT_TRUE(WriteSettings(changed, *network, {"Opera;"}));

    // A new file was renamed over the old one rather than the old one rewritten in place.
    EXPECT_NE(Inode(FilePath()), first);
    EXPECT_EQ(FolderEntries(dir_.path() + "/paveX"), QStringList{"paveX.conf"});
    EXPECT_EQ(Read().languageName, QStringLiteral("Italian"));
}

}  // namespace
}  // namespace pavex::testing
