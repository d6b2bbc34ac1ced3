#pragma once
// The main window on real network files built from the sources in networks/, with a settings
// store, a data folder and a runtime folder of its own: the user's files are never touched.
#include "app/gui/display_fonts.h"
#include "common/isolated_folders.h"
#include "app/gui/item_text.h"
#include "app/gui/main_window.h"
#include "i18n/error_box.h"
#include "i18n/text_id.h"
#include "netbuild/network_builder.h"
#include "network/network.h"
#include "platform/testing/application.h"
#include "platform/testing/dialog_harness.h"
#include "resources/app_resources.h"
#include "route/period.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

// Readable texts in the messages of failed checks.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace pavex::test {

inline ::testing::Environment* const kIsolatedXdgFolders =
    ::testing::AddGlobalTestEnvironment(new IsolatedXdgFolders);

inline QByteArray ReadSource(const QString& name)
{
    QFile file(QStringLiteral(PAVEX_SOURCE_DIR "/tests/app/networks/%1.json").arg(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Builds a source into a network file at path; `edit` may change the JSON text first.
inline void BuildNetwork(const QString& source, const QString& path,
                         const std::function<void(QByteArray&)>& edit = {})
{
    QByteArray json = ReadSource(source);
    if (edit) {
        edit(json);
    }
    const auto bytes = BuildNetworkFromJson(json);
    ASSERT_TRUE(bytes) << bytes.message().toStdString();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
}

// What the main window asked of the windows of other parts.
struct HookLog {
    int filesDialogs = 0;
    QStringList fieldsWhenFilesOpened;  // departure and arrival texts at that moment
    std::vector<int> listModes;
    std::vector<int> routeDirections;
    QStringList details;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        ASSERT_TRUE(SettingsFilePath().startsWith(dir_.path()));
        SetQuietMode(false);
        SetLanguageName(QStringLiteral("English"));
        previousSink_ = SetErrorSink([this](const QString& box) { errors_.append(box); });
        RegisterAppResources();
        ReleaseNetwork(TheNetwork());
        townPath_ = dir_.path() + QLatin1String("/networks/town.pdb");
        plainPath_ = dir_.path() + QLatin1String("/networks/plain.pdb");
        BuildNetwork(QStringLiteral("town"), townPath_);
        BuildNetwork(QStringLiteral("plain"), plainPath_);
    }

    void TearDown() override
    {
        SetErrorSink(previousSink_);
        SetQuietMode(false);
        SetLanguageName(QStringLiteral("English"));
        ReleaseNetwork(TheNetwork());
    }

    MainWindowHooks RecordingHooks()
    {
        MainWindowHooks hooks;
        hooks.openNetworkFiles = [this](MainDialog& main) {
            ++log_.filesDialogs;
            log_.fieldsWhenFilesOpened = {main.ItemText(kDepartureFieldId),
                                          main.ItemText(kArrivalFieldId)};
        };
        hooks.openStationList = [this](MainDialog&, int mode) { log_.listModes.push_back(mode); };
        hooks.openRoute = [this](MainDialog&, int direction) {
            log_.routeDirections.push_back(direction);
        };
        hooks.openDetails = [this](MainDialog&, const QString& name) { log_.details.append(name); };
        return hooks;
    }

    // Stores settings as a previous run would have left them.
    void StoreSettings(const Settings& settings, const QStringList& history = {},
                       const Network& network = Network())
    {
        ASSERT_TRUE(WriteSettings(settings, network, history));
    }

    Settings StoredSettings()
    {
        Settings settings;
        StationHistory history;
        EXPECT_TRUE(ReadSettings(settings, history));
        storedHistory_ = history.entries;
        SetLanguageName(QStringLiteral("English"));
        return settings;
    }

    // Runs the main window with the command line until the script returns; the window is then
    // left (not quit), so nothing is saved unless the script quits.
    int RunMain(const QString& commandLine, const std::function<void(MainDialog&)>& script)
    {
        MainDialog main(commandLine, RecordingHooks());
        return harness_.Run(main, [&script](platform::Dialog& dialog) {
            script(static_cast<MainDialog&>(dialog));
        });
    }

    static bool WaitForNetwork(const QString& name)
    {
        return platform::testing::DialogHarness::WaitUntil(
            [&name] { return TheNetwork().name == name; });
    }

    QTemporaryDir dir_;
    QString townPath_;
    QString plainPath_;
    QStringList errors_;
    QStringList storedHistory_;
    HookLog log_;
    platform::testing::DialogHarness harness_;

private:
    ErrorSink previousSink_;
};

}  // namespace pavex::test
