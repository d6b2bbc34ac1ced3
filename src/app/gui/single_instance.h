#pragma once
// One copy of the program at a time. The first copy holds a lock file in the user's runtime
// folder and listens on a local socket beside it; a second copy finds the lock held, asks the
// first to come to the front through the socket, and exits.
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace pavex {

// A fixed text of 24 characters unique to the program: the Base64 form of a 16-byte identifier.
inline constexpr const char* kSingleInstanceName = "cGF2ZVgtb25lLWNvcHkhIQ==";

enum class InstanceRole {
    First,   // this copy runs
    Raised,  // another copy runs and was asked to come to the front: exit with 0
    Failed,  // the lock could not be created: exit with 1
};

class SingleInstance {
public:
    // `folder` holds the lock and the socket; empty: the user's runtime folder.
    explicit SingleInstance(QString folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    InstanceRole Acquire();
    // For the first copy: calls onRaise on the user-interface thread each time another copy
    // starts. False when the socket cannot be opened (the program runs on without it).
    bool Listen(std::function<void()> onRaise);

    QString LockPath() const;
    QString SocketPath() const;

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace pavex
