#pragma once
// Runs pavex-cli in memory and captures what it prints.
#include "cli/command.h"

#include <QString>
#include <QTextStream>

namespace pavex::testing {

struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

inline CliResult RunCliCaptured(const QStringList& args)
{
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    cli::Streams io{out, err};
    result.status = cli::RunCli(args, io);
    out.flush();
    err.flush();
    return result;
}

}  // namespace pavex::testing
