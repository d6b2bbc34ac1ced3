/*
 * Turns an argument list into one run of a command and an exit status, and holds the help, error
 * and JSON helpers that commands share. RunCli answers the general options itself, looks the
 * command up in the table, strips `--format` where the command supports it, and then calls the
 * command directly or through RunAsJson. Error boxes reach the streams through a process-wide
 * sink, which ErrorsToStream swaps in for its lifetime and puts back afterwards. Failures travel
 * as status numbers, with their text already written to the error stream.
 */
#include "cli/command.h"

#include "i18n/error_box.h"
#include "network/network.h"

#include <QJsonDocument>
#include <algorithm>
#include <vector>

namespace pavex::cli {

namespace {

constexpr int kHelpWidth = 80;
constexpr int kOptionColumn = 24;

// Sorts a copy of the pointers, so the listing is alphabetical while the table keeps its own
// order.
std::vector<const Command*> CommandsByName()
{
    std::vector<const Command*> commands(Commands().begin(), Commands().end());
    std::sort(commands.begin(), commands.end(), [](const Command* a, const Command* b) {
        // Compares the names' text; comparing the pointers would sort by address.
        return QString::fromLatin1(a->name) < QString::fromLatin1(b->name);
    });
    return commands;
}

// The words of `text` in lines of at most `width` columns, each after `indent` blanks; the
// first line's indent is left to the caller.
QString Wrapped(const QString& text, int indent, int width)
{
    QString result;
    int column = indent;
    bool lineStart = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word. With width 80 and column 70, a word of 9 letters
        // ends exactly at 80 and stays, while one of 10 moves to the next line. A word too long
        // for any line is not split: it stands alone and overruns.
        if (!lineStart && column + 1 + word.size() > width) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += int(word.size());
        lineStart = false;
    }
    return result;
}

// Puts the help text in a fixed column, on the name's line if at least two blanks remain between
// them. With two leading blanks and a column of 24, a name of up to 20 characters shares the line;
// one of 21 gets a line to itself.
void AddOptionLine(QString& text, const QString& name, const QString& help)
{
    QString line = QStringLiteral("  ") + name;
    if (line.size() + 2 > kOptionColumn) {
        line += QLatin1Char('\n') + QString(kOptionColumn, QLatin1Char(' '));
    } else {
        line = line.leftJustified(kOptionColumn);
    }
    text += line + Wrapped(help, kOptionColumn, kHelpWidth) + QLatin1Char('\n');
}

// Prefers the first error box, since later ones may only follow from it. Without a box, the title
// comes from the status and the text is all the command wrote to its error stream.
QJsonObject ErrorDocument(const Command& command, int status, const std::vector<QString>& boxes,
                          const QString& messages)
{
    QString title;
    QString text;
    if (!boxes.empty()) {
        // The box's first line is its heading ("Error" in the interface language).
        QStringList lines = PlainText(boxes.front()).split(QLatin1Char('\n'));
        // Splitting always yields at least one part, so taking the first is valid even for an
        // empty box.
        title = lines.takeFirst();
        text = lines.join(QLatin1Char('\n'));
    } else {
        title = status == 2 ? QStringLiteral("wrong usage") : QStringLiteral("failure");
        text = messages.trimmed();
    }
    QJsonObject document = NewJsonDocument(command);
    document[QStringLiteral("error")] = QJsonObject{{QStringLiteral("title"), title},
                                                    {QStringLiteral("text"), text},
                                                    {QStringLiteral("status"), status}};
    return document;
}

// The command on streams that keep what it says: its error lines still reach io.err, in their
// order, and a failure becomes the error document on io.out.
int RunAsJson(const Command& command, const QStringList& args, Streams& io)
{
    QString messages;
    QTextStream err(&messages);
    std::vector<QString> boxes;
    // Output goes straight to the real `out`, while error text is held back in `messages` and the
    // boxes are collected for the error document.
    Streams json{io.out, err, OutputFormat::Json, &boxes};
    int status = 0;
    {
        const ErrorsToStream sink(json);
        status = command.run(args, json);
    }
    err.flush();
    io.err << messages;
    io.err.flush();
    // The document is added after whatever the command wrote itself. A command must therefore not
    // return a failure once it has written its own document, or stdout would hold two.
    if (status != 0) {
        WriteJson(io, ErrorDocument(command, status, boxes, messages));
    }
    return status;
}

}  // namespace

// The match is exact and case-sensitive; an unknown name gives null.
const Command* FindCommand(const QString& name)
{
    for (const Command* command : Commands()) {
        if (name == QLatin1String(command->name)) {
            return command;
        }
    }
    return nullptr;
}

QString UsageText()
{
    QString text = QStringLiteral("usage: pavex-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command* command : CommandsByName()) {
        // Two blanks and a name padded to 13 make 15 columns, which is the indent passed to
        // Wrapped. Change one and the other must follow, or continued lines no longer align.
        text += QStringLiteral("  ") + QString::fromLatin1(command->name).leftJustified(13) +
                Wrapped(QString::fromUtf8(command->summary), 15, kHelpWidth) + QLatin1Char('\n');
    }
    text += QStringLiteral(
        "\n'pavex-cli help COMMAND' or 'pavex-cli COMMAND --help' tells what a command's\n"
        "arguments and options do; 'pavex-cli --version' prints the version.\n");
    return text;
}

