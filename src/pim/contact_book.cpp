/*
 * Keeps the in-memory contact lists in step with the address book on disk. ReadContacts compares
 * modification stamps and, when the book is newer, refills the lists; LoadContacts wraps it with
 * the window's hooks and reports an empty result.
 */
#include "pim/contact_book.h"

#include "i18n/text_id.h"
#include "pim/address_book.h"

#include <algorithm>

namespace pavex {

bool ReadContacts(ContactBook& book, ContactList& sortList, const ContactSource& source)
{
    book.readError.clear();
    const std::optional<int64_t> stamp = AddressBookStamp(source.path);
    // A path without a stamp goes on to ReadAddressBook, which supplies the error message.
    if (stamp && *stamp <= book.contactsStamp) {
        return false;
    }
    // Read before the lists are cleared, so a failure leaves the old rows and stamp in place.
    const Result<AddressBook, AddressBookError> address = ReadAddressBook(source.path);
    if (!address) {
        book.readError = address.message();
        return false;
    }

    ContactList* lists[] = {&book.contactList, book.dialogList};
    for (ContactList* list : lists) {
        if (list != nullptr) {
            *list = ContactList{};
        }
    }
    // Taken from this read, not from the check above, so that it belongs to the files just loaded.
    book.contactsStamp = address->stamp;
    book.problems = address->problems;
    for (const ContactRecord& record : address->records) {
        for (ContactEntry& entry : EntriesOfRecord(record, source.city)) {
            // Both lists point to the same immutable entry.
            const auto shared = std::make_shared<const ContactEntry>(std::move(entry));
            for (ContactList* list : lists) {
                if (list != nullptr) {
                    list->rows.push_back(shared);
                }
            }
        }
    }
    // Each entry went in at the top, so unsorted rows stand in the reverse order of the cards.
    for (ContactList* list : lists) {
        if (list != nullptr) {
            std::reverse(list->rows.begin(), list->rows.end());
        }
    }
    sortList.SortByColumn(kContactColumnType);
    sortList.SortByColumn(kContactColumnFirstName);
    sortList.SortByColumn(kContactColumnLastName);
    return true;
}

Status<ContactsError> LoadContacts(ContactBook& book, ContactList& sortList,
                                   const ContactSource& source, const ContactReadHooks& hooks)
{
    if (hooks.showWaitCursor) {
        hooks.showWaitCursor();
    }
    const bool rebuilt = ReadContacts(book, sortList, source);
    // Runs after a failed or skipped read too.
    if (hooks.restoreCursor) {
        hooks.restoreCursor();
    }
    if (rebuilt && hooks.rebuilt) {
        hooks.rebuilt();
    }
    // Looks at the rows, not at this read's outcome: after a failed read, older rows still give Ok
    // and the reason stays in readError.
    if (book.contactList.rows.empty()) {
        return Fail(ContactsError::NoneTagged, QStringLiteral("no contact is tagged for the city"),
                    ErrorBox::Text(kNoTaggedContactsText));
    }
    return Ok();
}

}  // namespace pavex
