// pavex-cli update: the update download of the files dialog, for one file.
#include "catalogue/update_download.h"
#include "cli/command.h"
#include "i18n/error_box.h"
#include "network/network_file.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"

#include <QFileInfo>

namespace pavex::cli {

extern const Command kUpdateCommand;

namespace {

// The header's date text of the file as it is on the disk now.
QString DateOnDisk(const QString& path)
{
    // Reads the file again instead of using the download's result, so the date shown is that of
    // the file now in place. An unreadable file or an unlisted header gives "?", which leaves the
    // exit status alone.
    const auto image = ReadNetworkImage(path);
    ReportFailure(image);
    NetworkHeader header;
    if (!image || !HeaderListed(ReadNetworkHeader(*image, header))) {
        return QStringLiteral("?");
    }
    return header.dateText.trimmed();
}

// Settles the file and the address, runs the exchange, then turns its outcome or error into one
// line and a status. A file that is already up to date counts as success.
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
            // An empty `file` stands for every argument error, so the one test below covers both a
            // missing FILE and, say, a second file name.
            file.clear();
            break;
        }
    }
    if (file.isEmpty()) {
        return WrongUsage(kUpdateCommand, io);
    }
    // The settings are read only when no address was given. The flag also decides later whether an
    // error should mention the setting.
    if (!haveAddress) {
        options.baseAddress = LoadSettingsForCli().updateAddress;
    }
    const QString path = QFileInfo(file).absoluteFilePath();

    // The boxes of the exchange become lines on stderr.
    const UpdateResult result = [&] {
        // The guard lives only inside the lambda, so the previous error sink is back before the
        // outcome is printed.
        const ErrorsToStream errors(io);
        UpdateResult answer = UpdateNetworkFile(nullptr, path, -1, options);
        ReportFailure(answer);
        return answer;
    }();

    // Each outcome listed here returns, so the code after this block deals with failures.
    if (result) {
        switch (*result) {
        case UpdateOutcome::Replaced:
            io.out << "replaced " << path << " with the server's copy of " << DateOnDisk(path)
                   << '\n';
            return 0;
        case UpdateOutcome::NotNewer:
        case UpdateOutcome::NothingAvailable:
            io.out << path << " is up to date (" << DateOnDisk(path) << ")\n";
            return 0;
        }
    }
    // The error's own message is the default; the cases below replace or extend it where it would
    // not read well alone.
    QString why = result.message();
    switch (result.code()) {
    case UpdateError::NotFound:
        why = QStringLiteral("the server does not have ") + result.message();
        break;
    case UpdateError::NotANetworkFile:
        why = QStringLiteral("the server's answer is not a network file");
        break;
    case UpdateError::BadAddress:
    case UpdateError::NoClient:
        // The windows stay silent about an address they cannot use; this is where a broken
        // setting is seen.
        if (!haveAddress) {
            // Names the setting only when the address came from it; with `--address` the user
            // already knows where the value came from.
            why += QStringLiteral(" (the \"%1\" setting)")
                       .arg(QLatin1String(settings_key::kUpdateAddress));
        }
        break;
    default:
        break;
    }
    io.err << "update of " << path << " failed: " << why << '\n';
    return 1;
}

constexpr OptionHelp kUpdateOptions[] = {
    {"FILE", "the network file to refresh; it is replaced only by a whole, newer network file."},
    {"--address URL",
     "the distribution server's address; default: the \"Update Address\" "
     "setting."},
};

}  // namespace

extern const Command kUpdateCommand{
    "update", "update FILE [--address URL]",
    "asks the distribution server for a newer copy of a network file and puts it in place",
    kUpdateOptions, RunUpdate};

}  // namespace pavex::cli
