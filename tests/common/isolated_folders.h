#pragma once
// Settings, data and the instance lock of a widget test in temporary folders of their own, set
// before the first QApplication, so that nothing a test runs can read or write the user's files
// and every start is a first start.
#include "platform/testing/application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pavex::test {

class IsolatedXdgFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        for (const char* folder : {"config", "data", "runtime"}) {
            QDir(root_.path()).mkpath(QLatin1String(folder));
        }
        QFile::setPermissions(root_.path() + QLatin1String("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.path() + QLatin1String("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_.path() + QLatin1String("/data")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root_.path() + QLatin1String("/runtime")));
        platform::testing::EnsureApplication();
    }

private:
    QTemporaryDir root_;
};

}  // namespace pavex::test
