/*
 * Keeps one shared pair of display fonts, made from the system font at first use and replaced in
 * place, so a reference from TheDisplayFonts sees later changes.
 */
#include "app/gui/display_fonts.h"

#include "platform/fonts.h"

namespace pavex {

DisplayFonts& TheDisplayFonts()
{
    static DisplayFonts fonts = [] {
        DisplayFonts made;
        made.normalFont = platform::StockSystemFont();
        made.boldFont = made.normalFont;
        made.boldFont.setWeight(QFont::Bold);
        return made;
    }();
    return fonts;
}

void CreateDisplayFonts(QString& fontFaceName)
{
    DisplayFonts& fonts = TheDisplayFonts();
    if (fontFaceName.isEmpty()) {
        fonts.normalFont = platform::StockSystemFont();
        // The name goes back to the caller, so a second call with the same variable makes both
        // fonts from it.
        fontFaceName = fonts.normalFont.family();
        return;
    }
    fonts.normalFont = platform::CreateDisplayFont(fontFaceName, false);
    fonts.boldFont = platform::CreateDisplayFont(fontFaceName, true);
}

}  // namespace pavex
