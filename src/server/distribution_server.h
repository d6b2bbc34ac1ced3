#pragma once
// The distribution server that the update download talks to: it answers the servlet path with
// the network files of one folder, laid out by type folder ("all/paris.pdb", "ru/moskva.pdb").
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <functional>
#include <memory>

namespace pavex {

// One answer of the servlet, as the server sends it.
struct ServletAnswer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QString note;  // for the log: which file, or why it was refused
};

// The answer to "?file=F&date=D" from `folder`. The file is sent when its creation date is newer
// than D, or whenever D is 0; otherwise the body is empty (the client reads that as "nothing
// newer" without a transfer). A file parameter that names anything but a network file inside the
// folder ("..", an absolute path, a link out of it, a folder, another kind of file) gets the 404
// page.
ServletAnswer AnswerServletRequest(const QString& folder, const QString& fileParameter,
                                   const QString& dateParameter, bool hasDate);

// The 404 page for a file parameter, beginning with the pattern the client recognises.
QByteArray NotFoundPage(const QString& fileParameter);

using ServerLog = std::function<void(const QString& line)>;

class DistributionServer {
public:
    // `log` receives one line per request.
    DistributionServer(QString folder, ServerLog log);
    ~DistributionServer();
    DistributionServer(const DistributionServer&) = delete;
    DistributionServer& operator=(const DistributionServer&) = delete;

    // Starts listening; port 0 picks a free one. Returns the port, or 0 when it cannot listen.
    quint16 Listen(const QHostAddress& address, quint16 port);

private:
    class Http;
    std::unique_ptr<Http> http_;
};

}  // namespace pavex
