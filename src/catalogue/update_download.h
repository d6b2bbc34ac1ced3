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
    int maxRedirects = 3;
    qint64 maxBytes = kMaxNetworkFileSize;
};

// Runs one GET to completion in a local event loop that keeps the windows painting but takes no
// user input, so no second download can start meanwhile. Sends the "CeHttp" agent, follows at
// most `maxRedirects` redirects that are not less safe than the address, and honours the
// system's proxy settings.
UpdateAnswer FetchUpdate(const QUrl& url, const UpdateOptions& options);

// Writes `bytes` beside `path`, flushes it to the disk and renames it over `path`, keeping the
// file's permissions. The file must exist and be writable. On any failure the old file stays
// whole, nothing is left beside it, and `problem` says what went wrong.
bool ReplaceFileAtomically(const QString& path, const QByteArray& bytes, QString* problem);

// Decides what `answer` means for the file at `path` (asked for with `fileParameter` and the
// local `date`) and, for a newer copy the reader accepts, replaces the file; a copy that cannot
// be put in place becomes a NotSaved decision. Reports nothing.
UpdateDecision ApplyUpdateAnswer(const UpdateAnswer& answer, const QString& path,
                                 const QString& fileParameter, uint32_t date);

// What one download did, for the command line.
struct UpdateReport {
    UpdateDecision::Kind kind = UpdateDecision::Kind::NoClient;
    QString fileParameter;
    QUrl url;
    QString detail;
};

// Asks for a copy of `path` newer than `date` (in the server folder of `typeIndex`); replaces the
// file when one comes and sets `date` to its creation date. Returns 1 when done (nothing newer,
// or replaced), 0 when it failed; failures are reported through ReportError as the exchange
// defines them.
int DownloadNetwork(const QString& path, uint8_t typeIndex, uint32_t& date,
                    const UpdateOptions& options, UpdateReport* report = nullptr);

// The update of one catalogue file: reads its header, downloads, and on success rebuilds the
// row at `rowIndex` from the file as it is now (selected), or leaves it out when the file no
// longer reads as a network file. `list` may be null (pavex-cli). Returns the download's result,
// or 0 when the local file could not be read.
int UpdateNetworkFile(CatalogueList* list, const QString& path, int rowIndex,
                      const UpdateOptions& options, UpdateReport* report = nullptr);

}  // namespace pavex
