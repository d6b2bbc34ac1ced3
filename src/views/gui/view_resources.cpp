#include "views/gui/view_resources.h"

#include "platform/resources.h"

namespace pavex {

using platform::ControlKind;
using platform::MenuItemTemplate;

// The labels below are the resource's own; every one that has a text id is replaced by the
// chosen language's text when the view opens, keeping only the leading position digit.

platform::DialogTemplate RouteResultTemplate()
{
    platform::DialogTemplate t;
    t.id = kRouteResultDialog;
    t.controls = {{kRouteResultList, ControlKind::ListView, QRect(0, 0, 160, 165),
                   platform::kStyleNoHeader, QString(), 0}};
    return t;
}

platform::MenuBarTemplate RouteResultMenuBar()
{
    platform::MenuBarTemplate bar;
    bar.id = kRouteResultMenuBar;
    bar.buttons = {
        {kCommandViewOk, QStringLiteral("OK"), {}},
        {kCommandOptions,
         QStringLiteral("Menu"),
         {MenuItemTemplate::Item(kCommandCalendar, QStringLiteral("1 Agenda")),
          MenuItemTemplate::Item(kCommandCopy, QStringLiteral("2 Copier")),
          MenuItemTemplate::Separator(),
          MenuItemTemplate::Item(kCommandBack, QStringLiteral("3 Retour")),
          MenuItemTemplate::Item(kCommandSelect, QStringLiteral("4 Choisir")),
          MenuItemTemplate::Item(kCommandDetails, QStringLiteral("5 D\u00e9tails")),
          MenuItemTemplate::Item(kCommandCloseOpen, QStringLiteral("6 Fermer/Ouvrir"))}},
    };
    return bar;
}

platform::DialogTemplate StationPickerTemplate()
{
    platform::DialogTemplate t;
    t.id = kStationPickerDialog;
    t.controls = {{kStationPickerList, ControlKind::ListView, QRect(0, 0, 160, 165),
                   platform::kStyleNoHeader, QString(), 0}};
    return t;
}

platform::MenuBarTemplate StationPickerMenuBar()
{
    platform::MenuBarTemplate bar;
    bar.id = kStationPickerMenuBar;
    bar.buttons = {{kCommandViewOk, QStringLiteral("OK"), {}},
                   {kCommandViewCancel, QStringLiteral("Annuler"), {}}};
    return bar;
}

void RegisterViewResources()
{
    if (platform::FindDialogTemplate(kRouteResultDialog) == nullptr) {
        platform::RegisterDialogTemplate(RouteResultTemplate());
    }
    if (platform::FindMenuBar(kRouteResultMenuBar) == nullptr) {
        platform::RegisterMenuBar(RouteResultMenuBar());
    }
    if (platform::FindDialogTemplate(kStationPickerDialog) == nullptr) {
        platform::RegisterDialogTemplate(StationPickerTemplate());
    }
    if (platform::FindMenuBar(kStationPickerMenuBar) == nullptr) {
        platform::RegisterMenuBar(StationPickerMenuBar());
    }
}

}  // namespace pavex
