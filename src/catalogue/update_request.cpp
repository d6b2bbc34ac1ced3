#include "catalogue/update_request.h"

#include "network/byte_order.h"
#include "network/network.h"
#include "network/network_file.h"

#include <QUrl>

namespace pavex {

namespace {

constexpr int kDateOffset = 36;

// Characters that may stand in a query value as they are, beyond the unreserved ones. Everything
// else (blank, "&", "#", "%", "+", "=", "?", non-ASCII letters...) is percent-encoded.
constexpr const char* kQueryValueSafe = "!$'()*,;:@/";

bool StartsWithIgnoringAsciiCase(const QByteArray& data, const char* pattern)
{
    const QByteArrayView p(pattern);
    return data.size() >= p.size() &&
           QByteArrayView(data).first(p.size()).compare(p, Qt::CaseInsensitive) == 0;
}

// The body as single-byte text, up to its first zero byte, at most kMaxShownAnswerBytes of it.
QString AnswerText(const QByteArray& body)
{
    qsizetype end = body.indexOf('\0');
    if (end < 0) {
        end = body.size();
    }
    if (end > kMaxShownAnswerBytes) {
        return QString::fromLatin1(body.left(kMaxShownAnswerBytes)) + QStringLiteral("...");
    }
    return QString::fromLatin1(body.left(end));
}

UpdateDecision Make(UpdateDecision::Kind kind, TextId textId, const QString& argument,
                    const QString& detail)
{
    UpdateDecision d;
    d.kind = kind;
    d.textId = textId;
    d.argument = argument;
    d.detail = detail;
    return d;
}

// Empty when `bytes` is a current network file that the reader loads; else what is wrong.
QString NetworkFileProblem(const QByteArray& bytes)
{
    const std::optional<NetworkImage> image = NetworkImageFromBytes(bytes);
    if (!image) {
        return QStringLiteral("not a network file");
    }
    NetworkHeader header;
    QString damage;
    const int status = ReadNetworkHeader(*image, header, &damage);
    if (status == kHeaderOutdated) {
        return QStringLiteral("the server's copy is of an older format version");
    }
    if (status != kHeaderOk) {
        return damage.isEmpty() ? QStringLiteral("not a network file") : damage;
    }
    return ValidateNetworkImage(*image);
}

}  // namespace

std::optional<QString> UpdateFileParameter(const QString& localPath, uint8_t typeIndex)
{
    const qsizetype slash = localPath.lastIndexOf(u'/');
    if (slash < 0) {
        return std::nullopt;
    }
    const QByteArray name =
        QUrl::toPercentEncoding(localPath.mid(slash + 1), QByteArray(kQueryValueSafe));
    return NetworkTypeFolder(typeIndex) + u'/' + QString::fromLatin1(name);
}

QUrl UpdateRequestUrl(const QString& baseAddress, const QString& fileParameter, uint32_t date)
{
    const QString text = baseAddress + QStringLiteral("?file=") + fileParameter +
                         QStringLiteral("&date=") + QString::number(date);
    // Strict parsing, so that a mistyped address is refused rather than guessed at; the query
    // is already encoded and stays as it is.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || baseAddress.contains(u'?') ||
        baseAddress.contains(u'#')) {
        return QUrl();
    }
    return url;
}

UpdateDecision DecideUpdate(const UpdateAnswer& answer, uint32_t localDate,
                            const QString& fileParameter)
{
    using Kind = UpdateDecision::Kind;
    using Transfer = UpdateAnswer::Transfer;
    switch (answer.transfer) {
    case Transfer::NoClient:
        return Make(Kind::NoClient, 0, QString(), answer.problem);
    case Transfer::NoConnection:
    case Transfer::NoData:
        return Make(Kind::ConnectionFailed, kConnectionProblemText, QString(), answer.problem);
    case Transfer::TooLarge:
        return Make(Kind::Refused, kNotPavexFileText, fileParameter,
                    QStringLiteral("the answer is larger than %1 bytes and was cut off")
                        .arg(kMaxNetworkFileSize));
    case Transfer::Complete:
        if (answer.body.isEmpty()) {
            return Make(Kind::NothingAvailable, 0, QString(),
                        QStringLiteral("the server has nothing newer"));
        }
        break;
    case Transfer::Incomplete:
        break;
    }

    const QByteArray& body = answer.body;
    if (body.startsWith("PVex")) {
        if (body.size() < kDateOffset + 4) {
            return Make(Kind::Refused, kNotPavexFileText, fileParameter,
                        QStringLiteral("the server's copy is too short to hold a date"));
        }
        const uint32_t newDate =
            ReadU32BE(reinterpret_cast<const uint8_t*>(body.constData()) + kDateOffset);
        if (newDate <= localDate) {
            UpdateDecision d = Make(Kind::NotNewer, 0, QString(),
                                    QStringLiteral("the server's copy is not newer"));
            d.newDate = newDate;
            return d;
        }
        if (answer.transfer == Transfer::Incomplete) {
            return Make(Kind::Refused, kNotPavexFileText, fileParameter,
                        QStringLiteral("the transfer broke off after %1 bytes (%2)")
                            .arg(body.size())
                            .arg(answer.problem));
        }
        if (const QString problem = NetworkFileProblem(body); !problem.isEmpty()) {
            return Make(Kind::Refused, kNotPavexFileText, fileParameter,
                        QStringLiteral("the server's copy is damaged: ") + problem);
        }
        UpdateDecision d = Make(Kind::Replace, 0, QString(), QString());
        d.newDate = newDate;
        return d;
    }
    if (StartsWithIgnoringAsciiCase(body, kNotFoundPagePattern)) {
        return Make(Kind::NotFound, kFileNotFoundText, fileParameter,
                    QStringLiteral("the server does not have the file"));
    }
    if (StartsWithIgnoringAsciiCase(body, kServletRunnerPagePattern)) {
        return Make(Kind::ServerBusy, kServerBusyText, QString(),
                    QStringLiteral("the server cannot reach its servlet runner"));
    }
    return Make(Kind::Refused, kNotPavexFileText, AnswerText(body),
                QStringLiteral("the answer is not a network file"));
}

}  // namespace pavex
