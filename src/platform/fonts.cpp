#include "platform/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace pavex::platform {

QStringList FontFamilies()
{
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    return families;
}

int PointsToPixels(int points)
{
    return points * kDeviceDpi / 72;
}

QFont CreateDisplayFont(const QString& face, bool bold, int points)
{
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(PointsToPixels(points));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setKerning(false);
    return font;
}

QFont StockSystemFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(PointsToPixels(11));
    font.setWeight(QFont::Normal);
    font.setKerning(false);
    return font;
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
