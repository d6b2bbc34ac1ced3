// `pavex-cli texts [LANGUAGE]`: the texts a language's table holds, for translators and checks.
#include "cli/command.h"
#include "i18n/languages.h"
#include "i18n/text_id.h"

namespace {

int RunTexts(const QStringList& args, pavex::cli::Streams& io)
{
    if (args.size() > 1) {
        io.err << pavex::cli::UsageText();
        return 2;
    }
    const QString language = args.isEmpty() ? QStringLiteral("English") : args.first();
    // Print what the lookup gives, so that fallbacks, empty markers and the Hebrew order show
    // exactly as the program uses them.
    const QString previous = pavex::LanguageName();
    pavex::SetLanguageName(language);
    for (const pavex::TextId id : pavex::TextIdsOf(language)) {
        QString text = pavex::LookupText(id);
        text.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
        // Reversed Hebrew texts hold "\n\r"; a line per id must survive them too.
        text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        io.out << id << '\t' << text << '\n';
    }
    pavex::SetLanguageName(previous);
    return 0;
}

}  // namespace

namespace pavex::cli {
extern const Command kTextsCommand{"texts", "texts [LANGUAGE]", RunTexts};
}  // namespace pavex::cli
