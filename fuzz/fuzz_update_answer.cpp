// The update download's handling of an answer: whatever the transfer's outcome, status and body,
// the local file is either left exactly as it was or replaced by a copy that the network reader
// loads. Input: one byte for the outcome, two for the status, four for the local date, then the
// body.
#include "catalogue/update_download.h"
#include "i18n/error_box.h"
#include "network/byte_order.h"
#include "network/network.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

const QByteArray kLocal = QByteArrayLiteral("the local copy, left alone unless replaced");

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Memory-backed where there is one: every replacement is synced to disk, which a real disk
    // makes a hundred times slower than the rest of a run.
    static QTemporaryDir folder((QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm")
                                     : QDir::tempPath()) +
                                QStringLiteral("/pavex-fuzz-XXXXXX"));
    static const QString path = folder.path() + QStringLiteral("/fuzz.pdb");
    static const bool ready = [] {
        pavex::SetErrorSink([](const QString&) {});
        return folder.isValid();
    }();
    if (!ready || size < 7) {
        return 0;
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(kLocal) != kLocal.size()) {
            std::abort();
        }
    }
    pavex::UpdateAnswer answer;
    answer.transfer = pavex::UpdateAnswer::Transfer(data[0] % 6);
    answer.httpStatus = pavex::ReadU16BE(data + 1);
    const uint32_t localDate = pavex::ReadU32BE(data + 3);
    answer.body = QByteArray(reinterpret_cast<const char*>(data + 7), qsizetype(size - 7));

    const auto verdict =
        pavex::ApplyUpdateAnswer(answer, path, QStringLiteral("all/fuzz.pdb"), localDate);
    const bool replaced = verdict && verdict->outcome == pavex::UpdateOutcome::Replaced;
    const QByteArray now = Contents(path);
    if (now == kLocal) {
        if (replaced) {
            std::abort();  // said replaced, but nothing was written
        }
        return 0;
    }
    if (!replaced || now != answer.body || verdict->serverDate <= localDate) {
        std::abort();
    }
    static auto network = std::make_unique<pavex::Network>();
    const auto image = pavex::NetworkImageFromBytes(now);
    if (!image || !pavex::LoadNetworkImage(*network, *image, path)) {
        std::abort();  // a file the reader refuses was written
    }
    return 0;
}
