/*
 * Builds the preferences dialog, fills its controls from the settings and writes them back when
 * the user confirms. The template and menu bar are registered with the platform before the base
 * dialog is constructed, since it is created by template id. OnInit then copies the settings into
 * the controls, and from there the controls hold the pending choices: the settings stay untouched
 * until OnCommand receives Ok and calls Apply. One table of option boxes drives labelling, loading
 * and saving, so the three stay in step.
 */
#include "settings/dialog/preferences_dialog.h"

#include "i18n/languages.h"
#include "i18n/text_id.h"
#include "platform/fonts.h"
#include "platform/resources.h"

#include <QColor>
#include <array>
#include <utility>

namespace pavex {

namespace {

using platform::ControlKind;

// Ties a check box to its flag bit and its translated label. A new option needs a row in the table
// below and a control in PreferencesTemplate.
struct OptionBox {
    int id;
    OptionFlags flag;
    TextId label;
};
// In the order Ok reads them.
constexpr std::array<OptionBox, 4> kOptionBoxes = {{
    {kClearResetsTimeBox, kOptClearResetsTime, kClearResetsTimeOptionText},
    {kStatisticsBox, kOptStatistics, kStatisticsOptionText},
    {kAutoFillBox, kOptAutoFill, kAutoFillOptionText},
    {kFewestConnectionsBox, kOptFewestConnections, kFewestConnectionsText},
}};
const QColor kFilterColour(255, 0, 0);

// Lets the constructor register the resources inside its initialiser list: the base class is
// initialised before any member or the constructor body, so this is the last chance to do it.
int RegisteredPreferencesTemplate()
{
    RegisterPreferencesResources();
    return kPreferencesDialog;
}

platform::MenuBarTemplate OkCancelBar()
{
    platform::MenuBarTemplate bar;
    bar.id = kPreferencesMenuBar;
    bar.buttons = {{kCmdPreferencesOk, QStringLiteral("OK"), {}},
                   {kCmdPreferencesCancel, QStringLiteral("Annuler"), {}}};
    return bar;
}

}  // namespace

// The French texts are only initial ones; OnInit replaces them with the current language's.
platform::DialogTemplate PreferencesTemplate()
{
    platform::DialogTemplate t;
    t.id = kPreferencesDialog;
    // Each box is 21 high and the rows are 22 apart, which leaves a gap of 1: the box at 68 ends
    // at 89, just above the font list at 91.
    const auto box = [](int id, int y, const char* text) {
        return platform::ControlTemplate{id,
                                         ControlKind::CheckBox,
                                         QRect(30, y, 128, 21),
                                         platform::kStyleNone,
                                         QString::fromUtf8(text),
                                         0};
    };
    t.controls = {
        {0, ControlKind::Picture, QRect(4, 4, 22, 20), platform::kStyleNone, QString(),
         kPreferencesPicture},
        // Two lines for each option: most translations are wider than the box.
        box(kStatisticsBox, 2, "Statistiques"),
        box(kClearResetsTimeBox, 24, "Effacer remet l'heure"),
        box(kAutoFillBox, 46, "Compl\u00e9tion des noms"),
        box(kFewestConnectionsBox, 68, "Moins de changements"),
        {kFontList, ControlKind::SpinList, QRect(4, 91, 152, 13), platform::kStyleSorted, QString(),
         0},
        {kLanguageList, ControlKind::SpinList, QRect(4, 106, 152, 13), platform::kStyleSorted,
         QString(), 0},
        {kSiteFilterCaption, ControlKind::Static, QRect(4, 121, 152, 10), platform::kStyleNone,
         QStringLiteral("Sites"), 0},
        {kSiteFilterEdit, ControlKind::Edit, QRect(4, 132, 152, 13), platform::kStyleNone,
         QString(), 0},
        // Two lines as well, across the width: no language fits the sentence in one (the
        // lists and the filter sit a little closer for it).
        {kQuickerRouteBox, ControlKind::CheckBox, QRect(4, 147, 152, 21), platform::kStyleNone,
         QStringLiteral("Trajet plus rapide"), 0},
    };
    return t;
}

void RegisterPreferencesResources()
{
    // Each resource is looked up first, so opening the dialog again does not register it twice.
    if (platform::FindDialogTemplate(kPreferencesDialog) == nullptr) {
        platform::RegisterDialogTemplate(PreferencesTemplate());
    }
    if (platform::FindMenuBar(kPreferencesMenuBar) == nullptr) {
        platform::RegisterMenuBar(OkCancelBar());
    }
}

// The settings pointer in the setup is dereferenced by OnInit and Apply without a check, so it
// must be set and outlive the dialog.
PreferencesDialog::PreferencesDialog(PreferencesSetup setup)
    : platform::Dialog(RegisteredPreferencesTemplate()), setup_(std::move(setup))
{
}

void PreferencesDialog::OnInit()
{
    // If either step fails, the controls are left unfilled.
    if (!MakeFullScreen(false) || !CreateMenuBar(kPreferencesMenuBar)) {
        return;
    }
    const Settings& settings = *setup_.settings;
    const platform::MenuBar bar = Bar();
    bar.SetButtonLabel(kCmdPreferencesCancel, LookupText(kCancelText));
    bar.SetButtonLabel(kCmdPreferencesOk, LookupText(kOkText));

    platform::SpinList fonts = Spin(kFontList);
    fonts.DeleteAllItems();
    // A font list given in the setup takes precedence; an empty one means the platform's own
    // families.
    const QStringList families =
        setup_.fontFamilies.isEmpty() ? platform::FontFamilies() : setup_.fontFamilies;
    for (const QString& family : families) {
        if (!family.isEmpty()) {
            fonts.AddItem(family);
        }
    }
    for (const OptionBox& option : kOptionBoxes) {
        SetItemText(option.id, LookupText(option.label));
    }
    SetItemText(kSiteFilterCaption, LookupText(kPlacesOfInterestText));
    SetItemText(kQuickerRouteBox, LookupText(kShowQuickerRouteText));
    SetChecked(kQuickerRouteBox, settings.quickerRoute != 0);
    SetItemText(kSiteFilterEdit, settings.siteFilter.left(kMaxSiteFilterLength));
    SetItemColours(kSiteFilterEdit, kFilterColour);
    for (const OptionBox& option : kOptionBoxes) {
        SetChecked(option.id, settings.options.has(option.flag));
    }
    platform::SpinList languages = Spin(kLanguageList);
    for (const QString& name : LanguageNames()) {
        languages.AddItem(name);
    }
    // With no stored face there is nothing to look for, so the list's selection is left alone.
    if (!settings.fontFaceName.isEmpty()) {
        fonts.SelectPrefix(settings.fontFaceName);
    }
    languages.SelectPrefix(settings.languageName);

    // The two lists show only their entry, and the filter only its caption above it.
    SetAccessibleTitle(LookupText(kPreferencesText));
    SetItemAccessibleName(kFontList, LookupText(kFontChooserText));
    SetItemAccessibleName(kLanguageList, LookupText(kLanguageChooserText));
    SetItemLabel(kSiteFilterCaption, kSiteFilterEdit);
    SetItemAccessibleName(kSiteFilterEdit, LookupText(kPlacesOfInterestText));
}

void PreferencesDialog::Apply()
{
    Settings& settings = *setup_.settings;
    // Flags are rebuilt from zero, so a bit without a row in kOptionBoxes is lost on Ok. With only
    // the statistics and auto-fill boxes ticked, the result is kOptStatistics | kOptAutoFill.
    settings.options.optionFlags = 0;
    for (const OptionBox& option : kOptionBoxes) {
        if (IsChecked(option.id)) {
            settings.options.optionFlags |= option.flag;
        }
    }
    // A face that is not installed shows no entry: the chosen one stays.
    const QString face = Spin(kFontList).SelectedText();
    if (!face.isEmpty()) {
        settings.fontFaceName = face.left(kMaxFontFaceLength);
    }
    const QString language = Spin(kLanguageList).SelectedText();
    if (!language.isEmpty()) {
        settings.languageName = language;
    }
    settings.siteFilter = ItemText(kSiteFilterEdit).left(kMaxSiteFilterLength);
    settings.quickerRoute = IsChecked(kQuickerRouteBox) ? 1 : 0;
    // The language is switched before the callback runs, so the callback already sees both the new
    // settings and the new language.
    SetLanguageName(settings.languageName);
    if (setup_.applied) {
        setup_.applied();
    }
}

void PreferencesDialog::OnCommand(int id, platform::Notify code)
{
    if (id == kSiteFilterEdit && code == platform::Notify::TextChanged) {
        // The filter holds what the settings can keep: typing or pasting past it cuts the rest,
        // so the field never shows more than Ok stores.
        const QString text = ItemText(kSiteFilterEdit);
        // Text cut here is exactly kMaxSiteFilterLength long, so a further change notice caused by
        // SetItemText would fail this test and not loop.
        if (text.size() > kMaxSiteFilterLength) {
            SetItemText(kSiteFilterEdit, text.left(kMaxSiteFilterLength));
            // Equal start and end select nothing and put the caret after the last kept character.
            SetItemSelection(kSiteFilterEdit, kMaxSiteFilterLength, kMaxSiteFilterLength);
        }
        return;
    }
    if (code != platform::Notify::Clicked) {
        return;
    }
    switch (id) {
    // This command does not close the dialog: it is handed to the optional deleteKey callback,
    // aimed at the filter field. Leaving without saving goes through kCmdPreferencesCancel.
    case platform::kCmdDialogCancel:
        if (setup_.deleteKey) {
            setup_.deleteKey(*this, kSiteFilterEdit);
        }
        break;
    case kCmdPreferencesCancel:
        End(kCmdPreferencesCancel);
        break;
    case platform::kCmdDialogOk:  // Enter confirms, as the dialog's default
    case kCmdPreferencesOk:
        // Apply reads the controls, so it has to come before End.
        Apply();
        End(1);
        break;
    default:
        break;
    }
}

}  // namespace pavex
