#pragma once
// The main window (dialog 103): the two station fields with their history, the day and hour
// buttons, the full and the filtered station trees, the home pane with the network's picture
// and summary, and the command table of its menu. It owns the start-up sequence and the load of
// a network into the window.
#include "app/gui/command_line.h"
#include "network/limits.h"
#include "network/network_file.h"
#include "pim/contact_book.h"
#include "request/kept_search.h"
#include "platform/dialog.h"
#include "resources/main_window_ids.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace pavex {

struct Network;
struct RouteViewHost;
class MainDialog;

inline constexpr int kDeferredLoadTimer = 157;
inline constexpr int kFilesDialogTimer = 158;  // opens the files dialog once the window shows
inline constexpr int kMaxFieldText = 512;

// The windows of other parts of the program that the main window opens. Each runs modally and
// returns when it closes; a command whose window is not given does nothing.
struct MainWindowHooks {
    std::function<void(MainDialog&)> openNetworkFiles;               // 40005, and at start-up
    std::function<void(MainDialog&, int direction)> openRoute;       // 3 (forward), 40029 (return)
    std::function<void(MainDialog&, int listMode)> openStationList;  // 1
    std::function<void(MainDialog&, const QString& name)> openDetails;  // 40022
    std::function<void(MainDialog&)> openLines;                         // 40002
    std::function<void(MainDialog&)> openPlaces;                        // 40009
    std::function<void(MainDialog&)> openContacts;                      // 40008
    std::function<void(MainDialog&)> openPreferences;                   // 5
    std::function<void(MainDialog&, int command)> startMail;            // 40003, 40004
};

// The part of a field's text under the caret: [start, end) and its text.
struct EntryToken {
    int start = 0;
    int end = 0;
    QString text;
};

class MainDialog : public platform::Dialog {
public:
    // `commandLine` is the program's command line without the program name.
    explicit MainDialog(QString commandLine = QString(), MainWindowHooks hooks = {});
    ~MainDialog() override;

    MainWindowHooks& Hooks() { return hooks_; }
    Settings& SettingsRecord() { return settings_; }
    const Settings& SettingsRecord() const { return settings_; }
    bool QuietMode() const { return quiet_; }
    // The zoom was given on the command line: the stored one is not applied at start-up.
    void SetZoomGiven(bool given) { zoomGiven_ = given; }
    QString CurrentNetworkPath() const { return settings_.currentNetworkPath; }

    // The tagged contacts; the contact list is the one "@" texts and contact route ends name.
    ContactBook& Contacts() { return contactBook_; }
    const KeptRouteSearch& KeptSearch() const { return keptSearch_; }
    // Where the address book is and which city's tags count, as they are now.
    ContactSource CurrentContactSource() const;
    // Draws the contact list again in the hidden list 1002 after it was rebuilt.
    void ShowContactList();

    // ---- operations other windows use

    // Loads a network file and brings the window to its first state with it: 0 on success, 1
    // on failure (window, network and path then unchanged).
    LoadStatus LoadNetworkAndRefresh(const QString& path, bool clearFields);
    // The Clear command: empties the fields, shows the home pane and, with the option, sets the
    // day and hour to now.
    void ClearFields();
    // Empties the fields and shows the home pane, nothing more (the files dialog's Select and
    // Delete).
    void EmptyFields();
    // Shows a pane: 0 the home pane, else the control id of the pane, with an optional extra
    // control shown beside it.
    void ShowPane(int pane = 0, int extraControl = 0);
    void RelabelMainWindow();
    void NameControlsForScreenReaders();
    // After the preferences changed the face name: new fonts, and the labels that use them.
    void CreateDisplayFonts();
    void ShowNetworkName();
    void FillStationTree();
    // The day and hour buttons show the selected period in the current language.
    void ShowDayHourButtons();

    // ---- station fields

    int CurrentField() const { return currentField_; }
    EntryToken EntryTokenAtCaret(int field) const;
    void OnFieldFocus(int field);
    void OnFieldEdit(int field);
    // Puts a chosen station name into the current field in place of the part under the caret.
    void InsertChosenStation(const QString& name);
    // Moves both field texts to the top of the shared history (after each route request).
    void RememberRequest();
    // The history as the drop-down lists hold it, in list order.
    QStringList StationHistoryEntries() const;
    bool StationTreeFilled() const { return stationTreeFilled_; }

    // ---- values read by the views

    int RouteDirection() const { return routeDirection_; }
    QString DetailsStationName() const { return detailsStationName_; }
    // What the route result view and the station list need from this window.
    RouteViewHost MakeRouteViewHost();

    // Exit: saves the settings with the history and releases the network, then ends the window
    // with result 0.
    void Quit();

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;
    void OnTimer(int timerId) override;

private:
    void StartUp();
    void ShutDown();
    void ResetWindow(bool clearFields);
    void HomeLook();
    void OpenNetworkFiles();
    // The full list is built once per network, whenever a field needs it first.
    void EnsureStationTree();
    // Runs a window over this one, then gives the focus back to the control that had it.
    void OpenOver(const std::function<void()>& open);
    void EnterCommand();

    QString commandLine_;
    MainWindowHooks hooks_;
    Settings settings_;
    ContactBook contactBook_;
    // The route search of the loaded network, kept from one request to the next.
    KeptRouteSearch keptSearch_;
    bool quiet_ = false;
    bool zoomGiven_ = false;
    bool closesWithDevice_ = false;  // the device window's close handler is this window's

    int currentField_ = kDepartureFieldId;
    int routeDirection_;
    int stationListMode_ = kStationListHistory;
    QString detailsStationName_;
    QString lastAutoFilled_;
    bool stationTreeFilled_ = false;
    // Set while a window over this one runs and closes: the focus that moves meanwhile is the
    // platform's, not the user's, and does not change the current field or the pane.
    bool returning_ = false;
    std::array<platform::TreeItem, kMaxStations> stationItems_{};
};

}  // namespace pavex
