// The network catalogue: which files a scan lists, the cells of their rows, the order of a fill,
// the city search of the start-up rule, and removing rows.
#include "catalogue/catalogue_list.h"
#include "catalogue/exchange.h"
#include "catalogue/network_scan.h"
#include "catalogue_fixture.h"
#include "netbuild/image_writer.h"
#include "network/network_file.h"

#include <QSet>
#include <sys/stat.h>
#include <unistd.h>

namespace pavex {
namespace {

using testing::DeviceFolder;
using testing::ErrorBoxes;
using testing::NetworkFacts;
using testing::NetworkFile;

// Sets up the columns and then fills the list, in the order the catalogue needs. The result of the
// fill is checked here, so a root that cannot be listed fails the test that called this; tests of
// such roots call FillCatalogue themselves.
CatalogueList Filled(const QString& root, const QString& loadedPath = QString())
{
    CatalogueList list;
    SetUpCatalogueColumns(list);
    // Has to be set before the fill, which chooses the selected row by this path. Left empty, it
    // selects no row.
    list.loadedNetworkPath = loadedPath;
    EXPECT_EQ(FillCatalogue(list, root), 0);
    return list;
}

// The listed files as device paths.
QSet<QString> ListedFiles(const DeviceFolder& device)
{
    QSet<QString> files;
    // The loop refers to a member of the returned list, which keeps that whole temporary list
    // alive until the loop ends.
    for (const CatalogueRow& row : Filled(device.Root()).rows) {
        EXPECT_TRUE(row.entry.path.startsWith(device.Root()));
        // Cuts the root off but keeps the slash after it, so the result has the form that Put
        // takes, such as "/paris.pdb".
        files.insert(row.entry.path.mid(device.Root().size()));
    }
    return files;
}

// Takes the names from the first cell of each row in list order, so comparing the result also
// checks the sorting.
QStringList Names(const CatalogueList& list)
{
    QStringList names;
    for (const CatalogueRow& row : list.rows) {
        names.append(row.cells[0]);
    }
    return names;
}

// The rule looks at the last three letters and the length, not at a dot: "atlaspdb" passes,
// "p.pdb" is just long enough with five characters, and "xpdb" with four is too short. The folder
// "maps.pdb" has a matching name too, yet it is searched and not listed itself.
TEST(CatalogueScan, ListsOnlyNamesEndingInLowerCasePdbOfFiveCharactersOrMore)
{
    DeviceFolder device;
    const QByteArray network = NetworkFile();
    const char* const listed[] = {"/paris.pdb", "/p.pdb", "/atlaspdb", "/maps.pdb/inner.pdb"};
    // The names that differ only in case need a file system that keeps them apart. On one that
    // does not, "paris.PDB" would overwrite "paris.pdb".
    const char* const ignored[] = {"/paris.PDB", "/paris.Pdb", "/xpdb", "/paris.pdb.old"};
    for (const char* name : listed) {
        device.Put(QString::fromLatin1(name), network);
    }
    for (const char* name : ignored) {
        device.Put(QString::fromLatin1(name), network);
    }
    // Not network files at all: skipped without a word.
    device.Put(QStringLiteral("/notes.pdb"), "just some notes");
    // 100 bytes end inside the header, which the fixture takes to be 134 bytes long, so this is a
    // file with the right beginning that stops too early.
    device.Put(QStringLiteral("/cut.pdb"), network.left(100));
    device.Put(QStringLiteral("/empty.pdb"), QByteArray());

    // Put in place before the scan, because it collects only what is reported while it exists.
    ErrorBoxes errors;
    EXPECT_EQ(ListedFiles(device),
              (QSet<QString>{"/paris.pdb", "/p.pdb", "/atlaspdb", "/maps.pdb/inner.pdb"}));
    EXPECT_TRUE(errors.boxes.empty());
}

// The folder is recognised by its whole path below the root, in whatever case, and everything
// beneath it is left out as well, as the "cache" subfolder shows.
TEST(CatalogueScan, NeverListsTheTemporaryInternetFilesFolderWhateverItsCase)
{
    DeviceFolder device;
    const QByteArray network = NetworkFile();
    device.Put(QStringLiteral("/windows/temporary internet files/a.pdb"), network);
    device.Put(QStringLiteral("/WINDOWS/Temporary Internet Files/b.pdb"), network);
    device.Put(QStringLiteral("/Windows/TEMPORARY INTERNET FILES/cache/c.pdb"), network);
    // Only that folder right below the root is left out; everything else is searched.
    device.Put(QStringLiteral("/windows/d.pdb"), network);
    // Comparing only the beginning of the path would wrongly drop this folder.
    device.Put(QStringLiteral("/windows/temporary internet files old/e.pdb"), network);
    // Looking for the folder name anywhere in the path would wrongly drop this one.
    device.Put(QStringLiteral("/backup/windows/temporary internet files/f.pdb"), network);
    device.Put(QStringLiteral("/a/b/c/d/g.pdb"), network);

    EXPECT_EQ(ListedFiles(device),
              (QSet<QString>{"/windows/d.pdb", "/windows/temporary internet files old/e.pdb",
                             "/backup/windows/temporary internet files/f.pdb", "/a/b/c/d/g.pdb"}));

    // The city search has to leave the folder out too. The network in it is called "Paris" and
    // would match "par", so a result of 0 with an empty path shows that it was not considered.
    DeviceFolder cacheOnly;
    cacheOnly.Put(QStringLiteral("/Windows/Temporary Internet Files/paris.pdb"), network);
    QString path;
    EXPECT_EQ(ScanNetworkFiles(nullptr, cacheOnly.Root(), QString(), QStringLiteral("par"), &path),
              0);
    EXPECT_TRUE(path.isEmpty());
}

// The cell is the size divided by 1024, rounded down, plus one. 5000 bytes give 4 + 1 = 5 and 1023
// give 0 + 1 = 1, while exact multiples also go one up: 1024 gives 2 and 2048 gives 3.
TEST(CatalogueRows, KbColumnCountsStartedKilobytes)
{
    struct Case {
        qsizetype size;
        const char* kb;
    };
    for (const Case c : {Case{5000, "5"}, Case{1024, "2"}, Case{1023, "1"}, Case{2048, "3"}}) {
        // A new folder for each size, so that the list holds just the one file and row 0 is the
        // right one.
        DeviceFolder device;
        // A sound network cannot be as small as 1 Kb; an outdated one is listed just the same.
        const QByteArray bytes = c.size > 2000 ? testing::NetworkFileOfSize(NetworkFacts{}, c.size)
                                               : testing::OutdatedFile("Old", c.size);
        ASSERT_EQ(bytes.size(), c.size);
        device.Put(QStringLiteral("/n.pdb"), bytes);
        const CatalogueList list = Filled(device.Root());
        ASSERT_EQ(list.rows.size(), 1u) << c.size;
        EXPECT_EQ(list.rows[0].cells[2], QLatin1String(c.kb)) << c.size;
        // The entry keeps the exact number of bytes; only the cell is rounded.
        EXPECT_EQ(list.rows[0].entry.size, c.size);
    }
}

// The rich network differs from the plain one in every optional property, so each cell is seen
// both filled and in its plain form. Its header name is "PARIS", but the row must show the full
// name from the network's properties.
TEST(CatalogueRows, CellsOfASoundNetwork)
{
    DeviceFolder device;
    NetworkFacts rich;
    rich.name = QStringLiteral("Métro de Paris");
    rich.headerName = QByteArrayLiteral("PARIS");
    rich.date = QDate(2026, 3, 1);
    rich.typeIndex = 3;
    rich.colours = true;
    rich.groups = true;
    rich.places = 2;
    rich.shownLineCount = 16;
    rich.shownStationCount = 302;  // both bytes of the count matter
    const QByteArray richBytes = NetworkFile(rich);
    const QString richPath = device.Put(QStringLiteral("/metro/paris.pdb"), richBytes);
    const QString plainPath =
        device.Put(QStringLiteral("/lyon.pdb"), NetworkFile({.name = "Lyon"}));

    const CatalogueList list = Filled(device.Root());
    ASSERT_EQ(list.rows.size(), 2u);
    // The date text is made with the same conversion the catalogue uses, so this test checks which
    // date is shown and not how it is written.
    const QString date = PalmSecondsToDate(*PalmSecondsFromDate(QDate(2026, 3, 1)));
    const QString kb = QString::number(richBytes.size() / 1024 + 1);
    // Row 1, because "Lyon" sorts before "Métro de Paris". The counts 16 and 302 are the ones the
    // file states; the fixture really builds one line and three stations.
    EXPECT_EQ(list.rows[1].cells,
              (std::array<QString, 10>{"Métro de Paris", date, kb, "Nordic sort", richPath, "16",
                                       "302", "2", "Y", "Y"}));
    EXPECT_EQ(list.rows[1].entry.creationDate, *PalmSecondsFromDate(QDate(2026, 3, 1)));
    EXPECT_EQ(list.rows[1].imageIndex, 0);
    // No places, colours or groups: empty cells, not zeros.
    const std::array<QString, 10>& plain = list.rows[0].cells;
    EXPECT_EQ(plain[0], QStringLiteral("Lyon"));
    EXPECT_EQ(plain[3], QStringLiteral("Standard"));
    EXPECT_EQ(plain[4], plainPath);
    // Without stated counts the cells show what the network holds: one line and three stations.
    EXPECT_EQ(plain[5], QStringLiteral("1"));
    EXPECT_EQ(plain[6], QStringLiteral("3"));
    EXPECT_EQ(plain[7], QString());
    EXPECT_EQ(plain[8], QString());
    EXPECT_EQ(plain[9], QString());
}

// Of an outdated file only the header name, the path and the size are shown. The date cell carries
// the text "TOO OLD " with its trailing space, lines and stations show "0", and the remaining
// cells stay empty. The size follows the usual rule: 3000 / 1024 is 2, plus one gives 3.
TEST(CatalogueRows, OutdatedFileIsListedWithTooOldAndItsHeaderName)
{
    DeviceFolder device;
    const QString path =
        device.Put(QStringLiteral("/old.pdb"), testing::OutdatedFile("Rome", 3000));
    const CatalogueList list = Filled(device.Root());
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].cells,
              (std::array<QString, 10>{"Rome", "TOO OLD ", "3", "", path, "0", "0", "", "", ""}));
    // The date of 0 is what puts such files after dated ones of the same name when the list is
    // sorted.
    EXPECT_EQ(list.rows[0].entry.creationDate, 0u);
}

