// pavex-cli update and serve: what they print and return, the "Update Address" setting, and a
// new user's walk with the sample city: a maintainer serves a newer copy, the user updates an
// older one and sees the date change in the catalogue.
#include "../cli/cli_run.h"
#include "catalogue_fixture.h"
#include "common/http_servers.h"
#include "network/byte_order.h"
#include "server/distribution_server.h"
#include "settings/settings_store.h"

#include <QProcess>
#include <QSettings>

namespace pavex {
namespace {

using testing::DeviceFolder;
using testing::NetworkFile;
using testing::RunCliCaptured;

// Gives each test a device folder holding the user's files, a published folder, and a
// DistributionServer in the test's own process that serves the latter. Tests put an older file in
// device_ and a newer one in published_, then run the update command against Address(). Settings
// go to a throw-away folder, so a stored update address stays out of the user's own settings.
class CliUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.path() + "/config");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path() + "/config");
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The returned
        // number is kept for Address(); 0 means that listening failed.
        ASSERT_NE(port_ = server_.Listen(QHostAddress::LocalHost, 0), 0);
    }
    QString Address() const
    {
        // Built on each call from port_, so it is usable only once SetUp has run.
        return QStringLiteral("http://127.0.0.1:%1/servlet/lumenbox.pavex.downfile").arg(port_);
    }

    QTemporaryDir home_;
    DeviceFolder device_;
    DeviceFolder published_;
    // Initialised from published_.Root(), so published_ must stay declared above it. Members are
    // destroyed in reverse order, so the server also goes before the folder it serves.
    DistributionServer server_{published_.Root(), {}};
    quint16 port_ = 0;
};

