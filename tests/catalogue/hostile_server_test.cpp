// The update download against a server that does not play fair: one that drips its answer a
// byte at a time, one that floods a chunked answer without end, and one whose error page is
// written to take over the user's terminal. Each download ends, within its bounds, and leaves
// the local file as it was.
#include "../cli/cli_run.h"
#include "catalogue/update_download.h"
#include "catalogue_fixture.h"
#include "common/http_servers.h"
#include "network/byte_order.h"

#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace pavex {
namespace {

using testing::DeviceFolder;
using testing::NetworkFile;
using testing::NetworkFileOfSize;

// Answers every request with a head and then a body sent in one of the unfair ways.
class HostileHttpServer {
public:
    enum class Style {
        Drip,    // the first `burst` bytes at once, then one byte every `intervalMs`
        Steady,  // `burst` bytes every `intervalMs`, to the end of the body
        Flood,   // chunks without end, as fast as the client takes them
        AtOnce,  // the whole body
    };
    HostileHttpServer(Style style, QByteArray head, QByteArray body, int burst = 0,
                      int intervalMs = 0)
        : style_(style),
          head_(std::move(head)),
          body_(std::move(body)),
          burst_(burst),
          intervalMs_(intervalMs)
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                Serve(socket);
            }
        });
    }
    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(server_.serverPort())
            .arg(QLatin1String(kUpdateServletPath));
    }
    qint64 Sent() const { return sent_; }

private:
    void Serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            if (!received->contains("\r\n\r\n") || received->isNull()) {
                return;
            }
            *received = QByteArray();  // answered: later bytes are ignored
            socket->write(head_);
            Body(socket);
        });
    }

    void Write(QTcpSocket* socket, const QByteArray& bytes) { sent_ += socket->write(bytes); }

    void Body(QTcpSocket* socket)
    {
        switch (style_) {
        case Style::AtOnce:
            Write(socket, body_);
            socket->disconnectFromHost();
            return;
        case Style::Flood: {
            const QByteArray chunk = QByteArray::number(body_.size(), 16) + "\r\n" + body_ + "\r\n";
            const auto more = [this, socket, chunk] {
                while (socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() < chunk.size()) {
                    Write(socket, chunk);
                }
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        case Style::Drip:
        case Style::Steady: {
            Write(socket, body_.left(burst_));
            auto position = std::make_shared<qsizetype>(burst_);
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [this, socket, position] {
                const qsizetype step = style_ == Style::Drip ? 1 : burst_;
                Write(socket, body_.mid(*position, step));
                *position += step;
                if (*position >= body_.size()) {
                    socket->disconnectFromHost();
                }
            });
            timer->start(intervalMs_);
            return;
        }
        }
    }

    Style style_;
    QByteArray head_;
    QByteArray body_;
    int burst_;
    int intervalMs_;
    qint64 sent_ = 0;
    QTcpServer server_;
};

QByteArray Head(const QByteArray& headers)
{
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\n";
}

uint32_t DateOf(const QByteArray& file)
{
    return ReadU32BE(reinterpret_cast<const uint8_t*>(file.constData()) + 36);
}

class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    }
    QByteArray Contents(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir home;
    DeviceFolder device;
    const QByteArray local = NetworkFile({.date = QDate(2026, 1, 1)});
};

TEST_F(HostileServerTest, ADripIsGivenUpByTheRateWhileASteadyLinkGetsTheWholeFile)
{
    const QByteArray newer = NetworkFileOfSize({.date = QDate(2026, 3, 1)}, 2 << 20);  // 2 MiB
    const QByteArray length = "Content-Length: " + QByteArray::number(newer.size()) + "\r\n";
    UpdateOptions options;
    options.readTimeoutMs = 60000;  // every byte comes well within the silence allowed
    options.rateGraceMs = 1000;
    options.minBytesPerSecond = 10000;

    {
        // 100 bytes at once, then one every 20 ms: 50 bytes a second.
        HostileHttpServer server(HostileHttpServer::Style::Drip, Head(length), newer, 100, 20);
        options.baseAddress = server.Address();
        const QString path = device.Put("/paris.pdb", local);
        uint32_t date = DateOf(local);
        const UpdateResult result = DownloadNetwork(path, 0, date, options);
        EXPECT_EQ(result.code(), UpdateError::CopyRefused);
        EXPECT_TRUE(result.message().contains("less than 10000 bytes a second"))
            << result.message().toStdString();
        EXPECT_TRUE(Contents(path) == local);
        EXPECT_EQ(date, DateOf(local));
    }
    {
        // 64 KiB every 20 ms: far above the rate asked for, and slow enough to take a while.
        HostileHttpServer server(HostileHttpServer::Style::Steady, Head(length), newer, 65536, 20);
        options.baseAddress = server.Address();
        const QString path = device.Put("/paris.pdb", local);
        uint32_t date = DateOf(local);
        const UpdateResult result = DownloadNetwork(path, 0, date, options);
        ASSERT_TRUE(result) << result.message().toStdString();
        EXPECT_EQ(*result, UpdateOutcome::Replaced);
        EXPECT_TRUE(Contents(path) == newer);
    }
}

TEST_F(HostileServerTest, AChunkedFloodIsCutAtTheSizeLimitWithoutBeingHeldWhole)
{
    // Chunks of a newer network file's first MiB, without end.
    const QByteArray chunk = NetworkFileOfSize({.date = QDate(2026, 3, 1)}, 1 << 20);
    HostileHttpServer server(HostileHttpServer::Style::Flood,
                             Head("Transfer-Encoding: chunked\r\n"), chunk);
    UpdateOptions options;
    options.baseAddress = server.Address();
    options.maxBytes = 8 << 20;
    const QString path = device.Put("/paris.pdb", local);
    uint32_t date = DateOf(local);
    const UpdateResult result = DownloadNetwork(path, 0, date, options);
    EXPECT_EQ(result.code(), UpdateError::CopyRefused);
    EXPECT_TRUE(result.message().contains("the answer is larger than"))
        << result.message().toStdString();
    EXPECT_TRUE(Contents(path) == local);
    // What the client had not taken yet stayed in the sockets' buffers, not in its memory.
    EXPECT_LT(server.Sent(), qint64(64) << 20);
}

TEST_F(HostileServerTest, AnAnswerMeantForTheTerminalIsPrintedAsPlainTextCutShort)
{
    QByteArray body =
        "\x1b[2J\x1b]0;pwned\x07\r\nreplaced /home/you/paris.pdb with the "
        "server's copy of 2030-01-01\n\x9b"
        "31m\tgzip:\x1f\x8b\x08";
    body += QByteArray(400, 'x');
    HostileHttpServer server(
        HostileHttpServer::Style::AtOnce,
        Head("Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n"),
        body);
    const QString path = device.Put("/paris.pdb", local);
    const auto r = testing::RunCliCaptured({"update", path, "--address", server.Address()});
    EXPECT_EQ(r.status, 1);
    const QString prefix = QStringLiteral(
        "\uFFFD[2J\uFFFD]0;pwned\uFFFD  replaced "
        "/home/you/paris.pdb with the server's copy of "
        "2030-01-01 \uFFFD31m gzip:\uFFFD\uFFFD\uFFFD");
    const QString shown = prefix + QString(300 - prefix.size(), u'x') + QStringLiteral("...");
    EXPECT_EQ(r.err, "Error\nIt's not a Pavex file\n[" + shown + "]\nupdate of " + path +
                         " failed: the server's answer is not a network file\n")
        << r.err.toStdString();
    EXPECT_TRUE(Contents(path) == local);
}

}  // namespace
}  // namespace pavex
