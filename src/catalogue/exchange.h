#pragma once
// Sending and receiving network files through the exchange program: the "Exchange Program"
// setting names it (a program, never a command line: nothing is split or passed to a shell). A
// program set there is started with "-f" and the path as two arguments to send a file, and with
// no argument to receive one. Without a setting, files are sent over Bluetooth with
// bluetooth-sendto when it is installed; receiving is then left to the desktop's Bluetooth
// service, which takes incoming files without a program of ours.
#include <QString>
#include <QStringList>
#include <optional>

namespace pavex {

inline constexpr const char* kDefaultSendProgram = "bluetooth-sendto";

struct ProgramStart {
    QString program;
    QStringList arguments;
};

// What to start, or nothing when there is no program for it.
std::optional<ProgramStart> BeamStart(const QString& exchangeProgram, const QString& path);
std::optional<ProgramStart> ReceiveStart(const QString& exchangeProgram);

// Starts the program on its own, without waiting for it; false when it could not be started.
bool StartDetached(const std::optional<ProgramStart>& start);

}  // namespace pavex
