#include "cli/command.h"
#include "i18n/error_box.h"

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
    pavex::SetErrorSink([&err](const QString& box) {
        QString text = box;
        err << text.replace(QLatin1String("\r\n"), QLatin1String("\n")) << '\n';
        err.flush();
    });
    const int status = pavex::cli::RunCli(QCoreApplication::arguments().mid(1), io);
    out.flush();
    err.flush();
    return status;
}
