/*
 * Builds the files dialog and its menu bar as templates in code and registers them under their
 * ids. FilesDialog calls EnsureFilesDialogResources while working out the id for its base class,
 * so both templates exist before the base is constructed.
 */
#include "catalogue/dialog/files_resources.h"

#include "platform/resources.h"

namespace pavex {

using platform::ControlKind;
using platform::MenuItemTemplate;

platform::DialogTemplate FilesDialogTemplate()
{
    platform::DialogTemplate t;
    t.id = kFilesDialogId;
    t.title = QStringLiteral("Pavex");
    // The list fills the dialog and so grows with the device window.
    t.controls = {{kFilesListId, ControlKind::ListView, QRect(QPoint(0, 0), t.size),
                   platform::kStyleNone, QString(), 0}};
    return t;
}

platform::MenuBarTemplate FilesMenuBarTemplate()
{
    using Item = MenuItemTemplate;
    platform::MenuBarTemplate bar;
    bar.id = kFilesMenuBarId;
    // OnInit keeps only the first character of each item's label, the digit, and puts the
    // translated text after it, so a label here must begin with its digit.
    bar.buttons = {
        {kCmdFilesOk, QStringLiteral("Ok"), {}},
        {kCmdFilesOptions,
         QStringLiteral("Options"),
         {Item::Item(kCmdUpdate, QStringLiteral("1 Refresh")),
          Item::Item(kCmdUpdateAll, QStringLiteral("2 Refresh All")), Item::Separator(),
          Item::Item(kCmdDelete, QStringLiteral("3 Delete")), Item::Separator(),
          Item::Item(kCmdBeam, QStringLiteral("4 Beam")),
          Item::Item(kCmdReceive, QStringLiteral("5 Receive")), Item::Separator(),
          Item::Item(kCmdSelect, QStringLiteral("6 Select")),
          Item::Item(kCmdCancel, QStringLiteral("7 Cancel"))}},
    };
    return bar;
}

void EnsureFilesDialogResources()
{
    // Each template is looked up first, so opening the dialog again does not register it twice.
    if (platform::FindDialogTemplate(kFilesDialogId) == nullptr) {
        platform::RegisterDialogTemplate(FilesDialogTemplate());
    }
    if (platform::FindMenuBar(kFilesMenuBarId) == nullptr) {
        platform::RegisterMenuBar(FilesMenuBarTemplate());
    }
}

}  // namespace pavex
