// One keystroke in a station field of the main window on a network of 3000 stations: the
// window, its lists and the matching as the user meets them (offscreen). Each case types its
// letters one at a time and reports the time of every keystroke.
//
//   bench_station_filter
#include "app/gui/item_text.h"
#include "app/gui/main_window.h"
#include "i18n/error_box.h"
#include "netbuild/network_builder.h"
#include "network/network.h"
#include "platform/testing/application.h"
#include "platform/testing/dialog_harness.h"
#include "resources/app_resources.h"
#include "resources/main_window_ids.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace pavex;

// 3000 names of one to three parts, with accents, hyphens and spaces, as a large city has.
QByteArray CityOfThreeThousand()
{
    // Each of the three lists must keep exactly 12 entries, because the divisors 12, 144 and 1728
    // below are built on that number. The empty last entry here gives names without a prefix.
    const QStringList first = {
        QStringLiteral("Saint-"),   QStringLiteral("Porte de "), QStringLiteral("Place "),
        QStringLiteral("Gare de "), QStringLiteral("Pont "),     QStringLiteral("Rue "),
        QStringLiteral("Quai "),    QStringLiteral("Avenue "),   QStringLiteral("Cité "),
        QStringLiteral("Parc "),    QStringLiteral("Les "),      QString()};
    const QStringList middle = {
        QStringLiteral("Mar"), QStringLiteral("Bel"), QStringLiteral("Châ"), QStringLiteral("Ven"),
        QStringLiteral("Ópe"), QStringLiteral("Lou"), QStringLiteral("Tré"), QStringLiteral("Gam"),
        QStringLiteral("Ros"), QStringLiteral("Ève"), QStringLiteral("Dor"), QStringLiteral("Sul")};
    const QStringList last = {
        QStringLiteral("tin"),  QStringLiteral("ville"), QStringLiteral("teau"),
        QStringLiteral("dôme"), QStringLiteral("ra"),    QStringLiteral("vre"),
        QStringLiteral("sor"),  QStringLiteral("betta"), QStringLiteral("eraie"),
        QStringLiteral("que"),  QStringLiteral("mont"),  QStringLiteral("ly")};
    NetworkSource source;
    source.properties.name = QStringLiteral("Filter");
    source.properties.maxConnections = 4;
    QStringList names;
    for (int i = 0; names.size() < 3000; ++i) {
        // The number is read as three digits in base 12, the first part changing fastest: 0 gives
        // "Saint-Martin", 1 gives "Porte de Martin", and 312 (digits 0, 2, 2) gives
        // "Saint-Château".
        QString name = first[i % 12] + middle[(i / 12) % 12] + last[(i / 144) % 12];
        // After 12 * 12 * 12 = 1728 names the combinations start again, so a number keeps them
        // distinct: 1728 gives "Saint-Martin 2".
        if (i >= 1728)
            name += QStringLiteral(" %1").arg(i / 1728 + 1);
        names.append(name);
    }
    for (const QString& name : names)
        source.stations.push_back({name, QString()});
    // Lines of 31 stops end to end, so that every station is served.
    for (int l = 0; l * 30 < 3000; ++l) {
        SourceLine line;
        line.name = QStringLiteral("L%1").arg(l);
        line.stopTime = 2;
        for (int s = l * 30; s <= std::min(l * 30 + 30, 2999); ++s)
            line.stops.emplace_back(names[s]);
        source.lines.push_back(line);
    }
    const auto file = BuildNetworkFile(source);
    if (!file) {
        std::fprintf(stderr, "network: %s\n", qPrintable(file.message()));
        std::exit(1);
    }
    return *file;
}

}  // namespace

int main()
{
    QTemporaryDir root;
    for (const char* folder : {"config", "data", "runtime"})
        QDir(root.path()).mkpath(QLatin1String(folder));
    // The runtime folder must be open to its owner alone; Qt complains about wider permissions.
    QFile::setPermissions(root.path() + QLatin1String("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before the application object is created, so that Qt finds the temporary folders and the
    // user's own are left alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QLatin1String("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + QLatin1String("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path() + QLatin1String("/runtime")));
    // A platform chosen by the caller is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::testing::EnsureApplication();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.path());
    // Error texts go to stderr, where they don't mix with the table on stdout.
    SetErrorSink([](const QString& box) { std::fprintf(stderr, "box: %s\n", qPrintable(box)); });
    RegisterAppResources();

    const QString path = root.path() + QLatin1String("/filter.pdb");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(CityOfThreeThousand()) < 0)
        return 1;
    // Closed before the window is made, so that the window finds the whole file on disk.
    file.close();

    struct Case {
        const char* what;
        bool autoFill;
        QString letters;
    };
    // "chateau" must find names spelled with "Châteaux"-style accents, such as "Saint-Château". No
    // name contains an x, so "xyzw" has no match from its first letter on.
    const std::vector<Case> cases = {
        {"filtered list, common letters", false, QStringLiteral("saint-")},
        {"filtered list, accents typed plain", false, QStringLiteral("chateau")},
        {"filtered list, nothing matches", false, QStringLiteral("xyzw")},
        {"auto-fill, a name near the end", true, QStringLiteral("parc sul")},
        {"auto-fill, nothing matches", true, QStringLiteral("xyzw")},
    };
    platform::testing::DialogHarness harness;
    MainDialog main(path);
    // The callback returns nothing, so a failure inside it reaches the exit code through this
    // variable.
    int status = 0;
    harness.Run(main, [&](platform::Dialog&) {
        // The name is the one given to the generated network, so seeing it shows that this network
        // is in place. Keys typed earlier would be timed against a window without its stations.
        if (!platform::testing::DialogHarness::WaitUntil(
                [] { return TheNetwork().name == QLatin1String("Filter"); })) {
            std::fprintf(stderr, "the network did not load\n");
            status = 1;
            return;
        }
        std::printf("%d stations\n%-38s %8s %8s %8s\n", TheNetwork().stationCount, "case", "median",
                    "slowest", "keys");
        for (const Case& c : cases) {
            // A reference into the window's own record: the assignment below changes that record
            // directly, and only the auto-fill bit of it.
            OptionFlags& flags = main.SettingsRecord().options.optionFlags;
            flags = c.autoFill ? (flags | kOptAutoFill) : (flags & ~kOptAutoFill);
            std::vector<double> times;
            for (int pass = 0; pass < 5; ++pass) {
                // Each pass starts from an empty field, and the clearing is not timed. Five passes
                // over the six letters of "saint-" give 30 samples.
                pavex::SetItemText(main, kDepartureFieldId, QString());
                for (const QChar letter : c.letters) {
                    const auto t0 = std::chrono::steady_clock::now();
                    platform::testing::DialogHarness::Type(main, kDepartureFieldId,
                                                           QString(letter));
                    times.push_back(std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - t0)
                                        .count());
                }
            }
            // Both figures rely on the order: the middle element is the median and the last the
            // slowest. With 30 samples, index 15 is taken, the upper of the two middle ones.
            std::sort(times.begin(), times.end());
            std::printf("%-38s %6.2f ms %6.2f ms %8zu\n", c.what, times[times.size() / 2],
                        times.back(), times.size());
        }
    });
    return status;
}
