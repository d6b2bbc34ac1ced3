#pragma once
// pavex-cli's subcommands. Each lives in its own cmd_<name>.cpp, which defines its Command;
// the table in command_table.cpp lists them all.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <span>

namespace pavex {
struct Network;
}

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

// Every command, in the table's order.
std::span<const Command* const> Commands();

// Runs argv[1..] and returns the exit status; the usage text goes to io.err on a wrong usage.
int RunCli(const QStringList& args, Streams& io);
// The usage text of every command.
QString UsageText();

// A text with CR LF line ends (the program's texts) with plain ones, for a terminal.
QString PlainText(QString text);

// While it lives, every error box goes to io.err as lines with plain line ends.
class ErrorsToStream {
public:
    explicit ErrorsToStream(Streams& io);
    ~ErrorsToStream();
    ErrorsToStream(const ErrorsToStream&) = delete;
    ErrorsToStream& operator=(const ErrorsToStream&) = delete;

private:
    std::function<void(const QString&)> previous_;
};

// Loads FILE for a command, or says on io.err why not (the loader has raised its box for an
// unreadable or damaged file already, through the error sink).
std::unique_ptr<Network> LoadNetworkForCommand(const QString& path, Streams& io);

}  // namespace pavex::cli
