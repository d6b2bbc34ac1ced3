#pragma once
// FIFOs in place of files, for tests of code that must never open them for reading. Should the
// code open one anyway, it would wait for a writer for ever; the watchdog plays that writer after
// a few seconds, so the fault shows as a failed check instead of a test that never ends.
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pavex::test {

inline bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool IsFifo(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

class FifoWatchdog {
public:
    explicit FifoWatchdog(QStringList fifos) : fifos_(std::move(fifos))
    {
        thread_ = std::thread([this] {
            for (int i = 0; i < 100 && !done_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            while (!done_) {
                for (const QString& fifo : fifos_) {
                    const int fd =
                        ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~FifoWatchdog()
    {
        done_ = true;
        thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

private:
    QStringList fifos_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace pavex::test
