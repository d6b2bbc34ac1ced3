#include "app/gui/main_window.h"

#include "app/gui/display_fonts.h"
#include "app/gui/info_boxes.h"
#include "app/gui/item_text.h"
#include "app/gui/sample_networks.h"
#include "pim/contact_lookup.h"
#include "pim/dialog/contact_rows.h"
#include "views/gui/list_rows.h"
#include "request/matching.h"
#include "request/route_request.h"
#include "i18n/error_box.h"
#include "i18n/languages.h"
#include "network/network.h"
#include "platform/accessibility.h"
#include "platform/device_window.h"
#include "platform/display_text.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "resources/app_resources.h"
#include "route/period.h"
#include "settings/settings_store.h"
#include "views/gui/route_view_host.h"
#include "views/gui/view_chain.h"
#include "views/icons/view_icons.h"

namespace pavex {

namespace {

// Controls that belong to the panes of other windows; hidden here where they exist.
constexpr int kOtherPanes[] = {1007, 1008, 1009, 1015, 1019, 1020, 1028};
// ShowPane shows this group for the home pane and hides it for another one; the two site controls
// also depend on the network having sites.
constexpr int kHomePaneControls[] = {
    kHomePictureId, kNetworkTitleId,    kSitesCaptionId, kSiteCountId,   kLinesCaptionId,
    kLineCountId,   kStationsCaptionId, kStationCountId, kDateCaptionId, kDateId};

// Menu items and their texts; 40001 carries the network's name instead.
constexpr std::pair<int, TextId> kMainMenuLabels[] = {{kCmdDetails, kDetailsText},
                                                      {kCmdBack, kBackText},
                                                      {kCmdClear, kClearText},
                                                      {kCmdContacts, kContactsText},
                                                      {kCmdNetworkFiles, kNetworkFilesText},
                                                      {kCmdSubscribe, kSubscribeText},
                                                      {kCmdComments, kCommentsText},
                                                      {kCmdAbout, kAboutText},
                                                      {kCmdPreferences, kPreferencesText},
                                                      {kCmdLines, kLinesText},
                                                      {kCmdPlaces, kPlacesOfInterestText},
                                                      {kCmdExit, kExitText}};

}  // namespace

MainDialog::MainDialog(QString commandLine, MainWindowHooks hooks)
    : platform::Dialog(kMainDialogId),
      commandLine_(std::move(commandLine)),
      hooks_(std::move(hooks)),
      routeDirection_(kRouteForward)
{
}

MainDialog::~MainDialog()
{
    // The device's close handler holds a pointer to this dialog, so it must go before the dialog
    // does. The flag is set only once the window was set up, so a dialog that failed earlier
    // leaves the handler alone.
    if (closesWithDevice_) {
        platform::SetDeviceCloseHandler({});
    }
}

// ---------------------------------------------------------------- start and quit

void MainDialog::OnInit()
{
    if (!MakeFullScreen(true) || !CreateMenuBar(kMainMenuBarId)) {
        End(2);
        return;
    }
    closesWithDevice_ = true;
    // Closing the device window from the desktop quits as Exit does, so nothing is lost.
    platform::SetDeviceCloseHandler([this] {
        for (platform::Dialog* dialog : platform::RunningDialogs()) {
            if (dialog != this) {
                dialog->End(platform::kCmdDialogCancel);
            }
        }
        Quit();
    });
    // The history is in the order of the station names, accents and case aside ("Élysée"
    // before "Zoo"); texts equal that way keep a fixed order between them.
    for (int field : {kDepartureFieldId, kArrivalFieldId}) {
        Combo(field).SetSortOrder([](const QString& a, const QString& b) {
            const int order = CompareStationTexts(a, b);
            return order != 0 ? order : QString::compare(a, b);
        });
    }
    const CommandLine parsed = ParseCommandLine(commandLine_);
    quiet_ = parsed.quietMode;
    SetQuietMode(quiet_);
    if (!parsed.networkPath.isEmpty()) {
        settings_.currentNetworkPath = parsed.networkPath;
    }
    StartUp();
}

void MainDialog::StartUp()
{
    // Hebrew texts arrive reversed for the display; screen readers get them turned back, in
    // whichever language is set from now on.
    SetDisplayOrderListener(platform::SetTextsInDisplayOrder);
    platform::SetReversedTextLookup(StandInInReadingOrder);
    SetLanguageName(QStringLiteral("English"));
    StationHistory history;
    // A stored network path replaces the command line's; an unreadable store leaves defaults.
    ReportFailure(ReadSettings(settings_, history));
    if (settings_.zoom > 0 && !zoomGiven_) {
        platform::SetDeviceZoom(platform::FittingZoom(settings_.zoom));
    }
    for (const QString& entry : history.entries) {
        Combo(kDepartureFieldId).AddItem(entry);
        Combo(kArrivalFieldId).AddItem(entry);
    }
    pavex::SetItemText(*this, kDepartureFieldId, history.departureText);
    pavex::SetItemText(*this, kArrivalFieldId, history.arrivalText);
    CreateDisplayFonts();
    RelabelMainWindow();
    SetDayHourNow(ThePeriod());
    ShowDayHourButtons();

    if (settings_.currentNetworkPath.isEmpty()) {
        // A first start: the files dialog that follows lists the samples when the user has no
        // network file of their own yet.
        ProvideSampleNetworks(settings_.deviceRoot, BundledNetworkFolders());
        ClearFields();
        SetTimer(kFilesDialogTimer, 0);
    } else if (!quiet_) {
        ClearFields();
        ShowPane();
        SetTimer(kDeferredLoadTimer, 10);
    } else if (!LoadNetworkAndRefresh(settings_.currentNetworkPath, false)) {
        SetTimer(kFilesDialogTimer, 0);
    }
}

void MainDialog::OnTimer(int timerId)
{
    if (timerId == kDeferredLoadTimer) {
        // The picture shows once the window is on screen: only then is the load started, so
        // that the user sees the window while the file is read.
        if (!IsItemVisible(kHomePictureId)) {
            // The timer keeps running, so the test is repeated at the next tick.
            return;
        }
        // Stopped before the load, so that a tick arriving while an error box or the files dialog
        // is open cannot start the load again.
        KillTimer(kDeferredLoadTimer);
        if (!LoadNetworkAndRefresh(settings_.currentNetworkPath, false)) {
            OpenNetworkFiles();
        } else {
            // The saved filters are applied to the network just read, so this waits for a
            // successful load.
            RestoreSavedFilters(settings_, TheNetwork());
        }
    } else if (timerId == kFilesDialogTimer) {
        KillTimer(kFilesDialogTimer);
        OpenNetworkFiles();
    }
}

void MainDialog::OpenNetworkFiles()
{
    if (hooks_.openNetworkFiles) {
        hooks_.openNetworkFiles(*this);
    }
}

void MainDialog::OpenOver(const std::function<void()>& open)
{
    // The focus goes back to the control that had it when a window over this one closes, or to
    // the current field when that control is hidden now (a station tree, after a station was
    // chosen). The page shown again would otherwise hand it to its first control, and the
    // departure field would become the current field behind the user's back, with its list
    // shown in place of the home pane.
    const int focused = FocusedItem();
    // The old value is kept rather than assuming false: when one such call runs inside another,
    // the inner one must not switch the flag off for the outer one.
    const bool wasReturning = returning_;
    returning_ = true;
    open();
    // The window just closed may have led to Quit, for example when the device window was closed;
    // the controls are then left alone.
    if (!IsEnded()) {
        const int target = focused != 0 && IsItemVisible(focused) ? focused : currentField_;
        if (FocusedItem() != target) {
            SetFocusTo(target);
        }
    }
    // Restored after the focus was set, so that OnCommand does not take that focus change for the
    // user's own.
    returning_ = wasReturning;
}

void MainDialog::CreateDisplayFonts()
{
    // The qualifier calls the free function; the plain name would call this method again without
    // end. An empty face name is filled in here, and ShutDown later stores it.
    pavex::CreateDisplayFonts(settings_.fontFaceName);
    // Setting the title again is what gives it the new bold font, because SetItemText assigns the
    // font together with the text.
    ShowNetworkName();
    if (HasItem(kDetailTitleId)) {
        SetItemFont(kDetailTitleId, TheDisplayFonts().boldFont);
    }
}

void MainDialog::ShutDown()
{
    // The period the user chose is what the next run finds stored (it then starts at now).
    settings_.options.dayHour = ThePeriod().dayHour;
    ReportFailure(WriteSettings(settings_, TheNetwork(), StationHistoryEntries()));
    ReleaseNetwork(TheNetwork());
}

void MainDialog::Quit()
{
    // Exit and the device's close handler both lead here. A second call must not save again,
    // because the network has been released by then.
    if (IsEnded()) {
        return;
    }
    ShutDown();
    End(0);
}

// ---------------------------------------------------------------- commands

void MainDialog::OnCommand(int id, platform::Notify code)
{
    using platform::Notify;
    if (id == kDepartureFieldId || id == kArrivalFieldId) {
        if (code == Notify::FocusGained) {
            if (!returning_) {
                OnFieldFocus(id);
            }
        } else if (code == Notify::TextChanged) {
            OnFieldEdit(id);
        }
        return;
    }
    if (code != Notify::Clicked) {
        return;
    }
    switch (id) {
    case platform::kCmdDialogOk:
        EnterCommand();
        break;
    case platform::kCmdDialogCancel:
        DeleteKey(*this, currentField_);
        break;
    case kCmdGo:
    case kCmdBack:
        routeDirection_ = id == kCmdGo ? kRouteForward : kRouteReturn;
        if (hooks_.openRoute) {
            OpenOver([this] { hooks_.openRoute(*this, routeDirection_); });
        }
        break;
    case kCmdPreferences:
        if (hooks_.openPreferences) {
            OpenOver([this] { hooks_.openPreferences(*this); });
        }
        break;
    case kDayButtonId:
        NextDay(ThePeriod());
        pavex::SetItemText(*this, kDayButtonId, DayButtonText(ThePeriod()));
        HomeLook();
        break;
    case kHourButtonId:
        NextHour(ThePeriod());
        pavex::SetItemText(*this, kHourButtonId, HourButtonText(ThePeriod()));
        HomeLook();
        break;
    case kCmdAbout:
        OpenOver([] {
            AboutBox box;
            box.RunModal();
        });
        break;
    case kCmdNetworkInfo:
        OpenOver([] {
            NetworkInfoBox box(TheNetwork());
            box.RunModal();
        });
        break;
    case kCmdLines:
        if (hooks_.openLines) {
            OpenOver([this] { hooks_.openLines(*this); });
        }
        break;
    case kCmdComments:
    case kCmdSubscribe:
        if (hooks_.startMail) {
            OpenOver([this, id] { hooks_.startMail(*this, id); });
        }
        break;
    case kCmdNetworkFiles:
        OpenOver([this] { OpenNetworkFiles(); });
        break;
    case kCmdClear:
        ClearFields();
        break;
    case kCmdContacts:
        if (hooks_.openContacts) {
            OpenOver([this] { hooks_.openContacts(*this); });
        }
        break;
    case kCmdPlaces:
        if (hooks_.openPlaces) {
            OpenOver([this] { hooks_.openPlaces(*this); });
        }
        break;
    case kCmdExit:
        Quit();
        break;
    case kCmdDetails:
        detailsStationName_ = ItemText(currentField_).left(kMaxFieldText);
        if (hooks_.openDetails) {
            OpenOver([this] { hooks_.openDetails(*this, detailsStationName_); });
        }
        break;
    default:
        break;
    }
}

void MainDialog::EnterCommand()
{
    if (!stationTreeFilled_) {
        // The list of the nearest stations reads the full list where the typed text puts it.
        OnFieldEdit(currentField_);
    }
    const EntryToken token = EntryTokenAtCaret(currentField_);
    if (token.text.isEmpty()) {
        stationListMode_ = kStationListHistory;
    } else if (token.text.size() < 3 || settings_.options.has(kOptAutoFill)) {
        stationListMode_ = kStationListNearest;
    } else {
        stationListMode_ = kStationListFiltered;
    }
    if (hooks_.openStationList) {
        OpenOver([this] { hooks_.openStationList(*this, stationListMode_); });
    }
}

// ---------------------------------------------------------------- panes and loading

void MainDialog::ShowPane(int pane, int extraControl)
{
    const Network& network = TheNetwork();
    // Everything that can cover the home pane is hidden first, and the wanted pane is shown
    // further down. Since some panes are in this list themselves, the opposite order would hide
    // the pane just shown.
    for (int id : kOtherPanes) {
        ShowItem(id, false);
    }
    ShowItem(kContactListId, false);
    ShowItem(kFilteredStationTreeId, false);
    ShowItem(kFullStationTreeId, false);
    const bool sites = network.siteCount > 0;
    ShowItem(kSitesHintId, sites);
    const bool periods = network.hasServicePeriods != 0;
    ShowItem(kDayButtonId, periods);
    ShowItem(kHourButtonId, periods);
    if (pane == 0) {
        for (int id : kHomePaneControls) {
            ShowItem(id, true);
        }
        // The loop above has shown these two along with the rest, so they are hidden again for a
        // network without sites.
        ShowItem(kSitesCaptionId, sites);
        ShowItem(kSiteCountId, sites);
        return;
    }
    ShowItem(pane, true);
    for (int id : kHomePaneControls) {
        ShowItem(id, false);
    }
    // Shown last, so that a control of the home pane can be kept beside another pane. Pane 0
    // returns earlier and ignores this argument.
    if (extraControl != 0) {
        ShowItem(extraControl, true);
    }
}

void MainDialog::HomeLook()
{
    // The whole home pane, its summary included: the summary belongs to it wherever it shows.
    const bool sites = TheNetwork().siteCount > 0;
    for (int id : kHomePaneControls) {
        ShowItem(id, id == kSitesCaptionId || id == kSiteCountId ? sites : true);
    }
    ShowItem(kFilteredStationTreeId, false);
    ShowItem(kFullStationTreeId, false);
}

LoadStatus MainDialog::LoadNetworkAndRefresh(const QString& path, bool clearFields)
{
    const QString previousPath = settings_.currentNetworkPath;
    platform::WaitCursor wait;
    Network& network = TheNetwork();
    const LabelSink labels = [this](const NetworkLabels& values) {
        pavex::SetItemText(*this, kLineCountId, values.lineCount);
        pavex::SetItemText(*this, kStationCountId, values.stationCount);
        pavex::SetItemText(*this, kSiteCountId, values.siteCount);
        pavex::SetItemText(*this, kDateId, values.dateText);
    };
    // An unreadable or damaged file gets its box; the window stays as it was.
    if (LoadStatus loaded = LoadNetwork(network, path, labels); !loaded) {
        ReportFailure(loaded);
        return loaded;
    }
    // The item the views showed last (a line, a group row, a ride) belongs to the old network.
    TheViewHandOver().viewSelection = ViewItem{};
    Tree(kFullStationTreeId).DeleteAll();
    Tree(kFilteredStationTreeId).DeleteAll();
    stationTreeFilled_ = false;
    stationItems_.fill(platform::kNoTreeItem);
    FinishNetworkLoad(network);
    SyncHour(ThePeriod());
    settings_.currentNetworkPath = path;
    // Tags are read for the new network's city at the next use.
    contactBook_.contactsStamp = 0;
    ResetWindow(clearFields);
    BuildViewIcons(network);
    if (path != previousPath) {
        ClearFields();
    }
    RelabelMainWindow();
    return Ok();
}

void MainDialog::ResetWindow(bool clearFields)
{
    if (currentField_ == kDepartureFieldId) {
        // The departure field keeps the keyboard with its list hidden: the home pane stays
        // until the user types or taps there, and a screen reader is on the field, not the
        // picture.
        RestFocusOn(kDepartureFieldId);
    }
    if (clearFields) {
        pavex::SetItemText(*this, kDepartureFieldId, QString());
        pavex::SetItemText(*this, kArrivalFieldId, QString());
    }
    ShowPane();
    ShowNetworkName();
}

void MainDialog::EmptyFields()
{
    ResetWindow(true);
}

void MainDialog::ClearFields()
{
    ResetWindow(true);
    if (settings_.options.has(kOptClearResetsTime)) {
        SetDayHourNow(ThePeriod());
        ShowDayHourButtons();
    }
}

void MainDialog::ShowNetworkName()
{
    pavex::SetItemText(*this, kNetworkTitleId, TheNetwork().name);
}

void MainDialog::FillStationTree()
{
    const Network& network = TheNetwork();
    platform::TreeView tree = Tree(kFullStationTreeId);
    // Redrawing is off while the items are added, so that a long list is not painted again for
    // each station; it must be switched on again below.
    tree.SetRedraw(false);
    tree.DeleteAll();
    // Slots beyond the station count keep this value, so they never hold an item of an earlier
    // network.
    stationItems_.fill(platform::kNoTreeItem);
    for (int i = 0; i < network.stationCount; ++i) {
        // The array index is the station's number, which lets other code go from a station to its
        // line in the tree. Of the site flag just the bold bit is passed on as the item's state.
        stationItems_[size_t(i)] =
            tree.AppendItem(network.stationNames[size_t(i)],
                            network.stationSiteFlag[size_t(i)] & platform::kStateBold);
    }
    tree.SetRedraw(true);
    // A network without stations leaves the flag false, so the list still counts as not filled.
    stationTreeFilled_ = network.stationCount > 0;
}

void MainDialog::ShowDayHourButtons()
{
    ShowDayHour(ThePeriod());
    pavex::SetItemText(*this, kDayButtonId, DayButtonText(ThePeriod()));
    pavex::SetItemText(*this, kHourButtonId, HourButtonText(ThePeriod()));
}

void MainDialog::RelabelMainWindow()
{
    const Network& network = TheNetwork();
    const platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdOptions, LookupText(kOptionsText));
    bar.SetButtonLabel(kCmdGo, LookupText(kGoButtonText));
    ShowDayHourButtons();
    const platform::Menu menu = bar.GetMenu();
    menu.EnableItem(kCmdPlaces, network.siteCount > 0);
    menu.EnableItem(kCmdNetworkInfo, !network.infoText.isEmpty());
    for (const auto& [command, textId] : kMainMenuLabels) {
        RelabelMenuItem(menu, command, textId);
    }
    RelabelMenuItem(menu, kCmdNetworkInfo, network.name);
    pavex::SetTextFromId(*this, kLinesCaptionId, kLinesText);
    pavex::SetTextFromId(*this, kStationsCaptionId, kStationsCaptionText);
    pavex::SetTextFromId(*this, kSitesCaptionId, kPlacesOfInterestText);
    pavex::SetTextFromId(*this, kDateCaptionId, kDateText);
    pavex::SetTextFromId(*this, kSitesHintId, kSitesHintText);
    NameControlsForScreenReaders();
}

