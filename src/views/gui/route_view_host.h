#pragma once
// What the route result view and the station picker need from the main window. The views never
// reach into the main window's controls: the main window fills this record when it opens a view
// (values are read then) and answers the callbacks while the view runs.
#include "request/resolve.h"
#include "resources/main_window_ids.h"
#include "route/period.h"
#include "settings/settings.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace pavex {

struct Network;
class KeptRouteSearch;
namespace platform {
class Dialog;
}

struct ContactDetails {
    QString addressText;
    QString label;
};

struct RouteViewHost {
    // ---- values, read when a view opens

    // The loaded network (TheNetwork() when null). Close/Open changes its line states.
    Network* network = nullptr;
    // The selected day and hour (ThePeriod() when null).
    const PeriodSelection* period = nullptr;
    OptionFlags options = 0;
    // Also the quicker route, when there is one (Settings::quickerRoute).
    bool quickerRoute = false;
    QString siteFilter;  // the places-of-interest filter that picks icon 5
    // The main window's normal display font; route rows are wrapped by their width in it. When
    // unset, the 11-point display font of the system face.
    std::optional<QFont> normalFont;
    ContactLookup contacts;  // resolves "@" labels; none until contacts exist
    // The route search the main window keeps for its network; when null, each request makes
    // its own.
    KeptRouteSearch* keptSearch = nullptr;

    // ---- the route request

    // Text of a station field (kDepartureFieldId or kArrivalFieldId).
    std::function<QString(int fieldId)> fieldText;
    // SetItemText on a station field: a text without a final ";" gets one.
    std::function<void(int fieldId, const QString& text)> setFieldText;
    // The main window's route direction (kRouteForward or kRouteReturn), changed by Back and
    // Select so that the main window's next Go or Back starts from it.
    std::function<void(int direction)> setRouteDirection;
    // Both field texts to the top of the station history.
    std::function<void()> rememberRequest;
    // The hidden multi-line edit kTranscriptEditId that holds the last answer's transcript.
    std::function<void(const QString& text)> setTranscript;
    std::function<QString()> transcript;

    // ---- the station picker

    int stationListMode = kStationListHistory;
    // The drop-down list (history) of the current field, in list order.
    std::function<QStringList()> currentFieldHistory;
    // The full station tree (kFullStationTreeId) from its first visible item on.
    std::function<QStringList()> stationsFromFirstVisible;
    // The top-level items of the filtered station tree (kFilteredStationTreeId), in tree order.
    std::function<QStringList()> filteredStations;
    // Puts a chosen name into the current field in place of the part under the caret.
    std::function<void(const QString& name)> insertChosenStation;

    // ---- the lines, sites and details views

    // The station field the user is in (kDepartureFieldId or kArrivalFieldId).
    int currentField = kDepartureFieldId;
    // The bold display font of the titles; when unset, the normal font in bold.
    std::optional<QFont> boldFont;
    // SetItemText with the main window's rules for the title statics (1008 centred with blanks,
    // "&" doubled); plain text when unset.
    std::function<void(platform::Dialog& view, int id, const QString& text)> setTitleText;

    // ---- the main window's contact list, for the details view (empty until contacts exist)

    // The rows of the contact list whose station tags name the station.
    std::function<std::vector<int>(int station)> contactRowsNaming;
    // The label of a contact row.
    std::function<QString(int row)> contactLabel;
    // A contact shown in the details view: its address text (the title) and its label.
    std::function<std::optional<ContactDetails>(int row)> contactDetails;
};

}  // namespace pavex
