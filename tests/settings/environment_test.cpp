// The store follows XDG_CONFIG_HOME, so that users and tests can point it elsewhere.
#include "settings/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pavex {
namespace {

// Points both XDG variables at a temporary folder, checks the paths derived from them, then writes
// a language and reads it back through the command-line loader.
TEST(SettingsEnvironment, StoreLivesUnderXdgConfigHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + "/data"));

    const QString expected = root.path() + "/config/paveX/paveX.conf";
    // Asserted rather than expected, so that a wrong path ends the test before WriteSettings can
    // touch a file outside the temporary folder.
    ASSERT_EQ(SettingsFilePath(), expected);
    EXPECT_EQ(DefaultDeviceRoot(), root.path() + "/data/pavex/networks");

    Settings settings;
    settings.languageName = QStringLiteral("Danish");
    auto network = std::make_unique<Network>();
    ASSERT_TRUE(WriteSettings(settings, *network, {"Opera;"}));
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_EQ(LoadSettingsForCli().languageName, QStringLiteral("Danish"));
}

}  // namespace
}  // namespace pavex
