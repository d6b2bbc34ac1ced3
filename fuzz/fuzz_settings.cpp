// Reads arbitrary bytes as the settings file, the way the program does at start and pavex-cli
// does for its defaults: whatever the file holds, every value comes out within its limits or
// takes its default, and nothing crashes.
#include "i18n/error_box.h"
#include "settings/settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = [] {
        pavex::SetErrorSink([](const QString&) {});
        // Memory-backed where there is one: a file is written and read on every run.
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        static QTemporaryDir root(base + QStringLiteral("/pavex-fuzz-XXXXXX"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.path());
        QDir().mkpath(root.path() + QLatin1String("/paveX"));
        return root.path() + QLatin1String("/paveX/paveX.conf");
    }();
    static qint64 run = 0;

    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            std::abort();
        }
        // Qt keeps parsed files and reads one again only when its size or time changed: a new
        // time each run makes it read every input.
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + run++),
                         QFileDevice::FileModificationTime);
    }

    pavex::Settings settings;
    pavex::StationHistory history;
    (void)pavex::ReadSettings(settings, history);
    Check(settings.languageName.size() <= pavex::kMaxLanguageNameLength);
    Check(settings.fontFaceName.size() <= pavex::kMaxFontFaceLength);
    Check(settings.siteFilter.size() <= pavex::kMaxSiteFilterLength);
    Check(settings.savedLineCount >= 0 && settings.savedLineCount <= pavex::kMaxLines);
    Check(settings.zoom >= 0);
    Check(history.entries.size() <= pavex::kMaxHistoryEntries);

    const pavex::Settings forCli = pavex::LoadSettingsForCli();
    Check(forCli.fontFaceName == settings.fontFaceName);

    // The next run starts from the program's own state again.
    pavex::ApplySettings(pavex::Settings{});
    return 0;
}
