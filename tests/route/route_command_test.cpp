// pavex-cli route on the sample city: every language answers, the answer can be followed on the
// map, failures and wrong usage give their exit status.
#include "cli/command.h"
#include "i18n/languages.h"
#include "i18n/text_id.h"
#include "network/network.h"
#include "settings/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>

namespace pavex {
namespace {

// The tests expect the statuses 0, 1 and 2, so the initial -1 cannot pass for the result of a run.
struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs the command inside the test process and captures both of its streams. args is taken by
// value, so prepending the command name leaves the caller's list unchanged and a test can pass the
// same list again.
CliResult RunRoute(QStringList args)
{
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    cli::Streams io{out, err};
    args.prepend(QStringLiteral("route"));
    result.status = cli::RunCli(args, io);
    // The streams write into strings that belong to result, so whatever they still buffer has to
    // arrive there before result is returned.
    out.flush();
    err.flush();
    return result;
}

// PAVEX_NETWORK_DIR has to be defined by the build as a string literal, since it is joined to the
// file name at compile time.
const QString kValmont = QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb");

// Every test reads a store of its own, empty unless the test writes one.
class RouteCommand : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so no test runs without its own
    // store or without the sample network.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // These paths are process-wide and apply to QSettings objects created afterwards. They
        // therefore have to be set before a test runs a command, and each test replaces the
        // directory of the one before.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        ASSERT_TRUE(QFileInfo::exists(kValmont)) << "build the valmont_network target first";
    }
    // The chosen language is global and outlives the test, so a test that switches it would
    // otherwise change the texts seen by the next one.
    void TearDown() override { SetLanguageName(QStringLiteral("English")); }

