#include "catalogue/update_download.h"

#include "i18n/error_box.h"
#include "network/network_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace pavex {

namespace {

using Transfer = UpdateAnswer::Transfer;
using Kind = UpdateDecision::Kind;

// An HTTP status the server answered with a page of its own, as opposed to a transfer that
// broke down: the body of such an answer is read like any other.
bool IsStatusWithBody(QNetworkReply::NetworkError error, int status)
{
    return status >= 400 && int(error) >= int(QNetworkReply::ContentAccessDenied) &&
           error != QNetworkReply::ProtocolFailure;
}

bool ClientHandles(const QNetworkAccessManager& manager, const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && manager.supportedSchemes().contains(scheme);
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    bool timedOut = false;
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
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start(options.connectTimeoutMs);
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    silence.stop();
    if (!tooLarge) {
        take();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.httpStatus = status.isValid() ? status.toInt() : 0;
    const QNetworkReply::NetworkError error = reply->error();
    if (timedOut) {
        answer.problem =
            answering
                ? QStringLiteral("the server stopped sending for %1 ms").arg(options.readTimeoutMs)
                : QStringLiteral("no answer within %1 ms").arg(options.connectTimeoutMs);
    } else if (error != QNetworkReply::NoError) {
        answer.problem = reply->errorString();
    }
    if (tooLarge) {
        answer.transfer = Transfer::TooLarge;
    } else if (!timedOut &&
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

bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, QString* problem)
{
    const auto fail = [problem](const QString& why) {
        if (problem) {
            *problem = why;
        }
        return false;
    };
    // A link is followed, so that the file it names is replaced and the link stays.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile()) {
        return fail(QStringLiteral("the file %1 does not exist").arg(path));
    }
    {
        QFile existing(target);
        if (!existing.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return fail(QStringLiteral("the file %1 cannot be written: %2")
                            .arg(path, existing.errorString()));
        }
    }
    const QFileInfo info(target);
    QTemporaryFile replacement(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                               QStringLiteral(".update-XXXXXX"));
    if (!replacement.open()) {
        return fail(
            QStringLiteral("cannot write beside %1: %2").arg(path, replacement.errorString()));
    }
    if (replacement.write(bytes) != bytes.size() || !replacement.flush() ||
        ::fsync(replacement.handle()) != 0) {
        return fail(QStringLiteral("cannot write the new copy of %1: %2")
                        .arg(path, replacement.errorString()));
    }
    if (!replacement.setPermissions(QFile::permissions(target))) {
        return fail(QStringLiteral("cannot give the new copy of %1 its permissions").arg(path));
    }
    replacement.close();
    if (::rename(QFile::encodeName(replacement.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0) {
        return fail(QStringLiteral("cannot put the new copy in place of %1").arg(path));
    }
    replacement.setAutoRemove(false);
    SyncFolder(info.absolutePath());
    return true;
}

UpdateDecision ApplyUpdateAnswer(const UpdateAnswer& answer, const QString& path,
                                 const QString& fileParameter, uint32_t date)
{
    UpdateDecision decision = DecideUpdate(answer, date, fileParameter);
    QString problem;
    if (decision.kind == Kind::Replace && !ReplaceFileAtomically(path, answer.body, &problem)) {
        decision.kind = Kind::NotSaved;
        decision.textId = kCouldNotSaveText;
        decision.argument.clear();
        decision.detail = problem;
    }
    return decision;
}

int DownloadNetwork(const QString& path, uint8_t typeIndex, uint32_t& date,
                    const UpdateOptions& options, UpdateReport* report)
{
    UpdateReport local;
    UpdateReport& r = report ? *report : local;
    const std::optional<QString> parameter = UpdateFileParameter(path, typeIndex);
    if (!parameter) {
        r.kind = Kind::NoFileName;
        r.detail = QStringLiteral("the path %1 names no file").arg(path);
        return 0;
    }
    r.fileParameter = *parameter;
    r.url = UpdateRequestUrl(options.baseAddress, *parameter, date);
    if (!r.url.isValid()) {
        r.kind = Kind::BadAddress;
        r.detail =
            QStringLiteral("the update address \"%1\" cannot be parsed").arg(options.baseAddress);
        return 0;
    }

    const UpdateDecision decision =
        ApplyUpdateAnswer(FetchUpdate(r.url, options), path, *parameter, date);
    if (decision.kind == Kind::Replace) {
        date = decision.newDate;
    }
    r.kind = decision.kind;
    r.detail = decision.detail;
    if (decision.textId != 0) {
        ReportError(0, LookupText(decision.textId), decision.argument);
    }
    switch (decision.kind) {
    case Kind::Replace:
    case Kind::NotNewer:
    case Kind::NothingAvailable:
        return 1;
    default:
        return 0;
    }
}

int UpdateNetworkFile(CatalogueList* list, const QString& path, int rowIndex,
                      const UpdateOptions& options, UpdateReport* report)
{
    const std::optional<NetworkImage> image = ReadNetworkImage(path);
    if (!image) {
        return 0;
    }
    NetworkHeader header;
    if (ReadNetworkHeader(*image, header) == kHeaderNotNetwork) {
        return 0;
    }
    // An outdated file keeps date 0, so that any copy on the server replaces it.
    uint32_t date = header.creationDate;
    const int result = DownloadNetwork(path, header.properties[1], date, options, report);
    if (result == 1 && list != nullptr) {
        RemoveCatalogueRow(*list, rowIndex);
        if (const std::optional<NetworkImage> now = ReadNetworkImage(path)) {
            NetworkHeader fresh;
            if (ReadNetworkHeader(*now, fresh) != kHeaderNotNetwork) {
                AddCatalogueRow(*list, fresh, path, now->size, rowIndex);
                list->selectOnly(std::min(rowIndex, int(list->rows.size()) - 1));
            }
        }
    }
    return result;
}

}  // namespace pavex