// With no list given, the scan searches for a city and returns 1 with the path, or 0. The city
// must be a beginning of the network's name, in any case: "par" fits "Paris", while "ris" is not
// at its start and "parisian" is longer than it. For the outdated file the header name is
// compared.
TEST(CatalogueScan, CityModeFindsTheFirstNetworkWhoseNameBeginsWithTheCity)
{
    DeviceFolder device;
    const QString paris =
        device.Put(QStringLiteral("/fr/paris.pdb"), NetworkFile({.name = "Paris"}));
    device.Put(QStringLiteral("/fr/lyon.pdb"), NetworkFile({.name = "Lyon"}));
    const QString old =
        device.Put(QStringLiteral("/old.pdb"), testing::OutdatedFile("Marseille", 200));
    struct Case {
        const char* city;
        int result;
        QString path;
    };
    const Case cases[] = {
        {"par", 1, paris}, {"PAR", 1, paris}, {"Paris", 1, paris}, {"parisian", 0, {}},
        {"ris", 0, {}},    {"mars", 1, old},  {"Lyons", 0, {}},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so that a path found earlier cannot pass for a result of
        // this one.
        QString path;
        EXPECT_EQ(ScanNetworkFiles(nullptr, device.Root(), QString(), QLatin1String(c.city), &path),
                  c.result)
            << c.city;
        EXPECT_EQ(path, c.path) << c.city;
    }

    // The start-up rule searches only when the remembered network is of another city.
    QString current = QStringLiteral("/somewhere/else.pdb");
    // The remembered name already begins with the city, so the current path stays, although a
    // search would have found a Paris file.
    EXPECT_FALSE(ApplyStartCity(device.Root(), "par", "PARIS (RATP)", current));
    EXPECT_EQ(current, QStringLiteral("/somewhere/else.pdb"));
    // With no city, or with one that no file matches, the result is false and the path is left
    // alone. A true result means the path was replaced.
    EXPECT_FALSE(ApplyStartCity(device.Root(), QString(), "Lyon", current));
    EXPECT_FALSE(ApplyStartCity(device.Root(), "berlin", "Lyon", current));
    EXPECT_EQ(current, QStringLiteral("/somewhere/else.pdb"));
    EXPECT_TRUE(ApplyStartCity(device.Root(), "par", "Lyon", current));
    EXPECT_EQ(current, paris);
}