    // Holds the settings store and also the files that some tests write. QTemporaryDir deletes it
    // with its contents when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(RouteCommand, AChangeBetweenTwoMetroLinesCanBeFollowedOnTheMap)
{
    // M1 east from Port-Ouest over Les Docks, Saint-Jacques and Gare Centrale to Hôtel de Ville
    // (4 stops, 40 units), a change of 24 units, M2 north over Cathédrale, Université and
    // Champ-Fleuri to Les Lilas (4 stops, 36 units): 100 units, 17 minutes.
    const CliResult r =
        RunRoute({kValmont, QStringLiteral("Port-Ouest"), QStringLiteral("Les Lilas"),
                  QStringLiteral("--day"), QStringLiteral("Mon"), QStringLiteral("--hour"),
                  QStringLiteral("9"), QStringLiteral("--options"), QStringLiteral("1"),
                  QStringLiteral("--language"), QStringLiteral("English")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // QString() compares equal to any empty string, null or not.
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QStringLiteral("\u00a4 Shortest route \u00a4\n"
                                    "8 station(s) - 1 connection(s)\n"
                                    "Time about 17 min\n"
                                    "At Port-Ouest\n"
                                    "Take M1\n"
                                    "Direction Valmont-Est (eastbound)\n"
                                    "Connect at H\u00f4tel de Ville\n"
                                    "Take M2\n"
                                    "Direction Nord-Village (northbound)\n"
                                    "Get off at Les Lilas\n"));
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one RouteCommand already has.
class RouteCommandLanguage : public RouteCommand, public ::testing::WithParamInterface<QString> {};

TEST_P(RouteCommandLanguage, Answers)
{
    const CliResult r =
        RunRoute({kValmont, QStringLiteral("Beaulieu"), QStringLiteral("La Fonderie"),
                  QStringLiteral("--day"), QStringLiteral("0"), QStringLiteral("--hour"),
                  QStringLiteral("10"), QStringLiteral("--language"), GetParam()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    // Only the names of a station and a line are looked for, as these come from the network and
    // read the same in every language.
    EXPECT_TRUE(r.out.contains(QStringLiteral("La Fonderie"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("M2"))) << r.out.toStdString();
    // The route transcript separates lines with \r\n; the command has to print them with plain
    // newlines.
    EXPECT_FALSE(r.out.contains(QLatin1Char('\r')));
}

INSTANTIATE_TEST_SUITE_P(All, RouteCommandLanguage, ::testing::ValuesIn(LanguageNames()),
                         [](const ::testing::TestParamInfo<QString>& param) {
                             // GoogleTest accepts only ASCII letters, digits and underscores in a
                             // parameter name, and it wants each name once. Everything but letters
                             // is removed, so two languages must not shrink to the same letters.
                             QString name = param.param;
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
                             return name.toStdString();
                         });

TEST_F(RouteCommand, TheLanguageListHasTwentyNineNames)
{
    // The language cases above are generated from this list, so a name lost from it would merely
    // mean one case fewer. The fixed count turns such a loss into a failure.
    EXPECT_EQ(LanguageNames().size(), 29);
}

// A trip that is well formed on the command line but has no answer. The hour is a string because
// it is passed on as an argument.
struct FailureCase {
    const char* from;
    const char* to;
    const char* hour;
    const char* error;
};

class RouteCommandFailure : public RouteCommand,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RouteCommandFailure, WritesTheErrorBoxAndFails)
{
    const FailureCase& c = GetParam();
    const CliResult r = RunRoute({kValmont, QString::fromUtf8(c.from), QString::fromUtf8(c.to),
                                  QStringLiteral("--day"), QStringLiteral("0"),
                                  QStringLiteral("--hour"), QString::fromUtf8(c.hour),
                                  QStringLiteral("--language"), QStringLiteral("English")});
    // Status 1 stands for a request that was understood and failed; wrong usage gives 2. The
    // message goes to the error stream alone, so output piped elsewhere stays empty.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QString::fromUtf8(c.error));
}

// The empty FROM still counts as a given argument. It therefore gets as far as the request checks
// and ends with their message and status 1, not with the usage text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteCommandFailure,
    ::testing::Values(
        FailureCase{"Port-Ouest", "Nowhere", "9", "Error\nNowhere station\nis unknown\n"},
        FailureCase{"", "Les Lilas", "9", "Error\nYou did not enter\ndeparture station\n"},
        // At three in the morning only the night bus runs, and it does not serve Les Lilas.
        FailureCase{
            "Port-Ouest", "Les Lilas", "3",
            "Error\nThe path could not be computed\nThe arrival station is closed on selected "
            "period\n"}));

class RouteCommandUsage : public RouteCommand, public ::testing::WithParamInterface<QStringList> {};

TEST_P(RouteCommandUsage, IsRefusedWithTheUsageText)
{
    QStringList args = GetParam();
    // The cases write NET for the path of the sample network. replaceInStrings changes every
    // element that contains these capitals, so no other argument of a case may contain them.
    args.replaceInStrings(QStringLiteral("NET"), kValmont);
    const CliResult r = RunRoute(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, QString());
    // Looking for the usage line alone leaves room for other text around it, such as a message
    // about the argument at fault.
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: pavex-cli route NETWORK FROM TO")))
        << r.err.toStdString();
}

// The first three cases have no, two and four positional arguments where three are needed. The
// others give a valid trip form with one bad option: a value just past its range (day 7, hour 24,
// options 256), a full day name where "Mon" is accepted, a hex prefix without digits, an option
// whose value is missing, an unknown option, or a time limit that is zero, negative or not a
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteCommandUsage,
    ::testing::Values(QStringList{}, QStringList{QStringLiteral("NET"), QStringLiteral("Opéra")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("C")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--day"), QStringLiteral("7")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--day"), QStringLiteral("Sunday")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--hour"), QStringLiteral("24")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--options"), QStringLiteral("256")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--options"), QStringLiteral("0x")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--exclude")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--exclude"), QStringLiteral("99")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--fast")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--time-limit")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--time-limit"), QStringLiteral("0")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--time-limit"), QStringLiteral("-1")},
                      QStringList{QStringLiteral("NET"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("--time-limit"), QStringLiteral("soon")}));

// A search that ends within its time limit answers as without one.
TEST_F(RouteCommand, ASearchWithinItsTimeLimitAnswersAsWithoutOne)
{
    const QStringList args{kValmont,
                           QStringLiteral("Port-Ouest"),
                           QStringLiteral("Les Lilas"),
                           QStringLiteral("--day"),
                           QStringLiteral("Mon"),
                           QStringLiteral("--hour"),
                           QStringLiteral("9")};
    const CliResult plain = RunRoute(args);
    // The expected text is the output of the plain run, so the test stays valid when the sample
    // network changes its route.
    const CliResult limited =
        RunRoute(args + QStringList{QStringLiteral("--time-limit"), QStringLiteral("600")});
    // Two failed runs would also print the same empty output, so success is checked before the
    // outputs are compared.
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(limited.status, 0) << limited.err.toStdString();
    EXPECT_EQ(limited.out, plain.out);
    EXPECT_EQ(limited.err, QString());
}

