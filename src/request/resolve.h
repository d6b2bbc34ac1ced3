#pragma once
// Resolution of a station field's text into a station, a list of stations or a contact.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace pavex {

struct Network;

inline constexpr int kMaxResolvedCandidates = 19;
inline constexpr uint16_t kCandidateListEnd = 0xFFFF;

inline constexpr int kStationUnknown = -1;
inline constexpr int kStationList = -2;
inline constexpr int kContactCodeBase = -10;  // -10 - k: the contact in row k

// Up to 19 station indices ended by 0xFFFF.
struct StationCandidates {
    std::array<uint16_t, kMaxResolvedCandidates + 1> entries{};
    int count = 0;

    void Clear();
    void Append(int station);  // ignored once the list is full
    const uint16_t* begin() const { return entries.data(); }
    const uint16_t* end() const { return entries.data() + count; }
};

// A contact whose label equals the typed "@" text: its row in the contact list and the station
// text of its tag.
struct ContactMatch {
    int row = 0;
    QString stationText;
};
// Looks a label up in the contact list (exact, case-sensitive). Until contacts exist there is none.
using ContactLookup = std::function<std::optional<ContactMatch>(const QString& label)>;

// A station index, -1 unknown, -2 several stations (in `candidates`), or -10 - k for contact k
// (its stations in `candidates`).
int ResolveStationEntry(const Network& network, const QString& text, StationCandidates& candidates,
                        const ContactLookup& contacts = {});

// The text with its trailing ";" removed, keeping at least one character.
QString WithoutTrailingSeparators(const QString& text);

}  // namespace pavex
