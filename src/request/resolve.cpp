/*
 * Turns the text of a station field into a station index or a negative code. ResolveStationEntry
 * drops trailing separators, takes the bracketed part and then tries a ";" list, an "@" contact
 * and a single name, in that order. Lists and contacts call it again on their smaller texts. Only
 * those two readings write to candidates; a single station leaves it untouched.
 */
#include "request/resolve.h"

#include "request/matching.h"
#include "network/network.h"

#include <QStringList>

namespace pavex {

void StationCandidates::Clear()
{
    count = 0;
    entries[0] = kCandidateListEnd;
}

void StationCandidates::Append(int station)
{
    if (count >= kMaxResolvedCandidates) {
        return;
    }
    entries[static_cast<size_t>(count++)] = static_cast<uint16_t>(station);
    // The array has one slot more than the limit, so after the 19th station the mark goes to index
    // 19.
    entries[static_cast<size_t>(count)] = kCandidateListEnd;
}

QString WithoutTrailingSeparators(const QString& text)
{
    qsizetype length = text.size();
    while (length > 1 && text.at(length - 1) == QLatin1Char(';')) {
        --length;
    }
    return text.left(length);
}

namespace {

// The part between the first "[" and the first "]" after it, when both are there.
QString BracketPart(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('['));
    if (open < 0) {
        return text;
    }
    const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) {
        return text;
    }
    return text.mid(open + 1, close - open - 1);
}

}  // namespace

int ResolveStationEntry(const Network& network, const QString& text, StationCandidates& candidates,
                        const ContactLookup& contacts)
{
    // Without this step "A;" would be read as a list of one instead of as the station itself.
    const QString plain = WithoutTrailingSeparators(text);
    const QString folded = FoldComposite(plain);
    const QString p = BracketPart(plain);
    const QString f = BracketPart(folded);
    if (p.isEmpty()) {
        return kStationUnknown;
    }

    if (p.contains(QLatin1Char(';'))) {
        candidates.Clear();
        for (const QString& piece : p.split(QLatin1Char(';'))) {
            StationCandidates pieceCandidates;
            const int station = ResolveStationEntry(network, piece, pieceCandidates, contacts);
            // A contact among several parts names no single station; it adds nothing.
            if (station >= 0) {
                candidates.Append(station);
            }
        }
        // One known part is enough, and the result is still a list: with "A" at index 12 and "x"
        // unknown, "A;x" gives a list holding just 12.
        return candidates.count > 0 ? kStationList : kStationUnknown;
    }

    if (p.startsWith(QLatin1Char('@')) && contacts) {
        if (const std::optional<ContactMatch> contact = contacts(p)) {
            StationCandidates contactCandidates;
            // The empty lookup stops a contact whose station text starts with "@" from leading to
            // another contact, or back to itself.
            const int result =
                ResolveStationEntry(network, contact->stationText, contactCandidates, {});
            if (result == kStationUnknown || result < kStationList) {
                return kStationUnknown;
            }
            if (result == kStationList) {
                candidates = contactCandidates;
            } else {
                // A single station is wrapped as a list of one, so the caller finds a contact's
                // stations in candidates either way.
                candidates.Clear();
                candidates.Append(result);
            }
            // Row 0 gives -10 and row 3 gives -13, clear of the unknown and list codes.
            return kContactCodeBase - contact->row;
        }
    }

    // The lowest index that matches in either way wins.
    for (int i = 0; i < network.stationCount; ++i) {
        const QString& name = network.stationNames[i];
        if (p == name || StationTextsMatch(f, name)) {
            return i;
        }
    }
    return kStationUnknown;
}

}  // namespace pavex
