#include "platform/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStandardPaths>

namespace pavex::platform {

namespace {

// The files, below the data folders (/usr/share first among the system's), that the display
// family and its fallbacks are read from. They come from Debian's fonts-dejavu-core,
// fonts-tlwg-loma-otf and fonts-noto-cjk.
struct FontFile {
    const char* path;
    const char* family;  // the family the file gives, which the fonts are asked for by
};

constexpr FontFile kDisplayFiles[] = {
    {"fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"},
    {"fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVu Sans"},
};

// In the order they are tried for a character the display family lacks: Thai, then Chinese,
// Japanese and Korean (one collection holds all four; its simplified Chinese face carries every
// ideograph, the kana and the Hangul).
constexpr FontFile kFallbackFiles[] = {
    {"fonts/opentype/tlwg/Loma.otf", "Loma"},
    {"fonts/opentype/tlwg/Loma-Bold.otf", "Loma"},
    {"fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK SC"},
    {"fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK SC"},
};

struct Registered {
    QString family;
    QStringList fallbacks;
    QStringList files;
};

// Registers one file with the font database; true when it gave the family it should.
bool Register(const FontFile& file, QStringList& files)
{
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(file.path));
    if (path.isEmpty()) {
        return false;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0 ||
        !QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(file.family))) {
        return false;
    }
    files.append(path);
    return true;
}

const Registered& Fonts()
{
    static const Registered registered = [] {
        Registered made;
        bool display = true;
        for (const FontFile& file : kDisplayFiles) {
            display = Register(file, made.files) && display;
        }
        // Without its file the display family is the desktop's general font: text still shows,
        // but measures as that font does.
        made.family = display ? QLatin1String(kDisplayFiles[0].family)
                              : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        for (const FontFile& file : kFallbackFiles) {
            const QString family = QLatin1String(file.family);
            // A fallback installed elsewhere is still found by its family name.
            Register(file, made.files);
            if (!made.fallbacks.contains(family)) {
                made.fallbacks.append(family);
            }
        }
        // Message boxes and every widget without a font of its own draw in the same families.
        if (qGuiApp != nullptr) {
            QFont application = QGuiApplication::font();
            application.setFamilies(QStringList{made.family} + made.fallbacks);
            QGuiApplication::setFont(application);
        }
        return made;
    }();
    return registered;
}

}  // namespace

QString DisplayFamily()
{
    return Fonts().family;
}

QStringList FallbackFamilies()
{
    return Fonts().fallbacks;
}

QStringList RegisteredFontFiles()
{
    return Fonts().files;
}

QStringList FontFamilies()
{
    Fonts();
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    return families;
}

int PointsToPixels(int points)
{
    return points * kDeviceDpi / 72;
}

QFont FontOfFamily(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    // The display family stands in for a face that is not installed, and the fallbacks follow
    // either, so that a chosen face shows every language as well.
    QStringList families{family};
    if (family != DisplayFamily()) {
        families.append(DisplayFamily());
    }
    font.setFamilies(families + FallbackFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setKerning(false);
    // Unhinted advances are the font's own: the desktop's hinting settings would otherwise
    // change the widths by a pixel here and there.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont CreateDisplayFont(const QString& face, bool bold, int points)
{
    return FontOfFamily(face.isEmpty() ? DisplayFamily() : face, PointsToPixels(points), bold);
}

QFont StockSystemFont()
{
    return FontOfFamily(DisplayFamily(), PointsToPixels(11), false);
}

int TextWidth(const QFont& font, const QString& text)
{
    // Fonts given in points are taken on the 96-dpi device screen, never on the desktop's.
    QFont device = font;
    if (device.pixelSize() <= 0) {
        device.setPixelSize(int(font.pointSizeF() * kDeviceDpi / 72.0));
    }
    return QFontMetrics(device).horizontalAdvance(text);
}

}  // namespace pavex::platform
