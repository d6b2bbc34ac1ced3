// `pavex-cli texts [LANGUAGE]`: the texts a language's table holds, for translators and checks.
#include "cli/command.h"
#include "i18n/languages.h"
#include "i18n/text_id.h"

#include <QJsonArray>

namespace pavex::cli {

extern const Command kTextsCommand;

namespace {

int RunTexts(const QStringList& args, Streams& io)
{
    if (args.size() > 1) {
        return WrongUsage(kTextsCommand, io);
    }
    const QString language = args.isEmpty() ? QStringLiteral("English") : args.first();
    // Print what the lookup gives, so that fallbacks, empty markers and the Hebrew order show
    // exactly as the program uses them.
    const QString previous = LanguageName();
    SetLanguageName(language);
    QJsonArray texts;
    for (const TextId id : TextIdsOf(language)) {
        QString text = LookupText(id);
        if (io.format == OutputFormat::Json) {
            texts.append(
                QJsonObject{{QStringLiteral("id"), qint64(id)}, {QStringLiteral("text"), text}});
            continue;
        }
        text.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
        // Reversed Hebrew texts hold "\n\r"; a line per id must survive them too.
        text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        io.out << pavex::TextNumber(id) << '\t' << text << '\n';
    }
    SetLanguageName(previous);
    if (io.format == OutputFormat::Json) {
        QJsonObject document = NewJsonDocument(kTextsCommand);
        document[QStringLiteral("language")] = language;
        document[QStringLiteral("texts")] = texts;
        WriteJson(io, document);
    }
    return 0;
}

constexpr OptionHelp kTextsOptions[] = {
    {"LANGUAGE",
     "the language's name as the preferences list it (English, French, German, "
     "...); default: English. A text the table lacks shows as the lookup gives it."},
};

}  // namespace

extern const Command kTextsCommand{
    "texts",       "texts [LANGUAGE]", "prints every text of a language's table: id, tab, text",
    kTextsOptions, RunTexts,           true};

}  // namespace pavex::cli
