// Reads arbitrary bytes as the program's arguments (separated by NUL bytes): the desktop's own
// options are taken off the front and the rest is read as the system's command line.
#include "app/gui/command_line.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList arguments;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& part : bytes.split('\0')) {
        arguments.append(QString::fromUtf8(part));
    }
    const pavex::ProgramArguments split = pavex::SplitProgramArguments(arguments);
    if (split.zoom != 0 && (split.zoom < 0.5 || split.zoom > 8)) {
        std::abort();
    }
    const pavex::CommandLine line = pavex::ParseCommandLine(split.commandLine);
    // A network path is the command line taken whole, never a piece of it.
    if (!line.networkPath.isEmpty() && (line.quietMode || line.networkPath != split.commandLine)) {
        std::abort();
    }
    return 0;
}
