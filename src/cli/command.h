#pragma once
// pavex-cli's subcommands. Each lives in its own cmd_<name>.cpp, which defines its Command;
// the table in command_table.cpp lists them all.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace pavex {
struct Network;
}

namespace pavex::cli {

enum class OutputFormat { Text, Json };

struct Streams {
    QTextStream& out;
    QTextStream& err;
    // Json only for the commands that take --format json (Command::json).
    OutputFormat format = OutputFormat::Text;
    // When set, every error box raised while ErrorsToStream lives is also kept here.
    std::vector<QString>* boxes = nullptr;
};

// Exit status: 0 success, 1 failure (bad file, no route, ...), 2 wrong usage.
using CommandFunction = std::function<int(const QStringList& args, Streams& io)>;

// An argument or option of a command, as its help and the manual page name it.
struct OptionHelp {
    const char* name;  // "--day DAY", "FILE"
    const char* help;  // one sentence
};

struct Command {
    const char* name;
    const char* usage;    // e.g. "info FILE"
    const char* summary;  // one line, for the command listing
    std::span<const OptionHelp> options;
    CommandFunction run;
    bool json = false;  // takes --format json
};

// Every command, in the table's order.
std::span<const Command* const> Commands();
const Command* FindCommand(const QString& name);

inline constexpr const char* kProgramVersionText = PAVEX_VERSION;

// Runs argv[1..] and returns the exit status; the usage text goes to io.err on a wrong usage.
// Handles --version, --help and COMMAND --help, and takes --format off the arguments of the
// commands that have it.
int RunCli(const QStringList& args, Streams& io);
// The general usage: every command with its one line.
QString UsageText();
// What `help COMMAND` prints: the usage line, the summary and a sentence for each option.
QString CommandHelpText(const Command& command);
// "pavex-cli: why" (when given), then "usage: pavex-cli USAGE" on io.err; returns 2.
int WrongUsage(const Command& command, Streams& io, const QString& why = QString());

// A text with CR LF line ends (the program's texts) with plain ones, for a terminal.
QString PlainText(QString text);

// A document's first members: the layout's version and the command's name.
QJsonObject NewJsonDocument(const Command& command);
// Writes one JSON document and a line end on io.out.
void WriteJson(Streams& io, const QJsonObject& document);
// The version of the documents' layout; a change that can break a reader raises it.
inline constexpr int kJsonSchemaVersion = 1;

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
