#include "cli/command.h"

#include "i18n/error_box.h"
#include "network/network.h"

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

QString PlainText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

ErrorsToStream::ErrorsToStream(Streams& io)
    : previous_(SetErrorSink([&io](const QString& box) {
          io.err << PlainText(box) << '\n';
          io.err.flush();
      }))
{
}

ErrorsToStream::~ErrorsToStream()
{
    SetErrorSink(previous_);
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

std::unique_ptr<Network> LoadNetworkForCommand(const QString& path, Streams& io)
{
    auto network = std::make_unique<Network>();
    io.err.flush();
    const LoadStatus loaded = LoadNetwork(*network, path);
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
