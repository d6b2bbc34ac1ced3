/*
 * Wraps a contact book in a function that resolves one "@" label. Each call reads the book first,
 * so the row index and station text it returns come from the list as that read left it.
 */
#include "pim/contact_lookup.h"

namespace pavex {

ContactLookup MakeContactLookup(ContactBook& book, std::function<ContactSource()> source,
                                ContactReadHooks hooks)
{
    return [&book, source = std::move(source),
            hooks = std::move(hooks)](const QString& label) -> std::optional<ContactMatch> {
        LoadContacts(book, book.contactList, source ? source() : ContactSource{}, hooks);
        const int row = book.contactList.FindLabel(label);
        if (row < 0) {
            return std::nullopt;
        }
        return ContactMatch{row, book.contactList.rows[size_t(row)]->stationText};
    };
}

}  // namespace pavex
