// pavex: the handheld program in one window that stands for the device's screen.
//   pavex [--zoom FACTOR] [-Message | NETWORK FILE]
#include "app/gui/command_line.h"
#include "app/gui/main_window.h"
#include "app/gui/program_hooks.h"
#include "app/gui/single_instance.h"
#include "i18n/error_box.h"
#include "platform/device_window.h"
#include "platform/message_box.h"
#include "resources/app_resources.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pavex"));
    QApplication::setDesktopFileName(QStringLiteral("pavex"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(pavex::ProgramIcon(size)));
    }
    QApplication::setWindowIcon(icon);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const pavex::ProgramArguments program = pavex::SplitProgramArguments(arguments);
    if (!program.problem.isEmpty()) {
        std::fprintf(stderr, "pavex: %s\n", qPrintable(program.problem));
        return 2;
    }

    pavex::SingleInstance instance;
    switch (instance.Acquire()) {
    case pavex::InstanceRole::Failed:
        return 1;
    case pavex::InstanceRole::Raised:
        return 0;
    case pavex::InstanceRole::First:
        break;
    }
    instance.Listen([] { pavex::platform::BringDeviceWindowToFront(); });

    pavex::SetErrorSink([](const QString& text) { pavex::platform::ShowErrorBox(text); });
    pavex::RegisterProgramResources();
    pavex::platform::SetDeviceZoom(program.zoom > 0 ? program.zoom
                                                    : pavex::platform::DefaultDeviceZoom());
    pavex::MainDialog window(program.commandLine, pavex::ProgramHooks());
    window.SetZoomGiven(program.zoom > 0);
    return window.RunModal();
}