void MainDialog::NameControlsForScreenReaders()
{
    // Only the coloured dots tell the two fields apart on screen; the day and hour buttons show
    // their values, and the station lists tell bold names by their look alone.
    SetItemAccessibleName(kDepartureFieldId, LookupText(kDepartureFieldText));
    SetItemAccessibleName(kArrivalFieldId, LookupText(kArrivalFieldText));
    SetItemAccessibleName(kDayButtonId, QString(), LookupText(kDayButtonText));
    SetItemAccessibleName(kHourButtonId, QString(), LookupText(kHourButtonText));
    for (const int tree : {kFilteredStationTreeId, kFullStationTreeId}) {
        SetItemAccessibleName(tree, LookupText(kStationsCaptionText), LookupText(kSitesHintText));
        Tree(tree).SetBoldItemsDescription(LookupText(kSitesStationText));
    }
    // The picture holds the focus while no field is current.
    SetItemAccessibleName(kHomePictureId, LookupText(kProgramNameText), LookupText(kSubtitleText));
    platform::SetTitleOkName(LookupText(kOkText));
}

// ---------------------------------------------------------------- the views' host

ContactSource MainDialog::CurrentContactSource() const
{
    // Built afresh at each call, so a changed contacts path or another network is seen the next
    // time.
    return {settings_.contactsPath, TheNetwork().name};
}