// Lyon is in the second file but comes first once sorted, so the selection has to follow the row
// and not the place where it was added.
TEST(CatalogueFill, SelectsTheLoadedNetworksRowAfterSorting)
{
    DeviceFolder device;
    device.Put(QStringLiteral("/a.pdb"), NetworkFile({.name = "Paris"}));
    const QString lyon = device.Put(QStringLiteral("/b.pdb"), NetworkFile({.name = "Lyon"}));
    device.Put(QStringLiteral("/c.pdb"), NetworkFile({.name = "Nice"}));

    const CatalogueList list = Filled(device.Root(), lyon);
    ASSERT_EQ(Names(list), QStringList({"Lyon", "Nice", "Paris"}));
    EXPECT_EQ(list.selectedRow(), 0);
    EXPECT_FALSE(list.rows[1].selected || list.rows[2].selected);

    // A path is compared exactly: another spelling of the same file selects nothing.
    EXPECT_EQ(Filled(device.Root(), device.Root() + "//b.pdb").selectedRow(), -1);
    EXPECT_EQ(Filled(device.Root()).selectedRow(), -1);
}

// The file names put the Paris dates in mixed order (2024, 2026, none, 2025), so the expected
// order cannot come from the order of the files.
TEST(CatalogueFill, SortsByNameThenByNewestDate)
{
    DeviceFolder device;
    device.Put(QStringLiteral("/1.pdb"), NetworkFile({.name = "Paris", .date = QDate(2024, 5, 1)}));
    device.Put(QStringLiteral("/2.pdb"), NetworkFile({.name = "Lyon"}));
    device.Put(QStringLiteral("/3.pdb"), NetworkFile({.name = "Paris", .date = QDate(2026, 2, 1)}));
    device.Put(QStringLiteral("/4.pdb"), NetworkFile({.name = "amiens"}));
    device.Put(QStringLiteral("/5.pdb"), testing::OutdatedFile("Paris", 500));
    device.Put(QStringLiteral("/6.pdb"), NetworkFile({.name = "Paris", .date = QDate(2025, 5, 1)}));

    const CatalogueList list = Filled(device.Root());
    // Names in the locale's order (lower-case "amiens" before "Lyon"), equal names newest first,
    // the outdated file (no date) last among them.
    EXPECT_EQ(Names(list), QStringList({"amiens", "Lyon", "Paris", "Paris", "Paris", "Paris"}));
    std::vector<uint32_t> dates;
    // Starts at 2 to pass over "amiens" and "Lyon"; the four rows left share the name "Paris" and
    // differ only by date.
    for (size_t i = 2; i < list.rows.size(); ++i) {
        dates.push_back(list.rows[i].entry.creationDate);
    }
    EXPECT_EQ(dates, (std::vector<uint32_t>{*PalmSecondsFromDate(QDate(2026, 2, 1)),
                                            *PalmSecondsFromDate(QDate(2025, 5, 1)),
                                            *PalmSecondsFromDate(QDate(2024, 5, 1)), 0u}));
}

