#pragma once
// The "@" labels of station fields, looked up in the main window's contact list the way station
// entry resolution asks for them: the address book is read first (rebuilt only when it changed),
// with the hint when no contact is tagged.
#include "request/resolve.h"
#include "pim/contact_book.h"

#include <functional>

namespace pavex {

// `book` and whatever `source` reads must outlive the lookup.
ContactLookup MakeContactLookup(ContactBook& book, std::function<ContactSource()> source,
                                ContactReadHooks hooks = {});

}  // namespace pavex