QString CommandHelpText(const Command& command)
{
    // 17 is the length of "usage: pavex-cli ", so a wrapped usage continues under its first word.
    QString text = QStringLiteral("usage: pavex-cli ") +
                   Wrapped(QString::fromUtf8(command.usage), 17, kHelpWidth) +
                   QStringLiteral("\n\n");
    QString summary = QString::fromUtf8(command.summary);
    // Indexing the first character requires every command to have a summary that is not empty.
    summary[0] = summary[0].toUpper();
    text += Wrapped(summary + QLatin1Char('.'), 0, kHelpWidth) + QStringLiteral("\n\n");
    for (const OptionHelp& option : command.options) {
        AddOptionLine(text, QString::fromUtf8(option.name), QString::fromUtf8(option.help));
    }
    // Added here because RunCli handles `--format` for the commands, so their option tables need
    // not list it.
    if (command.json) {
        AddOptionLine(text, QStringLiteral("--format FORMAT"),
                      QStringLiteral("text (the default) or json: one JSON document on stdout, "
                                     "errors included."));
    }
    AddOptionLine(text, QStringLiteral("--help"), QStringLiteral("prints this help."));
    text += QStringLiteral("\nExit status: 0 success, 1 failure, 2 wrong usage.\n");
    return text;
}

// Returns the status so that a command can end with `return WrongUsage(...)`.
int WrongUsage(const Command& command, Streams& io, const QString& why)
{
    if (!why.isEmpty()) {
        io.err << "pavex-cli " << command.name << ": " << why << '\n';
    }
    io.err << "usage: pavex-cli " << command.usage << '\n';
    io.err.flush();
    return 2;
}

QString PlainText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QJsonObject NewJsonDocument(const Command& command)
{
    return QJsonObject{{QStringLiteral("schema"), kJsonSchemaVersion},
                       {QStringLiteral("command"), QString::fromLatin1(command.name)}};
}

void WriteJson(Streams& io, const QJsonObject& document)
{
    io.out << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
    io.out.flush();
}

// Keeps a reference to `io`, which must outlive this object. The kept box retains its original
// line ends; ErrorDocument converts them itself.
ErrorsToStream::ErrorsToStream(Streams& io)
    : previous_(SetErrorSink([&io](const QString& box) {
          io.err << PlainText(box) << '\n';
          io.err.flush();
          if (io.boxes != nullptr) {
              io.boxes->push_back(box);
          }
      }))
{
}

// Restores the sink found at construction, so nested guards must end in reverse order, as scopes
// ensure.
ErrorsToStream::~ErrorsToStream()
{
    SetErrorSink(previous_);
}

int RunCli(const QStringList& args, Streams& io)
{
    if (args.size() == 1 && args.first() == QLatin1String("--version")) {
        io.out << "pavex-cli " << kProgramVersionText << '\n';
        io.out.flush();
        return 0;
    }
    if (args.size() == 1 && args.first() == QLatin1String("--help")) {
        io.out << UsageText();
        io.out.flush();
        return 0;
    }
    const Command* command = args.isEmpty() ? nullptr : FindCommand(args.first());
    if (command == nullptr) {
        io.err << UsageText();
        io.err.flush();
        return 2;
    }
    QStringList rest = args.mid(1);
    // Help wins wherever it stands and before other arguments are checked, so a faulty command
    // line with `--help` still succeeds.
    if (rest.contains(QStringLiteral("--help"))) {
        io.out << CommandHelpText(*command);
        io.out.flush();
        return 0;
    }
    OutputFormat format = OutputFormat::Text;
    if (command->json) {
        // Each pass removes one option with its value or returns, so the loop ends, and the last
        // value wins: `--format json FILE --format text` leaves FILE and selects text. Without
        // JSON support the option stays in the arguments for the command to deal with.
        for (qsizetype i = rest.indexOf(QStringLiteral("--format")); i >= 0;
             i = rest.indexOf(QStringLiteral("--format"))) {
            if (i + 1 >= rest.size()) {
                return WrongUsage(*command, io, QStringLiteral("--format needs a value"));
            }
            const QString value = rest[i + 1];
            if (value == QLatin1String("json")) {
                format = OutputFormat::Json;
            } else if (value == QLatin1String("text")) {
                format = OutputFormat::Text;
            } else {
                return WrongUsage(*command, io,
                                  QStringLiteral("--format takes text or json, not %1").arg(value));
            }
            rest.remove(i, 2);
        }
    }
    if (format == OutputFormat::Json) {
        return RunAsJson(*command, rest, io);
    }
    return command->run(rest, io);
}

// Null means the reason has already been reported, so a caller only has to return its failure
// status.
std::unique_ptr<Network> LoadNetworkForCommand(const QString& path, Streams& io)
{
    auto network = std::make_unique<Network>();
    io.err.flush();
    const LoadStatus loaded = LoadNetwork(*network, path);
    ReportFailure(loaded);
    switch (loaded.code()) {
    case LoadError::None:
        return network;
    case LoadError::Unreadable:
        // The box said it, with the path.
        break;
    case LoadError::Damaged:
        io.err << loaded.message() << '\n';
        break;
    case LoadError::NotANetworkFile:
        io.err << "not a network file: " << path << '\n';
        break;
    case LoadError::Outdated:
        io.err << "a network file of an older version: " << path << '\n';
        break;
    }
    io.err.flush();
    return nullptr;
}

}  // namespace pavex::cli
