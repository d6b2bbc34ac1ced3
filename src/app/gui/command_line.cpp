/*
 * Turns the program's arguments into what the start-up code acts on, in two steps.
 * SplitProgramArguments takes the leading zoom options out and joins what is left with blanks;
 * ParseCommandLine then sorts such a joined text into quiet mode, nothing to do, or a network
 * path. Neither step checks that the path exists.
 */
#include "app/gui/command_line.h"

namespace pavex {

CommandLine ParseCommandLine(const QString& commandLine)
{
    CommandLine parsed;
    if (commandLine.isEmpty()) {
        return parsed;
    }
    if (commandLine == QLatin1String(kQuietModeCommandLine)) {
        parsed.quietMode = true;
        return parsed;
    }
    if (commandLine.left(6).toUpper() == QLatin1String("-CITY=")) {
        return parsed;
    }
    parsed.networkPath = commandLine;
    return parsed;
}

ProgramArguments SplitProgramArguments(const QStringList& arguments)
{
    ProgramArguments result;
    QStringList rest = arguments;
    // Only leading options are ours: a path that happens to contain "--zoom" stays whole.
    while (!rest.isEmpty()) {
        QString value;
        if (rest.first() == QLatin1String("--zoom")) {
            if (rest.size() < 2) {
                // The option was the last argument, so nothing is left and the command line comes
                // out empty.
                result.problem = QStringLiteral("--zoom needs a factor, such as 2 or 1.5");
                rest.removeFirst();
                break;
            }
            value = rest.at(1);
            rest.remove(0, 2);
        } else if (rest.first().startsWith(QLatin1String("--zoom="))) {
            value = rest.first().mid(7);
            rest.removeFirst();
        } else {
            break;
        }
        bool ok = false;
        const double zoom = value.toDouble(&ok);
        // A text such as "abc" or a factor of 9 sets the problem but does not stop the loop: a
        // later "--zoom 2" still sets the zoom, and the problem stays set beside it.
        if (!ok || zoom < 0.5 || zoom > 8) {
            result.problem =
                QStringLiteral("--zoom %1: give a factor between 0.5 and 8").arg(value);
            continue;
        }
        result.zoom = zoom;
    }
    result.commandLine = rest.join(QLatin1Char(' '));
    return result;
}

}  // namespace pavex
