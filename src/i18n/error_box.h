#pragma once
// Every user-facing error goes through ReportError, called by the programs and their dialogs
// only: a library hands its box up in the failure it returns (base/result.h), and the edge shows
// it with ReportFailure. Where the box text goes is a sink: the application shows a modal box,
// pavex-cli writes to stderr, tests collect the texts.
#include "base/result.h"
#include "i18n/text_id.h"

#include <QString>
#include <functional>

namespace pavex {

// Shows "Error", then the title text (when titleId is not kNoText), then the format with its "%s"
// replaced by the argument, one per line. Nothing is shown in quiet mode.
void ReportError(TextId titleId, const QString& format, const QString& argument);
// The same for a box a failure carries, its texts looked up now.
void ReportError(const ErrorBox& box);
// Shows the box of a failure; nothing for a success or for a failure that goes untold.
template <typename T, typename Code>
void ReportFailure(const Result<T, Code>& result)
{
    if (const ErrorBox* box = result.box()) {
        ReportError(*box);
    }
}

// A looked-up format with its first "%s" replaced by the argument. The Hebrew lookup reverses
// its texts, placeholders included: its "s%" is taken as "%s".
QString FillFormat(const QString& format, const QString& argument);

// The box text that ReportError would show.
QString ErrorBoxText(TextId titleId, const QString& format, const QString& argument);
QString ErrorBoxText(const ErrorBox& box);

using ErrorSink = std::function<void(const QString& boxText)>;
// Installs the sink that shows box texts and returns the previous one.
ErrorSink SetErrorSink(ErrorSink sink);

void SetQuietMode(bool quiet);
bool QuietMode();

}  // namespace pavex
