#pragma once
// The disc and track pictures of the lines, made from two fixed 16 x 16 bitmap file images whose
// template-coloured pixels take the colour of the line.
#include <QByteArray>
#include <QImage>
#include <cstdint>

namespace pavex {

struct Network;

enum class LineTemplate { Disc, Track };

inline constexpr int kLineBitmapFileSize = 822;
inline constexpr int kLineBitmapPixelOffset = 54;
// The colour scan stops here so that the last pixel it starts still fits in the file.
inline constexpr int kLineColourScanEnd = 819;
// The template colour as stored in the pixels: blue, green, red (teal).
inline constexpr uint8_t kTemplateBlue = 0x80;
inline constexpr uint8_t kTemplateGreen = 0x80;
inline constexpr uint8_t kTemplateRed = 0x00;

// Whether the template colours the pixel at a stored row (0 is the bottom row) and column.
bool LineTemplatePixel(LineTemplate which, int storedRow, int column);

// The 822-byte bitmap file image of a template.
const QByteArray& LineTemplateBytes(LineTemplate which);

// The line record whose colour line number n takes: scanning from index n upwards, the first
// record whose lineNumber is at least n. -1 when the network has no line records.
int LineRecordForNumber(const Network& network, int n);

// The bitmap file image for user-visible line n: the template, recoloured when the network
// uses line colours.
QByteArray MakeLineBitmapBytes(const Network& network, int n, LineTemplate which);

// The same, decoded into a 16 x 16 RGB32 image (white stays white: it is the transparent colour
// of the image lists). A null image if the bytes could not be decoded.
QImage MakeLineBitmap(const Network& network, int n, LineTemplate which);

// Decodes a bitmap file image into an RGB32 image; null when it is not one.
QImage DecodeBitmapFile(const QByteArray& bytes);

}  // namespace pavex
