#include "catalogue/dialog/files_dialog.h"

#include "catalogue/dialog/files_resources.h"
#include "catalogue/exchange.h"
#include "i18n/error_box.h"
#include "network/network.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"

#include <QDir>
#include <QFile>

namespace pavex {

namespace {

using platform::Notify;

// The device's folder follows on a line of its own, so that the user knows where to copy them.
constexpr const char* kNoFilesHint =
    "Copy the files you need with the pdb extension from your computer to your pda!\r\n%s";

// Menu items: command, the text that follows the resource label's digit.
struct ItemLabel {
    int command;
    TextId textId;
};
constexpr ItemLabel kItemLabels[] = {
    {kCmdUpdate, kUpdateText}, {kCmdUpdateAll, kUpdateAllText}, {kCmdDelete, kDeleteText},
    {kCmdBeam, kBeamText},     {kCmdReceive, kReceiveText},     {kCmdSelect, kSelectText},
    {kCmdCancel, kCancelText},
};

// Puts a catalogue row into the list view before `at` (at the end for -1).
void ShowRow(platform::ListView& list, const CatalogueRow& row, int at)
{
    at = list.InsertRow(at, row.cells[0], row.imageIndex, at < 0 ? list.RowCount() : at);
    for (int c = 1; c < kCatalogueColumnCount; ++c) {
        list.SetRowText(at, c, row.cells[size_t(c)]);
    }
}

int EnsureResourcesThen(int id)
{
    EnsureFilesDialogResources();
    return id;
}

}  // namespace

FilesDialog::FilesDialog(FilesDialogSetup setup)
    : Dialog(EnsureResourcesThen(kFilesDialogId)), setup_(std::move(setup))
{
}

void FilesDialog::OnInit()
{
    if (!MakeFullScreen() || !CreateMenuBar(kFilesMenuBarId)) {
        return;
    }
    const platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdFilesOk, LookupText(kOkText));
    bar.SetButtonLabel(kCmdFilesOptions, LookupText(kOptionsText));
    const platform::Menu menu = bar.ButtonMenu(kCmdFilesOptions);
    for (const ItemLabel& item : kItemLabels) {
        const QString resourceLabel = menu.ItemLabel(item.command);
        const QChar digit = resourceLabel.isEmpty() ? QChar(u' ') : resourceLabel.front();
        menu.SetItemLabel(item.command, QString(digit) + u' ' + LookupText(item.textId));
    }
    // The update download is not part of this dialog yet.
    menu.EnableItem(kCmdUpdate, false);
    menu.EnableItem(kCmdUpdateAll, false);

    SetUpCatalogueColumns(catalogue_);
    SetItemAccessibleName(kFilesListId, LookupText(kNetworkFilesText));
    SetAccessibleTitle(LookupText(kNetworkFilesText));
    platform::ListView list = List(kFilesListId);
    list.DeleteAllRows();
    list.DeleteAllColumns();
    for (int c = 0; c < kCatalogueColumnCount; ++c) {
        list.InsertColumn(c, catalogue_.columnTitles[size_t(c)],
                          catalogue_.columnWidths[size_t(c)]);
    }
    SetTimer(kFilesStartTimer, 10);
}

void FilesDialog::OnTimer(int timerId)
{
    if (timerId != kFilesStartTimer || !IsItemVisible(kFilesListId)) {
        return;
    }
    KillTimer(kFilesStartTimer);
    Fill();
    SetFocusTo(kFilesListId);
    platform::ListView list = List(kFilesListId);
    if (list.SelectedRow() >= 0) {
        list.EnsureVisible(list.SelectedRow());
    }
    if (list.RowCount() == 0) {
        ReportError(kNoText, QLatin1String(kNoFilesHint),
                    QDir::toNativeSeparators(setup_.deviceRoot));
    }
}

