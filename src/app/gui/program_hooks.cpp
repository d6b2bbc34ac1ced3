#include "app/gui/program_hooks.h"

#include "resources/app_resources.h"

#ifdef PAVEX_HAVE_FILES_DIALOG
#include "catalogue/dialog/files_dialog.h"
#include "catalogue/dialog/files_resources.h"
#endif
#ifdef PAVEX_HAVE_VIEWS
#include "views/gui/route_result_view.h"
#include "views/gui/station_picker_view.h"
#include "views/gui/view_resources.h"
#endif

namespace pavex {

void RegisterProgramResources()
{
    RegisterAppResources();
#ifdef PAVEX_HAVE_FILES_DIALOG
    EnsureFilesDialogResources();
#endif
#ifdef PAVEX_HAVE_VIEWS
    RegisterViewResources();
#endif
}

MainWindowHooks ProgramHooks()
{
    MainWindowHooks hooks;
#ifdef PAVEX_HAVE_FILES_DIALOG
    hooks.openNetworkFiles = [](MainDialog& main) {
        FilesDialogSetup setup;
        setup.deviceRoot = main.SettingsRecord().deviceRoot;
        setup.exchangeProgram = main.SettingsRecord().exchangeProgram;
        setup.loadNetwork = [&main](const QString& path) {
            return main.LoadNetworkAndRefresh(path, false);
        };
        setup.clearMainFields = [&main] { main.EmptyFields(); };
        FilesDialog dialog(setup);
        dialog.RunModal();
    };
#endif
#ifdef PAVEX_HAVE_VIEWS
    hooks.openRoute = [](MainDialog& main, int direction) {
        const RouteViewHost host = main.MakeRouteViewHost();
        RunRouteResultView(host, direction);
    };
    hooks.openStationList = [](MainDialog& main, int) {
        const RouteViewHost host = main.MakeRouteViewHost();
        RunStationPicker(host);
    };
#endif
    return hooks;
}

}  // namespace pavex
