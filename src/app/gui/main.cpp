// pavex: the handheld program in one window that stands for the device's screen.
//   pavex [--zoom FACTOR] [-Message | NETWORK FILE]
//   pavex --version
#include "app/gui/program.h"
#include "resources/app_resources.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    // The command line as given: the toolkit would take out whatever looks like one of its own
    // options (-reverse, -style …) and act on it, and here any such text is a network path.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // Alone, and only alone, it asks for the version: the handheld's rules read every other
    // command line, and need no display for this one.
    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::printf("pavex %s\n", PAVEX_VERSION);
        return 0;
    }
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    QApplication::setApplicationName(QStringLiteral("pavex"));
    QApplication::setDesktopFileName(QStringLiteral(PAVEX_APP_ID));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(pavex::ProgramIcon(size)));
    }
    QApplication::setWindowIcon(icon);

    return pavex::RunProgram(arguments);
}
