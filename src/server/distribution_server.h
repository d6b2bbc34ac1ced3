#pragma once
// The distribution server that the update download talks to: it answers the servlet path with
// the network files of one folder, laid out by type folder ("all/paris.pdb", "ru/moskva.pdb").
//
// It is written to stay up on a public address: files are streamed from disk as each client
// drains its socket, so memory does not grow with the clients; connections and requests per
// connection are capped; a connection that sends no whole request in time, or reads its answer
// too slowly, is closed; at the cap, the connection idle longest makes room for a new one.
#include <QByteArray>
#include <QFileDevice>
#include <QHostAddress>
#include <QString>
#include <functional>
#include <memory>

namespace pavex {

// The bounds the server keeps. The defaults are far beyond what a small publisher's users do.
struct ServerLimits {
    // Open connections at once (lowered further to what the process's open-file limit allows).
    int maxConnections = 256;
    // Requests answered on one connection before it is closed.
    int maxRequestsPerConnection = 100;
    // Time a connection has to send a whole request head, from its opening or the end of the
    // previous answer.
    int requestTimeoutMs = 30000;
    // An answer whose client takes none of it for this long is given up.
    int sendStallMs = 60000;
    // After the first sendStallMs of an answer, it must have gone out at this average rate.
    qint64 minSendBytesPerSecond = 1024;
};

using ServerLog = std::function<void(const QString& line)>;

class DistributionServer {
public:
    // `log` receives one line per request.
    DistributionServer(QString folder, ServerLog log, ServerLimits limits = {});
    ~DistributionServer();
    DistributionServer(const DistributionServer&) = delete;
    DistributionServer& operator=(const DistributionServer&) = delete;

    // Starts listening; port 0 picks a free one. Returns the port, or 0 when it cannot listen.
    quint16 Listen(const QHostAddress& address, quint16 port);
    // Connections being served now; a newcomer turned away while every one is busy, whose
    // connection lingers a moment after its page, is not counted.
    int ConnectionCount() const;

    class Listener;

private:
    std::unique_ptr<Listener> listener_;
};

// The 404 page for a file parameter, beginning with the pattern the client recognises.
QByteArray NotFoundPage(const QString& fileParameter);

// What a cache in front of the server keeps an answer by. Taken from the open file, not its path,
// so that a copy renamed over the path while the answer is made does not lend the old body its
// own tag: a cache would then keep the old body under the new tag for good. A "not newer" answer
// (`notNewer`), which has no body, gets a tag of its own.
struct CacheValidators {
    QByteArray lastModified;  // the Last-Modified value
    QByteArray etag;          // the ETag value, quotes included
};
CacheValidators ValidatorsOf(const QFileDevice& file, bool notNewer);

// The client's text for a log line: printable ASCII as it is, every other byte as \xNN.
QString EscapedForLog(QByteArrayView text);

}  // namespace pavex
