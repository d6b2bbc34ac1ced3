// pavex-cli catalogue: the rows the network files dialog would list, in its order.
#include "catalogue/catalogue_list.h"
#include "cli/command.h"
#include "settings/settings_store.h"

namespace pavex::cli {

namespace {

int RunCatalogue(const QStringList& args, Streams& io)
{
    if (args.size() > 1) {
        io.err << "usage: pavex-cli catalogue [ROOT]\n";
        return 2;
    }
    // Without a root, the device root of the settings (which has its own default).
    const QString root = args.isEmpty() ? LoadSettingsForCli().deviceRoot : args[0];
    CatalogueList list;
    SetUpCatalogueColumns(list);
    io.err.flush();
    if (FillCatalogue(list, root) < 0) {
        io.err << "cannot list the folder " << root << '\n';
        return 1;
    }
    for (const CatalogueRow& row : list.rows) {
        const QStringList cells(row.cells.begin(), row.cells.end());
        io.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

}  // namespace

extern const Command kCatalogueCommand{"catalogue", "catalogue [ROOT]", RunCatalogue};

}  // namespace pavex::cli
