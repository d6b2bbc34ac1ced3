// Draws the view icons (for a few sample line colours) and the line stop icons enlarged, each
// also at its real size on white and on a selection colour, so that the pictures can be judged.
#include "network/network.h"
#include "views/icons/view_icons.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <memory>

namespace {

constexpr int kScale = 8;
// 16 × 8 + 28 = 156: the enlarged 16-pixel icon takes 128 pixels and 28 separate it from the next
// column.
constexpr int kCell = 16 * kScale + 28;

// Draws one list as a grid, ten icons to a row, below its title; top is the upper edge of the
// title's line.
void DrawList(QPainter& painter, const pavex::IconList& list, int top, const QString& title)
{
    painter.setPen(Qt::black);
    painter.drawText(8, top + 14, title);
    top += 22;
    const int perRow = 10;
    for (int i = 0; i < list.count(); ++i) {
        const int x = 8 + (i % perRow) * kCell;
        // Rows are 156 + 40 = 196 pixels apart to make room for the number and the real-size
        // copies. Icon 12 falls in column 2 of row 1, at x = 8 + 2 × 156 = 320 and y = top + 196.
        const int y = top + (i / perRow) * (kCell + 40);
        const QImage masked = list.Masked(i);
        const QSize big = list.size * kScale;
        // Enlarged on a checker board, so that transparent pixels show as such.
        for (int cy = 0; cy < list.size.height(); ++cy) {
            for (int cx = 0; cx < list.size.width(); ++cx) {
                painter.fillRect(
                    x + cx * kScale, y + cy * kScale, kScale, kScale,
                    (cx + cy) % 2 ? QColor(0xE8, 0xE8, 0xE8) : QColor(0xF8, 0xF8, 0xF8));
            }
        }
        painter.drawImage(QRect(QPoint(x, y), big), masked);
        painter.setPen(QColor(0xB0, 0xB0, 0xB0));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // adjustment that keeps the frame on the icon's edge.
        painter.drawRect(QRect(QPoint(x, y), big).adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(x, y + big.height() + 14, QString::number(i));
        // Real size on white and on a selection blue, twice as large beside them.
        const int sy = y + big.height() + 20;
        painter.drawImage(x + 24, sy, masked);
        // The blue patch extends 2 pixels beyond a 16-pixel icon on each side.
        painter.fillRect(x + 44, sy - 2, 20, list.size.height() + 4, QColor(0x31, 0x6A, 0xC5));
        painter.drawImage(x + 46, sy, masked);
        // Starting 8 pixels higher centres the 32-pixel copy on the 16-pixel ones.
        painter.drawImage(QRect(QPoint(x + 70, sy - 8), list.size * 2), masked);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before text can be painted, even into an image.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: pavex-icon-sheet OUT.png\n");
        return 2;
    }
    auto network = std::make_unique<pavex::Network>();
    const struct {
        uint8_t red, green, blue;
    } colours[] = {{0xFF, 0xCE, 0x00}, {0x00, 0x64, 0xB0}, {0x9F, 0x98, 0x25},
                   {0xE3, 0x00, 0x1B}, {0x6E, 0xC4, 0xE8}, {0x00, 0x80, 0x80}};
    // MakeLineBitmapBytes recolours its template only when this is exactly 1.
    network->usesLineColours = 1;
    network->lineCount = std::size(colours);
    network->lineNumberCount = network->lineCount;
    for (int i = 0; i < network->lineCount; ++i) {
        auto& line = network->lines[size_t(i)];
        // Numbers equal to the indexes keep the records in the order LineRecordForNumber expects,
        // so number n finds record n.
        line.lineNumber = uint8_t(i);
        line.red = colours[i].red;
        line.green = colours[i].green;
        line.blue = colours[i].blue;
    }
    const pavex::ViewIcons icons = pavex::MakeViewIcons(*network);
    const pavex::IconList& stops = pavex::LineStopIcons();

    // Adding 9 rounds up: 23 icons give 32 / 10 = 3 rows.
    const int rowsView = (icons.count() + 9) / 10;
    const int rowsStops = (stops.count() + 9) / 10;
    // Allows 216 pixels a row where DrawList uses 196, so the sheet always has room for both
    // titles.
    QImage sheet(10 * kCell + 16, 60 + (rowsView + rowsStops) * (kCell + 60), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    DrawList(painter, icons, 4, QStringLiteral("ViewIcons (6 sample lines)"));
    // The first grid ends at 4 + 22 + rowsView × 196, so starting from 30 leaves a gap of 4
    // pixels.
    DrawList(painter, stops, 30 + rowsView * (kCell + 40), QStringLiteral("LineStopIcons"));
    painter.end();
    // Exit code 1 means the image could not be written, 2 a wrong number of arguments.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
