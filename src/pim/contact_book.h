#pragma once
// The tagged contacts of the address book as the program keeps them: the main window's contact
// list (whose rows route ends and resolution results name), the contacts dialog's list while it
// is open, and the stamp that decides when they are read again.
#include "base/result.h"
#include "pim/contacts.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace pavex {

struct ContactBook {
    ContactList contactList;            // the main window's, never shown
    ContactList* dialogList = nullptr;  // the contacts dialog's, while it is open
    // The address book's modification time when the lists were last built; 0 forces a rebuild.
    int64_t contactsStamp = 0;
    QStringList problems;  // cards skipped at the last rebuild
    QString readError;     // why the last read found no address book, empty when it did
};

// Where the cards are and which city's tags count.
struct ContactSource {
    QString path;  // a vCard file or a folder of them
    QString city;  // the loaded network's city name
};

// Rebuilds both lists from the address book when it changed since contactsStamp, then orders
// `sortList` (by type, then first name, then last name, each sort reversing that column's
// direction, so that all three run from Z to A). Nothing changes when the address book has not
// changed or cannot be read. Returns whether the lists were rebuilt.
bool ReadContacts(ContactBook& book, ContactList& sortList, const ContactSource& source);

// What a window does around a read: the wait cursor while it reads, and its own rows drawn
// again after a rebuild.
struct ContactReadHooks {
    std::function<void()> showWaitCursor;
    std::function<void()> restoreCursor;
    std::function<void()> rebuilt;
};

// Why LoadContacts has something to say.
enum class ContactsError {
    None,
    NoneTagged,  // no contact is tagged for the city: the hint (text 41) is the box
};

// ReadContacts (hooks.rebuilt tells of a rebuild), then NoneTagged when no contact is tagged for
// the city.
Status<ContactsError> LoadContacts(ContactBook& book, ContactList& sortList,
                                   const ContactSource& source, const ContactReadHooks& hooks = {});

}  // namespace pavex
