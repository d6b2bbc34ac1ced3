/*
 * Builds the text of an error box and passes it to one replaceable sink. The overloads that take
 * an ErrorBox first turn its ids into texts in the current language, then join the overloads that
 * take strings. The sink and the quiet flag are shared by the whole process.
 */
#include "i18n/error_box.h"

#include <cstdio>

namespace pavex {

namespace {

void WriteToStderr(const QString& boxText)
{
    const QByteArray bytes = boxText.toUtf8() + "\n";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

ErrorSink& Sink()
{
    // Until SetErrorSink is called, boxes go to stderr.
    static ErrorSink sink = WriteToStderr;
    return sink;
}

bool& Quiet()
{
    static bool quiet = false;
    return quiet;
}

}  // namespace

QString FillFormat(const QString& format, const QString& argument)
{
    QString message = format;
    // The Hebrew lookup reverses its texts, placeholders included.
    if (LanguageName() == QLatin1String("Hebrew")) {
        // Reversing "%s station" gives "noitats s%", which this turns into "noitats %s" so that
        // the search below finds it.
        message.replace(QLatin1String("s%"), QLatin1String("%s"));
    }
    // Only the first placeholder: an argument that holds "%s" itself stays as typed.
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at >= 0) {
        message.replace(at, 2, argument);
    }
    return message;
}

QString ErrorBoxText(TextId titleId, const QString& format, const QString& argument)
{
    const QString message = FillFormat(format, argument);
    // Without a title the box has "Error" and the message; with one, the title stands between
    // them.
    QString box = LookupText(kErrorText);
    if (titleId != kNoText) {
        box += QLatin1String("\r\n") + LookupText(titleId);
    }
    box += QLatin1String("\r\n") + message;
    return box;
}

namespace {

QString FormatOf(const ErrorBox& box)
{
    // An id wins over the literal text, which is used only when there is no id.
    return box.formatId != kNoText ? LookupText(box.formatId) : box.format;
}
QString ArgumentOf(const ErrorBox& box)
{
    return box.argumentId != kNoText ? LookupText(box.argumentId) : box.argument;
}

}  // namespace

QString ErrorBoxText(const ErrorBox& box)
{
    return ErrorBoxText(box.titleId, FormatOf(box), ArgumentOf(box));
}

void ReportError(const ErrorBox& box)
{
    ReportError(box.titleId, FormatOf(box), ArgumentOf(box));
}

void ReportError(TextId titleId, const QString& format, const QString& argument)
{
    if (Quiet()) {
        return;
    }
    const QString box = ErrorBoxText(titleId, format, argument);
    // An empty sink drops the box; calling an empty std::function would throw.
    if (Sink()) {
        Sink()(box);
    }
}

ErrorSink SetErrorSink(ErrorSink sink)
{
    // A moved-from std::function has an unspecified value, so the next line must assign the new
    // sink.
    ErrorSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void SetQuietMode(bool quiet)
{
    Quiet() = quiet;
}
bool QuietMode()
{
    return Quiet();
}

}  // namespace pavex
