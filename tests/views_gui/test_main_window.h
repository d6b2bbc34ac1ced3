#pragma once
// The main window's side of the views, over plain fields: the two station fields with their
// caret, the shared history, the route direction, the hidden transcript edit and the station
// lists. It follows the main window's own rules for writing a field, keeping the history and
// putting a chosen station under the caret, so the views can be driven without the main window.
#include "common/built_network.h"
#include "request/kept_search.h"
#include "request/route_request.h"
#include "i18n/error_box.h"
#include "netbuild/network_builder.h"
#include "network/network.h"
#include "network/network_file.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "views/gui/route_view_host.h"
#include "views/icons/view_icons.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace pavex::test {

struct TestMainWindow {
    explicit TestMainWindow(Network& n) : network(n)
    {
        period.dayHour = static_cast<uint8_t>(9 << 3);  // Monday, 9 o'clock
        ShowDayHour(period);
    }

    Network& network;
    KeptRouteSearch keptSearch;
    PeriodSelection period;
    OptionFlags options = kOptStatistics;
    QString departure;
    QString arrival;
    QStringList history;  // both fields' drop-down lists, top first
    int direction = kRouteForward;
    QString hiddenEdit;  // control 1023
    int currentField = kDepartureFieldId;
    int caret = -1;  // in the current field; -1 the end of its text
    int stationListMode = kStationListHistory;
    QStringList stationTree;  // the full list from its first visible item
    QStringList filteredTree;
    QString siteFilter = QLatin1String(kDefaultSiteFilter);

    QString& Field(int id) { return id == kDepartureFieldId ? departure : arrival; }

    void SetItemText(int id, QString text)
    {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        Field(id) = text;
    }

    void RememberRequest()
    {
        for (const int id : {kArrivalFieldId, kDepartureFieldId}) {
            const QString text = Field(id);
            for (qsizetype i = 0; i < history.size(); ++i) {
                if (history[i].compare(text, Qt::CaseInsensitive) == 0) {
                    history.removeAt(i);
                    break;
                }
            }
            history.prepend(text);
        }
        while (history.size() > kMaxHistoryEntries)
            history.removeLast();
    }

    void InsertChosenStation(const QString& name)
    {
        const QString text = Field(currentField);
        qsizetype s = caret < 0 ? text.size() : caret;
        qsizetype e = s;
        while (s > 1 && text.at(s - 1) != QLatin1Char(';'))
            --s;
        if (s == 1)
            s = 0;
        while (e < text.size() && text.at(e) != QLatin1Char(';'))
            ++e;
        SetItemText(currentField, text.left(s) + name + text.mid(e));
    }

    RouteViewHost Host()
    {
        RouteViewHost host;
        host.network = &network;
        host.keptSearch = &keptSearch;
        host.period = &period;
        host.options = options;
        host.siteFilter = siteFilter;
        host.currentField = currentField;
        host.normalFont = platform::CreateDisplayFont(QString(), false);
        host.fieldText = [this](int id) { return Field(id); };
        host.setFieldText = [this](int id, const QString& text) { SetItemText(id, text); };
        host.setRouteDirection = [this](int d) { direction = d; };
        host.rememberRequest = [this] { RememberRequest(); };
        host.setTranscript = [this](const QString& text) { hiddenEdit = text; };
        host.transcript = [this] { return hiddenEdit; };
        host.stationListMode = stationListMode;
        host.currentFieldHistory = [this] { return history; };
        host.stationsFromFirstVisible = [this] { return stationTree; };
        host.filteredStations = [this] { return filteredTree; };
        host.insertChosenStation = [this](const QString& name) { InsertChosenStation(name); };
        return host;
    }
};

inline std::unique_ptr<Network> LoadBuilt(const QByteArray& json)
{
    auto network = test::LoadBuiltNetwork(json);
    if (network) {
        BuildViewIcons(*network);
    }
    return network;
}

inline std::unique_ptr<Network> LoadValmont()
{
    auto network = std::make_unique<Network>();
    const LoadStatus loaded =
        LoadNetwork(*network, QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb"));
    EXPECT_TRUE(loaded) << loaded.message().toStdString();
    BuildViewIcons(*network);
    return network;
}

// Error boxes go to the platform's box, which the dialog harness answers and records.
struct ErrorsToBoxes {
    ErrorsToBoxes()
        : previous(SetErrorSink([](const QString& box) { platform::ShowErrorBox(box); }))
    {
    }
    ~ErrorsToBoxes() { SetErrorSink(previous); }
    ErrorSink previous;
};

inline int StationIndex(const Network& network, const QString& name)
{
    for (int i = 0; i < network.stationCount; ++i)
        if (network.stationNames[static_cast<size_t>(i)] == name)
            return i;
    ADD_FAILURE() << "no station " << name.toStdString();
    return -1;
}

inline QString Plain(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

}  // namespace pavex::test
