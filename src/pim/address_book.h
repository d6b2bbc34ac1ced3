#pragma once
// The user's address book on disk: one vCard file, or a folder of them (the layout that
// synchronisation tools and desktop address books keep, one card per file or one file per
// collection, possibly in subfolders).
#include "base/result.h"
#include "pim/vcard.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace pavex {

struct AddressBook {
    int64_t stamp = 0;                   // see AddressBookStamp
    std::vector<ContactRecord> records;  // files in name order, cards in file order
    QStringList problems;  // "path: line N: why" for every card or file that was skipped
};

// The newest modification time (milliseconds since 1970) of the file, or of the folder, its
// subfolders and the card files in them, so that any change another program makes shows. Empty
// when the path is neither a file nor a folder.
std::optional<int64_t> AddressBookStamp(const QString& path);

// Why there is no address book at a path; the message names the path.
enum class AddressBookError {
    None,
    Missing,     // "PATH: no such file or folder"
    NotCards,    // neither a regular file nor a folder (a pipe, a device)
    Unreadable,  // the card file cannot be opened ("PATH: " and the system's reason)
};

// Reads every card. A card file of a folder that cannot be opened is one of the problems; the
// address book fails only when its path is neither a readable file nor a folder.
Result<AddressBook, AddressBookError> ReadAddressBook(const QString& path);

}  // namespace pavex
