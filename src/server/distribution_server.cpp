#include "server/distribution_server.h"

#include "catalogue/update_request.h"
#include "network/byte_order.h"
#include "network/network.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace pavex {

namespace {

// A request head longer than this is refused: the servlet's requests are a line and a few headers.
constexpr qsizetype kMaxHeadBytes = 8 * 1024;
// Received bytes not yet answered (pipelined requests) are read no further than this, so that
// the client's own socket holds the rest.
constexpr qsizetype kMaxPendingInput = 16 * 1024;
// A file goes out in pieces of this size, each read when the previous one has left.
constexpr qsizetype kChunkBytes = 64 * 1024;
// After its last answer, a connection that is being closed gets this long to stop sending.
constexpr int kLingerMs = 2000;
// Descriptors kept free for the process's own files when the open-file limit bounds the
// connections; each connection may hold a socket and a file being sent.
constexpr rlim_t kSpareDescriptors = 32;
// Newcomers turned away while every connection is busy that may linger at once; they take their
// descriptors from the spare ones.
constexpr int kMaxTurnedAway = int(kSpareDescriptors / 2);

// What one request is answered with: a page held in memory, or a file read as it is sent.
struct Answer {
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=utf-8");
    QByteArray page;
    std::unique_ptr<QFile> file;
    qint64 fileBytes = 0;
    QByteArray extraHeaders;
    QString note;  // for the log: which file, or why it was refused

    qint64 BodySize() const { return file ? fileBytes : page.size(); }
};

Answer Page(int status, QByteArray body, QString note = QString())
{
    Answer answer;
    answer.status = status;
    answer.page = std::move(body);
    answer.note = std::move(note);
    return answer;
}

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The file inside `folder` that `fileParameter` names, or an empty text. Only plain relative
// paths are looked up, and what they resolve to (links included) must stay inside the folder.
QString ResolveInside(const QString& folder, const QString& fileParameter)
{
    if (fileParameter.isEmpty() || fileParameter.startsWith(u'/') ||
        fileParameter.contains(u'\\') || fileParameter.contains(QChar(0))) {
        return QString();
    }
    for (const QStringView segment : QStringView(fileParameter).split(u'/')) {
        // Whole segments are compared, so a name like "a..b" passes; an empty segment comes from
        // "a//b" or a slash at the end.
        if (segment.isEmpty() || segment == u"." || segment == u"..") {
            return QString();
        }
    }
    // canonicalFilePath resolves links and gives an empty text for a path that does not exist.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(folder + u'/' + fileParameter).canonicalFilePath();
    // The slash after the root keeps out a sibling folder: with root /data/nets, the file
    // /data/nets-old/a.pdb would otherwise match.
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + u'/') ||
        !QFileInfo(file).isFile()) {
        return QString();
    }
    return file;
}

QByteArray HttpDate(const QDateTime& time)
{
    return QLocale::c()
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

}  // namespace

CacheValidators ValidatorsOf(const QFileDevice& file, bool notNewer)
{
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    CacheValidators validators;
    validators.lastModified = HttpDate(modified);
    // Two answers about one file differ in body when one of them is "not newer".
    validators.etag = '"' + QByteArray::number(file.size(), 16) + '-' +
                      QByteArray::number(modified.toMSecsSinceEpoch(), 16) +
                      (notNewer ? "-n" : "") + '"';
    return validators;
}

