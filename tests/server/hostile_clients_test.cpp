// The distribution server against clients that do not play fair: downloads that are never read,
// requests piled up on one connection, connections that open and say nothing, a request that
// never ends, a client that half-closes after asking, and a target full of control characters.
// After each, the server still answers a plain client.
#include "catalogue/update_download.h"
#include "catalogue_fixture.h"
#include "common/http_servers.h"
#include "server/distribution_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pavex {
namespace {

using testing::NetworkFile;
using testing::NetworkFileOfSize;

constexpr int kPatienceMs = 20000;  // only a fault makes a wait last this long

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A TCP client on a plain socket, so that it can half-close, leave bytes unread and send what
// no HTTP library would. It pumps the event loop while it waits, for a server in this process.
class RawClient {
public:
    // `patienceMs`: how long to wait for the connection to be made.
    explicit RawClient(quint16 port, int patienceMs = kPatienceMs)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Without blocking: a server that no longer accepts must fail the test, not hang it.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            connected_ = true;
        } else if (errno == EINPROGRESS) {
            QDeadlineTimer deadline(patienceMs);
            pollfd p{fd_, POLLOUT, 0};
            while (!deadline.hasExpired() && ::poll(&p, 1, 5) == 0) {
                Pump();
            }
            int error = 0;
            socklen_t length = sizeof error;
            connected_ = (p.revents & POLLOUT) &&
                         ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                         error == 0;
        }
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }

    void Send(QByteArrayView bytes)
    {
        QDeadlineTimer deadline(kPatienceMs);
        while (!bytes.isEmpty() && !deadline.hasExpired()) {
            const ssize_t n = ::send(fd_, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
            if (n > 0) {
                bytes = bytes.sliced(n);
            } else if (n < 0 && errno != EAGAIN) {
                return;
            } else {
                Pump();
            }
        }
    }
    void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }

    // Everything until the server closes the connection (or the patience runs out).
    QByteArray ReadUntilClosed()
    {
        QByteArray all;
        QDeadlineTimer deadline(kPatienceMs);
        char buffer[65536];
        while (!deadline.hasExpired()) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                all.append(buffer, n);
            } else if (n == 0 || errno != EAGAIN) {
                closed_ = true;
                reset_ = n < 0;
                return all;
            } else {
                Pump();
                pollfd p{fd_, POLLIN, 0};
                ::poll(&p, 1, 1);
            }
        }
        return all;
    }
    // True when the server has closed the connection; what it sent before is read away.
    bool ClosedNow()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) {
                return n == 0 || errno != EAGAIN;
            }
        }
    }
    bool Closed() const { return closed_; }
    // True when the connection ended in a reset rather than an orderly close.
    bool Reset() const { return reset_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    bool reset_ = false;
};

QByteArray Get(const QByteArray& query, const QByteArray& headers = {})
{
    return "GET /servlet/lumenbox.pavex.downfile?file=" + query + " HTTP/1.1\r\nHost: x\r\n" +
           headers + "\r\n";
}

// The answers on one connection, split by their Content-Length.
struct Reply {
    QByteArray head;
    QByteArray body;
};
std::vector<Reply> SplitReplies(QByteArray bytes)
{
    std::vector<Reply> replies;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0) {
            return replies;
        }
        Reply reply;
        reply.head = bytes.left(end);
        qsizetype length = 0;
        for (const QByteArray& line : reply.head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        reply.body = bytes.mid(end + 4, length);
        bytes.remove(0, end + 4 + reply.body.size());
        replies.push_back(std::move(reply));
    }
}

void Put(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

UpdateAnswer Fetch(quint16 port, const QByteArray& query)
{
    UpdateOptions options;
    options.connectTimeoutMs = kPatienceMs;
    options.readTimeoutMs = kPatienceMs;
    return FetchUpdate(QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(port) +
                                         "/servlet/lumenbox.pavex.downfile?file=" + query),
                       options);
}

// A few seconds' wait for the event loop to bring `done` about.
template <typename Condition>
bool PumpUntil(Condition done)
{
    QDeadlineTimer deadline(kPatienceMs);
    while (!done() && !deadline.hasExpired()) {
        Pump();
    }
    return done();
}

class HostileClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        Put(root.path() + "/all/paris.pdb", paris);
        Put(root.path() + "/all/big.pdb", big);
    }
    void Start(ServerLimits limits)
    {
        server = std::make_unique<DistributionServer>(
            root.path(), [this](const QString& line) { log.append(line); }, limits);
        ASSERT_NE(port = server->Listen(QHostAddress::LocalHost, 0), 0);
    }
    // The plain client still gets its file.
    void ExpectServing()
    {
        const UpdateAnswer answer = Fetch(port, "all/paris.pdb&date=0");
        EXPECT_EQ(answer.transfer, UpdateAnswer::Transfer::Complete)
            << answer.problem.toStdString();
        EXPECT_TRUE(answer.body == paris);
    }

    const QByteArray paris = NetworkFile({.name = "Paris", .date = QDate(2026, 5, 1)});
    // Larger than what the kernel buffers of a loopback connection hold.
    const QByteArray big = NetworkFileOfSize({.name = "Big", .date = QDate(2026, 5, 1)}, 24 << 20);
    QTemporaryDir root;
    QStringList log;
    std::unique_ptr<DistributionServer> server;
    quint16 port = 0;
};

