#pragma once
// Single-byte network text is converted with a code page chosen from the network type, so that a
// network shows the same on every machine. A setting may name another code page instead.
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace pavex {

// The code page for a network type index (values above 11 count as 0), e.g. "windows-1252".
const char* CodePageForNetworkType(uint8_t typeIndex);

// The code page in force for a network type: the setting's when one is set, else by type.
QByteArray CodePageForNetwork(uint8_t typeIndex);

// The code page named by the user's setting, or empty for the automatic choice.
void SetCodePageOverride(const QString& codePage);
QString CodePageOverride();
// Whether ICU knows a converter by this name.
bool IsKnownCodePage(const QString& codePage);

// Converts single-byte (or multi-byte code page) text to UTF-16; undecodable bytes become U+FFFD.
QString DecodeCodePage(QByteArrayView bytes, const char* codePage);
// Converts UTF-16 text to the code page; false when a character has no mapping.
bool EncodeCodePage(const QString& text, const char* codePage, QByteArray& out);

}  // namespace pavex
