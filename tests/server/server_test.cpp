// The distribution server over a real socket: what it sends for each file parameter, and that
// nothing outside its folder can be reached.
#include "catalogue/update_download.h"
#include "catalogue_fixture.h"
#include "common/http_servers.h"
#include "network/byte_order.h"
#include "server/distribution_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>

namespace pavex {
namespace {

using testing::NetworkFile;

// Gives each test its own published folder and a server on it, with network files placed just
// outside the folder as bait. The log collects one line for each request, so tests can count the
// answers.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(outside.isValid());
        ASSERT_TRUE(root.isValid());
        folder = root.path() + "/published";
        Put(folder + "/all/paris.pdb", paris);
        Put(folder + "/ru/moskva.pdb", NetworkFile({.name = "Moskva", .typeIndex = 4}));
        Put(folder + "/all/notes.pdb", "plain text, not a network");
        Put(folder + "/all/my city & #2 100%.pdb", paris);
        // This is a real network file one level above the published folder. If a path to it were
        // followed, it would pass the content check, so a 404 shows that the path itself was
        // refused.
        Put(root.path() + "/secret.pdb", paris);
        Put(outside.path() + "/elsewhere.pdb", paris);
        // One link leads out of the folder and must be refused; the other stays inside and must be
        // served.
        ASSERT_TRUE(QFile::link(outside.path() + "/elsewhere.pdb", folder + "/all/link.pdb"));
        ASSERT_TRUE(QFile::link(folder + "/all/paris.pdb", folder + "/ru/alias.pdb"));
        server = std::make_unique<DistributionServer>(
            folder, [this](const QString& line) { log.append(line); });
        // Port 0 lets the system pick a free port, so parallel runs do not collide. Listen gives
        // back the port it got, or 0 when it fails.
        ASSERT_NE(port = server->Listen(QHostAddress::LocalHost, 0), 0);
    }
    // It returns void because an ASSERT leaves the function it stands in with a plain return.
    static void Put(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // GET of a request target written exactly as it goes on the wire.
    UpdateAnswer Get(const QByteArray& target)
    {
        UpdateOptions options;
        options.connectTimeoutMs = 2000;
        options.readTimeoutMs = 2000;
        // StrictMode makes Qt reject a malformed target instead of repairing it, so the escapes
        // under test are not quietly changed.
        const QUrl url = QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port) + target,
                                           QUrl::StrictMode);
        EXPECT_TRUE(url.isValid()) << target.data();
        return FetchUpdate(url, options);
    }

    const QByteArray paris = NetworkFile({.name = "Paris", .date = QDate(2026, 5, 1)});
    QTemporaryDir root, outside;
    QString folder;
    QStringList log;
    // It is declared after the log and the folders, so it is destroyed before them and its
    // callback cannot reach a log that is gone.
    std::unique_ptr<DistributionServer> server;
    quint16 port = 0;
};

TEST_F(ServerTest, SendsAFileNewerThanTheAskedDateAndNothingOtherwise)
{
    const QByteArray servlet = "/servlet/lumenbox.pavex.downfile?file=";
    // The file keeps its date as a big-endian 32-bit number at offset 36. Reading it from there
    // lets the cases ask for exactly that value and the one below it.
    const QByteArray date =
        QByteArray::number(ReadU32BE(reinterpret_cast<const uint8_t*>(paris.constData()) + 36));
    struct Case {
        QByteArray query;
        int status;
        QByteArray body;
    };
    // A file is sent only when its date is greater than the one asked for. One less brings the
    // file; the same date brings status 200 with no body, and so does 4294967295, the largest
    // 32-bit value. Leaving the date out works like 0, and a date that is not a number gives 400.
    const Case cases[] = {
        {"all/paris.pdb&date=0", 200, paris},
        {"all/paris.pdb", 200, paris},
        {"all/paris.pdb&date=" + QByteArray::number(date.toUInt() - 1), 200, paris},
        {"all/paris.pdb&date=" + date, 200, ""},
        {"all/paris.pdb&date=4294967295", 200, ""},
        {"all/my%20city%20%26%20%232%20100%25.pdb&date=0", 200, paris},
        {"ru/alias.pdb&date=0", 200, paris},  // a link that stays inside the folder
        {"all/paris.pdb&date=soon", 400, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.data());
        const UpdateAnswer answer = Get(servlet + c.query);
        EXPECT_EQ(answer.transfer, UpdateAnswer::Transfer::Complete);
        EXPECT_EQ(answer.httpStatus, c.status);
        if (c.status == 200) {
            EXPECT_TRUE(answer.body == c.body);
        }
    }
    // The refused request is logged too, so there is one line for each case.
    ASSERT_EQ(log.size(), qsizetype(std::size(cases)));
    EXPECT_TRUE(
        log[0].contains(" 127.0.0.1 GET /servlet/lumenbox.pavex.downfile?file=all/"
                        "paris.pdb&date=0 -> 200 " +
                        QString::number(paris.size()) + " bytes"))
        << log[0].toStdString();
}

