// pavex-cli build: turns a readable network source (JSON) into a network file.
#include "cli/command.h"
#include "fileio/atomic_file.h"
#include "fileio/regular_file.h"
#include "netbuild/network_builder.h"

#include <QFile>

namespace pavex::cli {

extern const Command kBuildCommand;

namespace {

constexpr qint64 kMaxSourceBytes = qint64(256) << 20;

int RunBuild(const QStringList& args, Streams& io)
{
    if (args.size() != 2) {
        return WrongUsage(kBuildCommand, io);
    }
    const QString& sourcePath = args[0];
    const QString& outPath = args[1];
    // Writing over the source would lose it if anything went wrong, and is never meant.
    if (IsSameFile(sourcePath, outPath)) {
        io.err << outPath << ": the output is the source file itself\n";
        return 1;
    }
    QFile source;
    if (const FileStatus opened = OpenRegularFile(source, sourcePath); !opened) {
        io.err << sourcePath << ": " << opened.message() << '\n';
        return 1;
    }
    // A network source for the largest network a file holds is a few megabytes; a source far
    // beyond is refused rather than read into memory whole.
    if (source.size() > kMaxSourceBytes) {
        io.err << sourcePath << ": " << source.size() << " bytes, more than the " << kMaxSourceBytes
               << " a network source may hold\n";
        return 1;
    }
    const QByteArray json = source.read(kMaxSourceBytes);
    const auto file = BuildNetworkFromJson(json);
    if (!file) {
        io.err << sourcePath << ": " << file.message() << '\n';
        return 1;
    }
    if (const FileStatus written = WriteFileAtomically(outPath, *file); !written) {
        io.err << outPath << ": " << written.message() << '\n';
        return 1;
    }
    return 0;
}

constexpr OptionHelp kBuildOptions[] = {
    {"SOURCE.json",
     "the readable source of the network: its lines, stations, connections and "
     "texts, as the network source documentation describes it."},
    {"OUT", "the network file to write; it is replaced only once the whole file is written."},
};

}  // namespace

extern const Command kBuildCommand{"build", "build SOURCE.json OUT",
                                   "builds a network file from a readable source (JSON)",
                                   kBuildOptions, RunBuild};

}  // namespace pavex::cli
