// `pavex-cli help [COMMAND]`: the general usage, or what one command does and takes.
#include "cli/command.h"

namespace pavex::cli {

// Prints the general usage when called bare, or one command's help when its single argument names
// a known command; a wrong call goes to WrongUsage.
extern const Command kHelpCommand;

namespace {

int RunHelp(const QStringList& args, Streams& io)
{
    if (args.isEmpty()) {
        io.out << UsageText();
        return 0;
    }
    // Two or more arguments skip the lookup and leave the pointer null, so one test catches both
    // failures; just the unknown name gets a message of its own.
    const Command* command = args.size() == 1 ? FindCommand(args.first()) : nullptr;
    if (command == nullptr) {
        if (args.size() == 1) {
            return WrongUsage(kHelpCommand, io,
                              QStringLiteral("there is no command %1").arg(args.first()));
        }
        return WrongUsage(kHelpCommand, io);
    }
    io.out << CommandHelpText(*command);
    return 0;
}

constexpr OptionHelp kHelpOptions[] = {
    {"COMMAND", "the command to tell about; without it, the list of commands."},
};

}  // namespace

extern const Command kHelpCommand{
    "help", "help [COMMAND]",
    "tells what a command does and what each of its arguments and options means", kHelpOptions,
    RunHelp};

}  // namespace pavex::cli