namespace {

// The answer to "?file=F&date=D" from `folder`. The file is sent when its creation date is newer
// than D, or whenever D is 0; otherwise the body is empty (the client reads that as "nothing
// newer" without a transfer). A file parameter that names anything but a network file inside the
// folder ("..", an absolute path, a link out of it, a folder, another kind of file) gets the 404
// page. `ifNoneMatch` is the client's cached version, answered with 304 when it still holds.
Answer AnswerServletRequest(const QString& folder, const QString& fileParameter,
                            const QString& dateParameter, bool hasDate,
                            const QByteArray& ifNoneMatch)
{
    uint32_t askedDate = 0;
    if (hasDate) {
        bool ok = false;
        askedDate = dateParameter.toUInt(&ok, 10);
        if (!ok) {
            return Page(400, "<title>400 Bad Request</title>\n<h1>Bad Request</h1>\n",
                        QStringLiteral("date is not a number"));
        }
    }
    const QString path = ResolveInside(folder, fileParameter);
    if (path.isEmpty()) {
        return Page(404, NotFoundPage(fileParameter), QStringLiteral("no such file"));
    }
    auto file = std::make_unique<QFile>(path);
    // Opened once and read from that one descriptor, so a file renamed over it meanwhile does
    // not mix two copies in one answer.
    if (!file->open(QIODevice::ReadOnly) || file->size() > kMaxNetworkFileSize) {
        return Page(404, NotFoundPage(fileParameter), QStringLiteral("cannot be read"));
    }
    const QByteArray head = file->read(kCreationDateOffset + 4);
    if (!head.startsWith(kNetworkMagic) || head.size() < kCreationDateOffset + 4 ||
        !file->seek(0)) {
        return Page(404, NotFoundPage(fileParameter), QStringLiteral("not a network file"));
    }
    const uint32_t fileDate =
        ReadU32BE(reinterpret_cast<const uint8_t*>(head.constData()) + kCreationDateOffset);
    const bool notNewer = askedDate != 0 && fileDate <= askedDate;
    const CacheValidators validators = ValidatorsOf(*file, notNewer);

    Answer answer;
    answer.contentType = QByteArrayLiteral("application/octet-stream");
    answer.note = path;
    answer.extraHeaders =
        "Last-Modified: " + validators.lastModified + "\r\nETag: " + validators.etag + "\r\n";
    if (!ifNoneMatch.isEmpty() && (ifNoneMatch == validators.etag || ifNoneMatch == "*")) {
        answer.status = 304;
        answer.note += QStringLiteral(" (not modified)");
    } else if (notNewer) {
        answer.note += QStringLiteral(" (not newer)");
    } else {
        answer.fileBytes = file->size();
        answer.file = std::move(file);
    }
    return answer;
}

// Where a request head ends (after its blank line), or -1. Bare line feeds are taken too.
qsizetype HeadEnd(const QByteArray& data)
{
    for (qsizetype i = data.indexOf('\n'); i >= 0; i = data.indexOf('\n', i + 1)) {
        if (i + 1 < data.size() && data[i + 1] == '\n') {
            return i + 2;
        }
        if (i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n') {
            return i + 3;
        }
    }
    return -1;
}

struct Request {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QByteArray ifNoneMatch;
    bool closeAsked = false;
    bool hasBody = false;
};

// False when the head is not an HTTP request.
bool ParseHead(const QByteArray& head, Request& request)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> start = lines.front().trimmed().split(' ');
    if (start.size() != 3 || start[0].isEmpty() || start[1].isEmpty() ||
        !start[2].startsWith("HTTP/1.")) {
        if (start.size() >= 2) {
            request.method = start[0];
            request.target = start[1];
        }
        return false;
    }
    request.method = start[0];
    request.target = start[1];
    request.version = start[2];
    bool keepAlive = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "connection") {
            const QByteArray v = value.toLower();
            request.closeAsked |= v.contains("close");
            keepAlive |= v.contains("keep-alive");
        } else if (name == "if-none-match") {
            request.ifNoneMatch = value;
        } else if (name == "transfer-encoding" || (name == "content-length" && value != "0")) {
            request.hasBody = true;
        }
    }
    if (request.version == "HTTP/1.0" && !keepAlive) {
        request.closeAsked = true;
    }
    return true;
}

}  // namespace

QByteArray NotFoundPage(const QString& fileParameter)
{
    // The name comes from the request, so it is escaped before it goes into the HTML.
    return QByteArray(kNotFoundPagePattern) +
           "\n<h1>Not Found</h1>\n<p>This server has no network file " +
           fileParameter.toHtmlEscaped().toUtf8() + ".</p>\n";
}

QString EscapedForLog(QByteArrayView text)
{
    QString out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += QLatin1Char(c);
        } else {
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

class ServerConnection;

class DistributionServer::Listener : public QTcpServer {
public:
    Listener(QString folder, ServerLog log, ServerLimits limits)
        : folder_(std::move(folder)), log_(std::move(log)), limits_(limits)
    {
        clock_.start();
        const int shortest =
            std::min({limits_.requestTimeoutMs, limits_.sendStallMs, kLingerMs * 4});
        sweep_.setInterval(std::clamp(shortest / 4, 10, 1000));
        QObject::connect(&sweep_, &QTimer::timeout, this, [this] { Sweep(); });
        sweep_.start();
        // Out of descriptors the listening socket stops accepting; once some are free again it
        // goes on.
        QObject::connect(this, &QTcpServer::acceptError, this, [this] {
            pauseAccepting();
            QTimer::singleShot(100, this, [this] { resumeAccepting(); });
        });
        maxConnections_ = std::max(1, limits_.maxConnections);
        struct rlimit files {};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
            const rlim_t usable = files.rlim_cur > kSpareDescriptors * 2
                                      ? (files.rlim_cur - kSpareDescriptors) / 2
                                      : 1;
            maxConnections_ = int(std::min<rlim_t>(rlim_t(maxConnections_), usable));
        }
    }
    ~Listener() override;

    qint64 Now() const { return clock_.elapsed(); }
    const ServerLimits& Limits() const { return limits_; }
    // The connections being served: newcomers turned away are not among them.
    int ConnectionCount() const;
    Answer AnswerRequest(const Request& request, bool understood) const;
    void Log(const QString& peer, const Request& request, const Answer& answer) const;
    void Forget(ServerConnection* connection);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void Sweep();

    QString folder_;
    ServerLog log_;
    ServerLimits limits_;
    int maxConnections_ = 1;
    QElapsedTimer clock_;
    QTimer sweep_;
    std::vector<ServerConnection*> connections_;
};

