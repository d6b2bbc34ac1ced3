/*
 * Points QSettings at a fresh folder before each SettingsStoreTest case and collects in errors_
 * the boxes that the store reports. A test puts a state on disk with WriteRawFile or StoreValues,
 * or through the store itself, and then checks it with RawFile, StoredValue or Read. The error
 * sink, quiet mode, language name and code page live outside the fixture, so SetUp and TearDown
 * must put them back or one test would affect the next.
 */
#pragma once
// Every test works on a store in a temporary folder of its own; the real user's configuration
// is never opened.
#include "common/shown.h"
#include "i18n/error_box.h"
#include "i18n/text_id.h"
#include "network/code_page.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace pavex::testing {

// A safety net under the per-test folders: should a path ever slip through, it lands in a
// throw-away folder rather than in the user's home.
class IsolatedXdgFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.path() + QLatin1String("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_.path() + QLatin1String("/data")));
    }

private:
    QTemporaryDir root_;
};

// An inline variable is initialised once even when several test files include this header, so the
// environment is registered once. GoogleTest owns the object and deletes it.
inline ::testing::Environment* const kIsolatedXdgFolders =
    ::testing::AddGlobalTestEnvironment(new IsolatedXdgFolders);

inline QString StoreErrorBox()
{
    return ErrorBoxText(kNoText, QStringLiteral("Could not open registry"), QString());
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Whatever the environment says, this test's folder is the store's folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        // The raw helpers use FilePath while the store uses its own path. If the two differed,
        // tests would inspect a file that the store doesn't touch.
        ASSERT_EQ(SettingsFilePath(), FilePath());
        SetQuietMode(false);
        // The sink captures this fixture, so TearDown must restore the previous one before the
        // object goes away.
        previousSink_ = SetErrorSink([this](const QString& box) { errors_.append(box); });
    }

    void TearDown() override
    {
        SetErrorSink(previousSink_);
        SetLanguageName(QStringLiteral("English"));
        SetCodePageOverride(QString());
    }

    QString FilePath() const { return dir_.path() + QLatin1String("/paveX/paveX.conf"); }

    // A failed assertion here leaves this helper but not the calling test, which goes on with its
    // next statement.
    void WriteRawFile(const QByteArray& content)
    {
        ASSERT_TRUE(QDir().mkpath(dir_.path() + QLatin1String("/paveX")));
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    // A missing file and an empty one both give an empty array.
    QByteArray RawFile() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A value as the store holds it, bypassing ReadSettings.
    QVariant StoredValue(const QString& name) const
    {
        QSettings raw(FilePath(), QSettings::IniFormat);
        return raw.value(name);
    }

    // Adds to what the file already holds: keys not named in the list keep their values.
    void StoreValues(const QList<QPair<QString, QVariant>>& values)
    {
        QSettings raw(FilePath(), QSettings::IniFormat);
        for (const auto& [name, value] : values) {
            raw.setValue(name, value);
        }
        // Forces the write now, so that the status covers it and the next reader finds the values
        // on disk.
        raw.sync();
        ASSERT_EQ(raw.status(), QSettings::NoError);
    }

    Settings Read(StationHistory* history = nullptr, Settings start = Settings{})
    {
        StationHistory ignored;
        EXPECT_TRUE(Shown(ReadSettings(start, history ? *history : ignored)));
        return start;
    }

    // Even lines run and odd ones are excluded; group slot 2 differs from the rest. lineCount must
    // not exceed the size of lineState, as the index isn't checked.
    static std::unique_ptr<Network> MakeNetwork(int lineCount, uint32_t version)
    {
        auto network = std::make_unique<Network>();
        network->lineCount = uint16_t(lineCount);
        network->creationDate = version;
        for (int i = 0; i < lineCount; ++i) {
            network->lineState[size_t(i)] = i % 2 ? kLineExcluded : kLineRunning;
        }
        network->groupState.fill(19);
        network->groupState[2] = 7;
        return network;
    }

    QTemporaryDir dir_;
    QStringList errors_;
    ErrorSink previousSink_;
};

}  // namespace pavex::testing
