/*
 * Fills a list with the tagged contacts when the dialog opens and hands the chosen label back
 * through the setup's callbacks. OnInit registers the dialog's rows with the book, loads them and
 * shows them. OnCommand uses the selected view row as an index into those rows, so both must stay
 * in the same order.
 */
#include "pim/dialog/contacts_dialog.h"

#include "i18n/error_box.h"
#include "i18n/text_id.h"
#include "pim/dialog/contact_rows.h"
#include "pim/dialog/pim_resources.h"
#include "platform/wait_cursor.h"

namespace pavex {

namespace {

// Runs while the base class argument is evaluated, so the template is registered before the Dialog
// constructor gets its id.
int EnsureResourcesThen(int id)
{
    EnsureContactsDialogResources();
    return id;
}

}  // namespace

ContactsDialog::ContactsDialog(ContactsDialogSetup setup)
    : Dialog(EnsureResourcesThen(kContactsDialogId)), setup_(std::move(setup))
{
}

ContactsDialog::~ContactsDialog()
{
    // The book holds a plain pointer to this dialog's rows. It is cleared only if it still points
    // here, so another dialog's list is not dropped.
    if (setup_.book != nullptr && setup_.book->dialogList == &rows_) {
        setup_.book->dialogList = nullptr;
    }
}

void ContactsDialog::OnInit()
{
    if (!MakeFullScreen() || !CreateMenuBar(kOkCancelMenuBar)) {
        return;
    }
    platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdContactsOk, LookupText(kOkText));
    bar.SetButtonLabel(kCmdContactsCancel, LookupText(kCancelText));

    if (setup_.book != nullptr) {
        ContactBook& book = *setup_.book;
        book.dialogList = &rows_;
        // Opening the dialog always reads the address book again.
        book.contactsStamp = 0;
        ReportFailure(LoadContacts(
            book, rows_, setup_.source,
            {platform::PushWaitCursor, platform::PopWaitCursor, setup_.contactsRebuilt}));
    }
    platform::ListView list = List(kContactsList);
    SetItemAccessibleName(kContactsList, LookupText(kContactsText));
    SetAccessibleTitle(LookupText(kContactsText));
    ShowContactRows(list, rows_);
    SetFocusTo(kContactsList);
    list.SelectRow(rows_.rows.empty() ? -1 : 0);
}

void ContactsDialog::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    switch (id) {
    case platform::kCmdDialogOk:
    case kCmdContactsOk: {
        const int row = List(kContactsList).SelectedRow();
        // No selection gives a negative row, and then nothing is written, yet Ok still closes the
        // dialog with 1.
        if (row >= 0 && size_t(row) < rows_.rows.size()) {
            if (setup_.writeLabel) {
                setup_.writeLabel(ContactLabel(*rows_.rows[size_t(row)]));
            }
            if (setup_.showHomePane) {
                setup_.showHomePane();
            }
        }
        End(1);
        break;
    }
    case platform::kCmdDialogCancel:
    case kCmdContactsCancel:
        End(id);
        break;
    default:
        break;
    }
}

}  // namespace pavex