// One client connection on a non-blocking socket, read and written directly so that a client
// that half-closes after its request still gets its answer, and so that nothing is read or
// buffered beyond the bounds above.
class ServerConnection : public QObject {
public:
    ServerConnection(DistributionServer::Listener& server, int fd, QString peer)
        : server_(server),
          fd_(fd),
          peer_(std::move(peer)),
          reader_(fd, QSocketNotifier::Read),
          writer_(fd, QSocketNotifier::Write)
    {
        waitingSince_ = server_.Now();
        writer_.setEnabled(false);
        QObject::connect(&reader_, &QSocketNotifier::activated, this, [this] { Readable(); });
        QObject::connect(&writer_, &QSocketNotifier::activated, this, [this] { Flush(); });
    }
    ~ServerConnection() override { CloseSocket(); }

    bool Responding() const { return responding_; }
    bool TurnedAway() const { return turnedAway_; }
    qint64 WaitingSince() const { return waitingSince_; }

    // Closes the connection and leaves it to be deleted.
    void Drop()
    {
        if (fd_ < 0) {
            return;
        }
        CloseSocket();
        server_.Forget(this);
        deleteLater();
    }

    // Sends `bytes` and closes, through the same lingering close as an answer: the newcomer's
    // request is usually unread already, and closing over it would reset the connection.
    void TurnAway(QByteArray bytes)
    {
        turnedAway_ = true;
        closeAfter_ = true;
        Send(std::move(bytes));
    }

    void Check(qint64 now)
    {
        const ServerLimits& limits = server_.Limits();
        if (lingering_) {
            if (now - lingerSince_ > kLingerMs) {
                Drop();
            }
            return;
        }
        if (!responding_) {
            if (now - waitingSince_ > limits.requestTimeoutMs) {
                Drop();
            }
            return;
        }
        const qint64 answering = now - answerStart_;
        const bool stalled = now - lastProgress_ > limits.sendStallMs;
        const bool tooSlow = answering > limits.sendStallMs &&
                             double(answerSent_) < double(limits.minSendBytesPerSecond) *
                                                       double(answering - limits.sendStallMs) /
                                                       1000.0;
        if (stalled || tooSlow) {
            Drop();
        }
    }

private:
    void CloseSocket()
    {
        if (fd_ >= 0) {
            reader_.setEnabled(false);
            writer_.setEnabled(false);
            ::close(fd_);
            fd_ = -1;
        }
        file_.reset();
    }

    void Readable()
    {
        char buffer[4096];
        while (fd_ >= 0 && !peerDone_) {
            const qsizetype room = lingering_ ? qsizetype(sizeof buffer)
                                              : std::min<qsizetype>(qsizetype(sizeof buffer),
                                                                    kMaxPendingInput - in_.size());
            if (room <= 0) {
                reader_.setEnabled(false);  // until the waiting requests are answered
                break;
            }
            const ssize_t n = ::recv(fd_, buffer, size_t(room), 0);
            if (n > 0) {
                if (!lingering_) {
                    in_.append(buffer, n);
                }
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                break;
            }
            peerDone_ = true;  // the client has said all it will (or the connection broke)
            reader_.setEnabled(false);
            if (n < 0 || lingering_) {
                Drop();
                return;
            }
        }
        Process();
    }

    // Answers the next whole request, if no answer is going out.
    void Process()
    {
        if (fd_ < 0 || responding_ || lingering_) {
            return;
        }
        const qsizetype end = HeadEnd(in_);
        if (end < 0) {
            if (in_.size() >= kMaxHeadBytes) {
                Request request;
                request.closeAsked = true;
                Start(request, Page(431, "<title>431 Request Header Fields Too Large</title>\n"));
            } else if (peerDone_) {
                Drop();  // nothing more will come
            } else if (in_.size() < kMaxPendingInput) {
                reader_.setEnabled(true);
            }
            return;
        }
        const QByteArray head = in_.left(end);
        in_.remove(0, end);
        Request request;
        const bool understood = ParseHead(head.trimmed(), request);
        if (!understood || request.hasBody) {
            request.closeAsked = true;  // where the next request would begin is unknown
        }
        Start(request, server_.AnswerRequest(request, understood));
    }

