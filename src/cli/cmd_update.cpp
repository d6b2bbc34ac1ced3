// pavex-cli update: the update download of the files dialog, for one file.
#include "catalogue/update_download.h"
#include "cli/command.h"
#include "i18n/error_box.h"
#include "network/network_file.h"
#include "settings/settings_store.h"

#include <QFileInfo>

namespace pavex::cli {

namespace {

using Kind = UpdateDecision::Kind;

// The header's date text of the file as it is on the disk now.
QString DateOnDisk(const QString& path)
{
    const std::optional<NetworkImage> image = ReadNetworkImage(path);
    NetworkHeader header;
    if (!image || ReadNetworkHeader(*image, header) == kHeaderNotNetwork) {
        return QStringLiteral("?");
    }
    return header.dateText.trimmed();
}

int RunUpdate(const QStringList& args, Streams& io)
{
    QString file;
    UpdateOptions options;
    bool haveAddress = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--address" && i + 1 < args.size()) {
            options.baseAddress = args[++i];
            haveAddress = true;
        } else if (file.isEmpty() && !args[i].startsWith(u"--")) {
            file = args[i];
        } else {
            file.clear();
            break;
        }
    }
    if (file.isEmpty()) {
        io.err << "usage: pavex-cli update FILE [--address URL]\n";
        return 2;
    }
    if (!haveAddress) {
        options.baseAddress = LoadSettingsForCli().updateAddress;
    }
    const QString path = QFileInfo(file).absoluteFilePath();

    // The boxes of the exchange become lines on stderr.
    const ErrorSink previous = SetErrorSink([&io](const QString& box) {
        QString text = box;
        io.err << text.replace(QLatin1String("\r\n"), QLatin1String("\n")) << '\n';
    });
    UpdateReport report;
    report.kind = Kind::Refused;
    const int result = UpdateNetworkFile(nullptr, path, -1, options, &report);
    SetErrorSink(previous);

    if (report.fileParameter.isEmpty() && result == 0) {
        if (QFileInfo::exists(path)) {
            io.err << "not a network file: " << path << '\n';
        }
        return 1;
    }
    switch (report.kind) {
    case Kind::Replace:
        io.out << "replaced " << path << " with the server's copy of " << DateOnDisk(path) << '\n';
        return 0;
    case Kind::NotNewer:
    case Kind::NothingAvailable:
        io.out << path << " is up to date (" << DateOnDisk(path) << ")\n";
        return 0;
    default:
        io.err << "update of " << report.fileParameter << " failed: " << report.detail << '\n';
        return 1;
    }
}

const bool registered = RegisterCommand({"update", "update FILE [--address URL]", RunUpdate});

}  // namespace

}  // namespace pavex::cli
