#pragma once
// Fonts of the device screen. The device screen has 96 pixels per inch at every zoom: fonts are
// described and measured in device pixels, and the device window scales them when it draws.
#include <QFont>
#include <QString>
#include <QStringList>

namespace pavex::platform {

inline constexpr int kDeviceDpi = 96;

// The family of the display fonts and of every control: DejaVu Sans, read from its own files and
// registered with the font database on first use, so that text measures the same on every
// machine whatever other fonts it has and whatever state its font cache is in. When the files
// are not installed, the desktop's general font stands in.
QString DisplayFamily();
// The families that the display family falls back to for the characters it lacks, in order:
// Thai, then Chinese, Japanese and Korean. Registered from their files where installed.
QStringList FallbackFamilies();
// The font files registered for the two above.
QStringList RegisteredFontFiles();

// The font families of the screen, each once, in the order the font database gives them.
QStringList FontFamilies();

// Character height in device pixels of a font of `points` points on the 96-dpi screen, as the
// font description gives it: (points × 96) ÷ 72, truncated, so 11 points are 14 pixels.
int PointsToPixels(int points);

// A display font of `points` points (11 for the two display fonts) in the family `face`, or the
// display family when the face is empty or not installed; the fallbacks follow it.
QFont CreateDisplayFont(const QString& face, bool bold, int points = 11);
// A font of that family and pixel size, with the display family and the fallbacks behind it.
QFont FontOfFamily(const QString& family, int pixels, bool bold);

// The platform's stock system font: the display family at the device's 11-point size. Its
// family() is the face name the settings store.
QFont StockSystemFont();

// Width in device pixels of text drawn in font, independent of the zoom of the device window.
int TextWidth(const QFont& font, const QString& text);

}  // namespace pavex::platform
