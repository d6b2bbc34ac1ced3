/*
 * Keeps dialog templates, menu bars and bitmaps in three maps, each created at first use, and
 * converts dialog units to pixels. Registering an id again replaces its entry in place, so a
 * pointer from an earlier lookup then sees the new contents.
 */
#include "platform/resources.h"

#include <cmath>
#include <map>

namespace pavex::platform {

namespace {

std::map<int, DialogTemplate>& Dialogs()
{
    static std::map<int, DialogTemplate> dialogs;
    return dialogs;
}

std::map<int, MenuBarTemplate>& MenuBars()
{
    static std::map<int, MenuBarTemplate> bars;
    return bars;
}

std::map<int, QImage>& Bitmaps()
{
    static std::map<int, QImage> bitmaps;
    return bitmaps;
}

}  // namespace

// Converts the edges rather than the size, so that neighbours meet without gap or overlap. x = 1
// with width 1 gives edges 2 and 3, hence width 1; converting the width alone would give 2.
QRect DialogUnitsToPixels(const QRect& units)
{
    const int left = HorizontalUnitsToPixels(units.x());
    const int top = VerticalUnitsToPixels(units.y());
    const int right = HorizontalUnitsToPixels(units.x() + units.width());
    const int bottom = VerticalUnitsToPixels(units.y() + units.height());
    return QRect(left, top, right - left, bottom - top);
}

int HorizontalUnitsToPixels(int units)
{
    // Halves round away from zero: 1 unit is 1.5 and becomes 2, and -1 becomes -2.
    return int(std::lround(units * 6 / 4.0));
}
int VerticalUnitsToPixels(int units)
{
    return int(std::lround(units * 13 / 8.0));
}

void RegisterDialogTemplate(const DialogTemplate& dialog)
{
    Dialogs()[dialog.id] = dialog;
}

const DialogTemplate* FindDialogTemplate(int id)
{
    const auto it = Dialogs().find(id);
    return it == Dialogs().end() ? nullptr : &it->second;
}

void RegisterMenuBar(const MenuBarTemplate& bar)
{
    MenuBars()[bar.id] = bar;
}

const MenuBarTemplate* FindMenuBar(int id)
{
    const auto it = MenuBars().find(id);
    return it == MenuBars().end() ? nullptr : &it->second;
}

void RegisterBitmap(int id, const QImage& image)
{
    Bitmaps()[id] = image;
}

QImage LoadBitmap(int id)
{
    const auto it = Bitmaps().find(id);
    return it == Bitmaps().end() ? QImage() : it->second;
}

}  // namespace pavex::platform
