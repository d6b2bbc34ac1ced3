#pragma once
// The two prepared mails of the main menu, as mailto: addresses for the desktop's mail program.
#include <QString>
#include <QUrl>

namespace pavex {

// Email (40003): to the comments address, subject "Comments on Pavex for PocketPC".
QUrl CommentsMailUrl(const QString& address);
// Subscribe (40004): to the list's subscription address with empty copy and blind-copy
// recipients, subject "Just send this email to suscribe".
QUrl SubscribeMailUrl(const QString& address);

}  // namespace pavex
