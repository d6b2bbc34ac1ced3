#include "cli/command.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pavex-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    pavex::cli::Streams io{out, err};
    // A box becomes lines on stderr, in order with the command's own lines and with plain line
    // ends, whichever command raised it.
    const pavex::cli::ErrorsToStream errors(io);
    const int status = pavex::cli::RunCli(QCoreApplication::arguments().mid(1), io);
    out.flush();
    err.flush();
    return status;
}
