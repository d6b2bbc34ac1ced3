// The bundled samples reach an empty device root at a first start, and never replace or join a
// user's own network files.
#include "app/gui/sample_networks.h"
#include "app_fixture.h"

#include <QDirIterator>

namespace pavex::test {
namespace {

// The paths are relative to the root and sorted, because QDirIterator promises no order and the
// tests compare whole lists. A root that does not exist gives an empty list.
QStringList FilesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(root).relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

// Missing parent folders are made first, since opening a file for writing does not create them. A
// failed ASSERT here leaves only this helper, and the calling test runs on.
void Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file and an empty one both read as empty bytes, so callers compare with content that
// is not empty.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SampleNetworksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        bundled_ = dir_.path() + QLatin1String("/share/pavex/networks");
        // Only the path is set. Nothing creates the root here, so each test starts with a missing
        // one.
        root_ = dir_.path() + QLatin1String("/device/pavex/networks");
        Put(bundled_ + QLatin1String("/valmont.pdb"), "sample city");
        Put(bundled_ + QLatin1String("/README"), "not a network");
    }

    QTemporaryDir dir_;
    QString bundled_;
    QString root_;
};

TEST_F(SampleNetworksTest, AnEmptyOrMissingRootGetsTheSamples)
{
    // Files that are not network files by their names do not count as the user's networks.
    for (const QStringList& present :
         {QStringList{}, QStringList{"notes.txt", "old/paris.PDB", "pdb"}}) {
        // The first case leaves the root missing. In the second, Put creates it again along with
        // the files.
        QDir(root_).removeRecursively();
        for (const QString& name : present) {
            Put(root_ + QLatin1Char('/') + name, "x");
        }
        const QStringList written = ProvideSampleNetworks(root_, {bundled_});
        EXPECT_EQ(written, QStringList{root_ + QLatin1String("/valmont.pdb")});
        EXPECT_EQ(Read(root_ + QLatin1String("/valmont.pdb")), "sample city");
        EXPECT_FALSE(QFileInfo::exists(root_ + QLatin1String("/README")));
    }
}

TEST_F(SampleNetworksTest, AUsersNetworkFileAnywhereBelowTheRootKeepsItAsItIs)
{
    // The first name is the sample's own, where a copy would overwrite it. The second lies in a
    // subfolder, so looking only at the top level would miss it.
    for (const QString& own : {QStringLiteral("/valmont.pdb"), QStringLiteral("/trips/lyon.pdb"),
                               QStringLiteral("/x.pdb")}) {
        QDir(root_).removeRecursively();
        Put(root_ + own, "the user's own");
        EXPECT_TRUE(ProvideSampleNetworks(root_, {bundled_}).isEmpty()) << own.toStdString();
        // FilesBelow gives relative paths, so mid(1) drops the slash: "/trips/lyon.pdb" becomes
        // "trips/lyon.pdb". Comparing the whole list also shows a sample added beside the user's
        // file.
        EXPECT_EQ(FilesBelow(root_), QStringList{own.mid(1)});
        EXPECT_EQ(Read(root_ + own), "the user's own");
    }
}

TEST_F(SampleNetworksTest, TheFirstFolderThatHoldsNetworksIsCopied)
{
    const QString missing = dir_.path() + QLatin1String("/nowhere");
    const QString empty = dir_.path() + QLatin1String("/empty");
    QDir().mkpath(empty);
    const QString other = dir_.path() + QLatin1String("/other");
    Put(other + QLatin1String("/lyon.pdb"), "other");
    // The missing and the empty folder are passed over and bundled_ supplies the file. The folder
    // after it adds nothing, so lyon.pdb must not appear below the root.
    EXPECT_EQ(ProvideSampleNetworks(root_, {missing, empty, bundled_, other}),
              QStringList{root_ + QLatin1String("/valmont.pdb")});
    EXPECT_EQ(FilesBelow(root_), QStringList{"valmont.pdb"});
    // Nothing bundled anywhere: the root is left alone, not even created.
    QDir(root_).removeRecursively();
    EXPECT_TRUE(ProvideSampleNetworks(root_, {missing, empty}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root_));
}

TEST_F(SampleNetworksTest, TheBuildTreesSamplesAreAmongTheBundledFolders)
{
    EXPECT_TRUE(BundledNetworkFolders().contains(QStringLiteral(PAVEX_NETWORK_DIR)));
    // Only the end of the path is compared, so the test does not depend on the folder in front of
    // it.
    EXPECT_TRUE(BundledNetworkFolders().first().endsWith(QLatin1String("/share/pavex/networks")));
}

// Only a first start fills the root: a stored network means the user has chosen already.
TEST_F(MainWindowTest, OnlyAFirstStartPutsTheSamplesIntoTheDeviceRoot)
{
    const QString root = dir_.path() + QLatin1String("/device");
    Settings first;
    first.deviceRoot = root;
    StoreSettings(first);
    RunMain(QString(), [this](MainDialog&) {
        EXPECT_TRUE(
            platform::testing::DialogHarness::WaitUntil([this] { return log_.filesDialogs == 1; }));
    });
    EXPECT_TRUE(QFileInfo(root + QLatin1String("/valmont.pdb")).isFile());

    // With the root gone again, the two runs differ only in the stored network path.
    QDir(root).removeRecursively();
    Settings later = first;
    later.currentNetworkPath = townPath_;
    StoreSettings(later);
    RunMain(QString(), [](MainDialog&) { EXPECT_TRUE(WaitForNetwork(QStringLiteral("Town"))); });
    EXPECT_FALSE(QFileInfo::exists(root));
}

}  // namespace
}  // namespace pavex::test
