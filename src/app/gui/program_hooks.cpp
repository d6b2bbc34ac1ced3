/*
 * Connects the main window to the dialogs and views it can open, and registers the resources they
 * draw on. A window hook gathers its input from the main window at the moment it is called, then
 * runs the window modally. Callbacks and hosts that refer to the main window are locals of the
 * hook, so they last exactly as long as that run. Registration has to come before the first window
 * is built.
 */
#include "app/gui/program_hooks.h"

#include "app/gui/item_text.h"
#include "catalogue/dialog/files_dialog.h"
#include "catalogue/dialog/files_resources.h"
#include "pim/dialog/contacts_dialog.h"
#include "pim/dialog/hand_over.h"
#include "pim/dialog/pim_resources.h"
#include "pim/mail.h"
#include "platform/resources.h"
#include "resources/app_resources.h"
#include "settings/dialog/preferences_dialog.h"
#include "views/gui/route_result_view.h"
#include "views/gui/station_picker_view.h"
#include "views/gui/view_chain.h"
#include "views/gui/view_resources.h"
#include "views/icons/pictures.h"

namespace pavex {

void RegisterProgramResources()
{
    RegisterAppResources();
    RegisterPreferencesResources();
    // Registers the picture only when no bitmap is there under its id yet, so one already supplied
    // is kept.
    if (platform::LoadBitmap(kPreferencesPicture).isNull()) {
        platform::RegisterBitmap(kPreferencesPicture, LoadPicture(kPreferencesPicture));
    }
    EnsureContactsDialogResources();
    EnsureFilesDialogResources();
    RegisterViewResources();
}

MainWindowHooks ProgramHooks()
{
    MainWindowHooks hooks;
    hooks.openPreferences = [](MainDialog& main) {
        PreferencesSetup setup;
        // The dialog gets the main window's own record, not a copy, so the callback below finds
        // the changed values there without handing them over.
        setup.settings = &main.SettingsRecord();
        setup.deleteKey = [](platform::Dialog& dialog, int id) { DeleteKey(dialog, id); };
        setup.applied = [&main] {
            // Fonts come first, so that the relabelling after them works with the new face.
            main.CreateDisplayFonts();
            main.RelabelMainWindow();
        };
        PreferencesDialog dialog(setup);
        dialog.RunModal();
    };
    hooks.openContacts = [](MainDialog& main) {
        ContactsDialogSetup setup;
        setup.book = &main.Contacts();
        // The book is shared by pointer, while the source is worked out once, as the dialog opens.
        setup.source = main.CurrentContactSource();
        setup.writeLabel = [&main](const QString& label) {
            // The current field is asked for when a label is written, not when the dialog opens.
            SetItemText(main, main.CurrentField(), label);
        };
        setup.showHomePane = [&main] { main.ShowPane(0); };
        setup.contactsRebuilt = [&main] { main.ShowContactList(); };
        ContactsDialog dialog(setup);
        dialog.RunModal();
    };
    hooks.startMail = [](MainDialog& main, int command) {
        const Settings& settings = main.SettingsRecord();
        // Any command other than kCmdSubscribe starts the comments mail.
        LaunchMail(command == kCmdSubscribe ? SubscribeMailUrl(settings.subscribeAddress)
                                            : CommentsMailUrl(settings.commentsAddress));
    };
    hooks.openNetworkFiles = [](MainDialog& main) {
        FilesDialogSetup setup;
        setup.deviceRoot = main.SettingsRecord().deviceRoot;
        setup.exchangeProgram = main.SettingsRecord().exchangeProgram;
        setup.update.baseAddress = main.SettingsRecord().updateAddress;
        setup.loadNetwork = [&main](const QString& path) {
            // Passing false leaves the field texts alone on a load; emptying them is the separate
            // callback below.
            return main.LoadNetworkAndRefresh(path, false);
        };
        setup.clearMainFields = [&main] { main.EmptyFields(); };
        FilesDialog dialog(setup);
        dialog.RunModal();
    };
    hooks.openRoute = [](MainDialog& main, int direction) {
        const RouteViewHost host = main.MakeRouteViewHost();
        RunRouteResultView(host, direction);
    };
    hooks.openStationList = [](MainDialog& main, int) {
        const RouteViewHost host = main.MakeRouteViewHost();
        RunStationPicker(host);
    };
    hooks.openLines = [](MainDialog& main) {
        const RouteViewHost host = main.MakeRouteViewHost();
        RunViewChain(host, ViewKind::Lines);
    };
    hooks.openPlaces = [](MainDialog& main) {
        const RouteViewHost host = main.MakeRouteViewHost();
        RunViewChain(host, ViewKind::Sites);
    };
    hooks.openDetails = [](MainDialog& main, const QString& name) {
        const RouteViewHost host = main.MakeRouteViewHost();
        // The view chain is given only a host and a kind, so the station name travels through the
        // shared hand-over and must be stored there before the chain starts.
        TheViewHandOver().detailsStationName = name;
        RunViewChain(host, ViewKind::Details);
    };
    return hooks;
}

}  // namespace pavex
