#include "catalogue/update_request.h"

#include "network/byte_order.h"
#include "network/network.h"
#include "network/network_file.h"

#include <QUrl>

namespace pavex {

namespace {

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
// It is the server's text, shown in a box and printed on a terminal: a control character could
// clear the screen, retitle the window or start a line that seems to be the program's own.
QString AnswerText(const QByteArray& body)
{
    qsizetype end = body.indexOf('\0');
    if (end < 0) {
        end = body.size();
    }
    const bool cut = end > kMaxShownAnswerBytes;
    QString text = QString::fromLatin1(body.left(std::min<qsizetype>(end, kMaxShownAnswerBytes)));
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == '\t' || u == '\n' || u == '\r') {
            c = QLatin1Char(' ');
        } else if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            c = QChar(QChar::ReplacementCharacter);
        }
    }
    return cut ? text + QStringLiteral("...") : text;
}

// Ok when `bytes` is a current network file that the reader loads; else CopyRefused and what is
// wrong.
Status<UpdateError> CheckServerCopy(const QByteArray& bytes)
{
    const auto refused = [](const QString& why) { return Fail(UpdateError::CopyRefused, why); };
    const QString damaged = QStringLiteral("the server's copy is damaged: ");
    const auto image = NetworkImageFromBytes(bytes);
    if (!image) {
        return refused(damaged + QStringLiteral("not a network file"));
    }
    NetworkHeader header;
    const LoadStatus status = ReadNetworkHeader(*image, header);
    switch (status.code()) {
    case LoadError::None:
        break;
    case LoadError::Outdated:
        return refused(QStringLiteral("the server's copy is of an older format version"));
    case LoadError::NotANetworkFile:
        return refused(damaged + QStringLiteral("not a network file"));
    case LoadError::Unreadable:
    case LoadError::Damaged:
        return refused(damaged + status.message());
    }
    if (const LoadStatus valid = ValidateNetworkImage(*image); !valid) {
        return refused(damaged + valid.message());
    }
    return Ok();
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

Result<UpdateVerdict, UpdateError> DecideUpdate(const UpdateAnswer& answer, uint32_t localDate,
                                                const QString& fileParameter)
{
    using Transfer = UpdateAnswer::Transfer;
    switch (answer.transfer) {
    case Transfer::NoClient:
        return Fail(UpdateError::NoClient, answer.problem);
    case Transfer::NoConnection:
    case Transfer::NoData:
        return Fail(UpdateError::ConnectionFailed, answer.problem);
    case Transfer::TooLarge:
        return Fail(UpdateError::CopyRefused,
                    QStringLiteral("the answer is larger than %1 bytes and was cut off")
                        .arg(kMaxNetworkFileSize));
    case Transfer::Complete:
        if (answer.body.isEmpty()) {
            return UpdateVerdict{UpdateOutcome::NothingAvailable, 0};
        }
        break;
    case Transfer::Incomplete:
        break;
    }

    const QByteArray& body = answer.body;
    if (body.startsWith(kNetworkMagic)) {
        if (body.size() < kCreationDateOffset + 4) {
            return Fail(UpdateError::CopyRefused,
                        QStringLiteral("the server's copy is too short to hold a date"));
        }
        const uint32_t newDate =
            ReadU32BE(reinterpret_cast<const uint8_t*>(body.constData()) + kCreationDateOffset);
        if (newDate <= localDate) {
            return UpdateVerdict{UpdateOutcome::NotNewer, newDate};
        }
        if (answer.transfer == Transfer::Incomplete) {
            return Fail(UpdateError::CopyRefused,
                        QStringLiteral("the transfer broke off after %1 bytes (%2)")
                            .arg(body.size())
                            .arg(answer.problem));
        }
        if (const Status<UpdateError> checked = CheckServerCopy(body); !checked) {
            return checked.failure();
        }
        return UpdateVerdict{UpdateOutcome::Replaced, newDate};
    }
    if (StartsWithIgnoringAsciiCase(body, kNotFoundPagePattern)) {
        return Fail(UpdateError::NotFound, fileParameter);
    }
    if (StartsWithIgnoringAsciiCase(body, kServletRunnerPagePattern)) {
        return Fail(UpdateError::ServerBusy,
                    QStringLiteral("the server cannot reach its servlet runner"));
    }
    return Fail(UpdateError::NotANetworkFile, AnswerText(body));
}

std::optional<ErrorBox> UpdateFailureBox(UpdateError code, const QString& message)
{
    switch (code) {
    case UpdateError::None:
    case UpdateError::LocalUnreadable:
    case UpdateError::NoFileName:
    // An address the program cannot use comes from the "Update Address" setting: pavex-cli
    // update names it; the windows keep to the exchange's silence, as their Update command is
    // greyed and a box at every start would be about a command nobody can choose.
    case UpdateError::BadAddress:
    case UpdateError::NoClient:
        return std::nullopt;
    case UpdateError::ConnectionFailed:
        return ErrorBox::Text(kConnectionProblemText);
    case UpdateError::NotFound:
        return ErrorBox::Text(kFileNotFoundText, message);
    case UpdateError::ServerBusy:
        return ErrorBox::Text(kServerBusyText);
    case UpdateError::NotANetworkFile:
    case UpdateError::CopyRefused:
        return ErrorBox::Text(kNotANetworkFileText, message);
    case UpdateError::NotSaved:
        return ErrorBox::Text(kCouldNotSaveText);
    }
    return std::nullopt;
}

}  // namespace pavex
