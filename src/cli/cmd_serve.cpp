// pavex-cli serve: the distribution server for the update download, on a folder of network
// files laid out by type folder. Runs until it is stopped.
#include "catalogue/update_request.h"
#include "cli/command.h"
#include "server/distribution_server.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pavex::cli {

// RunServe needs this name for WrongUsage, while the definition at the end needs RunServe, so the
// declaration has to come first.
extern const Command kServeCommand;

namespace {

constexpr quint16 kDefaultPort = 8080;

// Checks everything it can before opening a socket: wrong arguments give status 2, and a missing
// folder, a missing event loop or a failed listen give 1. After that it stays in the event loop
// until the application quits.
int RunServe(const QStringList& args, Streams& io)
{
    QString folder;
    QString address = QStringLiteral("0.0.0.0");
    int port = kDefaultPort;
    ServerLimits limits;
    bool usage = false;
    // Steps `i` onto the option's value, so the caller must have checked that one follows. A bad
    // number may still be stored in `value`, but `usage` then ends the loop and the limits are
    // never used.
    const auto count = [&](qsizetype& i, int& value) {
        bool ok = false;
        value = args[++i].toInt(&ok);
        usage = !ok || value < 1;
    };
    for (qsizetype i = 0; i < args.size() && !usage; ++i) {
        if (args[i] == u"--port" && i + 1 < args.size()) {
            bool ok = false;
            port = args[++i].toInt(&ok);
            usage = !ok || port < 0 || port > 65535;
        } else if (args[i] == u"--max-connections" && i + 1 < args.size()) {
            count(i, limits.maxConnections);
        } else if (args[i] == u"--max-requests" && i + 1 < args.size()) {
            count(i, limits.maxRequestsPerConnection);
        } else if (args[i] == u"--address" && i + 1 < args.size()) {
            address = args[++i];
        } else if (folder.isEmpty() && !args[i].startsWith(u"--")) {
            // Takes the first plain argument only. A second one, an unknown option or an option
            // without its value falls through to the usage error.
            folder = args[i];
        } else {
            usage = true;
        }
    }
    // QHostAddress parses numeric addresses and does not resolve names, so a host name comes out
    // null and counts as wrong usage.
    const QHostAddress host(address);
    if (usage || folder.isEmpty() || host.isNull()) {
        return WrongUsage(kServeCommand, io);
    }
    if (!QFileInfo(folder).isDir()) {
        io.err << "not a folder: " << folder << '\n';
        return 1;
    }
    if (QCoreApplication::instance() == nullptr) {
        io.err << "the server needs an application event loop\n";
        return 1;
    }
    // The log callback holds `io` by reference; the server is local and is gone before `io` is.
    DistributionServer server(
        QFileInfo(folder).absoluteFilePath(),
        [&io](const QString& line) {
            io.out << line << '\n';
            io.out.flush();
        },
        limits);
    // The returned port is the one really bound, which matters for `--port 0`; 0 means failure.
    // The cast loses nothing after the range check above.
    const quint16 listening = server.Listen(host, quint16(port));
    if (listening == 0) {
        io.err << "cannot listen on " << address << " port " << port << '\n';
        return 1;
    }
    const QString shown = host.protocol() == QAbstractSocket::IPv6Protocol
                              ? u'[' + host.toString() + u']'
                              : host.toString();
    io.out << "serving " << QFileInfo(folder).absoluteFilePath() << " at http://" << shown << ':'
           << listening << kUpdateServletPath << '\n';
    io.out.flush();
    return QCoreApplication::exec() == 0 ? 0 : 1;
}

constexpr OptionHelp kServeOptions[] = {
    {"FOLDER",
     "the folder of network files to publish, laid out by type folder; the server "
     "runs until it is stopped and writes a line for each request."},
    {"--port N", "the TCP port to listen on, 0 to 65535 (0: any free port); default: 8080."},
    {"--address A",
     "the address to listen on, IPv4 or IPv6; default: 0.0.0.0 (every IPv4 "
     "address)."},
    {"--max-connections N",
     "connections open at once, at least 1; at the bound the one idle longest is "
     "closed; default: 256."},
    {"--max-requests N", "requests answered on one connection, at least 1; default: 100."},
};

}  // namespace

extern const Command kServeCommand{
    "serve", "serve FOLDER [--port N] [--address A] [--max-connections N] [--max-requests N]",
    "publishes the network files of a folder to the update download", kServeOptions, RunServe};

}  // namespace pavex::cli
