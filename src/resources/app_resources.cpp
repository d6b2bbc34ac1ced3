#include "resources/app_resources.h"

#include "platform/resources.h"

namespace pavex {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::MenuItemTemplate;
namespace style = platform;

namespace {

// The bitmap comes last, so a picture has to pass 0 and "" for style and text to reach it. The
// text is read as UTF-8.
ControlTemplate Control(int id, ControlKind kind, QRect place, std::uint32_t styleBits = 0,
                        const char* text = "", int bitmap = 0)
{
    return ControlTemplate{id, kind, place, styleBits, QString::fromUtf8(text), bitmap};
}

}  // namespace

// Places are in dialog units (1.5 × 1.625 pixels); the body of a full-screen dialog with its
// title strip and menu bar is 160 × 165 units. Texts with a text id are the resource's own and
// are replaced at run time; the captions of the home pane have none and stay as they are.
platform::DialogTemplate MainDialogTemplate()
{
    platform::DialogTemplate t;
    t.id = kMainDialogId;
    t.controls = {
        Control(kFieldMarkerId, ControlKind::Picture, QRect(0, 2, 9, 28), 0, "",
                kFieldMarkerBitmap),
        Control(kDepartureFieldId, ControlKind::ComboBox, QRect(9, 2, 113, 80),
                style::kStyleSorted),
        Control(kDayButtonId, ControlKind::Button, QRect(124, 2, 34, 12), style::kStyleBold, "SUN"),
        Control(kArrivalFieldId, ControlKind::ComboBox, QRect(9, 17, 113, 80), style::kStyleSorted),
        Control(kHourButtonId, ControlKind::Button, QRect(124, 17, 34, 12), style::kStyleBold,
                "17:00"),
        Control(kFullStationTreeId, ControlKind::TreeView, QRect(0, 32, 160, 116),
                style::kStyleHidden),
        Control(kFilteredStationTreeId, ControlKind::TreeView, QRect(0, 32, 160, 116),
                style::kStyleHidden),
        Control(kHomePictureId, ControlKind::Picture, QRect(0, 33, 160, 64), 0, "",
                kHomePictureBitmap),
        // The network's name, from its file, shows as it is ("&" included).
        Control(
            kNetworkTitleId, ControlKind::Static, QRect(2, 98, 156, 11),
            style::kStyleCentred | style::kStyleBold | style::kStyleNoWrap | style::kStyleNoPrefix),
        // Captions wide enough for the longest translation ("Places of interest" in Russian).
        Control(kLinesCaptionId, ControlKind::Static, QRect(2, 111, 110, 9), style::kStyleNoWrap,
                "Lines"),
        Control(kLineCountId, ControlKind::Static, QRect(112, 111, 46, 9), style::kStyleNoWrap),
        Control(kStationsCaptionId, ControlKind::Static, QRect(2, 120, 110, 9), style::kStyleNoWrap,
                "Stations"),
        Control(kStationCountId, ControlKind::Static, QRect(112, 120, 46, 9), style::kStyleNoWrap),
        Control(kSitesCaptionId, ControlKind::Static, QRect(2, 129, 110, 9), style::kStyleNoWrap,
                "Places of interest"),
        Control(kSiteCountId, ControlKind::Static, QRect(112, 129, 46, 9), style::kStyleNoWrap),
        Control(kDateCaptionId, ControlKind::Static, QRect(2, 138, 110, 9), style::kStyleNoWrap,
                "Updated"),
        Control(kDateId, ControlKind::Static, QRect(112, 138, 46, 9), style::kStyleNoWrap),
        // Two lines for the hint: most translations are wider than the pane.
        Control(kSitesHintId, ControlKind::Static, QRect(4, 147, 152, 18), style::kStyleCentred,
                "Bold names: places of interest"),
        Control(kTranscriptEditId, ControlKind::Edit, QRect(0, 0, 10, 10),
                style::kStyleHidden | style::kStyleMultiLine | style::kStyleReadOnly),
        Control(kContactListId, ControlKind::ListView, QRect(0, 0, 10, 10),
                style::kStyleHidden | style::kStyleNoHeader),
    };
    return t;
}

platform::DialogTemplate NetworkInfoDialogTemplate()
{
    platform::DialogTemplate t;
    t.id = kNetworkInfoDialogId;
    t.controls = {
        Control(0, ControlKind::Picture, QRect(3, 3, 22, 20), 0, "", kBoxIconBitmap),
        // The network's name as it is, on two lines when it is long.
        Control(kInfoNameId, ControlKind::Static, QRect(28, 3, 130, 23),
                style::kStyleBold | style::kStyleNoPrefix),
        Control(kInfoTextId, ControlKind::Edit, QRect(2, 27, 156, 136),
                style::kStyleMultiLine | style::kStyleReadOnly),
    };
    return t;
}

platform::DialogTemplate AboutDialogTemplate()
{
    platform::DialogTemplate t;
    t.id = kAboutDialogId;
    // The rows are stacked by hand: subtitle y 25 to 44, address 45 to 55, credits 57 to 163, so a
    // taller row means moving those below it. kAboutVersionId has the same number, 1037, as the
    // main window's date caption; control ids are distinct only within one dialog.
    t.controls = {
        Control(0, ControlKind::Picture, QRect(3, 3, 22, 20), 0, "", kBoxIconBitmap),
        Control(kAboutVersionId, ControlKind::Static, QRect(28, 3, 130, 10),
                style::kStyleBold | style::kStyleNoWrap, "Pavex"),
        Control(kAboutEditionsId, ControlKind::Static, QRect(28, 13, 130, 10),
                style::kStyleBold | style::kStyleNoWrap),
        // Two lines for the subtitle: in French, Italian and Greek it is wider than the box.
        Control(kAboutSubtitleId, ControlKind::Static, QRect(3, 25, 155, 19), style::kStyleBold),
        Control(kAboutAddressId, ControlKind::Static, QRect(3, 45, 155, 10),
                style::kStyleBold | style::kStyleNoWrap),
        Control(kAboutCreditsId, ControlKind::Edit, QRect(2, 57, 156, 106),
                style::kStyleMultiLine | style::kStyleReadOnly),
    };
    return t;
}

// The menu of the main window (resource 2). The labels are partly English and partly French,
// as the resource has them; all but the submenu's own are replaced at run time, the position
// digit kept.
platform::MenuBarTemplate MainMenuBar()
{
    using Item = MenuItemTemplate;
    platform::MenuBarTemplate bar;
    bar.id = kMainMenuBarId;
    // Go has an empty item list and is a plain command, while Options carries a menu. The digits
    // run from 1 to 8 in that menu and start again at 1 in the submenu, with separators uncounted,
    // so an item put in the middle shifts the digits after it.
    bar.buttons = {
        {kCmdGo, QStringLiteral("Go"), {}},
        {kCmdOptions,
         QStringLiteral("Options"),
         {
             Item::Submenu(
                 QStringLiteral("1 Pavex"),
                 {
                     Item::Item(kCmdNetworkFiles, QStringLiteral("1 R\u00e9seau")),
                     Item::Item(kCmdNetworkInfo, QStringLiteral("2 Info")),
                     Item::Separator(),
                     Item::Item(kCmdPreferences, QStringLiteral("3 Pr\u00e9f\u00e9rences")),
                     Item::Separator(),
                     Item::Item(kCmdSubscribe, QStringLiteral("4 Liste de diffusion")),
                     Item::Item(kCmdComments, QStringLiteral("5 Vos commentaires")),
                     Item::Separator(),
                     Item::Item(kCmdAbout, QStringLiteral("6 A propos de Pavex")),
                 }),
             Item::Separator(),
             Item::Item(kCmdDetails, QStringLiteral("2 D\u00e9tails")),
             Item::Item(kCmdBack, QStringLiteral("3 Retour")),
             Item::Item(kCmdClear, QStringLiteral("4 Effacer")),
             Item::Item(kCmdContacts, QStringLiteral("5 Contacts")),
             Item::Item(kCmdLines, QStringLiteral("6 Lignes")),
             Item::Item(kCmdPlaces, QStringLiteral("7 Sites")),
             Item::Item(kCmdExit, QStringLiteral("8 Quitter")),
         }},
    };
    return bar;
}

// kCmdBoxCancel has the same number as kCmdContacts, 40008, so the number alone does not tell the
// two commands apart; the bar it came from does.
platform::MenuBarTemplate OkCancelMenuBar()
{
    platform::MenuBarTemplate bar;
    bar.id = kOkCancelMenuBarId;
    bar.buttons = {{kCmdBoxOk, QStringLiteral("Ok"), {}},
                   {kCmdBoxCancel, QStringLiteral("Cancel"), {}}};
    return bar;
}

// Can be called again: an id that is already present is left alone, so a resource registered
// earlier under the same id stays in force.
void RegisterAppResources()
{
    // The braced list builds its templates before the first lookup and lives until the loop ends,
    // which keeps the references valid.
    for (const platform::DialogTemplate& dialog :
         {MainDialogTemplate(), AboutDialogTemplate(), NetworkInfoDialogTemplate()}) {
        if (platform::FindDialogTemplate(dialog.id) == nullptr) {
            platform::RegisterDialogTemplate(dialog);
        }
    }
    for (const platform::MenuBarTemplate& bar : {MainMenuBar(), OkCancelMenuBar()}) {
        if (platform::FindMenuBar(bar.id) == nullptr) {
            platform::RegisterMenuBar(bar);
        }
    }
    const std::pair<int, QImage> pictures[] = {{kHomePictureBitmap, HomePicture()},
                                               {kFieldMarkerBitmap, FieldMarker()},
                                               {kBoxIconBitmap, BoxIcon()}};
    for (const auto& [id, image] : pictures) {
        // Bitmaps are looked up as images and not by pointer, so here a null image means that the
        // id is free.
        if (platform::LoadBitmap(id).isNull()) {
            platform::RegisterBitmap(id, image);
        }
    }
}

}  // namespace pavex
