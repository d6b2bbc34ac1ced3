#include "cli/command.h"

#include <algorithm>
#include <vector>

namespace pavex::cli {

QString UsageText()
{
    std::vector<const Command*> commands(Commands().begin(), Commands().end());
    std::sort(commands.begin(), commands.end(), [](const Command* a, const Command* b) {
        return QString::fromLatin1(a->name) < QString::fromLatin1(b->name);
    });
    QString text = QStringLiteral("usage:\n");
    for (const Command* command : commands) {
        text +=
            QStringLiteral("  pavex-cli ") + QString::fromUtf8(command->usage) + QLatin1Char('\n');
    }
    return text;
}

int RunCli(const QStringList& args, Streams& io)
{
    if (!args.isEmpty()) {
        for (const Command* command : Commands()) {
            if (args.first() == QLatin1String(command->name)) {
                return command->run(args.mid(1), io);
            }
        }
    }
    io.err << UsageText();
    io.err.flush();
    return 2;
}

}  // namespace pavex::cli
