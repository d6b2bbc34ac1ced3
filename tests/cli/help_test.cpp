// pavex-cli's own help: the version, the listing, each command's help, and the manual page,
// which must name every command and option of the command table.
#include "cli/command.h"
#include "cli_run.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace pavex {
namespace {

using testing::RunCliCaptured;

// The flags of a command's options ("--day" of "--day DAY"), and --format where it has one.
QStringList FlagsOf(const cli::Command& command)
{
    QStringList flags;
    for (const cli::OptionHelp& option : command.options) {
        const QString name = QString::fromUtf8(option.name).section(QLatin1Char(' '), 0, 0);
        if (name.startsWith(QLatin1String("--"))) {
            flags << name;
        }
    }
    if (command.json) {
        flags << QStringLiteral("--format");
    }
    return flags;
}

void ExpectLinesFit(const QString& text, const QString& what)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        EXPECT_LE(line.size(), 80) << what.toStdString() << ": " << line.toStdString();
    }
}

TEST(CliHelp, VersionAndGeneralUsage)
{
    const auto version = RunCliCaptured({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("pavex-cli " PAVEX_VERSION "\n"));
    EXPECT_TRUE(QString::fromLatin1(PAVEX_VERSION).contains(QRegularExpression("^\\d+\\.\\d+")));

    // The listing is the answer to --help and to help, on stdout; on a wrong usage, on stderr.
    const auto help = RunCliCaptured({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(RunCliCaptured({"help"}).out, help.out);
    const auto wrong = RunCliCaptured({"nonsense"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, QString());
    EXPECT_EQ(wrong.err, help.out);
    ExpectLinesFit(help.out, QStringLiteral("usage"));
    for (const cli::Command* command : cli::Commands()) {
        const QRegularExpression line(QStringLiteral("\n  %1 +%2")
                                          .arg(QRegularExpression::escape(command->name),
                                               QString::fromUtf8(command->summary).left(20)));
        EXPECT_TRUE(help.out.contains(line)) << command->name;
    }
}

TEST(CliHelp, EveryCommandTellsEachOfItsOptions)
{
    for (const cli::Command* command : cli::Commands()) {
        const QString name = QString::fromLatin1(command->name);
        const auto help = RunCliCaptured({"help", name});
        EXPECT_EQ(help.status, 0) << command->name;
        EXPECT_EQ(help.err, QString());
        // --help anywhere after the command, even among arguments that would be refused.
        EXPECT_EQ(RunCliCaptured({name, "--help"}).out, help.out) << command->name;
        EXPECT_EQ(RunCliCaptured({name, "a", "--nonsense", "--help"}).out, help.out);
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: pavex-cli ") + name + ' '))
            << help.out.toStdString();
        for (const cli::OptionHelp& option : command->options) {
            EXPECT_TRUE(help.out.contains(QStringLiteral("\n  ") + QString::fromUtf8(option.name)))
                << command->name << " " << option.name;
            EXPECT_GT(strlen(option.help), 10u) << option.name;
        }
        EXPECT_EQ(help.out.contains(QStringLiteral("\n  --format FORMAT")), command->json);
        EXPECT_TRUE(help.out.contains(QStringLiteral("0 success, 1 failure, 2 wrong usage")));
        ExpectLinesFit(help.out, name);
    }
    const auto unknown = RunCliCaptured({"help", "frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, QStringLiteral("pavex-cli help: there is no command frobnicate\n"
                                          "usage: pavex-cli help [COMMAND]\n"));
}

TEST(CliHelp, AWrongUsageNamesTheCommandsOwnUsage)
{
    // Every command refuses a stray option with its own usage line, as its help begins.
    for (const cli::Command* command : cli::Commands()) {
        const QString name = QString::fromLatin1(command->name);
        const auto r = RunCliCaptured({name, "one", "two", "three", "four", "--no-such-option"});
        EXPECT_EQ(r.status, 2) << command->name;
        EXPECT_TRUE(r.err.endsWith(QStringLiteral("usage: pavex-cli ") + command->usage + '\n'))
            << r.err.toStdString();
    }
}

TEST(CliHelp, TheManualPageNamesEveryCommandAndOption)
{
    QFile file(QStringLiteral(PAVEX_SOURCE_DIR "/docs/man/pavex-cli.1.scd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    QSet<QString> known{QStringLiteral("--version"), QStringLiteral("--help")};
    for (const cli::Command* command : cli::Commands()) {
        // A command is a heading line of its own: *name* and its arguments.
        EXPECT_TRUE(page.contains(QStringLiteral("\n*%1*").arg(command->name))) << command->name;
        for (const QString& flag : FlagsOf(*command)) {
            known.insert(flag);
            EXPECT_TRUE(page.contains(QStringLiteral("*%1*").arg(flag)))
                << command->name << " " << flag.toStdString();
        }
    }
    // And nothing in the page that the table no longer has.
    const QRegularExpression flag(QStringLiteral("\\*(--[a-z-]+)\\*"));
    for (auto it = flag.globalMatch(page); it.hasNext();) {
        const QString found = it.next().captured(1);
        EXPECT_TRUE(known.contains(found)) << found.toStdString();
    }
    EXPECT_TRUE(page.contains(QStringLiteral("*--version*")));
}

TEST(CliHelp, TheBashCompletionKnowsEveryCommandAndOption)
{
    QFile file(QStringLiteral(PAVEX_SOURCE_DIR "/data/completion/pavex-cli"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(file.readAll());
    const QRegularExpression commands(QStringLiteral("local commands=\"([^\"]*)\""));
    const QStringList listed = commands.match(script).captured(1).split(QLatin1Char(' '));
    QStringList names;
    for (const cli::Command* command : cli::Commands()) {
        names << QString::fromLatin1(command->name);
        for (const QString& flag : FlagsOf(*command)) {
            EXPECT_TRUE(script.contains(QRegularExpression(
                QStringLiteral("[\\s\"|]%1[\\s\"]").arg(QRegularExpression::escape(flag)))))
                << command->name << " " << flag.toStdString();
        }
    }
    names.sort();
    EXPECT_EQ(listed, names);
}

}  // namespace
}  // namespace pavex
