/*
 * Fills the network information box and the about box, which share the frame and command handling
 * of InfoBoxFrame. Each OnInit calls InitFrame first and sets its texts only if that succeeds.
 * OnCommand then closes the box with a result that depends on the command.
 */
#include "app/gui/info_boxes.h"

#include "app/gui/display_fonts.h"
#include "app/gui/item_text.h"
#include "i18n/english_table.h"
#include "i18n/text_id.h"
#include "network/network.h"
#include "resources/app_resources.h"

namespace pavex {

InfoBoxFrame::InfoBoxFrame(int templateId) : platform::Dialog(templateId) {}

bool InfoBoxFrame::InitFrame()
{
    if (!MakeFullScreen(false) || !CreateMenuBar(kOkCancelMenuBarId)) {
        return false;
    }
    const platform::MenuBar bar = Bar();
    // Cancel stays in the bar without a label, and OnCommand still handles its id.
    bar.SetButtonState(kCmdBoxCancel, platform::ButtonState::Indeterminate);
    bar.SetButtonLabel(kCmdBoxCancel, QString());
    bar.SetButtonLabel(kCmdBoxOk, LookupText(kOkText));
    return true;
}

void InfoBoxFrame::OnCommand(int id, platform::Notify code)
{
    if (code != platform::Notify::Clicked) {
        return;
    }
    // The bar's button and the dialog's own OK command both end with 1, whereas the cancel
    // commands below return their own id, so callers can tell them apart.
    if (id == kCmdBoxOk || id == platform::kCmdDialogOk) {
        End(1);
    } else if (id == platform::kCmdDialogCancel || id == kCmdBoxCancel) {
        End(id);
    }
}

NetworkInfoBox::NetworkInfoBox(const Network& network)
    : InfoBoxFrame(kNetworkInfoDialogId), network_(network)
{
}

void NetworkInfoBox::OnInit()
{
    if (!InitFrame()) {
        return;
    }
    // The qualified name selects the free function, since the dialog's member of the same name
    // would hide it.
    pavex::SetItemText(*this, kInfoTextId, network_.infoText);
    SetItemFont(kInfoNameId, TheDisplayFonts().boldFont);
    pavex::SetItemText(*this, kInfoNameId, network_.name);
}

QString OtherEditionsText()
{
    return QStringLiteral("Also as pavex-cli");
}

QString CreditsText()
{
    QString credits = LookupText(kCreditsText);
    // The names in the interface language, the addresses as they are.
    for (TextId id : {kCreditsAuthorsText, kFirstAuthorAddressText, kCreditsHelpersText,
                      kSecondAuthorAddressText}) {
        // Each pass fills the first placeholder left, so the order of the ids must match the order
        // in the text. A translation with only two placeholders takes the first two texts and the
        // loop ends.
        const qsizetype at = credits.indexOf(QLatin1String("%s"));
        if (at < 0) {
            break;
        }
        credits.replace(at, 2, LookupText(id));
    }
    return credits;
}

AboutBox::AboutBox() : InfoBoxFrame(kAboutDialogId) {}

void AboutBox::OnInit()
{
    if (!InitFrame()) {
        return;
    }
    for (int id : {kAboutVersionId, kAboutEditionsId, kAboutSubtitleId, kAboutAddressId}) {
        SetItemFont(id, TheDisplayFonts().boldFont);
    }
    pavex::SetTextFromId(*this, kAboutSubtitleId, kSubtitleText);
    pavex::SetTextFromId(*this, kAboutVersionId, kVersionText);
    pavex::SetItemText(*this, kAboutEditionsId, OtherEditionsText());
    pavex::SetItemText(*this, kAboutAddressId, ProjectAddress());
    pavex::SetItemText(*this, kAboutCreditsId,
                       ProjectAddress() + QLatin1String("\r\n") + CreditsText() +
                           QLatin1String("\r\n\r\n") + OtherEditionsText());
}

}  // namespace pavex
