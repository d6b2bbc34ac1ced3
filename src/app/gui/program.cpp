/*
 * Turns the arguments into an exit code: 2 for unusable arguments, 1 when the instance lock cannot
 * be had, 0 when another copy is already running. Only the first copy goes on. It sets up the
 * error box, the resources and the zoom before the main window exists, then returns that window's
 * modal result.
 */
#include "app/gui/program.h"

#include "app/gui/command_line.h"
#include "app/gui/main_window.h"
#include "app/gui/program_hooks.h"
#include "app/gui/single_instance.h"
#include "i18n/error_box.h"
#include "platform/device_window.h"
#include "platform/message_box.h"

#include <QLoggingCategory>
#include <cstdio>

namespace pavex {

namespace {
Q_LOGGING_CATEGORY(StartLog, "pavex.start", QtWarningMsg)
}

int RunProgram(const QStringList& arguments)
{
    const ProgramArguments program = SplitProgramArguments(arguments);
    if (!program.problem.isEmpty()) {
        std::fprintf(stderr, "pavex: %s\n", qPrintable(program.problem));
        return 2;
    }

    qCDebug(StartLog).noquote() << "command line:" << program.commandLine;

    SingleInstance instance;
    switch (instance.Acquire()) {
    case InstanceRole::Failed:
        return 1;
    case InstanceRole::Raised:
        return 0;
    case InstanceRole::First:
        break;
    }
    instance.Listen([] { platform::BringDeviceWindowToFront(); });

    const ErrorSink previousSink =
        SetErrorSink([](const QString& text) { platform::ShowErrorBox(text); });
    RegisterProgramResources();
    // A zoom of 0 or less means none was given.
    platform::SetDeviceZoom(program.zoom > 0 ? platform::FittingZoom(program.zoom)
                                             : platform::DefaultDeviceZoom());
    // The inner block destroys the window before the old sink comes back, so an error reported
    // during its destruction still reaches the box.
    int result = 0;
    {
        MainDialog window(program.commandLine, ProgramHooks());
        window.SetZoomGiven(program.zoom > 0);
        result = window.RunModal();
    }
    SetErrorSink(previousSink);
    return result;
}

}  // namespace pavex
