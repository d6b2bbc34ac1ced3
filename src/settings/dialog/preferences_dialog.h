#pragma once
// The preferences (dialog 107): the four route options, the display font, the interface
// language, the places-of-interest filter and whether to show the quicker route. Ok puts them into
// the settings record at once; Cancel changes nothing.
#include "platform/dialog.h"
#include "settings/settings.h"

#include <QStringList>
#include <functional>

namespace pavex {

inline constexpr int kPreferencesDialog = 107;
inline constexpr int kPreferencesMenuBar = 1085;
inline constexpr int kPreferencesPicture = 245;

// Controls of dialog 107.
inline constexpr int kStatisticsBox = 1042;
inline constexpr int kClearResetsTimeBox = 1043;
inline constexpr int kAutoFillBox = 1044;
inline constexpr int kFewestConnectionsBox = 1045;
inline constexpr int kFontList = 1048;
inline constexpr int kLanguageList = 1014;
inline constexpr int kSiteFilterCaption = 1049;
inline constexpr int kSiteFilterEdit = 1046;
// Settings::quickerRoute.
inline constexpr int kQuickerRouteBox = 1050;

inline constexpr int kCmdPreferencesOk = 40011;
inline constexpr int kCmdPreferencesCancel = 40008;

struct PreferencesSetup {
    Settings* settings = nullptr;  // edited when the dialog is confirmed
    // The screen's font families; when empty, those of the platform.
    QStringList fontFamilies;
    // The delete key of an edit (the Escape key deletes in the filter edit).
    std::function<void(platform::Dialog& dialog, int id)> deleteKey;
    // After Ok: rebuild the display fonts and relabel the main window in the new language.
    std::function<void()> applied;
};

class PreferencesDialog : public platform::Dialog {
public:
    explicit PreferencesDialog(PreferencesSetup setup);

protected:
    void OnInit() override;
    void OnCommand(int id, platform::Notify code) override;

private:
    void Apply();

    PreferencesSetup setup_;
};

platform::DialogTemplate PreferencesTemplate();
// Registers dialog 107 and its Ok/Cancel bar unless they are registered already.
void RegisterPreferencesResources();

}  // namespace pavex