TEST_F(HostileClientTest, AnswersHalfClosedAndPipelinedRequestsInOrderWithinTheCap)
{
    Start({.maxRequestsPerConnection = 3});
    {
        // Asks and closes its sending side at once: the whole file still comes.
        RawClient client(port);
        ASSERT_TRUE(client.Connected());
        client.Send(Get("all/big.pdb&date=0"));
        client.ShutdownWrite();
        const std::vector<Reply> replies = SplitReplies(client.ReadUntilClosed());
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(replies[0].head.startsWith("HTTP/1.1 200 ")) << replies[0].head.data();
        EXPECT_TRUE(replies[0].body == big);
        EXPECT_TRUE(client.Closed());
    }
    {
        // Four requests in one write: three answers in order, the third says it closes.
        RawClient client(port);
        client.Send(Get("all/paris.pdb&date=0") + Get("all/missing.pdb&date=0") +
                    Get("all/big.pdb&date=0") + Get("all/paris.pdb&date=0"));
        const std::vector<Reply> replies = SplitReplies(client.ReadUntilClosed());
        ASSERT_EQ(replies.size(), 3u);
        EXPECT_TRUE(replies[0].body == paris);
        EXPECT_TRUE(replies[0].head.contains("Connection: keep-alive"));
        EXPECT_TRUE(replies[1].head.startsWith("HTTP/1.1 404 "));
        EXPECT_TRUE(replies[1].body.startsWith("<title>404 Not Found</title>"));
        EXPECT_TRUE(replies[2].body == big);
        EXPECT_TRUE(replies[2].head.contains("Connection: close"));
        EXPECT_TRUE(client.Closed());
    }
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 0; }));
    ExpectServing();
}

TEST_F(HostileClientTest, ClosesAConnectionThatNeverFinishesItsRequestOrNeverReads)
{
    Start({.requestTimeoutMs = 300, .sendStallMs = 300});
    RawClient silent(port);      // opens and says nothing
    RawClient dripping(port);    // starts a request and never ends it
    RawClient notReading(port);  // asks for a large file and reads none of it
    RawClient pipelining(port);  // piles up requests and reads nothing
    dripping.Send("GET /servlet/lumenbox.pavex.downfile?file=all/");
    notReading.Send(Get("all/big.pdb&date=0"));
    QByteArray many;
    for (int i = 0; i < 2000; ++i) {
        many += Get("all/paris.pdb&date=0");
    }
    pipelining.Send(many.left(200 * 1024));
    // The server drops them all, as its sweep finds them while the event loop turns; only then
    // are the clients' sockets looked at, as reading would count as progress.
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 4; }));
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 0; }));
    EXPECT_TRUE(silent.ClosedNow());
    EXPECT_TRUE(dripping.ClosedNow());
    EXPECT_TRUE(notReading.ClosedNow());
    EXPECT_TRUE(pipelining.ClosedNow());
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 0; }));
    ExpectServing();
}

TEST_F(HostileClientTest, MakesRoomForANewClientByClosingTheIdlestConnection)
{
    Start({.maxConnections = 8});
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<RawClient>(port));
        idle.back()->Send("GET / HT");
        Pump();
    }
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 8; }));
    ExpectServing();
    int closed = 0;
    for (const auto& client : idle) {
        closed += client->ClosedNow();
    }
    EXPECT_GE(closed, 40 - 8);
}

TEST_F(HostileClientTest, WhenEveryConnectionIsBusyANewcomerIsToldTheServerCannotAnswer)
{
    Start({.maxConnections = 2});
    RawClient first(port);
    RawClient second(port);
    first.Send(Get("all/big.pdb&date=0"));
    second.Send(Get("all/big.pdb&date=0"));
    ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 2; }));
    // They ask straight away, as real clients do, so their requests are unread when the server
    // turns them away. Closing over unread bytes resets the connection, and a reset can cost the
    // client the page before it has read it. More of them at once than the server lets linger.
    std::vector<std::unique_ptr<RawClient>> newcomers;
    for (int i = 0; i < 24; ++i) {
        newcomers.push_back(std::make_unique<RawClient>(port));
        newcomers.back()->Send(Get("all/paris.pdb&date=0"));
    }
    for (const auto& newcomer : newcomers) {
        const std::vector<Reply> replies = SplitReplies(newcomer->ReadUntilClosed());
        EXPECT_TRUE(newcomer->Closed());
        EXPECT_FALSE(newcomer->Reset());
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(replies[0].head.startsWith("HTTP/1.1 503 ")) << replies[0].head.data();
        EXPECT_TRUE(replies[0].body.endsWith("</html>\n")) << replies[0].body.data();
    }
    // The update download shows its "wait a moment" message for this page, neither a
    // connection problem nor "nothing newer".
    const UpdateAnswer answer = Fetch(port, "all/paris.pdb&date=0");
    EXPECT_EQ(answer.transfer, UpdateAnswer::Transfer::Complete) << answer.problem.toStdString();
    EXPECT_EQ(answer.httpStatus, 503);
    EXPECT_EQ(DecideUpdate(answer, 0, QStringLiteral("all/paris.pdb")).code(),
              UpdateError::ServerBusy);
    EXPECT_EQ(server->ConnectionCount(), 2);
}

