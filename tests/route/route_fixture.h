/*
 * Loads a JSON network source into a built Network, finds its stations and lines by name, and runs
 * one route request between two typed ends. A test binds an Ask to its Network, changes the fields
 * it cares about and calls it; the call collects the routes, transcript and error boxes in an
 * Outcome that outlives the search. Each call makes a fresh RouteSearch, but the Network is
 * shared, so changed properties and line states carry over to later calls.
 */
#pragma once
// Networks built from the sources in fixtures/, and one route request asked of them the way the
// route view asks it.
#include "common/built_network.h"
#include "request/route_request.h"
#include "route/line_state.h"
#include "i18n/error_box.h"
#include "netbuild/network_builder.h"
#include "network/network.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace pavex::test {

inline std::unique_ptr<Network> LoadSource(const QByteArray& json)
{
    return LoadBuiltNetwork(json);
}

inline std::unique_ptr<Network> LoadFixture(const char* name)
{
    QFile file(
        QStringLiteral(PAVEX_SOURCE_DIR "/tests/route/fixtures/%1.json").arg(QLatin1String(name)));
    // A function that returns a value cannot use ASSERT_TRUE, so loading goes on after a failed
    // open; callers assert on the returned pointer.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return LoadSource(file.readAll());
}

inline int StationIndex(const Network& network, const char* name)
{
    for (int i = 0; i < network.stationCount; ++i)
        if (network.stationNames[i] == QString::fromUtf8(name))
            return i;
    ADD_FAILURE() << "no station " << name;
    return -1;
}

inline int LineIndex(const Network& network, const char* name)
{
    // When several records show the same text, the lowest index is returned.
    for (int l = 0; l < network.lineCount; ++l)
        if (LineNameText(network, l) == QString::fromUtf8(name))
            return l;
    ADD_FAILURE() << "no line " << name;
    return -1;
}

struct Outcome {
    int result = 0;
    bool searched = false;
    QString transcript;  // "\r\n" shown as "\n"
    QStringList errors;  // box texts, "\r\n" shown as "\n"
    std::array<Route, 2> routes{};
    RouteEnd departure, arrival;
};

struct Ask {
    explicit Ask(Network& n) : network(n) {}
    Network& network;
    uint8_t options = kOptStatistics;
    int day = 0;  // Monday
    int hour = 9;
    int direction = kRouteForward;
    ContactLookup contacts;

    Outcome operator()(const QString& from, const QString& to) const
    {
        Outcome outcome;
        const ErrorSink previous = SetErrorSink([&](const QString& box) {
            outcome.errors << QString(box).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        });
        RouteSearch search(network);
        // The day takes the low three bits and the hour the bits above: Monday at 9 gives 72,
        // Sunday at 9 gives 78.
        search.period.dayHour = static_cast<uint8_t>((hour << 3) | day);
        ShowDayHour(search.period);
        RouteAnswer answer;
        RouteRequest request{search, answer, options, contacts, false};
        // As the windows and pavex-cli do: a failure's box goes to the sink.
        const RequestStatus status = RunRouteRequest(request, from, to, direction);
        ReportFailure(status);
        outcome.result = status ? 1 : 0;
        // The sink holds a reference to the local outcome, so it must be taken out before this
        // call returns.
        SetErrorSink(previous);
        outcome.searched = request.searched;
        outcome.transcript = answer.transcript;
        outcome.transcript.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        outcome.routes = search.routes;
        outcome.departure = search.departure;
        outcome.arrival = search.arrival;
        return outcome;
    }
    Outcome operator()(const char* from, const char* to) const
    {
        return (*this)(QString::fromUtf8(from), QString::fromUtf8(to));
    }
};

// The lines of a transcript as an expected block is written.
inline QString Block(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QLatin1Char('\n');
    return text;
}

}  // namespace pavex::test