TEST_F(CliUpdateTest, SaysWhatHappenedAndFailsWithTheErrorText)
{
    const QString path = device_.Put("/paris.pdb", NetworkFile({.date = QDate(2026, 1, 1)}));
    // The server's copy lies under all/, the folder that the update asks for with these fixture
    // files; the failure for Lyon below names the same folder.
    published_.Put("/all/paris.pdb", NetworkFile({.date = QDate(2026, 6, 1)}));
    const QString june = PalmSecondsToDate(*PalmSecondsFromDate(QDate(2026, 6, 1)));

    auto r = RunCliCaptured({"update", path, "--address", Address()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "replaced " + path + " with the server's copy of " + june + "\n");
    EXPECT_EQ(r.err, QString());

    // The same command again: the first run left the June copy on the device, so both dates now
    // agree and the file is left as up to date.
    r = RunCliCaptured({"update", path, "--address", Address()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, path + " is up to date (" + june + ")\n");

    // Lyon is on the device but not published. The text of the server's error page and the
    // command's own failure line both go to the error stream, and standard output stays empty.
    const QString lyon = device_.Put("/lyon.pdb", NetworkFile());
    r = RunCliCaptured({"update", lyon, "--address", Address()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, "Error\n[all/lyon.pdb]\nis not found !\nupdate of " + lyon +
                         " failed: the server does not have all/lyon.pdb\n");

    // No message box for an address that cannot be used, but the command line says why.
    r = RunCliCaptured({"update", path, "--address", "gopher://127.0.0.1/servlet"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("no HTTP client for \"gopher\" addresses")) << r.err.toStdString();

    // A file that is no network file fails with a single line, without any text from the server,
    // although the address given is a working one.
    const QString text = device_.Put("/notes.pdb", "some notes");
    r = RunCliCaptured({"update", text, "--address", Address()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "update of " + text + " failed: the local file cannot be read as a network file\n");

    // Three wrong usages: no file, --address without its value, and two files. Each gives status
    // 2, unlike the failed updates above with status 1.
    for (const QStringList& wrong :
         {QStringList{"update"}, QStringList{"update", path, "--address"},
          QStringList{"update", path, path}}) {
        EXPECT_EQ(RunCliCaptured(wrong).status, 2);
    }
}

TEST_F(CliUpdateTest, WithoutAnAddressTheUpdateAddressSettingIsAsked)
{
    const QString path = device_.Put("/paris.pdb", NetworkFile({.date = QDate(2026, 1, 1)}));
    const QByteArray newer = NetworkFile({.date = QDate(2026, 2, 1)});
    published_.Put("/all/paris.pdb", newer);
    // The temporary QSettings is destroyed at the end of this statement, which writes the address
    // out before the command reads it.
    QSettings("paveX", "paveX").setValue("Update Address", Address());

    auto r = RunCliCaptured({"update", path});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole content, so a partly written or altered copy would fail even with the
    // right date.
    EXPECT_TRUE(file.readAll() == newer);

    // The windows show no box for an address they cannot use; the command line names the
    // setting to mend.
    for (const auto& [address, why] :
         {std::pair<QString, QString>{"not an address",
                                      "the update address \"not an address\" cannot be parsed"},
          {"gopher://127.0.0.1/servlet", "no HTTP client for \"gopher\" addresses"}}) {
        // Each pass overwrites the stored address, so the message has to quote the value of this
        // pass.
        QSettings("paveX", "paveX").setValue("Update Address", address);
        r = RunCliCaptured({"update", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err,
                  "update of " + path + " failed: " + why + " (the \"Update Address\" setting)\n");
    }
}

// Unlike the fixture's server, serve runs here as a child process, so the test learns the address
// and the requests from what the process prints.
TEST(CliServeTest, ANewUserUpdatesTheSampleCityFromAServedNewerCopy)
{
    DeviceFolder device;
    DeviceFolder published;
    QFile sample(QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray older = sample.readAll();
    const QString path = device.Put("/valmont.pdb", older);
    // The maintainer's newer build of the same city: one day later.
    QByteArray newer = older;
    // The creation date is a big-endian 32-bit number of seconds at byte 36 of the file.
    const uint32_t date = ReadU32BE(reinterpret_cast<const uint8_t*>(older.constData()) + 36);
    // The non-const data() detaches newer from the bytes it shares with older, so older keeps its
    // date. Adding 86400 seconds moves the date by exactly one day; size and all other bytes stay
    // equal.
    WriteU32BE(reinterpret_cast<uint8_t*>(newer.data()) + 36, date + 86400);
    // The sample city is asked for under unicode/, not all/ as the fixture's files are; the
    // request in the log below shows it.
    published.Put("/unicode/valmont.pdb", newer);

    const auto before = RunCliCaptured({"catalogue", device.Root()});
    ASSERT_EQ(before.status, 0);
    EXPECT_TRUE(before.out.contains("\t" + PalmSecondsToDate(date) + "\t"));

    QProcess serve;
    serve.start(QStringLiteral(PAVEX_CLI_PATH),
                {"serve", published.Root(), "--port", "0", "--address", "127.0.0.1"});
    ASSERT_TRUE(serve.waitForStarted());
    QByteArray banner;
    // The banner may arrive in pieces, so they are gathered up to the first line break. The 5000
    // ms limit applies to each wait, not to the whole loop.
    while (!banner.contains('\n') && serve.waitForReadyRead(5000)) {
        banner += serve.readAllStandardOutput();
    }
    const qsizetype at = banner.indexOf("http://");
    // Stops here when no address was printed: mid() with -1 would hand on the whole banner as an
    // address.
    ASSERT_GE(at, 0) << banner.data();
    const QString address = QString::fromUtf8(banner.mid(at).trimmed());
    // The port cannot be known beforehand with --port 0, so it is read from the address itself. A
    // URL without a port gives -1, which does not match.
    EXPECT_TRUE(address.endsWith(":" + QString::number(QUrl(address).port()) +
                                 "/servlet/lumenbox.pavex.downfile"))
        << address.toStdString();

    const auto update = RunCliCaptured({"update", path, "--address", address});
    EXPECT_EQ(update.status, 0) << update.err.toStdString();
    const auto after = RunCliCaptured({"catalogue", device.Root()});
    EXPECT_TRUE(after.out.contains("\t" + PalmSecondsToDate(date + 86400) + "\t"))
        << after.out.toStdString();

    // The log is read only after the process has ended, when no more output can follow.
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(5000));
    const QString log = QString::fromUtf8(serve.readAllStandardOutput());
    // The request carries the date of the user's older copy, while the byte count is that of the
    // newer file sent back.
    EXPECT_TRUE(
        log.contains(" 127.0.0.1 GET /servlet/lumenbox.pavex.downfile?file=unicode/"
                     "valmont.pdb&date=" +
                     QString::number(date) + " -> 200 " + QString::number(newer.size()) + " bytes"))
        << log.toStdString();
}

}  // namespace
}  // namespace pavex
