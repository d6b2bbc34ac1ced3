#pragma once
// The fixed small pictures of the views, kept as XPM files under src/resources/pictures and
// compiled into the program, looked up by their bitmap resource id.
#include <QImage>
#include <functional>

namespace pavex {

// The picture of a bitmap resource as an RGB32 image; null for an id without a picture.
QImage LoadPicture(int resourceId);

// Where the icon lists take their fixed pictures from.
using PictureSource = std::function<QImage(int resourceId)>;

}  // namespace pavex
