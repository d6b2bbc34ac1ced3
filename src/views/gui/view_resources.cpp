/*
 * Describes the dialogs and menu bars of the views in code and registers them with the platform
 * layer under their ids. One function builds each template as a fresh value, and
 * RegisterViewResources adds those whose id is not yet known. It has to run before a view is
 * constructed from one of these ids, and repeated calls are harmless because each id is looked up
 * first.
 */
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
    // OK carries an empty item list, while the options button carries the menu. The digit that
    // starts a label gives the item's position and survives translation, so it has to be right
    // here. The separator is not counted: "3 Retour" follows "2 Copier" across it.
    bar.buttons = {
        {kCmdViewOk, QStringLiteral("OK"), {}},
        {kCmdViewOptions,
         QStringLiteral("Menu"),
         {MenuItemTemplate::Item(kCmdViewCalendar, QStringLiteral("1 Agenda")),
          MenuItemTemplate::Item(kCmdViewCopy, QStringLiteral("2 Copier")),
          MenuItemTemplate::Separator(),
          MenuItemTemplate::Item(kCmdViewBack, QStringLiteral("3 Retour")),
          MenuItemTemplate::Item(kCmdViewSelect, QStringLiteral("4 Choisir")),
          MenuItemTemplate::Item(kCmdViewDetails, QStringLiteral("5 D\u00e9tails")),
          MenuItemTemplate::Item(kCmdViewCloseOpen, QStringLiteral("6 Fermer/Ouvrir"))}},
    };
    return bar;
}

platform::DialogTemplate StationPickerTemplate()
{
    platform::DialogTemplate t;
    t.id = kStationPickerDialog;
    // The list fills the same 160 by 165 area as in the other dialogs without a title.
    t.controls = {{kStationPickerList, ControlKind::ListView, QRect(0, 0, 160, 165),
                   platform::kStyleNoHeader, QString(), 0}};
    return t;
}

platform::MenuBarTemplate StationPickerMenuBar()
{
    platform::MenuBarTemplate bar;
    bar.id = kStationPickerMenuBar;
    // Neither button has a menu. StationPickerView::OnInit replaces both labels, finding the
    // buttons by these command ids.
    bar.buttons = {{kCmdViewOk, QStringLiteral("OK"), {}},
                   {kCmdViewCancel, QStringLiteral("Annuler"), {}}};
    return bar;
}

namespace {

// Shared by the lines and sites dialogs, which differ only in their dialog and list ids.
platform::DialogTemplate ListOnly(int dialog, int list)
{
    platform::DialogTemplate t;
    t.id = dialog;
    t.controls = {{list, ControlKind::ListView, QRect(0, 0, 160, 165), platform::kStyleNoHeader,
                   QString(), 0}};
    return t;
}

// The title covers rows 0 to 13 and the list starts at 15, leaving one unit between them. The list
// ends at 15 + 150 = 165, the same bottom edge as an untitled list, so a change to one height
// needs a matching change to the other.
constexpr QRect kTitlePlace(0, 0, 160, 14);
constexpr QRect kTitledListPlace(0, 15, 160, 150);

}  // namespace

platform::DialogTemplate LinesTemplate()
{
    return ListOnly(kLinesDialog, kLinesList);
}

platform::MenuBarTemplate LinesMenuBar()
{
    platform::MenuBarTemplate bar;
    bar.id = kLinesMenuBar;
    // These items use command ids of their own, not those of the station views' menu, so a handler
    // written for one menu does not react to the other.
    bar.buttons = {
        {kCmdViewOk, QStringLiteral("OK"), {}},
        {kCmdViewOptions,
         QStringLiteral("Menu"),
         {MenuItemTemplate::Item(kCmdLinesDetails, QStringLiteral("1 D\u00e9tails")),
          MenuItemTemplate::Item(kCmdLinesCloseOpen, QStringLiteral("2 Fermer/Ouvrir"))}},
    };
    return bar;
}

platform::DialogTemplate LineDetailsTemplate()
{
    platform::DialogTemplate t;
    t.id = kLineDetailsDialog;
    t.controls = {
        {kDetailTitleId, ControlKind::Static, kTitlePlace,
         platform::kStyleCentred | platform::kStyleNoWrap, QString(), 0},
        {kLineDetailsList, ControlKind::ListView, kTitledListPlace, platform::kStyleNoHeader,
         QString(), 0},
    };
    return t;
}

platform::DialogTemplate SitesTemplate()
{
    return ListOnly(kSitesDialog, kSitesList);
}

platform::DialogTemplate DetailsTemplate()
{
    platform::DialogTemplate t;
    t.id = kDetailsDialog;
    // Both titles occupy the same place. The second starts hidden so that they do not draw over
    // each other; showing it means hiding the station title.
    t.controls = {
        {kDetailStationTitleId, ControlKind::Static, kTitlePlace,
         platform::kStyleCentred | platform::kStyleNoWrap, QString(), 0},
        {kDetailTitleId, ControlKind::Static, kTitlePlace,
         platform::kStyleCentred | platform::kStyleNoWrap | platform::kStyleHidden, QString(), 0},
        {kDetailsList, ControlKind::ListView, kTitledListPlace, platform::kStyleNoHeader, QString(),
         0},
    };
    return t;
}

platform::MenuBarTemplate StationViewsMenuBar()
{
    platform::MenuBarTemplate bar;
    bar.id = kStationViewsMenuBar;
    // InitStationViewShell looks up these items by command id to relabel them, so an id changed
    // here must change there too. Close/open shares its id with the route result menu.
    bar.buttons = {
        {kCmdViewOk, QStringLiteral("OK"), {}},
        {kCmdViewOptions,
         QStringLiteral("Menu"),
         {MenuItemTemplate::Item(kCmdStationSelect, QStringLiteral("1 Choisir")),
          MenuItemTemplate::Item(kCmdStationDetails, QStringLiteral("2 D\u00e9tails")),
          MenuItemTemplate::Item(kCmdViewCloseOpen, QStringLiteral("3 Fermer/Ouvrir"))}},
    };
    return bar;
}

void RegisterViewResources()
{
    // The id is read from the built template, so these are built on every call, even when they are
    // already registered. A template registered earlier under the same id is kept.
    for (const platform::DialogTemplate& t :
         {LinesTemplate(), LineDetailsTemplate(), SitesTemplate(), DetailsTemplate()}) {
        if (platform::FindDialogTemplate(t.id) == nullptr) {
            platform::RegisterDialogTemplate(t);
        }
    }
    for (const platform::MenuBarTemplate& bar : {LinesMenuBar(), StationViewsMenuBar()}) {
        if (platform::FindMenuBar(bar.id) == nullptr) {
            platform::RegisterMenuBar(bar);
        }
    }
    // Dialogs and menu bars are checked one by one, so a resource that is already present does not
    // keep the others from being added.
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
