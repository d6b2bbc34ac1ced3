#pragma once
// A list of small pictures of one size that list and tree views draw their row icons from.
// Pictures are added with one colour taken as transparent (the handheld's pictures use white).
#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

namespace pavex::platform {

inline constexpr QRgb kTransparentWhite = 0xFFFFFFFFu;

class ImageList {
public:
    explicit ImageList(QSize imageSize = QSize(16, 16));

    QSize ImageSize() const { return size_; }
    int Count() const { return int(images_.size()); }

    // Adds the picture with every pixel of the colour `transparent` made transparent and returns
    // the index of the (first) image added. A picture exactly k times as wide as the image size
    // adds k images, left to right; any other size is cut or padded (transparently) to the image
    // size from its top-left corner. A null picture adds nothing and returns -1, so the images
    // after it move down by one, as on the handheld.
    int AddMasked(const QImage& picture, QRgb transparent = kTransparentWhite);

    // The image at index as 32-bit ARGB, or a null image when out of range.
    QImage Image(int index) const;

    void Clear() { images_.clear(); }

private:
    QSize size_;
    std::vector<QImage> images_;
};

// Lists are shared between views without being owned by any of them.
using SharedImageList = std::shared_ptr<const ImageList>;

}  // namespace pavex::platform
