// pavex: the handheld program in one window that stands for the device's screen.
//   pavex [--zoom FACTOR] [-Message | NETWORK FILE]
#include "app/gui/program.h"
#include "resources/app_resources.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char** argv)
{
    // The command line as given: the toolkit would take out whatever looks like one of its own
    // options (-reverse, -style …) and act on it, and here any such text is a network path.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    QApplication::setApplicationName(QStringLiteral("pavex"));
    QApplication::setDesktopFileName(QStringLiteral("pavex"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(pavex::ProgramIcon(size)));
    }
    QApplication::setWindowIcon(icon);

    return pavex::RunProgram(arguments);
}
