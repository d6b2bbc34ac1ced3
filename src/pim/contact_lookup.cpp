/*
 * Builds a callable that reads the contacts again through LoadContacts on each call and then
 * searches the book's list for one label.
 */
#include "pim/contact_lookup.h"

namespace pavex {

ContactLookup MakeContactLookup(ContactBook& book, std::function<ContactSource()> source,
                                std::function<void(const ErrorBox&)> showBox,
                                ContactReadHooks hooks)
{
    return [&book, source = std::move(source), showBox = std::move(showBox),
            hooks = std::move(hooks)](const QString& label) -> std::optional<ContactMatch> {
        // The load comes before the search since it can replace the rows; a load that yields a box
        // does not end the lookup.
        const Status<ContactsError> loaded =
            LoadContacts(book, book.contactList, source ? source() : ContactSource{}, hooks);
        if (loaded.box() != nullptr && showBox) {
            showBox(*loaded.box());
        }
        const int row = book.contactList.FindLabel(label);
        if (row < 0) {
            return std::nullopt;
        }
        return ContactMatch{row, book.contactList.rows[size_t(row)]->stationText};
    };
}

}  // namespace pavex