TEST_F(HostileClientTest, LogsTheClientsTextEscapedAndAnswersCachesCanKeep)
{
    Start({});
    RawClient client(port);
    client.Send(
        "GET /servlet/lumenbox.pavex.downfile?file=all/a%2Bb%251.pdb\x1b]0;owned\x07"
        "&date=0 HTTP/1.1\r\n\r\n");
    client.Send(Get("all/paris.pdb&date=0", "Connection: close\r\n"));
    const std::vector<Reply> replies = SplitReplies(client.ReadUntilClosed());
    ASSERT_EQ(replies.size(), 2u);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(
        "GET /servlet/lumenbox.pavex.downfile?file=all/a%2Bb%251.pdb\\x1b]0;owned\\x07&date=0 "
        "-> 404 "))
        << log[0].toStdString();
    for (const QChar c : log.join(QString())) {
        EXPECT_GE(c.unicode(), 0x20);
    }

    // The file's answer carries what a cache in front of the server revalidates with.
    const QByteArray& head = replies[1].head;
    const qsizetype at = head.indexOf("ETag: ");
    ASSERT_GE(at, 0) << head.data();
    EXPECT_TRUE(head.contains("Last-Modified: ")) << head.data();
    const QByteArray tag = head.mid(at + 6, head.indexOf('\r', at) - at - 6);
    RawClient again(port);
    again.Send(Get("all/paris.pdb&date=0", "If-None-Match: " + tag + "\r\nConnection: close\r\n"));
    const std::vector<Reply> revalidated = SplitReplies(again.ReadUntilClosed());
    ASSERT_EQ(revalidated.size(), 1u);
    EXPECT_TRUE(revalidated[0].head.startsWith("HTTP/1.1 304 ")) << revalidated[0].head.data();
    EXPECT_TRUE(revalidated[0].body.isEmpty());
}

// The real pavex-cli serve in its own process, under the limits that made it fall over.
class ServeProcessTest : public HostileClientTest {
protected:
    void StartServe(rlim_t addressSpace, rlim_t openFiles)
    {
        serve.setChildProcessModifier([addressSpace, openFiles] {
            if (addressSpace != 0) {
                const rlimit limit{addressSpace, addressSpace};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            if (openFiles != 0) {
                const rlimit limit{openFiles, openFiles};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
        });
        serve.start(QStringLiteral(PAVEX_CLI_PATH),
                    {"serve", root.path(), "--port", "0", "--address", "127.0.0.1"});
        ASSERT_TRUE(serve.waitForStarted());
        QByteArray banner;
        while (!banner.contains('\n') && serve.waitForReadyRead(kPatienceMs)) {
            banner += serve.readAllStandardOutput();
        }
        const QUrl address(QString::fromUtf8(banner.mid(banner.indexOf("http://")).trimmed()));
        ASSERT_GT(address.port(), 0) << banner.data();
        port = quint16(address.port());
    }
    void TearDown() override
    {
        EXPECT_EQ(serve.state(), QProcess::Running) << serve.readAllStandardError().data();
        serve.terminate();
        serve.waitForFinished(kPatienceMs);
    }
    QProcess serve;
};

TEST_F(ServeProcessTest, ManyUnreadDownloadsAndAPipelineDoNotExhaustItsMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves more address space than any limit would leave.
    const rlim_t addressSpace = 0;
#else
    // Far less than the 40 copies of the file that an answer held in memory would need.
    const rlim_t addressSpace = rlim_t(768) << 20;
#endif
    StartServe(addressSpace, 0);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<RawClient>(port));
        clients.back()->Send(Get("all/big.pdb&date=0", "Connection: close\r\n"));
    }
    QByteArray many;
    for (int i = 0; i < 5000; ++i) {
        many += Get("all/paris.pdb&date=0");
    }
    clients.push_back(std::make_unique<RawClient>(port));
    clients.back()->Send(many.left(256 * 1024));
    ExpectServing();
    // Each reader still gets its whole file.
    const std::vector<Reply> replies = SplitReplies(clients.front()->ReadUntilClosed());
    ASSERT_GE(replies.size(), 1u);
    EXPECT_TRUE(replies[0].body == big);
}

TEST_F(ServeProcessTest, IdleConnectionsBeyondItsOpenFileLimitDoNotLockOthersOut)
{
    StartServe(0, 128);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 300; ++i) {
        // A server that no longer accepts leaves the connection unmade: go on to the next.
        idle.push_back(std::make_unique<RawClient>(port, 200));
        if (idle.back()->Connected()) {
            idle.back()->Send("GET / HT");
        }
    }
    ExpectServing();
    ExpectServing();
}

}  // namespace
}  // namespace pavex
