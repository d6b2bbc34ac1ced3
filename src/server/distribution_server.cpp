/*
 * Serves network files over HTTP and leaves the body empty when the client's copy is current. Http
 * takes each request from Qt, checks method and path, and hands the decoded query to
 * AnswerServletRequest. That function needs no socket: it checks the date, has ResolveInside turn
 * the name into a real path, reads the file and compares its creation date. The finished
 * ServletAnswer goes first to the log and then, without its note, to the client.
 * DistributionServer owns the Http object and passes Listen on to it.
 */
#include "server/distribution_server.h"

#include "catalogue/update_request.h"
#include "network/byte_order.h"
#include "network/network.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>

namespace pavex {

namespace {

// Byte offset of the creation date in a network file, four bytes with the highest first.
constexpr int kDateOffset = 36;

ServletAnswer Page(int status, QByteArray body, QString note)
{
    return ServletAnswer{status, QByteArrayLiteral("text/html; charset=utf-8"), std::move(body),
                         std::move(note)};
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

}  // namespace

QByteArray NotFoundPage(const QString& fileParameter)
{
    // The name comes from the request, so it is escaped before it goes into the HTML.
    return QByteArray(kNotFoundPagePattern) +
           "\n<h1>Not Found</h1>\n<p>This server has no network file " +
           fileParameter.toHtmlEscaped().toUtf8() + ".</p>\n";
}

ServletAnswer AnswerServletRequest(const QString& folder, const QString& fileParameter,
                                   const QString& dateParameter, bool hasDate)
{
    uint32_t askedDate = 0;
    // Without a date, 0 stands and the file is sent whatever its age. A date that is present but
    // empty, negative or above 4294967295 gets the 400 page.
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
    QFile file(path);
    // The size is checked before reading, because readAll takes the whole file into memory.
    if (file.size() > kMaxNetworkFileSize || !file.open(QIODevice::ReadOnly)) {
        return Page(404, NotFoundPage(fileParameter), QStringLiteral("cannot be read"));
    }
    ServletAnswer answer{200, QByteArrayLiteral("application/octet-stream"), file.readAll(), path};
    // The date takes bytes 36 to 39, so a file needs at least 40 bytes before it can be read
    // below.
    if (!answer.body.startsWith("PVex") || answer.body.size() < kDateOffset + 4) {
        return Page(404, NotFoundPage(fileParameter), QStringLiteral("not a network file"));
    }
    const uint32_t fileDate =
        ReadU32BE(reinterpret_cast<const uint8_t*>(answer.body.constData()) + kDateOffset);
    // An equal date counts as not newer: asking with 500 for a file dated 500 gives an empty body,
    // still with status 200.
    if (askedDate != 0 && fileDate <= askedDate) {
        answer.body.clear();
        answer.note += QStringLiteral(" (not newer)");
    }
    return answer;
}

class DistributionServer::Http : public QAbstractHttpServer {
public:
    Http(QString folder, ServerLog log) : folder_(std::move(folder)), log_(std::move(log)) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        ServletAnswer answer;
        if (request.method() != QHttpServerRequest::Method::Get) {
            answer = Page(405, "<title>405 Method Not Allowed</title>\n", QString());
        } else if (request.url().path() != QLatin1String(kUpdateServletPath)) {
            answer = Page(404, NotFoundPage(request.url().path()), QStringLiteral("no such page"));
        } else {
            // Decoded fully here, so that "..%2Fa" reaches ResolveInside as "../a" and is refused.
            const QUrlQuery query = request.query();
            answer = AnswerServletRequest(
                folder_, query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded),
                query.queryItemValue(QStringLiteral("date"), QUrl::FullyDecoded),
                query.hasQueryItem(QStringLiteral("date")));
        }
        Log(request, answer);
        makeResponder(request, socket)
            .write(answer.body, answer.contentType,
                   QHttpServerResponder::StatusCode(answer.status));
        // True tells Qt that the request is dealt with; otherwise it would go on to
        // missingHandler.
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        const ServletAnswer answer = Page(404, NotFoundPage(request.url().path()), QString());
        Log(request, answer);
        makeResponder(request, socket)
            .write(answer.body, answer.contentType, QHttpServerResponder::StatusCode::NotFound);
    }

private:
    void Log(const QHttpServerRequest& request, const ServletAnswer& answer) const
    {
        if (!log_) {
            return;
        }
        log_(QStringLiteral("%1 %2 %3 %4 -> %5 %6 bytes%7")
                 .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
                      request.remoteAddress().toString(),
                      request.method() == QHttpServerRequest::Method::Get ? QStringLiteral("GET")
                                                                          : QStringLiteral("other"),
                      QString::fromUtf8(
                          request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)))
                 .arg(answer.status)
                 .arg(answer.body.size())
                 .arg(answer.note.isEmpty() ? QString() : QStringLiteral(" ") + answer.note));
    }

    QString folder_;
    ServerLog log_;
};

DistributionServer::DistributionServer(QString folder, ServerLog log)
    : http_(std::make_unique<Http>(std::move(folder), std::move(log)))
{
}

// Defined here because unique_ptr needs the complete Http type to delete it, and the header only
// declares it.
DistributionServer::~DistributionServer() = default;

quint16 DistributionServer::Listen(const QHostAddress& address, quint16 port)
{
    return http_->listen(address, port);
}

}  // namespace pavex
