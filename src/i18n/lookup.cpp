#include "i18n/text_id.h"

#include <QHash>

namespace pavex {

namespace {

QString& CurrentLanguage()
{
    static QString name = QStringLiteral("English");
    return name;
}

// Provisional English texts; the full tables replace this file.
const QHash<TextId, QString>& EnglishTexts()
{
    static const QHash<TextId, QString> table = {
        {9, QStringLiteral("The %s station is closed on selected period")},
        {10, QStringLiteral("The path could not be computed")},
        {11, QStringLiteral("%s station\r\nis unknown")},
        {12, QStringLiteral("departure")},
        {13, QStringLiteral("arrival")},
        {37, QStringLiteral("You did not enter\r\n%s station")},
        {38, QStringLiteral("Error")},
        {44, QStringLiteral("It's not a Pavex file\r\n[%s]")},
    };
    return table;
}

}  // namespace

QString LookupText(TextId id) { return EnglishTexts().value(id); }

void SetLanguageName(const QString& languageName) { CurrentLanguage() = languageName; }
QString LanguageName() { return CurrentLanguage(); }

}  // namespace pavex
