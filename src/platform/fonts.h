#pragma once
// Fonts of the device screen. The device screen has 96 pixels per inch at every zoom: fonts are
// described and measured in device pixels, and the device window scales them when it draws.
#include <QFont>
#include <QString>
#include <QStringList>

namespace pavex::platform {

inline constexpr int kDeviceDpi = 96;

// The font families of the screen, each once, in the order the font database gives them.
QStringList FontFamilies();

// Character height in device pixels of a font of `points` points on the 96-dpi screen, as the
// font description gives it: (points × 96) ÷ 72, truncated, so 11 points are 14 pixels.
int PointsToPixels(int points);

// A display font of `points` points (11 for the two display fonts) in the family `face`, of the
// Swiss (sans-serif) family when the face is not installed.
QFont CreateDisplayFont(const QString& face, bool bold, int points = 11);

// The platform's stock system font (the desktop's general font at the device's 11-point size).
// Its family() is the face name the settings store.
QFont StockSystemFont();

// Width in device pixels of text drawn in font, independent of the zoom of the device window.
int TextWidth(const QFont& font, const QString& text);

}  // namespace pavex::platform
