#pragma once
// The tagged contacts: one entry per contact and address type whose notes name stations of the
// loaded network's city, the ordered lists that hold them, and their labels.
#include "pim/station_tags.h"
#include "pim/vcard.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pavex {

inline constexpr const char* kNoName = "No Name";

struct ContactEntry {
    QString address;  // both address parts joined by a space, line breaks as spaces
    int32_t addressType = kContactHome;
    QString stationText;  // the tag values of that address type, joined by ";"
    QString firstName;
    QString lastName;  // or the company, or "No Name"
};

// "H", "B" or "O".
QString ContactTypeLetter(int32_t addressType);

// "@Ann Lee(B)": what the contacts dialog writes into a station field and resolution compares.
QString ContactLabel(const ContactEntry& entry);

// The entries one card gives, in the order they are inserted: business, other, then home; an
// address type without a tag for `city` gives none.
std::vector<ContactEntry> EntriesOfRecord(const ContactRecord& record, const QString& city);

// Columns of the contact lists.
enum ContactColumn : int {
    kContactColumnType = 0,
    kContactColumnLastName = 1,
    kContactColumnFirstName = 2,
    kContactColumnStation = 3,
};
inline constexpr int kContactColumns = 4;

// Ordered rows of shared entries. Row k is what route end kind 10 + k and the resolution result
// -10 - k name, so its order only changes when the lists are rebuilt.
struct ContactList {
    std::vector<std::shared_ptr<const ContactEntry>> rows;
    std::array<bool, kContactColumns> ascending{true, true, true, true};

    void Clear();
    // Reverses the column's direction, then orders the rows by it (stable: equal rows keep their
    // order). Names compare case-sensitively, types by number.
    void SortByColumn(int column);
    // The first row whose label equals `label` exactly, -1 when none does.
    int FindLabel(const QString& label) const;
};

}  // namespace pavex
