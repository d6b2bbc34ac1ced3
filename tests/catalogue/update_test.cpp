// The update download against real peers on loopback: the distribution server of pavex-cli
// serve for the sound exchange, and a socket server that answers with bytes of the test's
// choosing for everything a sound server never sends.
#include "catalogue/update_download.h"
#include "catalogue_fixture.h"
#include "common/file_size_limit.h"
#include "common/http_servers.h"
#include "network/byte_order.h"
#include "server/distribution_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace pavex {
namespace {

using test::HttpAnswer;
using test::ScriptedHttpServer;
using testing::DeviceFolder;
using testing::ErrorBoxes;
using testing::NetworkFacts;
using testing::NetworkFile;
using Act = ScriptedHttpServer::Act;

// Reads the creation date as four big-endian bytes at offsets 36 to 39. The length is not checked,
// so the argument must hold at least 40 bytes. The result serves both as the date handed to
// DownloadNetwork and, in decimal, as the date expected in the request.
uint32_t DateOf(const QByteArray& file)
{
    return ReadU32BE(reinterpret_cast<const uint8_t*>(file.constData()) + 36);
}

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison with
// a network file's bytes fails plainly when the file has gone.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString Box(TextId id, const QString& argument = QString())
{
    return ErrorBoxText(kNoText, LookupText(id), argument);
}

// What the files dialog and pavex-cli make of a result: the exchange's 1 or 0, and a failure's
// box.
int Reported(const UpdateResult& result)
{
    // Called for successes too, and the tests then expect errors.boxes to stay empty, so
    // ReportFailure has to be silent about a result that holds an outcome.
    ReportFailure(result);
    return result ? 1 : 0;
}

// GoogleTest makes a new fixture for each test but not for each row of a case table. Tests that
// loop over cases and expect boxes therefore clear errors.boxes at the start of each round, or an
// earlier row's box would count against the next one.
class UpdateTest : public ::testing::Test {
protected:
    // Long enough for a loaded machine; the cases that wait for a time-out give a short one.
    UpdateOptions Options(const QString& address, int timeoutMs = 10000) const
    {
        // One number sets both the connect and the read time-out. The size limit and the rate
        // settings keep their defaults unless the test changes them afterwards, as the table of
        // answers does with maxBytes.
        UpdateOptions options;
        options.baseAddress = address;
        options.connectTimeoutMs = timeoutMs;
        options.readTimeoutMs = timeoutMs;
        return options;
    }
    // Everything in the device folder, hidden files included: a failed update leaves no stray.
    QStringList Entries(const QString& folder = QString()) const
    {
        // Sorting by name lets two listings be compared directly, such as the ones taken before
        // and after a failed update. Subfolders count as entries too.
        return QDir(folder.isEmpty() ? device.Root() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    DeviceFolder device;
    ErrorBoxes errors;
};

// The server answers 200 with an empty body, which counts as success with nothing to replace. The
// device files thus stay as they were put, and the test is free to look at the requests alone.
TEST_F(UpdateTest, RequestNamesTheTypeFolderTheEncodedNameAndTheDecimalDate)
{
    struct Case {
        uint8_t typeIndex;
        bool outdated;
        QString name;
        QByteArray query;  // without the date when the file is current
    };
    // Type 4 asks folder ru and type 10 folder th, while 0 and 12 ask the common folder all. In
    // the names, a bare & would start a new parameter and a bare # would end the query, so they
    // must arrive as %26 and %23. The letter ü becomes its two UTF-8 bytes, %C3%BC, and
    // parentheses stay as they are.
    const Case cases[] = {
        {0, false, "paris.pdb", "file=all/paris.pdb&date="},
        {4, false, "moskva.pdb", "file=ru/moskva.pdb&date="},
        {12, false, "lyon.pdb", "file=all/lyon.pdb&date="},
        {0, false, "a b&c#d%e+f=g?.pdb", "file=all/a%20b%26c%23d%25e%2Bf%3Dg%3F.pdb&date="},
        {10, false, "zürich (nord).pdb", "file=th/z%C3%BCrich%20(nord).pdb&date="},
        // An outdated file asks the common folder for any copy.
        {4, true, "old.pdb", "file=all/old.pdb&date=0"},
    };
    ScriptedHttpServer server(HttpAnswer(200, ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray bytes = c.outdated ? testing::OutdatedFile("Old", 400)
                                            : NetworkFile({.typeIndex = c.typeIndex});
        const QString path = device.Put("/" + c.name, bytes);
        // No list and row -1: the update must also work for a caller that has no catalogue row to
        // rebuild.
        ASSERT_EQ(Reported(UpdateNetworkFile(nullptr, path, -1, Options(server.Address()))), 1);
        // A current file adds the decimal date from its own header. For an outdated one the query
        // already ends in date=0, so nothing is added.
        const QByteArray expected = "GET /servlet/lumenbox.pavex.downfile?" + c.query +
                                    (c.outdated ? "" : QByteArray::number(DateOf(bytes))) +
                                    " HTTP/1.1";
        // Splitting at the line feed leaves a carriage return at the end of each header line. That
        // is why the request line is trimmed and the User-Agent line is looked up with its \r.
        const QList<QByteArray> head = server.Requests().back().split('\n');
        EXPECT_EQ(head[0].trimmed(), expected);
        EXPECT_TRUE(head.contains("User-Agent: CeHttp\r")) << server.Requests().back().data();
    }
    // One request per case: an empty answer must not make the client ask again, in another folder
    // for instance.
    EXPECT_EQ(server.Requests().size(), std::size(cases));
    EXPECT_TRUE(errors.boxes.empty());
}

// The distribution server with a folder of its own, and a device with three files whose middle
// row is updated.
class ServedUpdateTest : public UpdateTest {
protected:
    // Port 0 lets the system pick a free port, and Listen's return value is kept for Address(),
    // which is of no use before this has run. Aachen and Zagreb sort before and after the file a
    // case adds, so that file is row 1 of three.
    void SetUp() override
    {
        ASSERT_TRUE(published.isValid());
        ASSERT_NE(port = server.Listen(QHostAddress::LocalHost, 0), 0);
        device.Put("/aachen.pdb", NetworkFile({.name = "Aachen"}));
        device.Put("/zagreb.pdb", NetworkFile({.name = "Zagreb"}));
    }
    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1/servlet/lumenbox.pavex.downfile").arg(port);
    }
    // Takes a path below the published folder, such as all/paris.pdb, and creates the folders on
    // the way, the published folder itself included if a case removed it. A failed ASSERT here
    // leaves this helper but not the test that called it.
    void Publish(const QString& relative, const QByteArray& bytes)
    {
        const QString path = published.path() + "/" + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The order of these members matters. The server is built from published.path() and its
    // callback appends to log, so both must be constructed before it, and both outlive it on
    // destruction.
    QTemporaryDir published;
    QStringList log;
    DistributionServer server{published.path(), [this](const QString& line) { log.append(line); }};
    quint16 port = 0;
};

// Each round publishes a copy, fills a fresh list from the device folder, updates row 1, and then
// compares four things: the file, the boxes, the server's log line and the rebuilt row.
TEST_F(ServedUpdateTest, TheServersCopyReplacesTheFileOnlyWhenNewerAndTheRowIsRebuilt)
{
    const QDate jan(2026, 1, 1), feb(2026, 2, 1);
    struct Case {
        const char* what;
        QString name;
        QByteArray local;
        std::optional<QByteArray> served;  // nothing: the server has no such file
        int result;
        bool replaced;
        QString box;
        QByteArray askedDate;
    };
    const QByteArray local = NetworkFile({.name = "Paris", .date = jan});
    const QByteArray newer = NetworkFile({.name = "Paris", .date = feb, .colours = true});
    const QByteArray outdated = testing::OutdatedFile("Paris", 500);
    const QByteArray janDate = QByteArray::number(DateOf(local));
    // The served copy in the same-date row has other places than the local file, so a wrong
    // replacement would show in the bytes. An outdated local file asks with date 0, so even the
    // January copy counts as newer and replaces it.
    const Case cases[] = {
        {"newer", "paris.pdb", local, newer, 1, true, {}, janDate},
        {"same date",
         "paris.pdb",
         local,
         NetworkFile({.name = "Paris", .date = jan, .places = 2}),
         1,
         false,
         {},
         janDate},
        {"older", "paris.pdb", newer, local, 1, false, {}, QByteArray::number(DateOf(newer))},
        {"not served", "paris.pdb", local, std::nullopt, 0, false,
         Box(kFileNotFoundText, "all/paris.pdb"), janDate},
        {"outdated local file", "paris.pdb", outdated, local, 1, true, {}, "0"},
        {"blanks and signs", "my city & #2 100%.pdb", local, newer, 1, true, {}, janDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.boxes.clear();
        log.clear();
        // This removes the published folder as well as its contents. Publish makes it again,
        // except in the case without a served file, where the server must still answer with a 404.
        QDir(published.path()).removeRecursively();
        if (c.served) {
            Publish("all/" + c.name, *c.served);
        }
        const QString path = device.Put("/" + c.name, c.local);
        CatalogueList list;
        SetUpCatalogueColumns(list);
        ASSERT_GE(FillCatalogue(list, device.Root()), 0);
        ASSERT_EQ(list.rows.size(), 3u);
        // The update below is given both a path and a row number, and they must mean the same
        // file. This check stops the case if the sorting ever puts another file in row 1.
        ASSERT_EQ(list.rows[1].entry.path, path);

        EXPECT_EQ(Reported(UpdateNetworkFile(&list, path, 1, Options(Address()))), c.result);
        // The served copy is dereferenced only for rows that expect a replacement, and those all
        // have one. The row without a served file takes the local bytes.
        const QByteArray expected = c.replaced ? *c.served : c.local;
        EXPECT_TRUE(Contents(path) == expected);
        EXPECT_EQ(errors.boxes,
                  c.box.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.box});
        ASSERT_EQ(log.size(), 1);
        // The logged address is still encoded: my city & #2 100%.pdb appears as
        // my%20city%20%26%20%232%20100%25.pdb.
        EXPECT_TRUE(log[0].contains("GET /servlet/lumenbox.pavex.downfile?file=all/" +
                                    QUrl::toPercentEncoding(c.name, "!$'()*,;:@/") +
                                    "&date=" + c.askedDate))
            << log[0].toStdString();
        // The status is 200 whether or not the server had anything newer. Only a file it does not
        // have gives 404.
        EXPECT_TRUE(log[0].contains(c.served ? "-> 200" : "-> 404")) << log[0].toStdString();

        // After a download that worked, the row is read again from the file and selected.
        ASSERT_EQ(list.rows.size(), 3u);
        EXPECT_EQ(list.rows[1].entry.path, path);
        // The expected date comes from the bytes that should now be on the device, not from the
        // list, so a row left unread after a replacement fails here.
        NetworkHeader now;
        ASSERT_TRUE(ReadNetworkHeader(*NetworkImageFromBytes(expected), now));
        EXPECT_EQ(list.rows[1].entry.creationDate, now.creationDate);
        EXPECT_EQ(list.rows[1].cells[1], now.dateText);
        // The list starts with nothing selected, which reads as -1. Success selects the row even
        // when the file was kept, and a failure leaves the selection alone.
        EXPECT_EQ(list.selectedRow(), c.result == 1 ? 1 : -1);
        EXPECT_EQ(Entries().size(), 3) << Entries().join(", ").toStdString();
        // The last case uses another file name, so a file left behind would become a fourth row
        // and shift the row numbers.
        ASSERT_TRUE(QFile::remove(path));
    }
}

// Both sides hold identical bytes. The logged body of 0 bytes shows that the server judged by the
// date in the request and sent no copy for the client to compare.
TEST_F(ServedUpdateTest, AnUnchangedFileIsNotSentAgain)
{
    const QByteArray file = NetworkFile();
    Publish("all/paris.pdb", file);
    const QString path = device.Put("/paris.pdb", file);
    uint32_t date = DateOf(file);
    const UpdateResult result = DownloadNetwork(path, 0, date, Options(Address()));
    ASSERT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(*result, UpdateOutcome::NothingAvailable);
    EXPECT_EQ(date, DateOf(file));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("-> 200 0 bytes")) << log[0].toStdString();
}

// Each row runs one scripted answer against a January local file and checks the error code, the
// box, the file, the date variable and the folder. DownloadNetwork is called directly, since no
// list is involved.
TEST_F(UpdateTest, EveryKindOfAnswerGivesItsResultAndMessageAndLeavesTheFileWholeUnlessNewer)
{
    const QByteArray local = NetworkFile({.date = QDate(2026, 1, 1)});
    const QByteArray newer = NetworkFile({.date = QDate(2026, 3, 1), .places = 3});
    QByteArray damaged = newer;
    // Overwrites four bytes at offset 118 and leaves the date at 36 to 39 alone, so the copy still
    // counts as newer and is refused for the damage. Calling data() detaches the array from newer,
    // which stays intact for the other rows.
    WriteU32BE(reinterpret_cast<uint8_t*>(damaged.data()) + 78 + 5 * 8, 0x00FFFFFF);
    ImageContents oldFormat = testing::NetworkContents({.date = QDate(2026, 3, 1)});
    // The March date is kept, so the refusal must come from the version and not from the date.
    oldFormat.version = 0x4101;
    const QByteArray param = "all/paris.pdb";
    // The redirect leads back to the same servlet path and the script gives the same answer each
    // time, so the client has to end the loop itself.
    const QByteArray redirect =
        HttpAnswer(302, "", -1, "Location: /servlet/lumenbox.pavex.downfile?again\r\n");

    // The last three fields have defaults, so a row spells them out only where it differs. A limit
    // or time-out can be given only after the fields before it.
    struct Case {
        const char* what;
        ScriptedHttpServer::Script script;  // null: no server listens at the address
        UpdateError code;                   // None: done
        QString box;  // empty: no message; for CopyRefused, how the box begins
        bool replaced = false;
        qint64 maxBytes = kMaxNetworkFileSize;
        int timeoutMs = 10000;
    };
    // The returned script ignores the request's number and text. It captures by value because it
    // runs later, when the arguments given here are gone.
    const auto always = [](Act act, const QByteArray& bytes) {
        return [act, bytes](int, const QByteArray&) {
            return ScriptedHttpServer::Answer{act, bytes};
        };
    };
    const auto reply = [&](const QByteArray& bytes) { return always(Act::Reply, bytes); };
    // Our own refusals say why in the box.
    const auto refused = [](const QString& why) {
        // Drops the character that follows the argument in the box, which leaves a beginning that
        // startsWith can match. The rest of a reason, such as what exactly is damaged, then need
        // not be spelled out.
        return Box(kNotANetworkFileText, why).chopped(1);
    };
    using enum UpdateError;
    // A 404 page is known by how its body starts, in any case of letters, not by its status: the
    // same title counts with status 200 but not after a leading blank. A promised body of which
    // nothing arrives is a connection failure, while one cut half-way is a refused copy. The size
    // limit is inclusive: a copy of exactly maxBytes is taken, and one byte over is refused. The
    // 20 given for the Service moved text keeps the bytes after the zero byte.
    const Case cases[] = {
        {"no server", nullptr, ConnectionFailed, Box(kConnectionProblemText)},
        {"accepts and never answers", always(Act::Silent, {}), ConnectionFailed,
         Box(kConnectionProblemText), false, kMaxNetworkFileSize, 300},
        {"closes without answering", always(Act::Close, {}), ConnectionFailed,
         Box(kConnectionProblemText)},
        {"garbage in place of HTTP", reply("garbage\r\n\r\n"), ConnectionFailed,
         Box(kConnectionProblemText)},
        {"headers, then nothing", reply(HttpAnswer(200, "", 5000)), ConnectionFailed,
         Box(kConnectionProblemText)},
        {"empty body", reply(HttpAnswer(200, "")), None, {}},
        {"404 page in capitals", reply(HttpAnswer(404, "<TITLE>404 NOT FOUND</TITLE>\n<h1>x</h1>")),
         NotFound, Box(kFileNotFoundText, param)},
        {"404 page with status 200", reply(HttpAnswer(200, "<title>404 Not Found</title>")),
         NotFound, Box(kFileNotFoundText, param)},
        {"404 pattern not at the start", reply(HttpAnswer(404, " <title>404 Not Found</title>")),
         NotANetworkFile, Box(kNotANetworkFileText, " <title>404 Not Found</title>")},
        {"servlet runner page",
         reply(HttpAnswer(503,
                          "<HTML><BODY BGCOLOR='WHITE'><H1>Can't contact servlet runner at "
                          "localhost:8007</H1>")),
         ServerBusy, Box(kServerBusyText)},
        {"other body up to its zero byte",
         reply(HttpAnswer(200, QByteArray("Service moved\0secret", 20))), NotANetworkFile,
         Box(kNotANetworkFileText, "Service moved")},
        {"error status with a body", reply(HttpAnswer(500, "Internal trouble")), NotANetworkFile,
         Box(kNotANetworkFileText, "Internal trouble")},
        {"same date", reply(HttpAnswer(200, local)), None, {}},
        {"newer", reply(HttpAnswer(200, newer)), None, {}, true},
        {"newer, cut in the middle",
         reply(HttpAnswer(200, newer.left(newer.size() / 2), newer.size())), CopyRefused,
         refused("the transfer broke off after " + QString::number(newer.size() / 2) + " bytes")},
        {"newer, damaged", reply(HttpAnswer(200, damaged)), CopyRefused,
         refused("the server's copy is damaged: ")},
        {"newer, of an older format", reply(HttpAnswer(200, WriteNetworkImage(oldFormat))),
         CopyRefused, Box(kNotANetworkFileText, "the server's copy is of an older format version")},
        {"too short for a date", reply(HttpAnswer(200, "PVex")), CopyRefused,
         Box(kNotANetworkFileText, "the server's copy is too short to hold a date")},
        {"newer, over the size limit", reply(HttpAnswer(200, newer)), CopyRefused,
         refused("the answer is larger than"), false, newer.size() - 1},
        {"newer, at the size limit", reply(HttpAnswer(200, newer)), None, {}, true, newer.size()},
        {"redirected once",
         [&](int index, const QByteArray&) {
             // Request 0 is sent to another path and the next one gets the file, so a single
             // redirect must end in a normal replacement.
             return ScriptedHttpServer::Answer{
                 Act::Reply, index == 0 ? HttpAnswer(301, "", -1, "Location: /elsewhere\r\n")
                                        : HttpAnswer(200, newer)};
         },
         None,
         {},
         true},
        {"redirected for ever", reply(redirect), ConnectionFailed, Box(kConnectionProblemText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.boxes.clear();
        // Writes the January file again, so a row that follows a replacement starts from the same
        // state.
        const QString path = device.Put("/paris.pdb", local);
        std::optional<ScriptedHttpServer> server;
        // Used when a row has no script. It counts on nothing listening on port 9 of this machine,
        // so that the connection is refused.
        QString address = QStringLiteral("http://127.0.0.1:9/servlet/lumenbox.pavex.downfile");
        if (c.script) {
            server.emplace(c.script);
            address = server->Address();
        }
        UpdateOptions options = Options(address, c.timeoutMs);
        options.maxBytes = c.maxBytes;
        uint32_t date = DateOf(local);
        const UpdateResult result = DownloadNetwork(path, 0, date, options);
        EXPECT_EQ(result.code(), c.code) << result.message().toStdString();
        EXPECT_EQ(Reported(result), c.code == None ? 1 : 0);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(errors.boxes.empty());
        } else {
            ASSERT_EQ(errors.boxes.size(), 1u);
            // Refusals are compared by their beginning, the other boxes in full.
            EXPECT_TRUE(c.code == CopyRefused ? errors.boxes[0].startsWith(c.box)
                                              : errors.boxes[0] == c.box)
                << errors.boxes[0].toStdString();
        }
        EXPECT_TRUE(Contents(path) == (c.replaced ? newer : local));
        // The date is passed in and out: it takes the new copy's date after a replacement and must
        // otherwise keep its value.
        EXPECT_EQ(date, c.replaced ? DateOf(newer) : DateOf(local));
        EXPECT_EQ(Entries(), QStringList{"paris.pdb"});
        // The first row has no server, so that is tested before the name. The limit of 8 leaves
        // room for the four expected requests to be sent twice.
        if (server && std::string_view(c.what) == "redirected for ever") {
            // The first request and three redirects; Qt may send one of them again when the
            // server closes the connection under it.
            EXPECT_LE(server->Requests().size(), 8u);
        }
    }
}

TEST_F(UpdateTest, AddressesAndPathsTheClientCannotUseFailWithoutAMessageOrARequest)
{
    ScriptedHttpServer server(HttpAnswer(200, ""));
    const QString path = device.Put("/paris.pdb", NetworkFile());
    // The unusable addresses carry the port of a live server, so a request sent by mistake would
    // be recorded and fail the check after the loop.
    const QString port = QString::number(QUrl(server.Address()).port());
    struct Case {
        QString path;
        QString address;
        UpdateError code;
    };
    using enum UpdateError;
    // A path without a folder part has no file name to ask for. An address that already has a
    // query is refused, as the client adds its own ?file= part. The ftp and gopher addresses are
    // well formed but have no client, hence the other code.
    const Case cases[] = {
        {"paris.pdb", server.Address(), NoFileName},
        {path, "not an address", BadAddress},
        {path, "http://exa mple.org/servlet", BadAddress},
        {path, "http://127.0.0.1:" + port + "/servlet?x=1", BadAddress},
        {path, "", BadAddress},
        {path, "ftp://127.0.0.1:" + port + "/servlet", NoClient},
        {path, "file:///etc/passwd", BadAddress},
        {path, "gopher://127.0.0.1:" + port + "/servlet", NoClient},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // An arbitrary value, so that any write to the date would show.
        uint32_t date = 7;
        const UpdateResult result = DownloadNetwork(c.path, 0, date, Options(c.address));
        EXPECT_EQ(result.code(), c.code);
        // The result still carries a message for the caller, although ReportFailure shows no box
        // for these codes.
        EXPECT_FALSE(result.message().isEmpty());
        EXPECT_EQ(Reported(result), 0);
        EXPECT_EQ(date, 7u);
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(errors.boxes.empty());
}

// Whoever runs the tests, root included: a file that went away, a folder that is a file, a disk
// that fills up part-way through the new copy, and (for anyone but root) a read-only file.
TEST_F(UpdateTest, ALocalFileThatCannotBeReplacedGivesText42AndStaysAsItWas)
{
    const QByteArray local = NetworkFile();
    const QByteArray newer = NetworkFile({.date = QDate(2027, 1, 1), .places = 3});
    ScriptedHttpServer server(HttpAnswer(200, newer));
    const QString plain = device.Put("/plain", "not a folder");
    struct Case {
        const char* what;
        QString path;
        std::optional<QByteArray> local;  // what the file holds before; nothing: no file
        rlim_t room = RLIM_INFINITY;      // how much of a file the disk lets this process write
        QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    };
    // A vector, because the read-only case is added only when it can fail. Half the new copy's
    // size as room lets the write begin and then break off.
    std::vector<Case> cases = {
        // Listed, then gone: the update does not create it again.
        {"gone", device.Root() + "/gone.pdb", std::nullopt},
        {"under a file", plain + "/paris.pdb", std::nullopt},
        {"disk full", device.Root() + "/paris.pdb", local, rlim_t(newer.size() / 2)},
    };
    // The folder stays writable, so renaming a new file over this one would succeed. The expected
    // failure means the file's own permissions must count.
    if (::geteuid() != 0) {  // permissions do not stop root from writing
        cases.push_back({"read-only", device.Root() + "/locked.pdb", local, RLIM_INFINITY,
                         QFile::ReadOwner | QFile::ReadGroup});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.boxes.clear();
        if (c.local) {
            // Put takes a path relative to the device folder with its leading slash, so the root
            // is cut off. The mode is set afterwards, because a read-only file could not be
            // filled.
            device.Put(c.path.mid(device.Root().size()), *c.local);
            ASSERT_TRUE(QFile::setPermissions(c.path, c.mode));
        }
        // Taken after the local file is in place. Files of earlier cases remain in the folder, so
        // the listing is compared with itself and not with a fixed list.
        const QStringList before = Entries();
        uint32_t date = DateOf(local);
        std::optional<UpdateResult> result;
        {
            // The limit holds for the whole process and ends with this block, so the checks below
            // run without it. The result is built in an optional to outlive the block.
            test::FileSizeLimit full(c.room);
            ASSERT_TRUE(full.active());
            result.emplace(DownloadNetwork(c.path, 0, date, Options(server.Address())));
        }
        EXPECT_EQ(result->code(), UpdateError::NotSaved);
        // The path is in the result's message for the caller, while the box shows just the general
        // text.
        EXPECT_TRUE(result->message().contains(c.path)) << result->message().toStdString();
        EXPECT_EQ(Reported(*result), 0);
        EXPECT_EQ(errors.boxes, std::vector<QString>{Box(kCouldNotSaveText)});
        EXPECT_EQ(date, DateOf(local));
        EXPECT_TRUE(c.local ? Contents(c.path) == *c.local : !QFileInfo::exists(c.path));
        EXPECT_EQ(Entries(), before);
    }
}

// A file the network reader cannot open: its message, result 0, no request, and the row stays.
TEST_F(UpdateTest, ALocalFileThatCannotBeReadFailsWithTheReadersMessage)
{
    // The served copy is newer than the local files could be, so nothing but the failed reading
    // keeps the client from asking for it.
    ScriptedHttpServer server(HttpAnswer(200, NetworkFile({.date = QDate(2027, 1, 1)})));
    const QString folder = device.Root() + "/folder.pdb";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = device.Root() + "/fifo.pdb";
    // Opening a pipe for reading normally blocks until a writer comes, and none does here. A
    // reader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString notes = device.Put("/notes.pdb", "some notes");
    struct Case {
        QString path;
        bool readersMessage;  // false: not a network file, which the reader passes over silently
    };
    const Case cases[] = {
        {device.Root() + "/gone.pdb", true},
        {folder, true},
        {fifo, true},
        {notes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        errors.boxes.clear();
        CatalogueList list;
        list.rows.resize(1);
        list.rows[0].entry.path = c.path;
        // The row is selected beforehand, so the check after the update shows that a failure does
        // not disturb the selection.
        list.selectOnly(0);
        const UpdateResult result = UpdateNetworkFile(&list, c.path, 0, Options(server.Address()));
        EXPECT_EQ(result.code(), UpdateError::LocalUnreadable);
        EXPECT_EQ(Reported(result), 0);
        EXPECT_EQ(errors.boxes,
                  c.readersMessage
                      ? std::vector<QString>{ErrorBoxText(
                            kNoText, QStringLiteral("Could not open the file [%s]"), c.path)}
                      : std::vector<QString>{});
        ASSERT_EQ(list.rows.size(), 1u);
        EXPECT_EQ(list.rows[0].entry.path, c.path);
        EXPECT_EQ(list.selectedRow(), 0);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateTest, TheReplacementKeepsThePermissionsAndReplacesWhatALinkNames)
{
    const QByteArray local = NetworkFile();
    const QByteArray newer = NetworkFile({.date = QDate(2027, 1, 1)});
    ScriptedHttpServer server(HttpAnswer(200, newer));
    const QString target = device.Put("/store/paris.pdb", local);
    // Group read is set on purpose: a new file made with owner-only rights and moved into place
    // would lose it.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, mode));
    const QString link = device.Root() + "/paris.pdb";
    ASSERT_TRUE(QFile::link(target, link));

    uint32_t date = DateOf(local);
    const UpdateResult result = DownloadNetwork(link, 0, date, Options(server.Address()));
    ASSERT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(*result, UpdateOutcome::Replaced);
    EXPECT_TRUE(Contents(target) == newer);
    // Renaming the new copy onto the link's path would turn the link into a plain file and leave
    // the target old. The two checks together rule that out.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The owner, group and other bits (the "user" bits say what this process may do).
    EXPECT_EQ(QFile::permissions(target) & 0x7077, mode);
    // The target's folder is the one that matters for strays here, since the replacement takes
    // place there and not beside the link.
    EXPECT_EQ(Entries(device.Root() + "/store"), QStringList{"paris.pdb"});
    EXPECT_TRUE(errors.boxes.empty());
}

}  // namespace
}  // namespace pavex
