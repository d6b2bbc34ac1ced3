#pragma once
// Real HTTP peers on loopback for the update download tests: the distribution server of
// pavex-cli serve, and a plain socket server that answers each request with bytes written by the
// test (or with nothing at all), for the answers a sound server never gives.
#include "catalogue/update_request.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pavex::test {

// The sockets and the client's event loop need an application object.
class CoreApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "pavex-tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    // Before exit: the application may not outlive Qt's own globals.
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QCoreApplication> app_;
};

inline const bool kCoreApplicationRegistered =
    (::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment), true);

// "HTTP/1.1 <status>" with a Content-Length that matches the body unless `declaredLength` says
// otherwise, then the body.
inline QByteArray HttpAnswer(int status, const QByteArray& body, qsizetype declaredLength = -1,
                             const QByteArray& extraHeaders = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Test\r\nContent-Length: " +
           QByteArray::number(declaredLength < 0 ? body.size() : declaredLength) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

class ScriptedHttpServer {
public:
    enum class Act {
        Reply,   // write `bytes`, then close
        Silent,  // read the request and never answer
        Close,   // close without a byte
    };
    struct Answer {
        Act act = Act::Reply;
        QByteArray bytes;
    };
    // Called with the index of the request (0 for the first) and its head.
    using Script = std::function<Answer(int index, const QByteArray& head)>;

    explicit ScriptedHttpServer(Script script) : script_(std::move(script))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
    }
    // Every request is answered with the same bytes.
    explicit ScriptedHttpServer(const QByteArray& bytes)
        : ScriptedHttpServer([bytes](int, const QByteArray&) {
              return Answer{Act::Reply, bytes};
          })
    {
    }

    QString Address() const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(server_.serverPort())
            .arg(QLatin1String(kUpdateServletPath));
    }
    // The request heads received so far: request line and headers.
    const std::vector<QByteArray>& Requests() const { return requests_; }

private:
    void Accept()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                const qsizetype end = received->indexOf("\r\n\r\n");
                if (end < 0) {
                    return;
                }
                const QByteArray head = received->left(end);
                received->clear();
                const int index = int(requests_.size());
                requests_.push_back(head);
                const Answer answer = script_(index, head);
                if (answer.act == Act::Reply) {
                    socket->write(answer.bytes);
                }
                if (answer.act != Act::Silent) {
                    socket->disconnectFromHost();
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    Script script_;
    QTcpServer server_;
    std::vector<QByteArray> requests_;
};

}  // namespace pavex::test
