/*
 * Cuts pictures into images of one size, turns one colour in them transparent and hands them out
 * by index. Adding appends to a single vector, so an index stays good until the list is cleared.
 */
#include "platform/image_list.h"

#include <QPainter>

namespace pavex::platform {

ImageList::ImageList(QSize imageSize) : size_(imageSize) {}

int ImageList::AddMasked(const QImage& picture, QRgb transparent)
{
    if (picture.isNull() || size_.isEmpty()) {
        return -1;
    }
    QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    // Both sides of the comparison are made opaque, so that only the colour counts: a key of
    // 0x00FFFFFF still matches a pixel of 0xFFFFFFFF.
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if ((row[x] | 0xFF000000u) == key) {
                row[x] = 0;
            }
        }
    }
    const int first = Count();
    // With 16x16 images a 48x16 picture gives 3 pieces; 40x16 (no whole multiple) and 48x20 (wrong
    // height) give one each.
    const bool strip = source.height() == size_.height() && source.width() > size_.width() &&
                       source.width() % size_.width() == 0;
    const int pieces = strip ? source.width() / size_.width() : 1;
    for (int i = 0; i < pieces; ++i) {
        QImage image(size_, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), source,
                          QRect(QPoint(i * size_.width(), 0), strip ? size_ : source.size()));
        painter.end();
        images_.push_back(image);
    }
    return first;
}

QImage ImageList::Image(int index) const
{
    if (index < 0 || index >= Count()) {
        return QImage();
    }
    return images_[size_t(index)];
}

}  // namespace pavex::platform
