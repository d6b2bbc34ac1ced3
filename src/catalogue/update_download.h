#pragma once
// The update download: asks the distribution server for a newer copy of one network file and,
// when there is one that the reader accepts, puts it in place of the local file.
#include "catalogue/catalogue_list.h"
#include "catalogue/update_request.h"
#include "network/network.h"

#include <QString>
#include <QUrl>
#include <cstdint>

namespace pavex {

struct UpdateOptions {
    QString baseAddress;           // the "Update Address" setting
    int connectTimeoutMs = 20000;  // until the server's answer begins
    int readTimeoutMs = 30000;     // longest silence once it has begun
    // A server that keeps sending, but too little, resets the silence for ever: past the first
    // rateGraceMs the transfer must have brought minBytesPerSecond on average since it began,
    // or it is given up. A link of that speed brings the largest network file in under five
    // hours; a server that drips a byte a second is given up after the grace.
    int rateGraceMs = 60000;
    qint64 minBytesPerSecond = 4096;
    int maxRedirects = 3;
    qint64 maxBytes = kMaxNetworkFileSize;
};

// Runs one GET to completion in a local event loop that keeps the windows painting but takes no
// user input, so no second download can start meanwhile. Sends the "CeHttp" agent, follows at
// most `maxRedirects` redirects that are not less safe than the address, and honours the
// system's proxy settings.
UpdateAnswer FetchUpdate(const QUrl& url, const UpdateOptions& options);

// Decides what `answer` means for the file at `path` (asked for with `fileParameter` and the
// local `date`) and, for a newer copy the reader accepts, puts it in place of the file: written
// beside it, flushed and renamed over it, permissions kept, a link followed. The file must still
// be there and writable; a copy that cannot be put in place fails with NotSaved and leaves the
// old file whole. Reports nothing.
Result<UpdateVerdict, UpdateError> ApplyUpdateAnswer(const UpdateAnswer& answer,
                                                     const QString& path,
                                                     const QString& fileParameter, uint32_t date);

// A download that worked (the exchange's result 1) says what it did; one that failed (result 0)
// carries its code and, where the user is told, its box (UpdateFailureBox). Neither shows
// anything: the caller shows a failure's box with ReportFailure.
using UpdateResult = Result<UpdateOutcome, UpdateError>;

// Asks for a copy of `path` newer than `date` (in the server folder of `typeIndex`); replaces the
// file when one comes and sets `date` to its creation date.
UpdateResult DownloadNetwork(const QString& path, uint8_t typeIndex, uint32_t& date,
                             const UpdateOptions& options);

// The update of one catalogue file: reads its header, downloads, and on success rebuilds the
// row at `rowIndex` from the file as it is now (selected), or leaves it out when the file no
// longer reads as a network file (the box of a file that cannot be read then goes into the list's
// unreadFiles). `list` may be null (pavex-cli). A local file that cannot be read fails with
// LocalUnreadable and the reader's box, where the reader has one.
UpdateResult UpdateNetworkFile(CatalogueList* list, const QString& path, int rowIndex,
                               const UpdateOptions& options);

}  // namespace pavex