TEST(CatalogueRows, CompareByEachKeyTimesTheDirection)
{
    CatalogueEntry a;
    CatalogueEntry b;
    a.name = QStringLiteral("a");
    b.name = QStringLiteral("B");
    // By code units "a" (97) would come after "B" (66) and the result would be positive.
    EXPECT_LT(CompareCatalogueRows(a, b, 0), 0);  // the locale's order, not the code units'
    EXPECT_GT(CompareCatalogueRows(a, b, 0, -1), 0);
    b.name = QStringLiteral("A");
    EXPECT_NE(CompareCatalogueRows(a, b, 0), 0);  // case tells them apart
    // A row without a date against a date of this century: no wrap-around of the difference.
    b.creationDate = 3'800'000'000u;
    // In unsigned 32-bit arithmetic 0 - 3,800,000,000 wraps to 494,967,296, which is positive and
    // would turn the order round. The values have to be compared, not subtracted.
    EXPECT_LT(CompareCatalogueRows(a, b, 1), 0);
    b.size = 10;
    EXPECT_GT(CompareCatalogueRows(b, a, 2), 0);
    a.path = QStringLiteral("/b");
    b.path = QStringLiteral("/a");
    EXPECT_GT(CompareCatalogueRows(a, b, 4), 0);
    a.groupsFlag = 1;
    EXPECT_LT(CompareCatalogueRows(a, b, 9, -1), 0);
    EXPECT_EQ(CompareCatalogueRows(a, a, 5), 0);
    // The keys run from 0 to 9, one for each column. Beyond them the result is -1 in both
    // directions, even for a row against itself, so a sort has to be given a key inside that
    // range.
    EXPECT_EQ(CompareCatalogueRows(a, a, 10), -1);
    EXPECT_EQ(CompareCatalogueRows(a, a, 10, -1), -1);
}

