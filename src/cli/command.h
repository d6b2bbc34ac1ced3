#pragma once
// pavex-cli subcommands register themselves; each lives in its own cmd_<name>.cpp.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace pavex::cli {

struct Streams {
    QTextStream& out;
    QTextStream& err;
};

// Exit status: 0 success, 1 failure (bad file, no route, ...), 2 wrong usage.
using CommandFunction = std::function<int(const QStringList& args, Streams& io)>;

struct Command {
    const char* name;
    const char* usage;  // e.g. "info FILE"
    CommandFunction run;
};

// Registers a command at static initialisation; returns true so that it can initialise a flag.
bool RegisterCommand(Command command);

// Runs argv[1..] and returns the exit status; the usage text goes to io.err on a wrong usage.
int RunCli(const QStringList& args, Streams& io);
// The usage text of every command.
QString UsageText();

}  // namespace pavex::cli