void MainDialog::ShowContactList()
{
    ShowContactRows(List(kContactListId), contactBook_.contactList);
}

RouteViewHost MainDialog::MakeRouteViewHost()
{
    RouteViewHost host;
    host.network = &TheNetwork();
    host.keptSearch = &keptSearch_;
    host.period = &ThePeriod();
    host.options = settings_.options.optionFlags;
    host.quickerRoute = settings_.quickerRoute != 0;
    host.siteFilter = settings_.siteFilter;
    host.normalFont = TheDisplayFonts().normalFont;
    host.fieldText = [this](int field) { return ItemText(field); };
    host.setFieldText = [this](int field, const QString& text) {
        pavex::SetItemText(*this, field, text);
    };
    host.setRouteDirection = [this](int direction) { routeDirection_ = direction; };
    host.rememberRequest = [this] { RememberRequest(); };
    host.setTranscript = [this](const QString& text) {
        platform::Dialog::SetItemText(kTranscriptEditId, text);
    };
    host.transcript = [this] { return ItemText(kTranscriptEditId); };
    host.stationListMode = stationListMode_;
    host.contacts = MakeContactLookup(
        contactBook_, [this] { return CurrentContactSource(); },
        [](const ErrorBox& box) { ReportError(box); },
        {platform::PushWaitCursor, platform::PopWaitCursor, [this] { ShowContactList(); }});
    // The details view reads the contact list as the last resolution left it.
    const auto entryAt = [this](int row) -> const ContactEntry* {
        const auto& rows = contactBook_.contactList.rows;
        return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].get() : nullptr;
    };
    host.contactLabel = [entryAt](int row) {
        const ContactEntry* entry = entryAt(row);
        return entry != nullptr ? ContactLabel(*entry) : QString();
    };
    host.contactDetails = [entryAt](int row) -> std::optional<ContactDetails> {
        const ContactEntry* entry = entryAt(row);
        StationCandidates candidates;
        if (entry == nullptr ||
            ResolveStationEntry(TheNetwork(), entry->stationText, candidates) == kStationUnknown)
            return std::nullopt;
        return ContactDetails{entry->address, ContactLabel(*entry)};
    };
    host.contactRowsNaming = [this](int station) {
        std::vector<int> rows;
        const auto& entries = contactBook_.contactList.rows;
        for (size_t k = 0; k < entries.size(); ++k) {
            for (const QString& piece : entries[k]->stationText.split(QLatin1Char(';'))) {
                StationCandidates candidates;
                if (ResolveStationEntry(TheNetwork(), piece, candidates) == station) {
                    rows.push_back(int(k));
                    break;
                }
            }
        }
        return rows;
    };
    host.currentFieldHistory = [this] {
        QStringList items;
        const platform::ComboBox combo = Combo(currentField_);
        for (int i = 0; i < combo.Count(); ++i) {
            items.append(combo.ItemText(i));
        }
        return items;
    };
    host.stationsFromFirstVisible = [this] {
        QStringList names;
        const platform::TreeView tree = Tree(kFullStationTreeId);
        for (platform::TreeItem item = tree.FirstVisibleItem(); item != platform::kNoTreeItem;
             item = tree.NextItem(item)) {
            names.append(tree.ItemText(item));
        }
        return names;
    };
    host.filteredStations = [this] {
        QStringList names;
        const platform::TreeView tree = Tree(kFilteredStationTreeId);
        for (int i = 0; i < tree.Count(); ++i) {
            names.append(tree.ItemText(tree.ItemAt(i)));
        }
        return names;
    };
    host.insertChosenStation = [this](const QString& name) { InsertChosenStation(name); };
    host.currentField = currentField_;
    host.boldFont = TheDisplayFonts().boldFont;
    host.setTitleText = [](platform::Dialog& view, int id, const QString& text) {
        pavex::SetItemText(view, id, text);
    };
    return host;
}

}  // namespace pavex