TEST(CatalogueRows, SetUpGivesTheTenTitledColumnsAndNoRows)
{
    CatalogueList list;
    // Rows from before, to show that setting up the columns clears them.
    list.rows.resize(3);
    // Success is 1 here, whereas FillCatalogue reports success with 0.
    EXPECT_EQ(SetUpCatalogueColumns(list), 1);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_TRUE(list.fullRowSelect);
    EXPECT_EQ(list.columnTitles,
              (std::vector<QString>{"Network", "Date", "Kb", "Type", "File", "Lines", "Station",
                                    "Places of interest", "Colour", "Groups"}));
    EXPECT_EQ(list.columnWidths, (std::vector<int>{120, 70, 40, 70, 120, 50, 50, 50, 30, 30}));
}

TEST(CatalogueRows, AddAndRemoveRows)
{
    DeviceFolder device;
    device.Put(QStringLiteral("/a.pdb"), NetworkFile({.name = "Lyon"}));
    device.Put(QStringLiteral("/b.pdb"), NetworkFile({.name = "Nice"}));
    CatalogueList list = Filled(device.Root());
    ASSERT_EQ(list.rows.size(), 2u);

    // A row put back at its index (a refreshed file) goes there, selected, and nothing re-sorts.
    NetworkHeader header;
    header.name = QStringLiteral("Amiens");
    header.dateText = QStringLiteral("TOO OLD ");
    // The last argument is the index at which the row goes in. In a sorted list "Amiens" would be
    // first, but it must stay at 1.
    AddCatalogueRow(list, header, QStringLiteral("/x.pdb"), 10, 1);
    EXPECT_EQ(Names(list), QStringList({"Lyon", "Amiens", "Nice"}));
    EXPECT_EQ(list.selectedRow(), 1);

    // Removes the selected row. The selection does not move on to a neighbour; a caller that wants
    // one has to choose it.
    RemoveCatalogueRow(list, 1);
    // An index past the end or below zero changes nothing.
    RemoveCatalogueRow(list, 5);
    RemoveCatalogueRow(list, -1);
    EXPECT_EQ(Names(list), QStringList({"Lyon", "Nice"}));
    EXPECT_EQ(list.selectedRow(), -1);

    // Deleting the last row leaves an empty list with no selection.
    list.selectOnly(1);
    RemoveCatalogueRow(list, 1);
    list.selectOnly(0);
    RemoveCatalogueRow(list, 0);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(list.selectedRow(), -1);
}

