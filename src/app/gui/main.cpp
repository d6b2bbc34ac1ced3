// pavex: the handheld program in one window that stands for the device's screen.
//   pavex [--zoom FACTOR] [-Message | NETWORK FILE]
#include "app/gui/program.h"
#include "resources/app_resources.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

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
    return pavex::RunProgram(arguments);
}
