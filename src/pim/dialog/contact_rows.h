#pragma once
// A contact list shown in a list view: the four columns, one row per entry in the list's order,
// the row index as its data.
#include "pim/contacts.h"
#include "platform/controls.h"

namespace pavex {

void ShowContactRows(platform::ListView list, const ContactList& contacts);

}  // namespace pavex
