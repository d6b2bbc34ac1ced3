// Renders every window of the application, with the sample city loaded, into PNG files, so that
// anyone can see what a user sees without a display:
//     pavex-render-dialogs OUT_FOLDER NETWORK.pdb [ZOOM]
// The cmake target `render-dialogs` runs it on the sample city into build/screenshots/.
#include "app/gui/item_text.h"
#include "app/gui/main_window.h"
#include "app/gui/program_hooks.h"
#include "i18n/error_box.h"
#include "network/network.h"
#include "platform/device_window.h"
#include "platform/message_box.h"
#include "platform/testing/dialog_harness.h"
#include "resources/app_resources.h"
#include "route/period.h"
#include "settings/dialog/preferences_dialog.h"
#include "views/gui/view_resources.h"
#include "views/icons/view_icons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace pavex;
using platform::testing::DialogHarness;

namespace {

// Drives the real main window through a fixed script and saves a picture at each stop. main()
// first points the XDG folders into a temporary folder, then builds the application, the hooks and
// the window, and hands the script to the harness. Windows opened by a command are pictured by a
// handler queued before that command is sent. Save writes into g_out and counts in g_written,
// which decides the exit code. Sections whose hook is not set are skipped.
QString g_out;
int g_written = 0;

// A picture that is null or cannot be written is reported on stderr and left out of the count, and
// the run goes on. Paths written go to stdout, one to a line.
void Save(const QString& name, const QImage& image)
{
    const QString path = g_out + QLatin1Char('/') + name + QLatin1String(".png");
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "pavex-render-dialogs: could not write %s\n", qPrintable(path));
        return;
    }
    ++g_written;
    std::printf("%s\n", qPrintable(path));
}

// The condition waited for is never true, so the wait runs to its limit of 50; that pause is its
// whole purpose.
void Shoot(const QString& name)
{
    DialogHarness::WaitUntil([] { return false; }, 50);  // let the window draw
    Save(name, DialogHarness::Grab());
}

// The menu pops up as a window of its own: draw it over the device window where it stands.
void ShootWithMenu(platform::Dialog& dialog, int button, const QString& name)
{
    // Queued before OpenMenu so that it fires while the menu is up, with 200 ms for the popup to
    // appear. It captures the name by value and nothing else from this function.
    QTimer::singleShot(200, [name] {
        QWidget* popup = QApplication::activePopupWidget();
        QImage shot = DialogHarness::Grab();
        // Without a popup the window is still saved, just with no menu on it.
        if (popup != nullptr) {
            QWidget* window =
                popup->parentWidget() != nullptr ? popup->parentWidget()->window() : nullptr;
            QPoint at = popup->pos();
            // A visible top-level widget titled "Pavex" takes precedence over the window found
            // through the popup's parent.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top != popup &&
                    top->windowTitle() == QLatin1String("Pavex")) {
                    window = top;
                }
            }
            if (window != nullptr) {
                // Turns the popup's screen position into one inside the picture. With the popup at
                // (340, 260) and the window's corner at (300, 200), the menu is drawn at (40, 60).
                at -= window->mapToGlobal(QPoint(0, 0));
            }
            QPainter painter(&shot);
            painter.drawImage(at, popup->grab().toImage());
            painter.end();
            popup->close();
        }
        Save(name, shot);
    });
    dialog.OpenMenu(button);
}

}  // namespace