void FilesDialog::Fill()
{
    platform::WaitCursor wait;
    platform::ListView list = List(kFilesListId);
    list.SetRedraw(false);
    catalogue_.loadedNetworkPath = TheNetwork().path;
    FillCatalogue(catalogue_, setup_.deviceRoot);
    ReportUnreadFiles();
    // With no network loaded yet (a first start) the first row is the one Enter picks.
    if (catalogue_.selectedRow() < 0 && catalogue_.loadedNetworkPath.isEmpty() &&
        !catalogue_.rows.empty()) {
        catalogue_.selectOnly(0);
    }
    // The view shows the rows in the catalogue's order, so a row's index is its index in both.
    list.DeleteAllRows();
    for (size_t r = 0; r < catalogue_.rows.size(); ++r) {
        ShowRow(list, catalogue_.rows[r], -1);
    }
    // Three files of one city differ only in their file names: every column shows whole.
    list.FitColumnsToContents();
    list.SelectRow(catalogue_.selectedRow());
    list.SetRedraw(true);
}

void FilesDialog::ReportUnreadFiles()
{
    for (const ErrorBox& box : catalogue_.unreadFiles) {
        ReportError(box);
    }
    catalogue_.unreadFiles.clear();
}

int FilesDialog::ChosenRow() const
{
    const int row = List(kFilesListId).SelectedRow();
    return row >= 0 && size_t(row) < catalogue_.rows.size() ? row : -1;
}

void FilesDialog::ClearMainFields()
{
    if (setup_.clearMainFields) {
        setup_.clearMainFields();
    }
}

void FilesDialog::OnCommand(int id, Notify code)
{
    if (code != Notify::Clicked) {
        return;
    }
    switch (id) {
    case kCmdSelect:
    case platform::kCmdDialogOk:
    case kCmdFilesOk:
        SelectChosen();
        break;
    case platform::kCmdDialogCancel:
    case kCmdCancel:
        End(id);
        break;
    case kCmdDelete:
        DeleteChosen();
        break;
    case kCmdBeam:
        if (const int row = ChosenRow(); row >= 0) {
            // Whether the program could be started is not reported.
            StartDetached(
                BeamStart(setup_.exchangeProgram, catalogue_.rows[size_t(row)].entry.path));
        }
        break;
    case kCmdReceive:
        StartDetached(ReceiveStart(setup_.exchangeProgram));
        break;
    case kCmdUpdate:
        UpdateChosen();
        break;
    default:
        break;
    }
}

void FilesDialog::SelectChosen()
{
    const int row = ChosenRow();
    if (row < 0) {
        return;
    }
    ClearMainFields();
    const QString path = catalogue_.rows[size_t(row)].entry.path;
    if (setup_.loadNetwork && setup_.loadNetwork(path)) {
        End(1);
    }
}

void FilesDialog::DeleteChosen()
{
    const int row = ChosenRow();
    if (row < 0) {
        return;
    }
    ClearMainFields();
    const QString path = catalogue_.rows[size_t(row)].entry.path;
    // The question ("Do you want to delete\r\n\"%s\" ?") names the file in every language.
    const QString question = FillFormat(LookupText(kDeleteQuestionText), path);
    if (platform::AskYesNo(question) != platform::BoxAnswer::Yes) {
        return;
    }
    if (!QFile::remove(path)) {
        return;
    }
    RemoveCatalogueRow(catalogue_, row);
    platform::ListView list = List(kFilesListId);
    list.DeleteRow(row);
    SetFocusTo(kFilesListId);
    // The row that took the deleted one's place; none after the last row.
    const int next = row < list.RowCount() ? row : -1;
    list.SelectRow(next);
    catalogue_.selectOnly(next);
}

}  // namespace pavex

namespace pavex {

void FilesDialog::UpdateChosen()
{
    const int row = ChosenRow();
    if (row < 0) {
        return;
    }
    ClearMainFields();
    const QString path = catalogue_.rows[size_t(row)].entry.path;
    const size_t rowsBefore = catalogue_.rows.size();
    const UpdateResult result = [&] {
        // The transfer keeps the window painting but takes no input until it ends.
        platform::WaitCursor wait;
        return UpdateNetworkFile(&catalogue_, path, row, setup_.update);
    }();
    if (!result) {
        ReportFailure(result);
        return;
    }
    ReportUnreadFiles();
    platform::ListView list = List(kFilesListId);
    list.DeleteRow(row);
    if (catalogue_.rows.size() == rowsBefore) {
        ShowRow(list, catalogue_.rows[size_t(row)], row);
        list.SelectRow(row);
    } else {
        list.SelectRow(-1);
    }
}

}  // namespace pavex
