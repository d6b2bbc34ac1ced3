/*
 * Chooses a program and its argument list for sending or receiving a file and launches it. When
 * there is no program, the empty optional goes straight into StartDetached, which answers false,
 * so the caller needs no separate check.
 */
#include "catalogue/exchange.h"

#include <QProcess>
#include <QStandardPaths>

namespace pavex {

std::optional<ProgramStart> BeamStart(const QString& exchangeProgram, const QString& path)
{
    if (!exchangeProgram.isEmpty()) {
        return ProgramStart{exchangeProgram, {QStringLiteral("-f"), path}};
    }
    // The search goes through PATH and gives an empty string when nothing is found.
    const QString sender = QStandardPaths::findExecutable(QLatin1String(kDefaultSendProgram));
    if (sender.isEmpty()) {
        return std::nullopt;
    }
    return ProgramStart{sender, {path}};
}

std::optional<ProgramStart> ReceiveStart(const QString& exchangeProgram)
{
    if (exchangeProgram.isEmpty()) {
        return std::nullopt;
    }
    return ProgramStart{exchangeProgram, {}};
}

bool StartDetached(const std::optional<ProgramStart>& start)
{
    return start && QProcess::startDetached(start->program, start->arguments);
}

}  // namespace pavex
