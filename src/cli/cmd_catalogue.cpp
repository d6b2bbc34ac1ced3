// pavex-cli catalogue: the rows the network files dialog would list, in its order.
#include "catalogue/catalogue_list.h"
#include "cli/command.h"
#include "i18n/error_box.h"
#include "settings/settings_store.h"

#include <QJsonArray>

namespace pavex::cli {

// Fills a CatalogueList from one root folder and prints its rows, tab-separated or as one JSON
// document. The columns are set up before the list is filled, and both output forms walk the
// filled rows in the list's own order. Files that could not be read are reported on the way and
// leave the exit status alone, while a root that cannot be listed ends the run with status 1.
extern const Command kCatalogueCommand;

namespace {

QJsonObject RowObject(const CatalogueRow& row)
{
    const CatalogueEntry& entry = row.entry;
    // A creation date of 0 marks the file as outdated. The date goes out as the text of the second
    // cell, not as the stored number, so both forms show the same date.
    return QJsonObject{
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("outdated"), entry.creationDate == 0},
        {QStringLiteral("date"), row.cells[1]},
        {QStringLiteral("bytes"), entry.size},
        {QStringLiteral("type"), entry.typeName},
        {QStringLiteral("path"), entry.path},
        {QStringLiteral("lines"), qint64(entry.lineCount)},
        {QStringLiteral("stations"), qint64(entry.stationCount)},
        {QStringLiteral("places"), entry.siteCount},
        {QStringLiteral("colours"), entry.colourFlag != 0},
        {QStringLiteral("groups"), entry.groupsFlag != 0},
        {QStringLiteral("cells"), QJsonArray::fromStringList({row.cells.begin(), row.cells.end()})},
    };
}

int RunCatalogue(const QStringList& args, Streams& io)
{
    if (args.size() > 1) {
        return WrongUsage(kCatalogueCommand, io);
    }
    // Without a root, the device root of the settings (which has its own default).
    const QString root = args.isEmpty() ? LoadSettingsForCli().deviceRoot : args[0];
    CatalogueList list;
    SetUpCatalogueColumns(list);
    io.err.flush();
    const int found = FillCatalogue(list, root);
    // Reported before the result is checked, so that what was gathered also comes out when the
    // search fails.
    for (const ErrorBox& box : list.unreadFiles) {
        ReportError(box);
    }
    // A negative count is the failure. Zero files is a success: no text at all, or an empty
    // "files" array in JSON.
    if (found < 0) {
        io.err << "cannot list the folder " << root << '\n';
        return 1;
    }
    if (io.format == OutputFormat::Json) {
        QJsonArray rows;
        for (const CatalogueRow& row : list.rows) {
            rows.append(RowObject(row));
        }
        QJsonObject document = NewJsonDocument(kCatalogueCommand);
        document[QStringLiteral("root")] = root;
        document[QStringLiteral("files")] = rows;
        WriteJson(io, document);
        return 0;
    }
    for (const CatalogueRow& row : list.rows) {
        const QStringList cells(row.cells.begin(), row.cells.end());
        io.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

constexpr OptionHelp kCatalogueOptions[] = {
    {"ROOT",
     "the folder to search, with every folder below it; default: the device root of "
     "the settings (~/.local/share/pavex/networks unless set)."},
};

}  // namespace

extern const Command kCatalogueCommand{
    "catalogue",
    "catalogue [ROOT]",
    "lists the network files below the device root, as the files dialog lists them",
    kCatalogueOptions,
    RunCatalogue,
    true};

}  // namespace pavex::cli
