/*
 * Turns one contact record into list entries, and sorts and searches the lists that hold them.
 * EntriesOfRecord splits the note's station tags by address type and makes an entry for each type
 * that has some. ContactLabel builds the text that FindLabel compares against, so a change to its
 * format also changes which labels already written into station fields are found.
 */
#include "pim/contacts.h"

#include <unicode/ucol.h>

#include <algorithm>

namespace pavex {

QString ContactTypeLetter(int32_t addressType)
{
    switch (addressType) {
    case kContactBusiness:
        return QStringLiteral("B");
    case kContactOther:
        return QStringLiteral("O");
    // A type that is neither business nor other shows as home.
    default:
        return QStringLiteral("H");
    }
}

QString ContactLabel(const ContactEntry& entry)
{
    QString label = QStringLiteral("@");
    // Without a first name there is no space either: last name "Lee" of the home type gives
    // "@Lee(H)".
    if (!entry.firstName.isEmpty()) {
        label += entry.firstName + QLatin1Char(' ');
    }
    return label + entry.lastName + QLatin1Char('(') + ContactTypeLetter(entry.addressType) +
           QLatin1Char(')');
}

namespace {

// Names sort as people read them (accented letters among their base letters) and the same on
// every machine: the root collation, which tells letter case apart.
int CompareNames(const QString& a, const QString& b)
{
    // Opened once, on the first comparison, and kept for the life of the program. A failed open is
    // kept as null, so later calls go straight to the plain comparison.
    static UCollator* const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);
        if (U_FAILURE(status)) {
            return static_cast<UCollator*>(nullptr);
        }
        ucol_setStrength(c, UCOL_TERTIARY);
        return c;
    }();
    if (collator == nullptr) {
        return a.compare(b, Qt::CaseSensitive);
    }
    const UCollationResult r =
        ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                     reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    if (r == UCOL_EQUAL) {
        return a.compare(b, Qt::CaseSensitive);  // texts that differ never sort as equal
    }
    return r == UCOL_LESS ? -1 : 1;
}

QString AddressText(const ContactAddress& address)
{
    // The joining space is added even when one part is empty, and a CRLF inside a part becomes two
    // spaces.
    QString text = address.firstPart + QLatin1Char(' ') + address.secondPart;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

std::vector<ContactEntry> EntriesOfRecord(const ContactRecord& record, const QString& city)
{
    StationTexts texts;
    ParseStationTags(record.notes, city, texts);

    QString lastName = record.lastName;
    if (lastName.isEmpty()) {
        lastName = record.company;
    }
    // With this last fallback no entry has an empty last name, so a label has some name between
    // "@" and "(".
    if (lastName.isEmpty()) {
        lastName = QLatin1String(kNoName);
    }

    std::vector<ContactEntry> entries;
    for (const int type : {kContactBusiness, kContactOther, kContactHome}) {
        const QString& stations = texts[size_t(type)];
        if (stations.isEmpty()) {
            continue;
        }
        entries.push_back({AddressText(record.addresses[size_t(type)]), type, stations,
                           record.firstName, lastName});
    }
    return entries;
}

void ContactList::Clear()
{
    rows.clear();
}

void ContactList::SortByColumn(int column)
{
    if (column < 0 || column >= kContactColumns) {
        return;
    }
    // The flip comes before the sort. As the directions start out true, the first sort by a column
    // is descending and the second ascending.
    const bool up = ascending[size_t(column)] = !ascending[size_t(column)];
    auto compare = [column](const ContactEntry& a, const ContactEntry& b) -> int {
        switch (column) {
        case kContactColumnType:
            return a.addressType < b.addressType ? -1 : a.addressType > b.addressType ? 1 : 0;
        case kContactColumnLastName:
            return CompareNames(a.lastName, b.lastName);
        case kContactColumnFirstName:
            return CompareNames(a.firstName, b.firstName);
        default:
            return CompareNames(a.stationText, b.stationText);
        }
    };
    // Descending order tests for > 0 instead of reversing an ascending result, which would also
    // reverse rows that compare equal.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        const int order = compare(*a, *b);
        return up ? order < 0 : order > 0;
    });
}

int ContactList::FindLabel(const QString& label) const
{
    for (size_t k = 0; k < rows.size(); ++k) {
        if (ContactLabel(*rows[k]) == label) {
            return int(k);
        }
    }
    return -1;
}

}  // namespace pavex