// Four short lines in a row beside a slow one, in a network whose search takes at most two
// counted connections: the quicker route takes three.
TEST_F(RouteCommand, QuickerAddsTheOptimumThirdOnlyWhereItBeatsTheShortest)
{
    const QString source = dir_.filePath(QStringLiteral("chain.json"));
    const QString network = dir_.filePath(QStringLiteral("chain.pdb"));
    {
        // The file is local to this block: leaving it closes the file and writes out its buffer,
        // which has to happen before the build command reads it.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Slow needs 4 stops of 100, so 400 from A to E. The four short lines need 4 * 10 = 40
        // plus three changes, at B, C and D, which is one connection more than the ordinary search
        // takes.
        file.write(R"({"properties": {"name": "Chain", "maxConnections": 0},
          "stations": ["A", "B", "C", "D", "E"],
          "lines": [{"name": "Slow", "stopTime": 100, "stops": ["A", "B", "C", "D", "E"]},
                    {"name": "L1", "stopTime": 10, "stops": ["A", "B"]},
                    {"name": "L2", "stopTime": 10, "stops": ["B", "C"]},
                    {"name": "L3", "stopTime": 10, "stops": ["C", "D"]},
                    {"name": "L4", "stopTime": 10, "stops": ["D", "E"]}]})");
    }
    {
        // RunRoute puts "route" in front of its arguments, so the build command is run directly
        // with streams of its own.
        CliResult built;
        QTextStream out(&built.out);
        QTextStream err(&built.err);
        cli::Streams io{out, err};
        // Fatal, because without the built network every run below would fail for a reason that
        // has nothing to do with --quicker.
        ASSERT_EQ(cli::RunCli({QStringLiteral("build"), source, network}, io), 0);
    }
    // Options 0 leaves out the statistics line, so the time follows the heading directly in the
    // expected text.
    const QStringList trip{network, QStringLiteral("A"), QStringLiteral("E"),
                           QStringLiteral("--options"), QStringLiteral("0")};
    const CliResult plain = RunRoute(trip);
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    const CliResult quicker = RunRoute(trip + QStringList{QStringLiteral("--quicker")});
    ASSERT_EQ(quicker.status, 0) << quicker.err.toStdString();
    // The ordinary answer has to stay as it was, with the quicker route appended after one empty
    // line. The expected block shows all three changes, so a route that stops at two connections
    // cannot match.
    EXPECT_EQ(quicker.out, plain.out + QStringLiteral("\n"
                                                      "\u00a4 Quicker route \u00a4\n"
                                                      "Time about 16 min\n"
                                                      "At A\n"
                                                      "Take L1\n"
                                                      "Direction B\n"
                                                      "Connect at B\n"
                                                      "Take L2\n"
                                                      "Direction C\n"
                                                      "Connect at C\n"
                                                      "Take L3\n"
                                                      "Direction D\n"
                                                      "Connect at D\n"
                                                      "Take L4\n"
                                                      "Direction E\n"
                                                      "Get off at E\n"));
    // With ample time a limit must not change which routes are found, also when --quicker adds its
    // own search.
    const CliResult limited =
        RunRoute(trip + QStringList{QStringLiteral("--time-limit"), QStringLiteral("600"),
                                    QStringLiteral("--quicker")});
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.out, quicker.out);

    // On the sample city the shortest route is the optimum of its rules: nothing is added.
    const QStringList city{kValmont,
                           QStringLiteral("Gare Centrale"),
                           QStringLiteral("Halle aux Grains"),
                           QStringLiteral("--day"),
                           QStringLiteral("Mon"),
                           QStringLiteral("--hour"),
                           QStringLiteral("10")};
    EXPECT_EQ(RunRoute(city + QStringList{QStringLiteral("--quicker")}).out, RunRoute(city).out);
}

