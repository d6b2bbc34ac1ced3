#pragma once
// The contacts dialog (127): the contacts whose notes tag stations of the loaded network's city;
// Ok writes the chosen one's label into the main window's current station field.
#include "pim/contact_book.h"
#include "platform/dialog.h"

#include <functional>

namespace pavex {

struct ContactsDialogSetup {
    ContactBook* book = nullptr;
    ContactSource source;
    // SetItemText on the main window's current station field.
    std::function<void(const QString& label)> writeLabel;
    // The main window back to its home pane.
    std::function<void()> showHomePane;
    // After the lists were rebuilt: the main window shows its own list again.
    std::function<void()> contactsRebuilt;
};

// Runs modally; ends with 1 after Ok, otherwise with the command that closed it (2 or 40008).
class ContactsDialog : public platform::Dialog {
public:
    explicit ContactsDialog(ContactsDialogSetup setup);
    ~ContactsDialog() override;

    // The dialog's rows, in the list view's order.
    const ContactList& Rows() const { return rows_; }

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;

private:
    ContactsDialogSetup setup_;
    ContactList rows_;
};

}  // namespace pavex
