#pragma once
// The program's command line: quiet mode, the start city that is set aside, or a network path.
#include <QString>
#include <QStringList>

namespace pavex {

// The text that quiet mode is started with, trailing blank included.
inline constexpr const char* kQuietModeCommandLine = "-Message ";

struct CommandLine {
    bool quietMode = false;
    QString networkPath;  // empty: the command line names no network
};

// Reads the command line as the system does: empty; "-Message " exactly; a text beginning with
// "-CITY=" in any case (set aside); anything else is a network path, taken unchanged.
CommandLine ParseCommandLine(const QString& commandLine);

// The program's arguments without the program name: the desktop's own options come first and
// are taken out ("--zoom Z" or "--zoom=Z"); what remains, joined by single blanks, is the
// command line, so that a path with blanks reaches the program whole.
struct ProgramArguments {
    double zoom = 0;  // 0: fit the screen
    QString commandLine;
    QString problem;  // set when an option of ours is malformed
};
ProgramArguments SplitProgramArguments(const QStringList& arguments);

}  // namespace pavex
