// Reading and writing the settings store: defaults, value layouts, write rules, history.
#include "settings_fixture.h"

#include <QStandardPaths>

namespace pavex::testing {
namespace {

// Takes values from 0 to 255. The explicit cast lets those above 127 through where char is signed,
// and zero bytes are kept because each one is appended singly.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(char(v));
    }
    return out;
}

TEST_F(SettingsStoreTest, FirstStartGivesEveryDefaultAndWritesNothing)
{
    Settings start;
    start.currentNetworkPath = QStringLiteral("/from/command line.pdb");
    StationHistory history;
    // Read works on a copy of start, so the path given here plays the part of one from the command
    // line that the empty store must not replace.
    const Settings read = Read(&history, start);

    EXPECT_EQ(read.currentNetworkPath, QStringLiteral("/from/command line.pdb"));
    EXPECT_EQ(read.rememberedNetworkName, QString());
    EXPECT_EQ(read.languageName, QStringLiteral("English"));
    EXPECT_EQ(read.fontFaceName, QString());
    EXPECT_EQ(read.siteFilter, QStringLiteral("No entry fee"));
    EXPECT_EQ(read.options.optionFlags, kOptStatistics | kOptClearResetsTime);
    // 0x48 is 72, or 9 * 8 + 0, which agrees with the hour 9 and day 0 expected below.
    EXPECT_EQ(read.options.dayHour, 0x48);
    EXPECT_EQ(read.options.hour(), 9);
    EXPECT_EQ(read.options.day(), 0);
    // The block is laid out as eight reserved bytes, the flags at index 8, the day and hour at
    // index 9, and two more reserved bytes. The 3 is the two default flags combined.
    const std::array<uint8_t, 12> optionBytes{0, 0, 0, 0, 0, 0, 0, 0, 3, 0x48, 0, 0};
    EXPECT_EQ(read.options.bytes(), optionBytes);
    for (uint8_t slot : read.savedGroupFilter) {
        EXPECT_EQ(slot, 19);
    }
    EXPECT_EQ(read.savedLineCount, 0);
    EXPECT_EQ(read.savedNetworkVersion, 0u);
    EXPECT_EQ(read.codePage, QString());
    // The data folder comes from the environment that IsolatedXdgFolders has set, so the expected
    // path is built from the variable and not from a fixed text.
    EXPECT_EQ(read.deviceRoot, qEnvironmentVariable("XDG_DATA_HOME") + "/pavex/networks");
    EXPECT_EQ(read.exchangeProgram, QString());
    EXPECT_EQ(read.projectAddress, QStringLiteral("https://pavex.example.org"));
    EXPECT_EQ(read.zoom, 0);
    EXPECT_EQ(read.updateAddress,
              QStringLiteral("https://pavex.example.org/servlet/lumenbox.pavex.downfile"));
    EXPECT_EQ(read.contactsPath, qEnvironmentVariable("XDG_DATA_HOME") + "/contacts");
    EXPECT_EQ(read.commentsAddress, QStringLiteral("comments@pavex.example.org"));
    EXPECT_EQ(read.subscribeAddress, QStringLiteral("subscribe@pavex.example.org"));
    EXPECT_TRUE(history.entries.isEmpty());
    EXPECT_TRUE(history.departureText.isEmpty());
    EXPECT_TRUE(history.arrivalText.isEmpty());

    EXPECT_TRUE(errors_.isEmpty());
    EXPECT_FALSE(QFile::exists(FilePath()));
    EXPECT_EQ(LanguageName(), QStringLiteral("English"));

    // Version 0 restores no filter into a loaded network.
    auto network = MakeNetwork(3, 0x5F3A2B10);
    // A copy of the line states, taken before the call, to show that a refused restore changes
    // none of them.
    const auto lines = network->lineState;
    EXPECT_FALSE(RestoreSavedFilters(read, *network));
    EXPECT_EQ(network->lineState, lines);
}