    void Start(const Request& request, Answer answer)
    {
        ++requests_;
        closeAfter_ = request.closeAsked || requests_ >= server_.Limits().maxRequestsPerConnection;
        server_.Log(peer_, request, answer);
        const bool head = request.method == "HEAD";
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                           ReasonPhrase(answer.status) + "\r\n";
        if (answer.status != 304) {
            bytes += "Content-Type: " + answer.contentType +
                     "\r\nContent-Length: " + QByteArray::number(answer.BodySize()) + "\r\n";
        }
        bytes += answer.extraHeaders;
        bytes += closeAfter_ ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        if (!head && answer.status != 304) {
            bytes += answer.page;
            if (answer.file) {
                file_ = std::move(answer.file);
                fileLeft_ = answer.fileBytes;
            }
        }
        Send(std::move(bytes));
    }

    // Starts sending `bytes` (and then file_, if any) as the one answer going out.
    void Send(QByteArray bytes)
    {
        out_ = std::move(bytes);
        outSent_ = 0;
        responding_ = true;
        answerStart_ = lastProgress_ = server_.Now();
        answerSent_ = 0;
        Flush();
    }

    void Flush()
    {
        while (fd_ >= 0 && responding_) {
            if (outSent_ == out_.size() && file_ && fileLeft_ > 0) {
                out_.resize(qsizetype(std::min<qint64>(kChunkBytes, fileLeft_)));
                const qint64 n = file_->read(out_.data(), out_.size());
                if (n <= 0) {
                    Drop();  // the file shrank under the answer: its length cannot be kept
                    return;
                }
                out_.resize(qsizetype(n));
                outSent_ = 0;
                fileLeft_ -= n;
            }
            if (outSent_ == out_.size()) {
                Finished();
                return;
            }
            const ssize_t n = ::send(fd_, out_.constData() + outSent_,
                                     size_t(out_.size() - outSent_), MSG_NOSIGNAL);
            if (n > 0) {
                outSent_ += n;
                answerSent_ += n;
                lastProgress_ = server_.Now();
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                writer_.setEnabled(true);
                return;
            }
            Drop();
            return;
        }
    }

    void Finished()
    {
        writer_.setEnabled(false);
        responding_ = false;
        file_.reset();
        out_ = QByteArray();
        waitingSince_ = server_.Now();
        if (closeAfter_ || (peerDone_ && HeadEnd(in_) < 0)) {
            if (peerDone_) {
                Drop();
                return;
            }
            // Closing with unread bytes would reset the connection and could lose the end of
            // the answer on the way; so the sending side is shut and the rest read away.
            ::shutdown(fd_, SHUT_WR);
            lingering_ = true;
            lingerSince_ = server_.Now();
            in_.clear();
            reader_.setEnabled(true);
            return;
        }
        Process();
    }

    DistributionServer::Listener& server_;
    int fd_;
    QString peer_;
    QSocketNotifier reader_;
    QSocketNotifier writer_;
    QByteArray in_;
    QByteArray out_;
    qsizetype outSent_ = 0;
    std::unique_ptr<QFile> file_;
    qint64 fileLeft_ = 0;
    bool responding_ = false;
    bool peerDone_ = false;
    bool closeAfter_ = false;
    bool lingering_ = false;
    bool turnedAway_ = false;
    int requests_ = 0;
    qint64 waitingSince_ = 0;
    qint64 answerStart_ = 0;
    qint64 lastProgress_ = 0;
    qint64 answerSent_ = 0;
    qint64 lingerSince_ = 0;
};

DistributionServer::Listener::~Listener()
{
    for (ServerConnection* connection : connections_) {
        delete connection;
    }
}

int DistributionServer::Listener::ConnectionCount() const
{
    return int(std::count_if(connections_.begin(), connections_.end(),
                             [](const ServerConnection* c) { return !c->TurnedAway(); }));
}

void DistributionServer::Listener::Forget(ServerConnection* connection)
{
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                       connections_.end());
}

