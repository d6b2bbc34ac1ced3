// pavex-cli --format json on the sample city: each request's document, compared whole with the
// expected one in tests/cli/json/, and every document checked against the layout's rules.
// PAVEX_UPDATE_JSON=1 writes the documents the program gives over the expected ones.
#include "cli/command.h"
#include "cli_run.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pavex {
namespace {

using testing::RunCliCaptured;

// The network file the valmont_network target builds, which SetUp looks for before each case. The
// cases don't name it: they say "@NET@" and Arguments puts this path in.
const QString kValmont = QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb");

// One request and what it must come to. The name picks the expected file, opens each message of
// Rules and, without its hyphens, becomes part of the test's name.
struct JsonCase {
    const char* name;  // tests/cli/json/NAME.json
    // Given without --format, because Run adds it, and the transcript check needs the same
    // arguments in their plain text form.
    QStringList args;  // "@NET@" the sample city, "@ROOT@" a folder holding a copy of it
    // The exit status, which an error document must repeat in its own status member. Any value but
    // 0 also means that the document holds an error and no result.
    int status;
};

// Builds a route request for Monday at 9. The extra arguments land directly behind "--language",
// so a list given as more must begin with the language, and it replaces the default "--options 1"
// too. {"English", "--hour", "24"} gives a second --hour after the "9", which is how the
// wrong-hour case is made.
QStringList Route(const char* from, const char* to, QStringList more = {})
{
    return QStringList{"route",
                       "@NET@",
                       QString::fromUtf8(from),
                       QString::fromUtf8(to),
                       "--day",
                       "mon",
                       "--hour",
                       "9",
                       "--language"} +
           (more.isEmpty() ? QStringList{"English", "--options", "1"} : more);
}

// The table that both parameterised tests run over. It is filled once, while the tests are being
// registered, when no temporary folder exists yet; that is why the paths stand as placeholders
// until a test runs. A new entry also needs its expected file, which a run with PAVEX_UPDATE_JSON
// set writes.
const std::vector<JsonCase>& Cases()
{
    static const std::vector<JsonCase> cases{
        // Two routes, one of them through a through connection (M2 on into its branch).
        {"route-two-kinds", Route("Les Docks", "Aéroport"), 0},
        // The fewest connections first: the order of the transcript, kinds kept.
        {"route-fewest-first", Route("Les Docks", "Aéroport", {"English", "--options", "9"}), 0},
        // A walk to the first boarding, then a change.
        {"route-walk-first", Route("Château de Valmont", "Université"), 0},
        // A typed list of departures, without statistics, in French.
        {"route-list-french",
         Route("Gare Centrale;Opéra;", "Les Lilas", {"French", "--options", "0"}), 0},
        // No ride at all: the station itself.
        {"route-no-ride", Route("Port-Ouest", "Port-Ouest"), 0},
        {"route-unknown-station", Route("Port-Ouest", "Nowhere"), 1},
        {"route-closed-at-night",
         {"route", "@NET@", "Port-Ouest", "Les Lilas", "--day", "0", "--hour", "3", "--language",
          "English"},
         1},
        {"route-wrong-hour", Route("Port-Ouest", "Les Lilas", {"English", "--hour", "24"}), 2},
        {"info", {"info", "@NET@"}, 0},
        {"info-not-a-network", {"info", "@ROOT@/notes.pdb"}, 1},
        {"lines", {"lines", "@NET@"}, 0},
        {"stations", {"stations", "@NET@"}, 0},
        {"stations-wrong-usage", {"stations"}, 2},
        {"catalogue", {"catalogue", "@ROOT@"}, 0},
        {"texts-thai", {"texts", "Thai"}, 0},
    };
    return cases;
}

// Gives each test a fresh temporary folder with a copy of the city, and turns a case into a parsed
// document. Both tests get their document through Run, so the status and the JSON syntax are
// checked in either.
class JsonOutput : public ::testing::TestWithParam<JsonCase> {
protected:
    // The ASSERTs stop at the first step that fails, and googletest then skips the test's body, so
    // no request runs on a half-made folder.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QFile::exists(kValmont)) << "build the valmont_network target first";
        // User settings are looked up in the temporary folder from here on, so the settings of
        // whoever runs the tests can't change a document. This has to come before the first
        // request, as QSettings applies a path only to objects created afterwards.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path());
        root_ = home_.path() + QStringLiteral("/root");
        ASSERT_TRUE(QDir().mkpath(root_));
        ASSERT_TRUE(QFile::copy(kValmont, root_ + QStringLiteral("/valmont.pdb")));
        // A file with the right ending and the wrong content, for the info-not-a-network case. It
        // is closed when SetUp returns, which puts the text on disk before a request reads it.
        QFile notes(root_ + QStringLiteral("/notes.pdb"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("just some notes");
    }

    // Works on a copy, since the case is shared by the tests. The placeholders are replaced inside
    // each string, not only where they are the whole of it: "@ROOT@/notes.pdb" becomes the path of
    // notes.pdb in root_.
    QStringList Arguments(const JsonCase& c) const
    {
        QStringList args = c.args;
        args.replaceInStrings(QStringLiteral("@NET@"), kValmont);
        args.replaceInStrings(QStringLiteral("@ROOT@"), root_);
        return args;
    }

    // The document the request writes, parsed; fails the test when it is not one document.
    QJsonObject Run(const JsonCase& c, QString* raw = nullptr)
    {
        // Added behind the case's own arguments, also for those that are refused: a bare
        // "stations" must still answer with a JSON document, and with status 2.
        const auto r = RunCliCaptured(Arguments(c) << "--format"
                                                   << "json");
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        // The parser also reports anything that follows the document, so a stray line on stdout
        // fails here. The checks are EXPECTs because ASSERT can't be used in a function that
        // returns a value; after a failure the caller gets an empty object.
        EXPECT_EQ(error.error, QJsonParseError::NoError)
            << error.errorString().toStdString() << "\n"
            << r.out.toStdString();
        EXPECT_TRUE(document.isObject());
        if (raw != nullptr) {
            *raw = r.out;
        }
        return document.object();
    }

    // Removed with all it holds when the fixture goes, after each test.
    QTemporaryDir home_;
    // A folder below home_ and not home_ itself, so that settings files written there don't turn
    // up in the catalogue of this one.
    QString root_;
};

// Compares parsed objects, so the order of members and the white space don't count, while the
// order within arrays does.
TEST_P(JsonOutput, IsTheExpectedDocument)
{
    const JsonCase& c = GetParam();
    QString raw;
    const QJsonObject actual = Run(c, &raw);
    const QString path =
        QStringLiteral(PAVEX_SOURCE_DIR "/tests/cli/json/%1.json").arg(QLatin1String(c.name));
    QFile file(path);
    // Being set is what counts, so PAVEX_UPDATE_JSON=0 writes the files as well. The paths of this
    // machine are turned back into placeholders first, and the test ends without comparing
    // anything.
    if (qEnvironmentVariableIsSet("PAVEX_UPDATE_JSON")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(raw.replace(root_, QStringLiteral("@ROOT@"))
                       .replace(kValmont, QStringLiteral("@NET@"))
                       .toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString expectedText = QString::fromUtf8(file.readAll());
    // The placeholders are filled in before parsing, the reverse of what the update does, so a
    // path in the middle of a longer text matches too.
    expectedText.replace(QStringLiteral("@ROOT@"), root_)
        .replace(QStringLiteral("@NET@"), kValmont);
    const QJsonObject expected = QJsonDocument::fromJson(expectedText.toUtf8()).object();
    // A file that doesn't parse gives an empty object. Without this check it would equal an
    // equally empty answer and pass.
    ASSERT_FALSE(expected.isEmpty()) << path.toStdString();
    EXPECT_EQ(actual, expected) << raw.toStdString();
}

// The rules of docs/json-output.md, as a reader would rely on them.
class Rules {
public:
    // The case's name, put before each message: all failures are reported from the one line in
    // Check, so the message has to tell them apart.
    explicit Rules(std::string where) : where_(std::move(where)) {}

    // A missing member has the type Undefined, which no caller asks for, so it fails like a wrong
    // type. The value is returned all the same, and callers read it with a default outside the
    // allowed range, such as toInt(-1), which is also what a fraction like 1.5 gives.
    QJsonValue Has(const QJsonObject& object, const char* name, QJsonValue::Type type)
    {
        const QJsonValue value = object.value(QLatin1String(name));
        Check(value.type() == type, std::string(name) + " has the wrong type or is missing");
        return value;
    }
    // Doesn't stop the test, so one run reports all broken rules of a document.
    void Check(bool ok, const std::string& what) { EXPECT_TRUE(ok) << where_ << ": " << what; }
    // The other half of Has: it finds members too many but not members missing, so the required
    // ones must be asked for separately.
    void OnlyMembers(const QJsonObject& object, const QStringList& names)
    {
        for (const QString& key : object.keys()) {
            Check(names.contains(key), "unexpected member " + key.toStdString());
        }
    }
    // Indexes count from 0: with 40 stations, 39 passes and 40 fails.
    void Station(const QJsonValue& value, int stationCount)
    {
        const QJsonObject station = value.toObject();
        const int index = Has(station, "index", QJsonValue::Double).toInt(-1);
        Check(index >= 0 && index < stationCount, "a station index out of range");
        Check(!Has(station, "name", QJsonValue::String).toString().isEmpty(), "a nameless station");
        OnlyMembers(station, {"index", "name"});
    }
    // A route end: a station, or the text of a typed list or contact.
    void End(const QJsonValue& value, int stationCount)
    {
        // The presence of "text" decides which rule applies. An object with both a text and an
        // index is taken as a text and then fails for the extra member.
        if (value.toObject().contains(QLatin1String("text"))) {
            Check(!Has(value.toObject(), "text", QJsonValue::String).toString().isEmpty(),
                  "an empty end text");
            OnlyMembers(value.toObject(), {"text"});
        } else {
            Station(value, stationCount);
        }
    }

private:
    std::string where_;
};

// Takes the count from the program's own info document. If that can't be read the result is 0,
// which the caller must rule out before using it as a limit.
int StationCount()
{
    const auto r = RunCliCaptured({"info", kValmont, "--format", "json"});
    return QJsonDocument::fromJson(r.out.toUtf8())[QLatin1String("stations")].toInt();
}

// Checks one route by travelling it. With a ride from A to B of 3 stops, a change at B and a ride
// from B to C of 2 stops, here goes A, B, B, C; the route must then end at C with 5 stations and 1
// connection.
void CheckRoute(Rules& rules, const QJsonObject& route, int stations)
{
    const QString kind = rules.Has(route, "kind", QJsonValue::String).toString();
    rules.Check(kind == QLatin1String("shortest") || kind == QLatin1String("fewest-connections"),
                "an unknown kind");
    for (const char* count : {"cost", "minutes", "stations", "connections"}) {
        rules.Check(rules.Has(route, count, QJsonValue::Double).toInt(-1) >= 0,
                    std::string(count) + " below 0");
    }
    rules.End(rules.Has(route, "from", QJsonValue::Object), stations);
    rules.End(rules.Has(route, "to", QJsonValue::Object), stations);
    const QJsonArray steps = rules.Has(route, "steps", QJsonValue::Array).toArray();
    rules.Check(!steps.isEmpty(), "a route without steps");

    // The steps follow each other from the route's start to its end.
    QJsonValue here = route[QLatin1String("from")];
    int rides = 0;
    int stops = 0;
    for (const QJsonValue& value : steps) {
        const QJsonObject step = value.toObject();
        const QString type = rules.Has(step, "type", QJsonValue::String).toString();
        if (type == QLatin1String("ride")) {
            const QJsonObject line = rules.Has(step, "line", QJsonValue::Object).toObject();
            rules.Check(rules.Has(line, "index", QJsonValue::Double).toInt(-1) >= 0, "line index");
            const int number = rules.Has(line, "number", QJsonValue::Double).toInt(-1);
            rules.Check(number >= 0 && number <= 255, "a line number out of range");
            rules.Has(line, "name", QJsonValue::String);
            // Lower-case digits only: "#00a0ff" passes, "#00A0FF" doesn't.
            rules.Check(QRegularExpression(QStringLiteral("^#[0-9a-f]{6}$"))
                            .match(rules.Has(line, "colour", QJsonValue::String).toString())
                            .hasMatch(),
                        "a colour not #rrggbb");
            rules.Check(!rules.Has(step, "direction", QJsonValue::String).toString().isEmpty(),
                        "an empty direction");
            rules.Station(rules.Has(step, "board", QJsonValue::Object), stations);
            rules.Station(rules.Has(step, "alight", QJsonValue::Object), stations);
            const int ridden = rules.Has(step, "stops", QJsonValue::Double).toInt(0);
            rules.Check(ridden >= 1, "a ride of no stop");
            // Whole objects are compared, so the name must agree as well as the index.
            rules.Check(step[QLatin1String("board")] == here, "a ride that starts elsewhere");
            here = step[QLatin1String("alight")];
            stops += ridden;
            ++rides;
            rules.OnlyMembers(step, {"type", "line", "direction", "board", "alight", "stops"});
        } else if (type == QLatin1String("change")) {
            rules.Station(rules.Has(step, "station", QJsonValue::Object), stations);
            // A change leaves here as it is: it happens where the last step ended, and the next
            // ride must board there.
            rules.Check(step[QLatin1String("station")] == here, "a change away from the ride");
            rules.Check(rules.Has(step, "seconds", QJsonValue::Double).toInt(-1) >= 0, "seconds");
            rules.OnlyMembers(step, {"type", "station", "seconds"});
        } else if (type == QLatin1String("walk")) {
            // Either end may be a typed text here, unlike the ends of a ride, which must be
            // stations.
            rules.End(rules.Has(step, "from", QJsonValue::Object), stations);
            rules.End(rules.Has(step, "to", QJsonValue::Object), stations);
            rules.Check(step[QLatin1String("from")] == here, "a walk that starts elsewhere");
            rules.Check(rules.Has(step, "seconds", QJsonValue::Double).toInt(-1) >= 0, "seconds");
            here = step[QLatin1String("to")];
            rules.OnlyMembers(step, {"type", "from", "to", "seconds"});
        } else {
            rules.Check(false, "an unknown step type " + type.toStdString());
        }
    }
    rules.Check(here == route[QLatin1String("to")], "the steps end elsewhere than the route");
    rules.Check(route[QLatin1String("stations")].toInt() == stops,
                "stations is not the sum of the rides' stops");
    // The max keeps a route without any ride, such as one from a station to itself, at 0
    // connections instead of -1.
    rules.Check(route[QLatin1String("connections")].toInt() == std::max(rides - 1, 0),
                "connections is not one fewer than the rides");
    const QJsonArray text = rules.Has(route, "text", QJsonValue::Array).toArray();
    rules.Check(!text.isEmpty() && text.first().toString().contains(QChar(0x00A4)),
                "the text does not begin with the route's heading");
}

// Checks what all documents share first, then either the error or the members of the one command.
// It needs no expected file, so it also guards against wrong documents being written over the
// expected ones.
TEST_P(JsonOutput, FollowsTheLayoutsRules)
{
    const JsonCase& c = GetParam();
    const QJsonObject document = Run(c);
    Rules rules(c.name);
    rules.Check(
        rules.Has(document, "schema", QJsonValue::Double).toInt() == cli::kJsonSchemaVersion,
        "schema");
    rules.Check(rules.Has(document, "command", QJsonValue::String).toString() == c.args.first(),
                "command");
    const int stations = StationCount();
    // With a count of 0 no station index could be in range, and each one would be reported instead
    // of the real cause.
    ASSERT_GT(stations, 0);

    if (c.status != 0) {
        const QJsonObject error = rules.Has(document, "error", QJsonValue::Object).toObject();
        rules.Check(!rules.Has(error, "title", QJsonValue::String).toString().isEmpty(), "title");
        rules.Check(!rules.Has(error, "text", QJsonValue::String).toString().isEmpty(), "text");
        rules.Check(rules.Has(error, "status", QJsonValue::Double).toInt() == c.status, "status");
        // An error document stands alone: no part of a result may come with it.
        rules.OnlyMembers(document, {"schema", "command", "error"});
        return;
    }
    rules.Check(!document.contains(QLatin1String("error")), "an error member on success");
    const QString command = c.args.first();
    if (command == QLatin1String("route")) {
        const QJsonObject request = rules.Has(document, "request", QJsonValue::Object).toObject();
        for (const char* text : {"network", "from", "to", "language"}) {
            rules.Has(request, text, QJsonValue::String);
        }
        const int day = rules.Has(request, "day", QJsonValue::Double).toInt(-1);
        const int hour = rules.Has(request, "hour", QJsonValue::Double).toInt(-1);
        const int options = rules.Has(request, "options", QJsonValue::Double).toInt(-1);
        rules.Check(
            day >= 0 && day <= 6 && hour >= 0 && hour <= 23 && options >= 0 && options <= 255,
            "the request's period or options out of range");
        const QJsonArray routes = rules.Has(document, "routes", QJsonValue::Array).toArray();
        rules.Check(!routes.isEmpty(), "no route");
        QStringList kinds;
        QString transcript;
        for (const QJsonValue& route : routes) {
            CheckRoute(rules, route.toObject(), stations);
            kinds << route[QLatin1String("kind")].toString();
            // Rebuilds the text output: each line ends in a line break, and an empty line parts
            // two routes. Lines A and B of one route and C of the next give "A\nB\n\nC\n".
            transcript += transcript.isEmpty() ? QString() : QStringLiteral("\n");
            for (const QJsonValue& line : route[QLatin1String("text")].toArray()) {
                transcript += line.toString() + QLatin1Char('\n');
            }
        }
        // removeDuplicates returns how many entries it took out. As CheckRoute allows two kinds,
        // this also limits a document to two routes.
        rules.Check(kinds.removeDuplicates() == 0, "a kind given twice");
        // The transcript is the text output itself, and the routes' lines make it up.
        const QString text = rules.Has(document, "transcript", QJsonValue::String).toString();
        rules.Check(text == transcript, "the transcript is not the routes' lines");
        // Runs the same request again without --format, so the text and JSON forms can't drift
        // apart.
        rules.Check(text == RunCliCaptured(Arguments(c)).out, "the transcript is not the text");
    } else if (command == QLatin1String("info")) {
        rules.Has(document, "name", QJsonValue::String);
        rules.Has(document, "info", QJsonValue::String);
        rules.Has(document, "lineRecords", QJsonValue::Double);
        rules.Check(document[QLatin1String("stations")].toInt() == stations, "stations");
    } else if (command == QLatin1String("lines")) {
        const QJsonArray lines = rules.Has(document, "lines", QJsonValue::Array).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject line = lines[i].toObject();
            // The index must be the line's place in the array, so that a reader can use it to look
            // the line up.
            rules.Check(rules.Has(line, "index", QJsonValue::Double).toInt() == i, "line index");
            rules.Check(rules.Has(line, "type", QJsonValue::String).toString().size() == 1, "type");
            const QJsonArray stops = rules.Has(line, "stops", QJsonValue::Array).toArray();
            rules.Check(rules.Has(line, "positions", QJsonValue::Double).toInt() >= stops.size(),
                        "more stops than positions");
            for (const QJsonValue& stop : stops) {
                rules.Station(stop, stations);
            }
        }
    } else if (command == QLatin1String("stations")) {
        const QJsonArray list = rules.Has(document, "stations", QJsonValue::Array).toArray();
        rules.Check(list.size() == stations, "not every station");
        for (qsizetype i = 0; i < list.size(); ++i) {
            rules.Station(list[i], stations);
            // Together with the size check above, this means each index from 0 to the last occurs
            // exactly once.
            rules.Check(list[i][QLatin1String("index")].toInt() == i, "stations out of order");
        }
    } else if (command == QLatin1String("catalogue")) {
        rules.Has(document, "root", QJsonValue::String);
        for (const QJsonValue& value : rules.Has(document, "files", QJsonValue::Array).toArray()) {
            const QJsonObject file = value.toObject();
            for (const char* text : {"name", "date", "type", "path"}) {
                rules.Has(file, text, QJsonValue::String);
            }
            for (const char* count : {"bytes", "lines", "stations", "places"}) {
                rules.Has(file, count, QJsonValue::Double);
            }
            for (const char* flag : {"outdated", "colours", "groups"}) {
                rules.Has(file, flag, QJsonValue::Bool);
            }
            rules.Check(rules.Has(file, "cells", QJsonValue::Array).toArray().size() == 10,
                        "not ten cells");
        }
    } else if (command == QLatin1String("texts")) {
        rules.Has(document, "language", QJsonValue::String);
        // Starting from 0 makes 1 the lowest id allowed, and a missing id, read as 0, fails too.
        // The comparison is strict, so a repeated id is an error.
        qint64 previous = 0;
        for (const QJsonValue& value : rules.Has(document, "texts", QJsonValue::Array).toArray()) {
            const qint64 id = rules.Has(value.toObject(), "id", QJsonValue::Double).toInteger();
            rules.Check(id > previous, "ids not ascending");
            previous = id;
            rules.Has(value.toObject(), "text", QJsonValue::String);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SampleCity, JsonOutput, ::testing::ValuesIn(Cases()),
    [](const ::testing::TestParamInfo<JsonCase>& param) {
        // googletest allows no hyphens in these names: "route-no-ride" runs as "routenoride". Two
        // cases whose names differ only in hyphens would clash.
        return QString::fromLatin1(param.param.name).remove(QLatin1Char('-')).toStdString();
    });

// Uses the plain text output as the measure: wherever --format stands, the file must still be
// found among the arguments and the output be the same.
TEST(JsonOutputFormat, IsTakenAnywhereAndAWrongValueIsAWrongUsage)
{
    const auto text = RunCliCaptured({"stations", kValmont});
    EXPECT_EQ(RunCliCaptured({"stations", "--format", "text", kValmont}).out, text.out);
    EXPECT_TRUE(RunCliCaptured({"stations", "--format", "json", kValmont}).out.startsWith('{'));
    // The last one given counts.
    EXPECT_EQ(RunCliCaptured({"stations", "--format", "json", kValmont, "--format", "text"}).out,
              text.out);
    // With no valid format chosen, the refusal comes as plain text on stderr, and stdout stays
    // empty instead of carrying an error document.
    const auto wrong = RunCliCaptured({"stations", kValmont, "--format", "xml"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, QString());
    EXPECT_EQ(wrong.err, QStringLiteral("pavex-cli stations: --format takes text or json, not "
                                        "xml\nusage: pavex-cli stations FILE\n"));
    // An option at the very end, with no value behind it, is a wrong usage too.
    EXPECT_EQ(RunCliCaptured({"stations", kValmont, "--format"}).status, 2);
    // A command without a JSON document keeps --format as one of its arguments.
    EXPECT_EQ(RunCliCaptured({"build", "a", "b", "--format", "json"}).status, 2);
}

}  // namespace
}  // namespace pavex
