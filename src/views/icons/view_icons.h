#pragma once
// The shared image list of the list views (route result, lines, sites, details), and the image
// list of the line details view.
#include "views/icons/line_bitmap.h"
#include "views/icons/pictures.h"

#include <QImage>
#include <QSize>
#include <array>
#include <memory>
#include <vector>

namespace pavex {

struct Network;

// Indices of the fixed pictures in ViewIcons.
inline constexpr int kIconWalk = 0;
inline constexpr int kIconStation = 1;
inline constexpr int kIconNone = 2;
inline constexpr int kIconSiteStation = 3;
inline constexpr int kIconRail = 4;
inline constexpr int kIconSiteStationMatch = 5;
inline constexpr int kIconContact = 6;
inline constexpr int kIconExcluded = 7;
inline constexpr int kIconNotRunning = 8;
inline constexpr int kIconGroupFirst = 12;  // + the group's digit
inline constexpr int kGroupPictureCount = 7;

// The line discs follow the fixed pictures; this never changes.
inline constexpr int kFirstLineIcon = 19;

// Bitmap resources of the fixed pictures, in list order.
inline constexpr std::array<int, kFirstLineIcon> kViewIconResources = {
    238, 240, 241, 135, 257, 258, 203, 197, 199, 241, 241, 241, 302, 303, 304, 305, 306, 307, 308};

// Indices of LineStopIcons: a track mark (+1 for an interchange), the empty picture, and the
// group pictures from 11 (+ the group's digit).
inline constexpr int kStopIconThisWay = 0;
inline constexpr int kStopIconBothWays = 2;
inline constexpr int kStopIconOtherWay = 4;
inline constexpr int kStopIconFirst = 6;
inline constexpr int kStopIconLast = 8;
inline constexpr int kStopIconInterchange = 1;
inline constexpr int kStopIconEmpty = 10;
inline constexpr int kStopIconGroupFirst = 11;
inline constexpr std::array<int, 18> kLineStopIconResources = {
    182, 252, 180, 253, 181, 254, 283, 284, 285, 286, 241, 302, 303, 304, 305, 306, 307, 308};

// An ordered list of same-sized pictures. White (0xFFFFFF) is the transparent colour: the images
// keep it as a colour, and Masked turns it into transparency for drawing.
struct IconList {
    QSize size{16, 16};
    std::vector<QImage> images;  // RGB32, each exactly `size`

    int count() const { return int(images.size()); }
    // Picture `index` as ARGB32 with every white pixel fully transparent; null when out of range.
    QImage Masked(int index) const;
    // Appends a picture, or a white one in its place when it is missing, so that the pictures
    // after it keep their indices.
    void Add(const QImage& image);
};

// A white pixel becomes transparent, every other pixel opaque.
QImage MaskWhite(const QImage& image);

struct ViewIcons : IconList {
    // kFirstLineIcon + the number of user-visible lines of the network it was built for.
    int firstTrackIcon = kFirstLineIcon;
};

// The list for a network: the fixed pictures, one disc per user-visible line, one track per
// user-visible line.
ViewIcons MakeViewIcons(const Network& network, const PictureSource& pictures = LoadPicture);

// Rebuilds the program-wide list for a newly loaded network. Views keep the list they were given;
// the new one serves the views opened afterwards.
void BuildViewIcons(const Network& network);
std::shared_ptr<const ViewIcons> CurrentViewIcons();
int FirstLineIcon();
int FirstTrackIcon();

// The line details view's list: 16 x 17 pictures of the line diagram, the empty picture and the
// group pictures.
IconList MakeLineStopIcons(const PictureSource& pictures = LoadPicture);
// Built once; the pictures never change.
const IconList& LineStopIcons();

}  // namespace pavex
