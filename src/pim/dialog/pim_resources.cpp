/*
 * Describes the contacts dialog and its menu bar and registers them on demand.
 * EnsureContactsDialogResources looks each one up by id first, so repeated calls do not register
 * them twice.
 */
#include "pim/dialog/pim_resources.h"

#include "platform/resources.h"

namespace pavex {

platform::DialogTemplate ContactsDialogTemplate()
{
    platform::DialogTemplate t;
    t.id = kContactsDialogId;
    t.title = QStringLiteral("Pavex");
    // One list view covers the whole dialog: its rectangle takes the size the template has when
    // constructed.
    t.controls = {{kContactsList, platform::ControlKind::ListView, QRect(QPoint(0, 0), t.size),
                   platform::kStyleNone, QString(), 0}};
    return t;
}

void EnsureContactsDialogResources()
{
    if (platform::FindDialogTemplate(kContactsDialogId) == nullptr) {
        platform::RegisterDialogTemplate(ContactsDialogTemplate());
    }
    if (platform::FindMenuBar(kOkCancelMenuBar) == nullptr) {
        platform::MenuBarTemplate bar;
        bar.id = kOkCancelMenuBar;
        bar.buttons = {{kCmdContactsOk, QStringLiteral("OK"), {}},
                       {kCmdContactsCancel, QStringLiteral("Annuler"), {}}};
        platform::RegisterMenuBar(bar);
    }
}

}  // namespace pavex
