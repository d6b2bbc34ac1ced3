#pragma once
// The update exchange without the network: what the client asks for, and what it makes of the
// answer. The HTTP transfer (update_download.h) only moves bytes; every decision lives here so
// that it can be tested and fuzzed on its own.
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

inline constexpr TextId kCouldNotSaveText = 42;       // "Could not save the network"
inline constexpr TextId kConnectionProblemText = 43;  // "Connection Problem"
inline constexpr TextId kNotPavexFileText = 44;       // "It's not a Pavex file\r\n[%s]"
inline constexpr TextId kFileNotFoundText = 50;       // "[%s]\r\nis not found !"
inline constexpr TextId kServerBusyText = 51;  // "Can't contact server. Wait a moment PLEASE !"

// At most this much of an unexpected answer is shown in the error box.
inline constexpr int kMaxShownAnswerBytes = 1024;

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

// What to do with an answer.
struct UpdateDecision {
    enum class Kind {
        NoFileName,        // 0, no message: the path has no separator
        BadAddress,        // 0, no message: the address cannot be parsed
        NoClient,          // 0, no message
        ConnectionFailed,  // 0, text 43
        NothingAvailable,  // 1, nothing written
        NotNewer,          // 1, nothing written
        Replace,           // write `body` over the local file; the new date is `newDate`
        NotFound,          // 0, text 50 with the file parameter
        ServerBusy,        // 0, text 51
        Refused,           // 0, text 44: not a network file, or a copy the reader refuses
        NotSaved,          // 0, text 42: the local file could not be replaced
    };
    Kind kind = Kind::ConnectionFailed;
    uint32_t newDate = 0;
    TextId textId = 0;  // 0: no message
    QString argument;   // the message's %s
    QString detail;     // why, in plain words (pavex-cli prints it)
};

// Decides by the answer's body, as the server's pages are recognised by their text and not by
// their status: a network file newer than `localDate` that the reader accepts whole is
// replaced; anything else is refused with its message.
UpdateDecision DecideUpdate(const UpdateAnswer& answer, uint32_t localDate,
                            const QString& fileParameter);

}  // namespace pavex
