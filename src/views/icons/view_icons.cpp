/*
 * Builds the picture lists that the views index by number. The shared list holds the fixed
 * pictures, then a disc per line, then a track per line, so a position alone identifies a picture
 * and Add must append exactly one entry per call. The current list sits behind a shared pointer
 * that BuildViewIcons replaces as a whole.
 */
#include "views/icons/view_icons.h"

#include "network/network.h"

#include <algorithm>

namespace pavex {

namespace {

std::shared_ptr<const ViewIcons>& Current()
{
    // Starts as an empty list, so the pointer is not null before the first build.
    static std::shared_ptr<const ViewIcons> current = std::make_shared<const ViewIcons>();
    return current;
}

// A picture drawn for a smaller cell sits at the top left of a white cell of the list's size.
QImage FitToCell(const QImage& image, QSize size)
{
    if (image.isNull() || image.size() == size) {
        return image;
    }
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage cell(size, QImage::Format_RGB32);
    cell.fill(Qt::white);
    // Copies only the overlap: a 16 x 16 picture in a 16 x 17 cell leaves the last row white, and
    // a larger picture is cropped.
    for (int y = 0; y < std::min(size.height(), source.height()); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(cell.scanLine(y));
        std::copy(from, from + std::min(size.width(), source.width()), to);
    }
    return cell;
}

}  // namespace

QImage MaskWhite(const QImage& image)
{
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x) {
            // The alpha byte is ignored in the comparison. 0xFFFFFFFF becomes 0, while 0xFFFEFFFF
            // is not pure white and stays opaque.
            line[x] = (line[x] & 0xFFFFFFu) == 0xFFFFFFu ? 0u : (line[x] | 0xFF000000u);
        }
    }
    return masked;
}

QImage IconList::Masked(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    return MaskWhite(images[size_t(index)]);
}

void IconList::Add(const QImage& image)
{
    QImage picture = FitToCell(image, size);
    if (picture.isNull() || picture.size() != size) {
        // A missing picture would move every later one down by one index; the line icons
        // are found by index, so it is kept as an empty one.
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    images.push_back(picture.convertToFormat(QImage::Format_RGB32));
}

ViewIcons MakeViewIcons(const Network& network, const PictureSource& pictures)
{
    ViewIcons icons;
    const int lines = network.lineNumberCount;
    icons.firstTrackIcon = kFirstLineIcon + lines;
    icons.images.reserve(size_t(kFirstLineIcon + 2 * lines));
    for (int resource : kViewIconResources) {
        icons.Add(pictures(resource));
    }
    for (int n = 0; n < lines; ++n) {
        icons.Add(MakeLineBitmap(network, n, LineTemplate::Disc));
    }
    for (int n = 0; n < lines; ++n) {
        icons.Add(MakeLineBitmap(network, n, LineTemplate::Track));
    }
    return icons;
}

void BuildViewIcons(const Network& network)
{
    // Views holding the old pointer keep that list alive.
    Current() = std::make_shared<const ViewIcons>(MakeViewIcons(network));
}

std::shared_ptr<const ViewIcons> CurrentViewIcons()
{
    return Current();
}

int FirstLineIcon()
{
    return kFirstLineIcon;
}

int FirstTrackIcon()
{
    // Valid for the current list only; a list obtained before a rebuild has its own
    // firstTrackIcon.
    return Current()->firstTrackIcon;
}

IconList MakeLineStopIcons(const PictureSource& pictures)
{
    IconList icons;
    // Must be set before the first Add, which fits each picture to it.
    icons.size = QSize(16, 17);
    icons.images.reserve(kLineStopIconResources.size());
    for (int resource : kLineStopIconResources) {
        icons.Add(pictures(resource));
    }
    return icons;
}

const IconList& LineStopIcons()
{
    static const IconList icons = MakeLineStopIcons();
    return icons;
}

}  // namespace pavex