void DistributionServer::Listener::incomingConnection(qintptr descriptor)
{
    const int fd = int(descriptor);
    // The body is the page the client knows as "the server cannot answer now"; an empty one
    // would read as "nothing newer".
    static const QByteArray page =
        QByteArray(kServletRunnerPagePattern) + " this server: it is busy</h1></body></html>\n";
    static const QByteArray busy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/html\r\nContent-Length: " +
        QByteArray::number(page.size()) + "\r\nRetry-After: 10\r\nConnection: close\r\n\r\n" + page;
    const int served = ConnectionCount();
    const int turnedAway = int(connections_.size()) - served;
    bool turnAway = false;
    if (served >= maxConnections_) {
        // The connection that has waited longest for a request makes room; when every one is
        // busy answering, the newcomer is turned away.
        ServerConnection* idlest = nullptr;
        for (ServerConnection* connection : connections_) {
            if (!connection->Responding() && !connection->TurnedAway() &&
                (idlest == nullptr || connection->WaitingSince() < idlest->WaitingSince())) {
                idlest = connection;
            }
        }
        if (idlest == nullptr && turnedAway >= kMaxTurnedAway) {
            // No room to linger: what has arrived is read away, so that at least that does not
            // reset the connection.
            [[maybe_unused]] const ssize_t sent =
                ::send(fd, busy.constData(), size_t(busy.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            char buffer[4096];
            while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
            return;
        }
        if (idlest == nullptr) {
            turnAway = true;
        } else {
            idlest->Drop();
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    QString peer;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        QHostAddress host(reinterpret_cast<sockaddr*>(&address));
        bool v4 = false;
        const quint32 ipv4 = host.toIPv4Address(&v4);  // also for "::ffff:a.b.c.d"
        peer = v4 ? QHostAddress(ipv4).toString() : host.toString();
    }
    auto* connection = new ServerConnection(*this, fd, std::move(peer));
    connections_.push_back(connection);
    if (turnAway) {
        connection->TurnAway(busy);
    }
}

void DistributionServer::Listener::Sweep()
{
    const qint64 now = Now();
    // Checking may drop connections, which takes them out of the list.
    const std::vector<ServerConnection*> current = connections_;
    for (ServerConnection* connection : current) {
        if (std::find(connections_.begin(), connections_.end(), connection) != connections_.end()) {
            connection->Check(now);
        }
    }
}

Answer DistributionServer::Listener::AnswerRequest(const Request& request, bool understood) const
{
    if (!understood) {
        return Page(400, "<title>400 Bad Request</title>\n<h1>Bad Request</h1>\n",
                    QStringLiteral("not an HTTP request"));
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return Page(405, "<title>405 Method Not Allowed</title>\n");
    }
    if (request.hasBody) {
        return Page(400, "<title>400 Bad Request</title>\n<h1>Bad Request</h1>\n",
                    QStringLiteral("a request with a body"));
    }
    const QUrl url = QUrl::fromEncoded(request.target);
    if (url.path() != QLatin1String(kUpdateServletPath)) {
        return Page(404, NotFoundPage(url.path()), QStringLiteral("no such page"));
    }
    const QUrlQuery query(url);
    return AnswerServletRequest(folder_,
                                query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded),
                                query.queryItemValue(QStringLiteral("date"), QUrl::FullyDecoded),
                                query.hasQueryItem(QStringLiteral("date")), request.ifNoneMatch);
}

void DistributionServer::Listener::Log(const QString& peer, const Request& request,
                                       const Answer& answer) const
{
    if (!log_) {
        return;
    }
    // Put together piece by piece: the client's text may hold anything, "%1" included.
    const QString method = request.method == "GET" || request.method == "HEAD"
                               ? QString::fromLatin1(request.method)
                               : QStringLiteral("other");
    QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + peer + u' ' +
                   method + u' ' + EscapedForLog(request.target) + QStringLiteral(" -> ") +
                   QString::number(answer.status) + u' ' + QString::number(answer.BodySize()) +
                   QStringLiteral(" bytes");
    if (!answer.note.isEmpty()) {
        line += u' ' + answer.note;
    }
    log_(line);
}

DistributionServer::DistributionServer(QString folder, ServerLog log, ServerLimits limits)
    : listener_(std::make_unique<Listener>(std::move(folder), std::move(log), limits))
{
}

// Defined here because unique_ptr needs the complete Http type to delete it, and the header only
// declares it.
DistributionServer::~DistributionServer() = default;

quint16 DistributionServer::Listen(const QHostAddress& address, quint16 port)
{
    // A burst of new connections waits in the kernel's queue rather than being dropped and
    // retried by the clients a second or more later.
    listener_->setListenBacklogSize(1024);
    return listener_->listen(address, port) ? listener_->serverPort() : 0;
}

int DistributionServer::ConnectionCount() const
{
    return listener_->ConnectionCount();
}

}  // namespace pavex
