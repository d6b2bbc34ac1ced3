// pavex-cli catalogue: the rows in the dialog's order, and where the device root comes from.
#include "../cli/cli_run.h"
#include "catalogue_fixture.h"
#include "netbuild/image_writer.h"
#include "network/network_file.h"
#include "settings/settings_store.h"

#include <QSettings>

namespace pavex {
namespace {

using testing::DeviceFolder;
using testing::NetworkFile;
using testing::RunCliCaptured;

// Everything the store or the default root would touch lies in throw-away folders.
class CliCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked first because an invalid QTemporaryDir has an empty path, which would turn the
        // folders below into /data and /config at the file system's root.
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + "/data"));
        // setPath is static and acts on QSettings objects created afterwards, so it has to run
        // before a test or the command opens the store.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.path() + "/config");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path() + "/config");
    }
    QTemporaryDir home_;
};

TEST_F(CliCatalogueTest, PrintsTheTenCellsOfEachRowInTheDialogsOrder)
{
    DeviceFolder device;
    const QString nice = device.Put("/nice.pdb", NetworkFile({.name = "Nice", .colours = true}));
    const QString old = device.Put("/x/old.pdb", testing::OutdatedFile("Antibes", 300));
    // The file for Nice is given no date, so the row relies on the fixture's default being 1
    // January 2026. Passing the day through Palm seconds and back yields the text form the
    // catalogue prints.
    const QString date = PalmSecondsToDate(*PalmSecondsFromDate(QDate(2026, 1, 1)));
    // Whole kilobytes plus one: 300 bytes give 300 / 1024 + 1 = 1, the size expected for Antibes
    // below, and 2048 bytes would give 3.
    const QString kb = QString::number(QFileInfo(nice).size() / 1024 + 1);

    const auto r = RunCliCaptured({"catalogue", device.Root()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    // Nine tabs separate the ten cells and empty cells keep theirs, so a column keeps its place in
    // each row. Antibes comes first although it was put second and lies in a subfolder.
    EXPECT_EQ(r.out, "Antibes\tTOO OLD \t1\t\t" + old + "\t0\t0\t\t\t\n" + "Nice\t" + date + "\t" +
                         kb + "\tStandard\t" + nice + "\t1\t3\t\tY\t\n");
}

TEST_F(CliCatalogueTest, WithoutARootUsesTheDeviceRootSetting)
{
    // Nothing stored: the networks folder under the data folder.
    const QString fallback = home_.path() + "/data/pavex/networks";
    ASSERT_TRUE(QDir().mkpath(fallback));
    QFile file(fallback + "/lyon.pdb");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(NetworkFile({.name = "Lyon"}));
    // Closing flushes the buffered bytes, so the command finds a complete file.
    file.close();
    auto r = RunCliCaptured({"catalogue"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("Lyon\t")) << r.out.toStdString();

    DeviceFolder device;
    device.Put("/nice.pdb", NetworkFile({.name = "Nice"}));
    {
        // The inner block ends the store's life before the command runs; its destructor writes the
        // new value out.
        QSettings store(QStringLiteral("paveX"), QStringLiteral("paveX"));
        store.setValue(QStringLiteral("Device Root"), device.Root());
    }
    r = RunCliCaptured({"catalogue"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("Nice\t")) << r.out.toStdString();
    // A single line shows that the stored root replaces the fallback folder: Lyon still lies there
    // and is not listed.
    EXPECT_EQ(r.out.count('\n'), 1);
}

TEST_F(CliCatalogueTest, AMissingRootFailsAndTwoRootsAreAWrongUsage)
{
    // Status 1 stands for a command that was understood but failed, status 2 for arguments that
    // make no valid command.
    const auto missing = RunCliCaptured({"catalogue", home_.path() + "/nowhere"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "cannot list the folder " + home_.path() + "/nowhere\n");
    EXPECT_EQ(RunCliCaptured({"catalogue", "a", "b"}).status, 2);
}

}  // namespace
}  // namespace pavex