// Both a missing folder and a root that is a plain file give -1 and no rows. FillCatalogue is
// called directly because Filled expects success.
TEST(CatalogueScan, ARootThatCannotBeListedFails)
{
    DeviceFolder device;
    const QString file = device.Put(QStringLiteral("/paris.pdb"), NetworkFile());
    for (const QString& root : {device.Root() + "/missing", file}) {
        CatalogueList list;
        SetUpCatalogueColumns(list);
        EXPECT_EQ(FillCatalogue(list, root), -1);
        EXPECT_TRUE(list.rows.empty());
    }
    // A root given with a trailing separator is the same root.
    EXPECT_EQ(Filled(device.Root() + "/").rows.at(0).entry.path, file);
}

TEST(CatalogueScan, AnUnreadableFileIsReportedOnceAndTheScanGoesOn)
{
    DeviceFolder device;
    const QString locked = device.Put(QStringLiteral("/a/locked.pdb"), NetworkFile());
    device.Put(QStringLiteral("/b/open.pdb"), NetworkFile({.name = "Open"}));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // A user such as root can read the file whatever its permissions, and then there is no failure
    // to test.
    if (QFile(locked).open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "this user reads files without read permission";
    }
    ErrorBoxes errors;
    const CatalogueList list = Filled(device.Root());
    // The two files lie in different folders, so the failure must not end the search of the rest
    // of the tree.
    ASSERT_EQ(Names(list), QStringList({"Open"}));
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(errors.boxes[0],
              ErrorBoxText(kNoText, QStringLiteral("Could not open the file [%s]"), locked));
}

TEST(CatalogueScan, LinksBackUpTheTreeAndPipesEndTheScan)
{
    DeviceFolder device;
    device.Put(QStringLiteral("/a/paris.pdb"), NetworkFile());
    // The link leads back to the root. A scan that followed it would go round through /a/up/a/up
    // and list the same file under ever longer paths.
    ASSERT_TRUE(QFile::link(device.Root(), device.Root() + "/a/up"));
    // The name fits the rule for network files, so only the kind of file can rule it out. Opening
    // a pipe for reading waits for a writer, and as there is none, the scan would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(device.Root() + "/a/pipe.pdb").constData(), 0600), 0);
    const CatalogueList list = Filled(device.Root());
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].entry.path, device.Root() + "/a/paris.pdb");
}

TEST(Exchange, ASetProgramGetsDashFAndThePathAndTheDefaultSendsOverBluetooth)
{
    const QString path = QStringLiteral("/home/me/my networks/paris.pdb");
    const auto set = BeamStart(QStringLiteral("/opt/ir/exchange"), path);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->program, QStringLiteral("/opt/ir/exchange"));
    // The path contains a space and is still a single argument, with no quotes added.
    EXPECT_EQ(set->arguments, QStringList({"-f", path}));
    const auto receive = ReceiveStart(QStringLiteral("/opt/ir/exchange"));
    ASSERT_TRUE(receive);
    EXPECT_TRUE(receive->arguments.isEmpty());

    // The default is looked up on PATH; without it there is nothing to start.
    const QByteArray savedPath = qgetenv("PATH");
    DeviceFolder bin;
    const QString sender = bin.Put(QStringLiteral("/bluetooth-sendto"), "#!/bin/sh\n");
    // The lookup on PATH accepts only files that may be executed.
    QFile::setPermissions(sender, QFile::ReadOwner | QFile::ExeOwner);
    DeviceFolder empty;
    qputenv("PATH", QFile::encodeName(empty.Root()));
    EXPECT_FALSE(BeamStart(QString(), path));
    // An empty start is accepted and answered with false, so callers need not check it first.
    EXPECT_FALSE(StartDetached(BeamStart(QString(), path)));
    qputenv("PATH", QFile::encodeName(bin.Root()));
    const auto fallback = BeamStart(QString(), path);
    // Put back before the next assertion: a failing ASSERT leaves the test at once, and later
    // tests would run with the changed PATH.
    qputenv("PATH", savedPath);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->program, sender);
    EXPECT_EQ(fallback->arguments, QStringList({path}));
    // Receiving has no default program, even with the sender still in its folder.
    EXPECT_FALSE(ReceiveStart(QString()));
}

}  // namespace
}  // namespace pavex
