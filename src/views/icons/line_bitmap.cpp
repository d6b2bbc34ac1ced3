#include "views/icons/line_bitmap.h"

#include "network/network.h"

#include <algorithm>

namespace pavex {

namespace {

constexpr int kSide = 16;

void PutLE(QByteArray& bytes, int offset, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    }
}

QByteArray BuildTemplate(LineTemplate which)
{
    QByteArray bytes(kLineBitmapFileSize, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLE(bytes, 2, kLineBitmapFileSize, 4);
    PutLE(bytes, 6, 0, 2);
    PutLE(bytes, 8, 0, 2);
    PutLE(bytes, 10, kLineBitmapPixelOffset, 4);
    PutLE(bytes, 14, 40, 4);
    PutLE(bytes, 18, kSide, 4);
    PutLE(bytes, 22, kSide, 4);  // positive: rows stored bottom row first
    PutLE(bytes, 26, 1, 2);
    PutLE(bytes, 28, 24, 2);
    PutLE(bytes, 30, 0, 4);
    PutLE(bytes, 34, kSide * kSide * 3, 4);
    PutLE(bytes, 38, 3780, 4);
    PutLE(bytes, 42, 3780, 4);
    PutLE(bytes, 46, 0, 4);
    PutLE(bytes, 50, 0, 4);
    // 16 pixels of 3 bytes make 48-byte rows, already a multiple of 4: no row padding.
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const int at = kLineBitmapPixelOffset + (row * kSide + column) * 3;
            const bool coloured = LineTemplatePixel(which, row, column);
            bytes[at] = char(coloured ? kTemplateBlue : 0xFF);
            bytes[at + 1] = char(coloured ? kTemplateGreen : 0xFF);
            bytes[at + 2] = char(coloured ? kTemplateRed : 0xFF);
        }
    }
    return bytes;
}

}  // namespace

bool LineTemplatePixel(LineTemplate which, int storedRow, int column)
{
    const auto within = [column](int first, int last) { return column >= first && column <= last; };
    if (which == LineTemplate::Disc) {
        if (storedRow == 4 || storedRow == 11) {
            return within(6, 9);
        }
        if (storedRow == 5 || storedRow == 10) {
            return within(5, 10);
        }
        if (storedRow >= 6 && storedRow <= 9) {
            return within(4, 11);
        }
        return false;
    }
    if (storedRow < 0 || storedRow >= kSide) {
        return false;
    }
    if (storedRow % 2 == 0) {
        return within(2, 5) || within(10, 13);
    }
    return column == 2 || column == 5 || column == 10 || column == 13;
}

const QByteArray& LineTemplateBytes(LineTemplate which)
{
    static const QByteArray disc = BuildTemplate(LineTemplate::Disc);
    static const QByteArray track = BuildTemplate(LineTemplate::Track);
    return which == LineTemplate::Disc ? disc : track;
}

int LineRecordForNumber(const Network& network, int n)
{
    const int count = std::min<int>(network.lineCount, kMaxLines);
    if (count == 0) {
        return -1;
    }
    // Records are ordered by lineNumber and a line's first record never lies below its number,
    // so the scan can start at n. A file that breaks that order must still not send the scan
    // past the table: the last record, which carries the highest number the network shows,
    // stands in for any number it cannot find.
    for (int i = std::max(n, 0); i < count; ++i) {
        if (network.lines[size_t(i)].lineNumber >= n) {
            return i;
        }
    }
    return count - 1;
}

QByteArray MakeLineBitmapBytes(const Network& network, int n, LineTemplate which)
{
    QByteArray bytes = LineTemplateBytes(which);
    const int record = LineRecordForNumber(network, n);
    if (network.usesLineColours != 1 || record < 0) {
        return bytes;
    }
    const LineRecord& line = network.lines[size_t(record)];
    // Walks bytes, not pixels: every template pixel begins with 0x80 and white pixels hold no
    // such byte, and the bytes just written are stepped over so that a line colour containing
    // 0x80 is not taken for another pixel.
    char* data = bytes.data();
    for (int count = 0; count < kLineColourScanEnd;) {
        if (uint8_t(data[count]) == kTemplateBlue) {
            data[count] = char(line.blue);
            data[count + 1] = char(line.green);
            data[count + 2] = char(line.red);
            count += 3;
        } else {
            ++count;
        }
    }
    return bytes;
}

QImage DecodeBitmapFile(const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes, "BMP");
    if (image.isNull()) {
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage MakeLineBitmap(const Network& network, int n, LineTemplate which)
{
    return DecodeBitmapFile(MakeLineBitmapBytes(network, n, which));
}

}  // namespace pavex
