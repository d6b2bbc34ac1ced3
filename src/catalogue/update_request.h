#pragma once
// The update exchange without the network: what the client asks for, and what it makes of the
// answer. The HTTP transfer (update_download.h) only moves bytes; every decision lives here so
// that it can be tested and fuzzed on its own.
#include "base/result.h"
#include "i18n/text_id.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

namespace pavex {

inline constexpr const char* kUpdateServletPath = "/servlet/lumenbox.pavex.downfile";
inline constexpr const char* kUpdateUserAgent = "CeHttp";

// The start of the server's page for a file it does not have, and of the page its front end
// shows when the servlet runner is down. Compared over their length, ASCII letters in any case.
inline constexpr const char* kNotFoundPagePattern = "<title>404 Not Found</title>";
inline constexpr const char* kServletRunnerPagePattern =
    "<html><body bgcolor='white'><h1>Can't contact servlet runner at";

// At most this much of an unexpected answer is shown in the error box (and on a terminal).
inline constexpr int kMaxShownAnswerBytes = 300;

// "all/paris.pdb": the type folder (an index above 11 counts as 0), "/", and the name after the
// path's last separator, percent-encoded where a query value needs it. Nothing when the path has
// no separator.
std::optional<QString> UpdateFileParameter(const QString& localPath, uint8_t typeIndex);

// base + "?file=" + parameter + "&date=" + decimal date; an invalid URL when the base address
// cannot be parsed as an absolute address with a host.
QUrl UpdateRequestUrl(const QString& baseAddress, const QString& fileParameter, uint32_t date);

// What the transfer brought back.
struct UpdateAnswer {
    enum class Transfer {
        NoClient,      // no HTTP client for the address's scheme
        NoConnection,  // the connection could not be made or timed out before any answer
        NoData,        // the exchange started but ended or timed out before the first byte
        Complete,      // a whole answer, whatever its HTTP status
        Incomplete,    // some bytes, then the transfer failed or timed out
        TooLarge,      // cut off at the size limit
    };
    Transfer transfer = Transfer::NoConnection;
    int httpStatus = 0;  // 0 when no status line arrived
    QByteArray body;
    QString problem;  // what the transfer reported, for the command line
};

// Why an update failed. Each code decides its box (UpdateFailureBox).
enum class UpdateError {
    None,
    LocalUnreadable,   // no message of ours: the local file does not read as a network file
                       // (the failure carries the network reader's box where it has one)
    NoFileName,        // no message: the path has no separator
    BadAddress,        // no message: the address cannot be parsed
    NoClient,          // no message: no HTTP client for the address's scheme
    ConnectionFailed,  // text 43
    NotFound,          // text 50 with the file parameter (the failure's message)
    ServerBusy,        // text 51
    NotANetworkFile,   // text 44 with the answer as text (the failure's message)
    CopyRefused,       // text 44 with why: a copy cut off, damaged, too large or of an old format
    NotSaved,          // text 42: the local file could not be replaced
};

// What a download that worked did; each of these is the exchange's "done".
enum class UpdateOutcome {
    NothingAvailable,  // the server sent nothing: nothing written
    NotNewer,          // the server's copy is not newer: nothing written
    Replaced,          // the server's copy took the local file's place
};

// The server's answer, judged: Replaced here means "to be replaced by the body".
struct UpdateVerdict {
    UpdateOutcome outcome = UpdateOutcome::NothingAvailable;
    uint32_t serverDate = 0;  // of a copy that came (NotNewer, Replaced)
};

// Decides by the answer's body, as the server's pages are recognised by their text and not by
// their status: a network file newer than `localDate` that the reader accepts whole is to
// replace the local file; anything else fails with its code. Each failure's message says what
// is wrong in plain words, except for NotFound (the file parameter) and NotANetworkFile (the
// answer as single-byte text up to its first zero byte, cut short, with line breaks and tabs as
// blanks and every other control character as U+FFFD), whose message is what the box names.
Result<UpdateVerdict, UpdateError> DecideUpdate(const UpdateAnswer& answer, uint32_t localDate,
                                                const QString& fileParameter);

// The error box of a failure: the text and its %s. Nothing for the failures that are silent.
std::optional<ErrorBox> UpdateFailureBox(UpdateError code, const QString& message);

}  // namespace pavex
