#pragma once
// The two display fonts: route text is measured and laid out in the normal one; the labels that
// SetItemText makes bold use the bold one.
#include <QFont>
#include <QString>

namespace pavex {

struct DisplayFonts {
    QFont normalFont;
    QFont boldFont;
};

// The program's pair. Until CreateDisplayFonts first runs, both are the system font at the
// display size, the bold one in bold weight.
DisplayFonts& TheDisplayFonts();

// (Re)creates the fonts from the face name: 11 points on the 96-dpi device screen (14 pixels),
// normal and bold. An empty face name takes the system font for the normal font and gives the
// face name that font's family, leaving the bold font as it was.
void CreateDisplayFonts(QString& fontFaceName);

}  // namespace pavex
