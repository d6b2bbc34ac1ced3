#pragma once
// The "@" labels of station fields, looked up in the main window's contact list the way station
// entry resolution asks for them: the address book is read first (rebuilt only when it changed),
// with the hint when no contact is tagged.
#include "request/resolve.h"
#include "pim/contact_book.h"

#include <functional>

namespace pavex {

// `book` and whatever `source` reads must outlive the lookup. The hint comes in the middle of a
// resolution that goes on after it, so the lookup hands its box to `showBox` there and then.
ContactLookup MakeContactLookup(ContactBook& book, std::function<ContactSource()> source,
                                std::function<void(const ErrorBox&)> showBox,
                                ContactReadHooks hooks = {});

}  // namespace pavex