TEST_F(RouteCommand, ANetworkThatCannotBeReadFails)
{
    // The directory is new for this test, so the file is certain not to exist.
    const QString missing = dir_.path() + QStringLiteral("/missing.pdb");
    const CliResult r = RunRoute({missing, QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QString());
    // The message has to name the path, so that the user sees which file was meant.
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();

    // The extension is right and the content is not: the refusal has to come from reading the
    // file, not from its name.
    QFile text(dir_.path() + QStringLiteral("/notes.pdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some notes, not a network file\n");
    // QFile buffers what is written, so the file is closed before the command opens it by name.
    text.close();
    const CliResult refused = RunRoute({text.fileName(), QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, QString());
    // Only the presence of a message is checked; its wording is left open.
    EXPECT_FALSE(refused.err.isEmpty());
}

TEST_F(RouteCommand, ExcludingALineAvoidsAllItsRecords)
{
    const QStringList base = {kValmont,
                              QStringLiteral("Beaulieu"),
                              QStringLiteral("La Fonderie"),
                              QStringLiteral("--day"),
                              QStringLiteral("0"),
                              QStringLiteral("--hour"),
                              QStringLiteral("10"),
                              QStringLiteral("--language"),
                              QStringLiteral("English")};
    // Shows first that this trip normally takes M2. Without that, the failure below could have a
    // cause other than the exclusion.
    ASSERT_TRUE(RunRoute(base).out.contains(QStringLiteral("\nTake M2\n")));
    // M2 is line number 1 (three records, two of them branches); La Fonderie is on M2 only.
    const CliResult r =
        RunRoute(base + QStringList{QStringLiteral("--exclude"), QStringLiteral("1")});
    EXPECT_EQ(r.status, 1);
    // A station left without a usable line is reported with the same text as one that has no
    // service at the chosen hour.
    EXPECT_EQ(
        r.err,
        QStringLiteral(
            "Error\nThe path could not be computed\nThe arrival station is closed on selected "
            "period\n"));
    // Without M1, Port-Ouest is left by the tram.
    const CliResult m1 =
        RunRoute({kValmont, QStringLiteral("Port-Ouest"), QStringLiteral("Les Lilas"),
                  QStringLiteral("--day"), QStringLiteral("0"), QStringLiteral("--hour"),
                  QStringLiteral("10"), QStringLiteral("--language"), QStringLiteral("English"),
                  QStringLiteral("--exclude"), QStringLiteral("0")});
    EXPECT_EQ(m1.status, 0) << m1.err.toStdString();
    EXPECT_FALSE(m1.out.contains(QStringLiteral("Take M1"))) << m1.out.toStdString();
    // Excluding M1 has to lead to another route and not to a failure, so the replacement line is
    // checked as well as the absence of M1.
    EXPECT_TRUE(m1.out.contains(QStringLiteral("\nTake T1\n"))) << m1.out.toStdString();
}

TEST_F(RouteCommand, OptionsInHexPutTheFewestConnectionsFirst)
{
    const CliResult r =
        RunRoute({kValmont, QStringLiteral("Port-Ouest"), QStringLiteral("Les Lilas"),
                  QStringLiteral("--day"), QStringLiteral("0"), QStringLiteral("--hour"),
                  QStringLiteral("9"), QStringLiteral("--options"), QStringLiteral("0x8"),
                  QStringLiteral("--language"), QStringLiteral("English")});
    EXPECT_EQ(r.status, 0);
    // 0x8 does not contain the statistics bit, which is 1, so the time comes straight after the
    // heading. A value misread as 0 would put the shortest route first.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("\u00a4 Fewest connections \u00a4\nTime about")))
        << r.out.toStdString();
}

TEST_F(RouteCommand, DefaultsComeFromTheStoreWhichStaysUntouched)
{
    // An empty store: options 3 (statistics shown), English.
    const QStringList args = {kValmont,
                              QStringLiteral("Port-Ouest"),
                              QStringLiteral("Les Lilas"),
                              QStringLiteral("--day"),
                              QStringLiteral("0"),
                              QStringLiteral("--hour"),
                              QStringLiteral("9")};
    // Neither --options nor --language is given, so both values have to come from the store or, as
    // here, from the defaults.
    const CliResult first = RunRoute(args);
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("\u00a4 Shortest route \u00a4\n8 station(s)")))
        << first.out.toStdString();
    // Reading the defaults must not create the file either.
    EXPECT_FALSE(QFileInfo::exists(SettingsFilePath()));

    // Both values differ from the defaults, so the second run can only match if it really reads
    // them: French texts, and no statistics line because the flags are 0.
    Settings settings;
    settings.languageName = QStringLiteral("French");
    settings.options.optionFlags = 0;
    // WriteSettings wants a network along with the settings; a newly made one is enough here.
    auto network = std::make_unique<Network>();
    ASSERT_TRUE(WriteSettings(settings, *network, {}));
    QFile store(SettingsFilePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray before = store.readAll();
    // The file has to be closed here, because a QFile that is still open cannot be opened again
    // below. Reopening also starts reading from the first byte.
    store.close();

    // The expected French texts are looked up under the French setting. The language then goes
    // back to English before the run, so a French answer shows that the command took the language
    // from the store and not from what the test left set.
    SetLanguageName(QStringLiteral("French"));
    const QString frenchHeading =
        QStringLiteral("\u00a4 ") + LookupText(kShortestRouteText) + QStringLiteral(" \u00a4\n");
    const QString frenchTime = LookupText(kTimeAboutText);
    SetLanguageName(QStringLiteral("English"));
    const CliResult second = RunRoute(args);
    EXPECT_EQ(second.status, 0);
    // Heading and time are joined without a gap, so a statistics line between them would fail the
    // test.
    EXPECT_TRUE(second.out.startsWith(frenchHeading + frenchTime)) << second.out.toStdString();
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // Comparing the bytes also catches a store that was rewritten with equal values in another
    // order or layout.
    EXPECT_EQ(store.readAll(), before);
}

}  // namespace
}  // namespace pavex