TEST_F(SettingsStoreTest, OptionValueByLength)
{
    // Twelve bytes is the full size of the block. The values at index 8 and 9 differ from both the
    // defaults and the starting record.
    const QByteArray twelve = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0x0D, 0xA3, 11, 12});
    struct Case {
        const char* what;
        QByteArray stored;
        std::array<uint8_t, 12> expected;
    };
    // The record starts away from the defaults, so that both "replaced" and "defaulted" show.
    OptionBlock before;
    before.reserved.fill(9);
    before.optionFlags = 0xF0;
    before.dayHour = 0x11;
    before.reservedTail = {9, 9};
    // Length decides the outcome. An exact fit replaces everything, while one byte too many gives
    // the defaults and isn't cut to twelve. The nine-byte value overwrites index 0 to 8, so the
    // flags become 0x0C while 0x11 and the two 9s stay from the starting record.
    const Case cases[] = {
        {"12 bytes replace the block", twelve, {1, 2, 3, 4, 5, 6, 7, 8, 0x0D, 0xA3, 11, 12}},
        {"13 bytes count as missing", twelve + char(13), {0, 0, 0, 0, 0, 0, 0, 0, 3, 0x48, 0, 0}},
        {"a short value replaces the first bytes",
         Bytes({1, 2, 3, 4, 5, 6, 7, 8, 0x0C}),
         {1, 2, 3, 4, 5, 6, 7, 8, 0x0C, 0x11, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreValues({{"Option", c.stored}});
        Settings start;
        start.options = before;
        EXPECT_EQ(Read(nullptr, start).options.bytes(), c.expected);
    }
}

// The limit counts bytes: (999 + 1) * 2 is 2000 and passes, (1000 + 1) * 2 is 2002 and doesn't.
// Byte values have no terminator, so 2000 of them pass and 2001 don't. A value over the limit is
// treated as missing and isn't shortened.
TEST_F(SettingsStoreTest, TwoThousandByteReadLimit)
{
    // A text takes two bytes a character and a terminator: 999 characters fit, 1000 do not.
    StoreValues({{"Current Database", QString(999, 'p')},
                 {"Language", QString(1000, 'l')},
                 {"Font", QString(1000, 'f')},
                 {"Current Database Groups", QByteArray(2001, 5)},
                 {"Current Database Lines", QByteArray(2000, 1)}});
    Settings start;
    // Non-empty starting values bring out the two rules for a missing text: the language keeps
    // what the caller had, while the font is emptied.
    start.currentNetworkPath = QStringLiteral("/kept.pdb");
    start.languageName = QStringLiteral("German");
    start.fontFaceName = QStringLiteral("Arial");
    const Settings read = Read(nullptr, start);
    EXPECT_EQ(read.currentNetworkPath, QString(999, 'p'));
    EXPECT_EQ(read.languageName, QStringLiteral("German"));  // missing: stays
    EXPECT_EQ(read.fontFaceName, QString());                 // missing: empty
    EXPECT_EQ(read.savedGroupFilter, Settings::DefaultGroupFilter());
    EXPECT_EQ(read.savedLineCount, 256);  // read, and cut to the field's 256 bytes
}

// These texts are well below the read limit, the longest taking 602 bytes, so they count as
// present and are shortened to 127, 31 and 255 characters.
TEST_F(SettingsStoreTest, TextsLongerThanTheirFieldsAreCut)
{
    StoreValues({{"Language", QString(200, 'l')},
                 {"Font", QString(40, 'f')},
                 {"Filtre1", QString(300, 'x')}});
    const Settings read = Read();
    EXPECT_EQ(read.languageName, QString(127, 'l'));
    EXPECT_EQ(read.fontFaceName, QString(31, 'f'));
    EXPECT_EQ(read.siteFilter, QString(255, 'x'));
}

TEST_F(SettingsStoreTest, EmptyFontAndFilterLeaveStoredValues)
{
    StoreValues({{"Font", QStringLiteral("DejaVu Sans")}, {"Filtre1", QStringLiteral("Museum")}});
    Settings settings;
    settings.fontFaceName.clear();
    // A fresh Settings already holds "No entry fee" here, so the filter has to be cleared to reach
    // the empty case.
    settings.siteFilter.clear();
    auto network = MakeNetwork(2, 1);
    ASSERT_TRUE(Shown(WriteSettings(settings, *network, {})));
    // An empty font or filter is skipped when writing, which leaves the stored key alone. Clearing
    // the field in memory therefore doesn't clear it on disk, and the next read brings the old
    // value back.
    EXPECT_EQ(StoredValue("Font").toString(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(StoredValue("Filtre1").toString(), QStringLiteral("Museum"));

    const Settings read = Read();
    EXPECT_EQ(read.fontFaceName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(read.siteFilter, QStringLiteral("Museum"));
}

// Missing positions are passed over and the entries close up, so F0, F2 and F9 become a list of
// three. The arrival text belongs to position F1, which is missing, so it stays empty even though
// the list has a second entry.
TEST_F(SettingsStoreTest, HistoryIsReadPastGaps)
{
    StoreValues({{"F0", QStringLiteral("Opera;")},
                 {"F2", QStringLiteral("Nation;")},
                 {"F9", QStringLiteral("Bastille;")},
                 {"F10", QStringLiteral("never read")}});
    StationHistory history;
    Read(&history);
    EXPECT_EQ(history.entries, QStringList({"Opera;", "Nation;", "Bastille;"}));
    EXPECT_EQ(history.departureText, QStringLiteral("Opera;"));
    EXPECT_EQ(history.arrivalText, QString());
}

// Writing replaces as many positions as the new list has and deletes none, so a shorter list
// leaves the older tail readable: two new entries are followed by old 2 and old 3.
TEST_F(SettingsStoreTest, HistoryWriteLeavesEntriesPastTheList)
{
    StoreValues({{"F0", "old 0"}, {"F1", "old 1"}, {"F2", "old 2"}, {"F3", "old 3"}});
    auto network = MakeNetwork(1, 1);
    ASSERT_TRUE(Shown(WriteSettings(Settings{}, *network, {"new 0", "new 1"})));
    StationHistory history;
    Read(&history);
    EXPECT_EQ(history.entries, QStringList({"new 0", "new 1", "old 2", "old 3"}));
    EXPECT_EQ(history.arrivalText, QStringLiteral("new 1"));

    // No more than ten positions exist.
    QStringList eleven;
    // Runs one past the last position: s9 must land in F9, and s10 must be dropped without
    // creating an F10.
    for (int i = 0; i < 11; ++i) {
        eleven << QStringLiteral("s%1").arg(i);
    }
    ASSERT_TRUE(Shown(WriteSettings(Settings{}, *network, eleven)));
    EXPECT_EQ(StoredValue("F9").toString(), QStringLiteral("s9"));
    EXPECT_FALSE(StoredValue("F10").isValid());
}

TEST_F(SettingsStoreTest, ThreeLinesGiveThreeBytesAndTheWholeVersion)
{
    auto network = MakeNetwork(3, 0xA1B2C3D4);
    // Clears the alternating pattern from MakeNetwork, so that the three states set next are the
    // ones that reach the store.
    network->lineState = {};
    network->lineState[0] = kLineRunning;
    network->lineState[1] = kLineExcluded;
    network->lineState[2] = kLineNotRunning;
    ASSERT_TRUE(Shown(WriteSettings(Settings{}, *network, {})));

    // One byte for each line in line order, with no padding: running is 3, excluded 0 and not
    // running 1. The length of this value is what becomes savedLineCount on the next read.
    EXPECT_EQ(StoredValue("Current Database Lines").toByteArray(), Bytes({3, 0, 1}));
    // The stamp is stored with its low byte first, so 0xA1B2C3D4 becomes D4 C3 B2 A1. Its top bit
    // is set, which would expose a signed conversion or a lost high half when it is read back.
    EXPECT_EQ(StoredValue("Current Database Version").toByteArray(),
              Bytes({0xD4, 0xC3, 0xB2, 0xA1}));
    const QByteArray groups = StoredValue("Current Database Groups").toByteArray();
    // The group filter has a fixed length of 50 bytes, however few lines the network has.
    ASSERT_EQ(groups.size(), 50);
    EXPECT_EQ(groups[2], char(7));

    const Settings read = Read();
    EXPECT_EQ(read.savedLineCount, 3);
    EXPECT_EQ(read.savedNetworkVersion, 0xA1B2C3D4u);
    EXPECT_EQ(read.savedGroupFilter[2], 7);
}

TEST_F(SettingsStoreTest, NameEqualsPathAfterWrite)
{
    StoreValues({{"Current Database Name", QStringLiteral("/old/lyon.pdb")}});
    Settings settings;
    settings.currentNetworkPath = QStringLiteral("/networks/paris metro.pdb");
    // The old name is present both in the store and in memory, so the path can end up under both
    // keys only if the write ignores rememberedNetworkName.
    settings.rememberedNetworkName = QStringLiteral("/old/lyon.pdb");
    auto network = MakeNetwork(1, 1);
    ASSERT_TRUE(Shown(WriteSettings(settings, *network, {})));
    EXPECT_EQ(StoredValue("Current Database").toString(), settings.currentNetworkPath);
    EXPECT_EQ(StoredValue("Current Database Name").toString(), settings.currentNetworkPath);
    EXPECT_EQ(Read().rememberedNetworkName, settings.currentNetworkPath);
}

// The texts hold commas, semicolons, quotes, equals signs and accented letters, which have a
// meaning in an INI file or need escaping there, so the test covers the encoding as well as the
// list of keys.
TEST_F(SettingsStoreTest, RoundTripOfEveryValue)
{
    Settings written;
    written.currentNetworkPath = QStringLiteral("/networks/Zürich, Tram.pdb");
    // Set equal to the path because the write stores the path under both keys; any other name here
    // would not come back.
    written.rememberedNetworkName = written.currentNetworkPath;
    written.languageName = QStringLiteral("Hungarian (Magyar)");
    written.fontFaceName = QStringLiteral("Noto Sans");
    written.siteFilter = QStringLiteral("Musée; \"free\" = yes");
    written.options.reserved = {0xFF, 0, 1, 2, 0x80, 0x7F, 0, 9};
    // The extra 0x40 checks that the flags byte is stored as it is, including a bit not named
    // here.
    written.options.optionFlags = kOptAutoFill | kOptFewestConnections | 0x40;
    written.options.setDayHour(6, 23);
    written.options.reservedTail = {0xAB, 0xCD};
    written.codePage = QStringLiteral("windows-1251");
    written.deviceRoot = QStringLiteral("/media/card/networks");
    written.exchangeProgram = QStringLiteral("/usr/bin/obexftp");
    written.projectAddress = QStringLiteral("https://example.net/pavex");
    written.zoom = 3;
    written.updateAddress =
        QStringLiteral("http://maps.example.net:8080/servlet/lumenbox.pavex.downfile");
    written.contactsPath = QStringLiteral("/home/ann/.contacts/family.vcf");
    written.commentsAddress = QStringLiteral("ideas@example.net");
    written.subscribeAddress = QStringLiteral("list-join@example.net");

    auto network = MakeNetwork(5, 0x01020304);
    // The third entry is empty but stored, and it must come back as an entry. That differs from a
    // missing key, which the reader skips.
    const QStringList history = {"Gare du Nord;", "Châtelet;Les Halles;", "", "A=B, C"};
    ASSERT_TRUE(Shown(WriteSettings(written, *network, history)));

    // The saved filters and stamp are the network's live state.
    Settings expected = written;
    // The filters in the written record are ignored in favour of the network's, so the expected
    // record is built from the network. Five line states are copied and the rest of the array
    // keeps its default.
    expected.savedGroupFilter = network->groupState;
    std::copy_n(network->lineState.begin(), 5, expected.savedLineFilter.begin());
    expected.savedLineCount = 5;
    expected.savedNetworkVersion = 0x01020304;

    StationHistory readHistory;
    const Settings read = Read(&readHistory);
    // The whole record is compared first to catch any difference that operator== sees; the checks
    // after it then name the field that failed.
    EXPECT_TRUE(read == expected);
    EXPECT_EQ(read.currentNetworkPath, expected.currentNetworkPath);
    EXPECT_EQ(read.rememberedNetworkName, expected.rememberedNetworkName);
    EXPECT_EQ(read.savedGroupFilter, expected.savedGroupFilter);
    EXPECT_EQ(read.savedLineFilter, expected.savedLineFilter);
    EXPECT_EQ(read.savedLineCount, expected.savedLineCount);
    EXPECT_EQ(read.savedNetworkVersion, expected.savedNetworkVersion);
    EXPECT_EQ(read.fontFaceName, expected.fontFaceName);
    EXPECT_EQ(read.codePage, expected.codePage);
    EXPECT_EQ(read.deviceRoot, expected.deviceRoot);
    EXPECT_EQ(read.exchangeProgram, expected.exchangeProgram);
    EXPECT_EQ(read.projectAddress, expected.projectAddress);
    EXPECT_EQ(read.zoom, expected.zoom);
    EXPECT_EQ(read.updateAddress, expected.updateAddress);
    EXPECT_EQ(read.contactsPath, expected.contactsPath);
    EXPECT_EQ(read.commentsAddress, expected.commentsAddress);
    EXPECT_EQ(read.subscribeAddress, expected.subscribeAddress);
    EXPECT_EQ(read.options.bytes(), expected.options.bytes());
    EXPECT_EQ(read.languageName, expected.languageName);
    EXPECT_EQ(read.siteFilter, expected.siteFilter);
    EXPECT_EQ(readHistory.entries, history);
    EXPECT_EQ(readHistory.departureText, history[0]);
    EXPECT_EQ(readHistory.arrivalText, history[1]);
    // Reading also puts the language and code page into effect for the program, beyond returning
    // them in the record.
    EXPECT_EQ(LanguageName(), QStringLiteral("Hungarian (Magyar)"));
    EXPECT_EQ(CodePageOverride(), QStringLiteral("windows-1251"));
    EXPECT_TRUE(errors_.isEmpty());
}

// An empty stored path counts as no path, so the caller's value survives. A non-empty one takes
// precedence over the caller's, as the second half shows with the same starting record.
TEST_F(SettingsStoreTest, EmptyStoredPathKeepsTheCommandLinePath)
{
    StoreValues({{"Current Database", QString()}});
    Settings start;
    start.currentNetworkPath = QStringLiteral("/cmd.pdb");
    EXPECT_EQ(Read(nullptr, start).currentNetworkPath, QStringLiteral("/cmd.pdb"));
    StoreValues({{"Current Database", QStringLiteral("/stored.pdb")}});
    EXPECT_EQ(Read(nullptr, start).currentNetworkPath, QStringLiteral("/stored.pdb"));
}

TEST_F(SettingsStoreTest, CodePageIsAppliedOnlyWhenKnown)
{
    StoreValues({{"Code Page", QStringLiteral("no-such-code-page")}});
    // An override is already in force, so the test can tell that an unknown stored name clears it
    // and doesn't just leave it alone.
    SetCodePageOverride(QStringLiteral("windows-1253"));
    const Settings read = Read();
    EXPECT_EQ(CodePageOverride(), QString());
    // With no override, the network's own number picks the code page: 4 gives windows-1251.
    EXPECT_EQ(CodePageForNetwork(4), QByteArray("windows-1251"));
    // The unknown name is kept, so that it is written back as the user left it.
    EXPECT_EQ(read.codePage, QStringLiteral("no-such-code-page"));
    ASSERT_TRUE(Shown(WriteSettings(read, *MakeNetwork(1, 1), {})));
    EXPECT_EQ(StoredValue("Code Page").toString(), QStringLiteral("no-such-code-page"));

    StoreValues({{"Code Page", QStringLiteral("ISO-8859-2")}});
    Read();
    // A known name becomes the override and then decides the code page for the network.
    EXPECT_EQ(CodePageForNetwork(0), QByteArray("ISO-8859-2"));
}

// Works on records in memory, so it needs neither the fixture nor a store. The version stamp must
// match before anything is copied: 78 against 77 leaves both the lines and the groups as they
// were.
TEST(SavedFilters, RestoredOnlyForTheSameVersion)
{
    Settings settings;
    settings.savedNetworkVersion = 77;
    settings.savedGroupFilter.fill(7);
    settings.savedLineCount = 2;  // saved for fewer lines than the network now has
    settings.savedLineFilter[0] = kLineExcluded;
    settings.savedLineFilter[1] = kLineExcluded;

    auto other = std::make_unique<Network>();
    other->creationDate = 78;
    other->lineCount = 3;
    other->lineState.fill(kLineNotRunning);
    other->groupState.fill(19);
    EXPECT_FALSE(RestoreSavedFilters(settings, *other));
    EXPECT_EQ(other->lineState[0], kLineNotRunning);
    EXPECT_EQ(other->groupState[0], 19);

    auto same = std::make_unique<Network>();
    same->creationDate = 77;
    same->lineCount = 3;
    same->lineState.fill(kLineNotRunning);
    EXPECT_TRUE(RestoreSavedFilters(settings, *same));
    EXPECT_EQ(same->groupState, settings.savedGroupFilter);
    EXPECT_EQ(same->lineState[0], kLineExcluded);
    EXPECT_EQ(same->lineState[1], kLineExcluded);
    EXPECT_EQ(same->lineState[2], kLineNotRunning);  // not covered: stays as loaded
}

TEST_F(SettingsStoreTest, CliReadsWithoutApplyingWritingOrReporting)
{
    StoreValues({{"Language", QStringLiteral("French")},
                 {"Option", Bytes({0, 0, 0, 0, 0, 0, 0, 0, kOptFewestConnections, 0, 0, 0})}});
    // Taken after the values are stored, so the comparison at the end covers the command-line read
    // alone.
    const QByteArray before = RawFile();
    QString problem;
    const Settings read = LoadSettingsForCli(&problem);
    EXPECT_EQ(read.languageName, QStringLiteral("French"));
    EXPECT_EQ(read.options.optionFlags, kOptFewestConnections);
    EXPECT_TRUE(problem.isEmpty());
    // The returned record says French while the program's language stays English: this reader
    // fills a record and doesn't apply it, unlike ReadSettings.
    EXPECT_EQ(LanguageName(), QStringLiteral("English"));
    EXPECT_EQ(RawFile(), before);
    EXPECT_TRUE(errors_.isEmpty());
}

}  // namespace
}  // namespace pavex::testing