TEST_F(ServerTest, NothingOutsideTheFolderAndNothingButNetworkFilesIsServed)
{
    // The same escape is tried plain, percent-encoded and as an absolute path, as a check made
    // before decoding would miss some of them. Doubled slashes, a leading dot and a backslash are
    // refused even though they would name a file that exists in the folder.
    const QByteArray queries[] = {
        "../secret.pdb",
        "all/../../secret.pdb",
        "all%2F..%2F..%2Fsecret.pdb",
        "%2E%2E/secret.pdb",
        "/etc/passwd",
        "%2Fetc%2Fpasswd",
        QFile::encodeName(root.path()).toPercentEncoding("/") + "/secret.pdb",
        "all/link.pdb",  // a link out of the folder
        "all",           // a folder
        "all/",
        "all//paris.pdb",
        "./all/paris.pdb",
        "all%5Cparis.pdb",
        "all/notes.pdb",  // not a network file
        "all/missing.pdb",
        "",
    };
    for (const QByteArray& query : queries) {
        SCOPED_TRACE(query.data());
        const UpdateAnswer answer =
            Get("/servlet/lumenbox.pavex.downfile?file=" + query + "&date=0");
        // A forbidden path gets the same answer as a file that is not there, so the reply does not
        // tell which of the two it was.
        EXPECT_EQ(answer.httpStatus, 404);
        EXPECT_TRUE(answer.body.startsWith("<title>404 Not Found</title>")) << answer.body.data();
        EXPECT_FALSE(answer.body.contains("PVex"));
    }
    // Other pages of the server are not there either.
    for (const QByteArray& target : {QByteArray("/"), QByteArray("/all/paris.pdb"),
                                     QByteArray("/servlet/lumenboxXpavex.downfile?file=all/"
                                                "paris.pdb")}) {
        // The third target has an X where the real name has a dot. A path matched as a regular
        // expression with an unescaped dot would let it through.
        SCOPED_TRACE(target.data());
        const UpdateAnswer answer = Get(target);
        EXPECT_EQ(answer.httpStatus, 404);
        EXPECT_FALSE(answer.body.contains("PVex"));
    }
    // Sixteen queries and three other pages make 19 lines.
    EXPECT_EQ(log.size(), qsizetype(std::size(queries)) + 3);
}

// A publish renames the new copy over the old one while an answer may be on its way: the answer
// that goes on with the old body keeps the old body's tag.
TEST_F(ServerTest, CacheValidatorsComeFromTheOpenFileNotFromWhatNowHasItsName)
{
    const QString path = folder + "/all/paris.pdb";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // A fixed time makes the header text predictable to the second.
    ASSERT_TRUE(old.setFileTime(QDateTime(QDate(2026, 5, 1), QTime(8, 0), QTimeZone::utc()),
                                QFileDevice::FileModificationTime));
    const CacheValidators before = ValidatorsOf(old, false);
    EXPECT_EQ(before.lastModified, "Fri, 01 May 2026 08:00:00 GMT");

    // The new copy differs in content, in length through the added byte, and in modification time.
    Put(folder + "/all/paris.new", NetworkFile({.name = "Paris", .date = QDate(2026, 6, 1)}) + "x");
    // POSIX rename replaces an existing file in one step, which QFile::rename refuses to do. The
    // handle opened earlier still refers to the old file.
    ASSERT_EQ(::rename(QFile::encodeName(folder + "/all/paris.new").constData(),
                       QFile::encodeName(path).constData()),
              0);
    QFile renamed(path);
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    const CacheValidators now = ValidatorsOf(renamed, false);
    // If the two tags were equal, the checks below would pass without showing which file they came
    // from.
    ASSERT_NE(now.etag, before.etag);
    const CacheValidators after = ValidatorsOf(old, false);
    EXPECT_EQ(after.etag, before.etag);
    EXPECT_EQ(after.lastModified, before.lastModified);
    // A "not newer" answer has no body, so it is a different answer with a tag of its own.
    EXPECT_NE(ValidatorsOf(old, true).etag, before.etag);
}

}  // namespace
}  // namespace pavex
