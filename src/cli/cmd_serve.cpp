// pavex-cli serve: the distribution server for the update download, on a folder of network
// files laid out by type folder. Runs until it is stopped.
#include "catalogue/update_request.h"
#include "cli/command.h"
#include "server/distribution_server.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pavex::cli {

namespace {

constexpr quint16 kDefaultPort = 8080;

// Wrong arguments give 2; a missing folder, a missing event loop or a port that cannot be opened
// gives 1. Otherwise the call blocks until the event loop ends.
int RunServe(const QStringList& args, Streams& io)
{
    QString folder;
    QString address = QStringLiteral("0.0.0.0");
    int port = kDefaultPort;
    bool usage = false;
    for (qsizetype i = 0; i < args.size() && !usage; ++i) {
        if (args[i] == u"--port" && i + 1 < args.size()) {
            bool ok = false;
            port = args[++i].toInt(&ok);
            // Port 0 is allowed: the system then picks a free port.
            usage = !ok || port < 0 || port > 65535;
        } else if (args[i] == u"--address" && i + 1 < args.size()) {
            address = args[++i];
        } else if (folder.isEmpty() && !args[i].startsWith(u"--")) {
            folder = args[i];
        } else {
            // Catches a second folder, an unknown option and an option at the end without its
            // value, and setting it ends the loop.
            usage = true;
        }
    }
    // Takes numeric addresses only; a host name is not looked up and leaves the address null,
    // which counts as wrong usage.
    const QHostAddress host(address);
    if (usage || folder.isEmpty() || host.isNull()) {
        io.err << "usage: pavex-cli serve FOLDER [--port N] [--address A]\n";
        return 2;
    }
    if (!QFileInfo(folder).isDir()) {
        io.err << "not a folder: " << folder << '\n';
        return 1;
    }
    if (QCoreApplication::instance() == nullptr) {
        io.err << "the server needs an application event loop\n";
        return 1;
    }
    // Flushes after each line so that a log sent to a file or pipe can be followed while the
    // server runs.
    DistributionServer server(QFileInfo(folder).absoluteFilePath(), [&io](const QString& line) {
        io.out << line << '\n';
        io.out.flush();
    });
    const quint16 listening = server.Listen(host, quint16(port));
    if (listening == 0) {
        io.err << "cannot listen on " << address << " port " << port << '\n';
        return 1;
    }
    // A URL needs brackets around an IPv6 address, or its colons would run into the one before the
    // port: "[::1]:8080".
    const QString shown = host.protocol() == QAbstractSocket::IPv6Protocol
                              ? u'[' + host.toString() + u']'
                              : host.toString();
    // Shows the port that Listen returned, which may differ from the requested one when that was
    // 0.
    io.out << "serving " << QFileInfo(folder).absoluteFilePath() << " at http://" << shown << ':'
           << listening << kUpdateServletPath << '\n';
    io.out.flush();
    return QCoreApplication::exec() == 0 ? 0 : 1;
}

}  // namespace

extern const Command kServeCommand{"serve", "serve FOLDER [--port N] [--address A]", RunServe};

}  // namespace pavex::cli
