#include "catalogue/update_download.h"

#include "fileio/atomic_file.h"
#include "network/network_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace pavex {

namespace {

using Transfer = UpdateAnswer::Transfer;

// What the transfer holds of the answer before this loop takes it: the socket waits beyond it.
constexpr qint64 kReadBufferBytes = 1 << 20;

// An HTTP status the server answered with a page of its own, as opposed to a transfer that
// broke down: the body of such an answer is read like any other.
bool IsStatusWithBody(QNetworkReply::NetworkError error, int status)
{
    // Qt numbers connection and proxy errors below ContentAccessDenied, and content and server
    // errors from there up. A plain 404 page therefore passes, while a 404 whose connection drops
    // midway does not.
    return status >= 400 && int(error) >= int(QNetworkReply::ContentAccessDenied) &&
           error != QNetworkReply::ProtocolFailure;
}

// The manager may also serve schemes such as "file", hence the explicit pair; its own list lacks
// https when Qt has no TLS support.
bool ClientHandles(const QNetworkAccessManager& manager, const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && manager.supportedSchemes().contains(scheme);
}

}  // namespace

UpdateAnswer FetchUpdate(const QUrl& url, const UpdateOptions& options)
{
    UpdateAnswer answer;
    if (QCoreApplication::instance() == nullptr) {
        answer.transfer = Transfer::NoClient;
        answer.problem = QStringLiteral("no application to run the transfer in");
        return answer;
    }
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager;
    if (!ClientHandles(manager, url)) {
        answer.transfer = Transfer::NoClient;
        answer.problem = QStringLiteral("no HTTP client for \"%1\" addresses").arg(url.scheme());
        return answer;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUpdateUserAgent));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(options.maxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);

    QNetworkReply* reply = manager.get(request);
    // Without a bound, the transfer reads as fast as the server sends, whatever this loop takes;
    // with one, the socket waits until the received bytes have been taken.
    reply->setReadBufferSize(kReadBufferBytes);
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    QTimer pace;
    QElapsedTimer started;
    started.start();
    bool timedOut = false;
    bool tooSlow = false;
    bool tooLarge = false;
    bool answering = false;

    const auto take = [&] {
        if (!reply->isOpen()) {
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (answer.body.size() + chunk.size() > options.maxBytes) {
            answer.body.append(chunk.left(options.maxBytes - answer.body.size()));
            tooLarge = true;
            reply->abort();
            return;
        }
        answer.body.append(chunk);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        answering = true;
        silence.start(options.readTimeoutMs);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        answering = true;
        silence.start(options.readTimeoutMs);
        take();
    });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
        const qint64 elapsed = started.elapsed();
        if (elapsed > options.rateGraceMs &&
            double(answer.body.size()) <
                double(options.minBytesPerSecond) * double(elapsed) / 1000.0) {
            tooSlow = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start(options.connectTimeoutMs);
    pace.start(std::clamp(options.rateGraceMs / 10, 10, 1000));
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    silence.stop();
    pace.stop();
    if (!tooLarge) {
        take();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.httpStatus = status.isValid() ? status.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    if (tooSlow) {
        answer.problem = QStringLiteral(
                             "the server sent %1 bytes in %2 s, less than %3 bytes a "
                             "second")
                             .arg(answer.body.size())
                             .arg(started.elapsed() / 1000)
                             .arg(options.minBytesPerSecond);
    } else if (timedOut) {
        answer.problem =
            answering
                ? QStringLiteral("the server stopped sending for %1 ms").arg(options.readTimeoutMs)
                : QStringLiteral("no answer within %1 ms").arg(options.connectTimeoutMs);
    } else if (error != QNetworkReply::NoError) {
        answer.problem = reply->errorString();
    }
    if (tooLarge) {
        answer.transfer = Transfer::TooLarge;
    } else if (!timedOut && !tooSlow &&
               (error == QNetworkReply::NoError || IsStatusWithBody(error, answer.httpStatus))) {
        answer.transfer = Transfer::Complete;
    } else if (answer.body.isEmpty()) {
        answer.transfer = answer.httpStatus != 0 ? Transfer::NoData : Transfer::NoConnection;
    } else {
        answer.transfer = Transfer::Incomplete;
    }
    reply->deleteLater();
    return answer;
}

Result<UpdateVerdict, UpdateError> ApplyUpdateAnswer(const UpdateAnswer& answer,
                                                     const QString& path,
                                                     const QString& fileParameter, uint32_t date)
{
    Result<UpdateVerdict, UpdateError> verdict = DecideUpdate(answer, date, fileParameter);
    if (verdict && verdict->outcome == UpdateOutcome::Replaced) {
        const FileStatus written =
            WriteFileAtomically(path, answer.body, AtomicTarget::ExistingWritable);
        if (!written) {
            return Fail(UpdateError::NotSaved,
                        QStringLiteral("%1 cannot be replaced: %2").arg(path, written.message()));
        }
    }
    return verdict;
}

UpdateResult DownloadNetwork(const QString& path, uint8_t typeIndex, uint32_t& date,
                             const UpdateOptions& options)
{
    const std::optional<QString> parameter = UpdateFileParameter(path, typeIndex);
    if (!parameter) {
        return Fail(UpdateError::NoFileName, QStringLiteral("the path %1 names no file").arg(path));
    }
    const QUrl url = UpdateRequestUrl(options.baseAddress, *parameter, date);
    if (!url.isValid()) {
        return Fail(
            UpdateError::BadAddress,
            QStringLiteral("the update address \"%1\" cannot be parsed").arg(options.baseAddress));
    }
    const Result<UpdateVerdict, UpdateError> verdict =
        ApplyUpdateAnswer(FetchUpdate(url, options), path, *parameter, date);
    if (!verdict) {
        Failure<UpdateError> failure = verdict.failure();
        failure.box = UpdateFailureBox(failure.code, failure.message);
        return failure;
    }
    if (verdict->outcome == UpdateOutcome::Replaced) {
        date = verdict->serverDate;
    }
    return verdict->outcome;
}

UpdateResult UpdateNetworkFile(CatalogueList* list, const QString& path, int rowIndex,
                               const UpdateOptions& options)
{
    // The reader's box says what kept it from reading the file; a file that is simply not a
    // network file goes without one.
    const auto image = ReadNetworkImage(path);
    NetworkHeader header;
    if (!image || !HeaderListed(ReadNetworkHeader(*image, header))) {
        return FailWithBoxOf(UpdateError::LocalUnreadable,
                             QStringLiteral("the local file cannot be read as a network file"),
                             image);
    }
    // An outdated file keeps date 0, so that any copy on the server replaces it.
    uint32_t date = header.creationDate;
    UpdateResult result = DownloadNetwork(path, header.properties[1], date, options);
    if (result && list != nullptr) {
        RemoveCatalogueRow(*list, rowIndex);
        if (const auto now = ReadNetworkImage(path)) {
            NetworkHeader fresh;
            if (HeaderListed(ReadNetworkHeader(*now, fresh))) {
                AddCatalogueRow(*list, fresh, path, now->size, rowIndex);
                list->selectOnly(std::min(rowIndex, int(list->rows.size()) - 1));
            }
        } else if (now.box() != nullptr) {
            list->unreadFiles.push_back(*now.box());
        }
    }
    return result;
}

}  // namespace pavex