int main(int argc, char** argv)
{
    // Nothing of the user's may be read or written: every folder is a fresh one.
    QTemporaryDir home;
    for (const char* folder : {"config", "data", "runtime"}) {
        QDir(home.path()).mkpath(QLatin1String(folder));
    }
    // The XDG rules ask for a runtime folder that its owner alone can enter, and Qt checks the
    // permissions.
    QFile::setPermissions(home.path() + QLatin1String("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before QApplication is built, so that what it and the program look up afterwards lies in
    // the temporary folder. The data folder is read back further down to place the sample
    // networks.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QLatin1String("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QLatin1String("/data")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + QLatin1String("/runtime")));
    QApplication application(argc, argv);
    // Taken from Qt rather than from argv, after QApplication has removed the options it handles
    // itself, such as -platform; the positions below count what is left.
    const QStringList arguments = QApplication::arguments();
    // The program's own name counts as the first argument, so 3 means a folder and a network were
    // given. Exit code 2 marks wrong usage, as against 1 for a run without pictures.
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: pavex-render-dialogs OUT_FOLDER NETWORK.pdb [ZOOM]\n");
        return 2;
    }
    g_out = arguments.at(1);
    const QString network = arguments.at(2);
    QDir().mkpath(g_out);
    platform::SetDeviceZoom(arguments.size() > 3 ? arguments.at(3).toDouble() : 2.0);
    SetErrorSink([](const QString& text) { platform::ShowErrorBox(text); });
    RegisterProgramResources();

    MainWindowHooks hooks = ProgramHooks();
    DialogHarness harness;
    // Has to be called before the command that opens the window. The name is copied into the
    // handler, which runs later; the cancel at its end closes the window so that the script can go
    // on.
    const auto shootDialog = [&harness](const QString& name) {
        harness.AnswerNextDialog([name](platform::Dialog& dialog) {
            Shoot(name);
            dialog.End(platform::kCmdDialogCancel);
        });
    };
    MainDialog window(network, hooks);
    harness.Run(window, [&](platform::Dialog&) {
        // The network loads after the window is up, so the script waits for stations to appear. If
        // none do, it stops before the first picture, and main() returns 1.
        if (!DialogHarness::WaitUntil([] { return TheNetwork().stationCount > 0; })) {
            std::fprintf(stderr, "pavex-render-dialogs: %s did not load\n", qPrintable(network));
            return;
        }
        Shoot(QStringLiteral("main"));
        ShootWithMenu(window, kCmdOptions, QStringLiteral("main_menu"));

        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("Ga"));
        Shoot(QStringLiteral("main_station_list"));
        window.ClearFields();
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("sai"));
        Shoot(QStringLiteral("main_filtered_list"));
        window.ClearFields();
        // Switches one bit on in the live settings for a single picture and off again afterwards,
        // leaving the other option bits as they were.
        window.SettingsRecord().options.optionFlags |= kOptAutoFill;
        DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("ope"));
        Shoot(QStringLiteral("main_auto_fill"));
        window.SettingsRecord().options.optionFlags &= ~kOptAutoFill;

        shootDialog(QStringLiteral("network_info"));
        window.SendCommand(kCmdNetworkInfo);
        shootDialog(QStringLiteral("about"));
        window.SendCommand(kCmdAbout);

        if (window.Hooks().openStationList) {
            window.ClearFields();
            DialogHarness::Type(window, kDepartureFieldId, QStringLiteral("Ga"));
            // What the picker lists depends on the text typed in the field, so the text goes in
            // before the command.
            shootDialog(QStringLiteral("station_picker"));
            window.SendCommand(platform::kCmdDialogOk);
        }
        if (window.Hooks().openRoute) {
            pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Port-Ouest"));
            pavex::SetItemText(window, kArrivalFieldId, QStringLiteral("Observatoire"));
            shootDialog(QStringLiteral("route_result"));
            window.SendCommand(kCmdGo);
        }
        if (window.Hooks().openNetworkFiles) {
            // The sample city in the device root, and time for the list to fill once shown.
            const QString root =
                qEnvironmentVariable("XDG_DATA_HOME") + QLatin1String("/pavex/networks");
            // Three files of the one city, as a user who keeps older timetables has them.
            for (const char* name : {"/valmont.pdb", "/archive/valmont-2025-summer.pdb",
                                     "/archive/valmont-2026-winter-timetable.pdb"}) {
                const QString copy = root + QLatin1String(name);
                // QFile::copy creates no folders, so the one for each copy, archive included, is
                // made first. It does not overwrite either, which is no matter in a fresh data
                // folder.
                QDir().mkpath(QFileInfo(copy).path());
                QFile::copy(network, copy);
            }
            harness.AnswerNextDialog([](platform::Dialog& dialog) {
                DialogHarness::WaitUntil([] { return false; }, 300);
                Shoot(QStringLiteral("network_files"));
                dialog.End(platform::kCmdDialogCancel);
            });
            window.SendCommand(kCmdNetworkFiles);
        }
        // The views, on Monday at 9 o'clock when every line but the night bus runs.
        if (window.Hooks().openLines) {
            // The hour sits above the lowest three bits, which hold the day: 9 << 3 is 72, that is
            // hour 9 and day 0, Monday. The period is changed directly and not through the
            // buttons, so the next two calls bring the display into line.
            ThePeriod().dayHour = uint8_t(9 << 3);
            ShowDayHour(ThePeriod());
            window.ShowDayHourButtons();
            shootDialog(QStringLiteral("lines"));
            window.SendCommand(kCmdLines);
            // A branched line and a one-way pair, opened from the lines view.
            for (const auto& [line, name] : {std::pair{"M2", "line_details_branched"},
                                             std::pair{"T2", "line_details_one_way"}}) {
                // Two answers are queued before the lines command. This one meets the lines view,
                // selects the row whose text is the line's name and asks for details; the one
                // queued after it pictures the details window.
                harness.AnswerNextDialog([line = QString::fromUtf8(line)](platform::Dialog& view) {
                    platform::ListView list = view.List(kLinesList);
                    for (int r = 0; r < list.RowCount(); ++r) {
                        if (list.RowText(r) == line) {
                            list.SelectRow(r);
                        }
                    }
                    view.SendCommand(kCmdLinesDetails);
                });
                shootDialog(QString::fromUtf8(name));
                window.SendCommand(kCmdLines);
            }
            shootDialog(QStringLiteral("sites"));
            window.SendCommand(kCmdPlaces);
            pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Opéra"));
            window.SetFocusTo(kDepartureFieldId);
            shootDialog(QStringLiteral("details_station"));
            window.SendCommand(kCmdDetails);
            // The stops of the route's second ride.
            pavex::SetItemText(window, kDepartureFieldId, QStringLiteral("Port-Ouest"));
            pavex::SetItemText(window, kArrivalFieldId, QStringLiteral("Observatoire"));
            harness.AnswerNextDialog([](platform::Dialog& view) {
                platform::ListView list = view.List(kRouteResultList);
                int rides = 0;
                for (int r = 0; r < list.RowCount(); ++r) {
                    // The count goes up just for rows with a track icon, because && stops at the
                    // first false test. For rows such as start, ride, connection, ride it reaches
                    // 1 at the first ride and 2 at the second, which is then selected; a third
                    // ride would change nothing.
                    if (list.RowIcon(r) >= FirstTrackIcon() && ++rides == 2) {
                        list.SelectRow(r);
                    }
                }
                view.SendCommand(kCmdViewDetails);
            });
            shootDialog(QStringLiteral("details_ride"));
            window.SendCommand(kCmdGo);
        }
        if (window.Hooks().openPreferences) {
            // Preferences are closed by a cancel command of their own, so shootDialog, which ends
            // a window with the general one, is not used here.
            harness.AnswerNextDialog([](platform::Dialog& dialog) {
                Shoot(QStringLiteral("preferences"));
                dialog.End(kCmdPreferencesCancel);
            });
            window.SendCommand(kCmdPreferences);
        }
        window.ClearFields();
        SetLanguageName(QStringLiteral("French"));
        // The window is already up, so a new language needs its labels set again before the
        // picture.
        window.RelabelMainWindow();
        ShootWithMenu(window, kCmdOptions, QStringLiteral("main_menu_french"));
        Shoot(QStringLiteral("main_french"));
        shootDialog(QStringLiteral("about_french"));
        window.SendCommand(kCmdAbout);
        // The windows where long translations and other scripts meet little room, at 1 and 2.
        const double zoom = arguments.size() > 3 ? arguments.at(3).toDouble() : 2.0;
        for (const int at : {1, 2}) {
            platform::SetDeviceZoom(at);
            for (const char* language : {"French", "German", "Greek", "Russian"}) {
                SetLanguageName(QString::fromLatin1(language));
                window.RelabelMainWindow();
                // Language and zoom are both part of the name, as in preferences_german_zoom2, so
                // no picture of these loops replaces another.
                const QString name = QStringLiteral("preferences_%1_zoom%2")
                                         .arg(QString::fromLatin1(language).toLower())
                                         .arg(at);
                harness.AnswerNextDialog([name](platform::Dialog& dialog) {
                    Shoot(name);
                    dialog.End(kCmdPreferencesCancel);
                });
                window.SendCommand(kCmdPreferences);
            }
            for (const char* language : {"Hebrew", "Thai"}) {
                SetLanguageName(QString::fromLatin1(language));
                window.RelabelMainWindow();
                window.ClearFields();
                Shoot(QStringLiteral("main_%1_zoom%2")
                          .arg(QString::fromLatin1(language).toLower())
                          .arg(at));
            }
        }
        platform::SetDeviceZoom(zoom);
        SetLanguageName(QStringLiteral("English"));
    });
    std::printf("%d pictures\n", g_written);
    // One written picture is enough for success; those that failed show up on stderr alone.
    return g_written > 0 ? 0 : 1;
}
