#include "pim/mail.h"

#include <QStringList>

namespace pavex {

namespace {

QUrl MailUrl(const QString& address, const QList<std::pair<QString, QString>>& fields)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The address is a setting: whatever it holds stays the recipient and adds no field.
    url.setPath(address.trimmed(), QUrl::DecodedMode);
    // Written out by hand: an empty copy field keeps its "=" ("cc=&bcc=").
    QStringList pieces;
    for (const auto& [key, value] : fields) {
        pieces.append(key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    url.setQuery(pieces.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

}  // namespace

QUrl CommentsMailUrl(const QString& address)
{
    return MailUrl(address,
                   {{QStringLiteral("subject"), QStringLiteral("Comments on Pavex for PocketPC")}});
}

QUrl SubscribeMailUrl(const QString& address)
{
    return MailUrl(
        address, {{QStringLiteral("cc"), QString()},
                  {QStringLiteral("bcc"), QString()},
                  {QStringLiteral("subject"), QStringLiteral("Just send this email to suscribe")}});
}

}  // namespace pavex
