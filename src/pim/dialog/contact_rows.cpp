/*
 * Rebuilds a list view from a contact list, columns first and then rows, so it can be called again
 * on a view that is already filled.
 */
#include "pim/dialog/contact_rows.h"

#include "i18n/text_id.h"

namespace pavex {

void ShowContactRows(platform::ListView list, const ContactList& contacts)
{
    struct Column {
        TextId title;
        int width;
    };
    // The position in this table is the column index, so its order has to match ContactColumn.
    constexpr Column kColumns[kContactColumns] = {{kNoText, 20},
                                                  {kLastNameColumnText, 100},
                                                  {kFirstNameColumnText, 80},
                                                  {kStationColumnText, 120}};
    // Drawing stays off until the last row is in; a return added in between would leave the view
    // frozen.
    list.SetRedraw(false);
    list.DeleteAllRows();
    list.DeleteAllColumns();
    for (int c = 0; c < kContactColumns; ++c) {
        const Column& column = kColumns[c];
        list.InsertColumn(c, column.title == kNoText ? QString() : LookupText(column.title),
                          column.width);
    }
    for (size_t k = 0; k < contacts.rows.size(); ++k) {
        const ContactEntry& entry = *contacts.rows[k];
        // The type letter is the row's own text, column 0; the other columns are set afterwards.
        const int row = list.AppendRow(ContactTypeLetter(entry.addressType), -1, int32_t(k));
        list.SetRowText(row, kContactColumnLastName, entry.lastName);
        list.SetRowText(row, kContactColumnFirstName, entry.firstName);
        list.SetRowText(row, kContactColumnStation, entry.stationText);
    }
    list.SetRedraw(true);
}

}  // namespace pavex
