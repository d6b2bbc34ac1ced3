// pavex-cli build: turns a readable network source (JSON) into a network file.
#include "cli/command.h"
#include "netbuild/network_builder.h"

#include <QFile>
#include <QSaveFile>

namespace pavex::cli {

namespace {

int RunBuild(const QStringList& args, Streams& io)
{
    if (args.size() != 2) {
        io.err << "usage: pavex-cli build SOURCE.json OUT\n";
        return 2;
    }
    const QString& sourcePath = args[0];
    const QString& outPath = args[1];
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        io.err << sourcePath << ": " << source.errorString() << '\n';
        return 1;
    }
    const QByteArray json = source.readAll();
    QString error;
    const auto file = BuildNetworkFromJson(json, &error);
    if (!file) {
        io.err << sourcePath << ": " << error << '\n';
        return 1;
    }
    // Written beside the target and renamed over it, so a failed write leaves no half file.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*file) != file->size() || !out.commit()) {
        io.err << outPath << ": " << out.errorString() << '\n';
        return 1;
    }
    return 0;
}

const bool registered = RegisterCommand({"build", "build SOURCE.json OUT", RunBuild});

}  // namespace

}  // namespace pavex::cli
