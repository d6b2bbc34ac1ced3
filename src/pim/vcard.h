#pragma once
// A small reader of vCard files (versions 2.1, 3.0 and 4.0): bytes in, the few properties the
// contact list needs out. Nothing else of a card is kept.
#include <QByteArrayView>
#include <QString>
#include <array>
#include <vector>

namespace pavex {

// Address slots, in the order of the contact types.
enum ContactAddressType : int {
    kContactHome = 0,
    kContactBusiness = 1,
    kContactOther = 2,
};
inline constexpr int kContactAddressTypes = 3;

struct ContactAddress {
    // The street block (post office box, extended address and street).
    QString firstPart;
    // Locality, region, postal code and country.
    QString secondPart;
};

// What one card says about a person, as text; empty where the card has nothing.
struct ContactRecord {
    QString firstName;  // N: given name
    QString lastName;   // N: family name; the formatted name when the card has no N
    QString company;    // ORG: the organisation's name
    std::array<ContactAddress, kContactAddressTypes> addresses;
    QString notes;  // every NOTE of the card, one per line
};

struct VCardProblem {
    int line = 0;  // 1-based line of the file where the skipped card starts
    QString what;
};

struct VCardReadResult {
    std::vector<ContactRecord> records;  // the good cards in file order
    std::vector<VCardProblem> problems;  // one per damaged card, which was skipped
};

// Reads every card of a file's bytes. Damaged cards are skipped and named in `problems`; text
// around and between cards is ignored. Any input gives an answer in time linear in its size.
VCardReadResult ReadVCards(QByteArrayView bytes);

}  // namespace pavex
