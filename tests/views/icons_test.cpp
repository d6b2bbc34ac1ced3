// The shared icon lists: the two line bitmap templates byte for byte, the recolouring scan, the
// order of ViewIcons and the fixed pictures behind it.
#include "netbuild/network_builder.h"
#include "network/network.h"
#include "views/icons/line_bitmap.h"
#include "views/icons/view_icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>
#include <set>
#include <vector>

namespace pavex {
namespace {

// QRgb is laid out as alpha, red, green, blue. The alpha byte FF matters because QImage::pixel
// returns opaque values for pictures without alpha, and the comparisons cover all four bytes.
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kTeal = 0xFF008080u;  // red 0, green 128, blue 128

// The pictures as seen on screen, top row first.
const char* const kDiscArt[16] = {
    "................", "................", "................", "................",
    "......####......", ".....######.....", "....########....", "....########....",
    "....########....", "....########....", ".....######.....", "......####......",
    "................", "................", "................", "................",
};
// Rows with four and with eight marks alternate, eight of each: 32 + 64 = 96 coloured pixels. Its
// top and bottom rows differ, so this picture shows whether the rows are upside down.
const char* const kTrackArt[16] = {
    "..#..#....#..#..", "..####....####..", "..#..#....#..#..", "..####....####..",
    "..#..#....#..#..", "..####....####..", "..#..#....#..#..", "..####....####..",
    "..#..#....#..#..", "..####....####..", "..#..#....#..#..", "..####....####..",
    "..#..#....#..#..", "..####....####..", "..#..#....#..#..", "..####....####..",
};

// One record of the line table. Several may carry the same number, which is how branches of a line
// are stored.
struct Line {
    int number;
    uint8_t red, green, blue;
};

// A network with only what the icons read: line numbers, colours and the colour switch.
std::unique_ptr<Network> MakeNetwork(const std::vector<Line>& lines, uint8_t usesLineColours = 1)
{
    auto network = std::make_unique<Network>();
    network->usesLineColours = usesLineColours;
    // Counts records, not lines: two branches numbered 0 make two records but a single line
    // number. The number of lines is set separately below.
    network->lineCount = uint16_t(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        LineRecord& record = network->lines[i];
        record.lineNumber = uint8_t(lines[i].number);
        record.red = lines[i].red;
        record.green = lines[i].green;
        record.blue = lines[i].blue;
    }
    // As the loader counts them: from the last record.
    network->lineNumberCount = lines.empty() ? 0 : uint16_t(lines.back().number + 1);
    return network;
}

// Every pixel is either white or `colour`, and the coloured ones draw exactly `art`.
void ExpectPicture(const QImage& image, const char* const (&art)[16], QRgb colour)
{
    // A failed ASSERT leaves this helper only, not the calling test, so the caller goes on with
    // its next picture.
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb expected = art[y][x] == '#' ? colour : kWhite;
            // Stops at the first wrong pixel instead of reporting up to 256 of them.
            ASSERT_EQ(image.pixel(x, y), expected) << "pixel " << x << "," << y;
        }
    }
}

uint32_t ReadLE(const QByteArray& bytes, int offset, int size)
{
    // Starts at the highest byte and shifts it up as the lower ones follow. For 822, stored as 36
    // 03, the value is first 3 and then 0x0336. The cast to uint8_t keeps a byte above 0x7F from
    // being extended with its sign.
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | uint8_t(bytes[offset + i]);
    }
    return value;
}

int CountPixels(const QByteArray& bytes, uint8_t blue, uint8_t green, uint8_t red)
{
    int count = 0;
    // Pixels are stored as blue, green, red, hence the order of the parameters. A row of 16 takes
    // 48 bytes, a multiple of four, so there is no padding and steps of three stay on pixel
    // borders.
    for (int at = kLineBitmapPixelOffset; at + 2 < bytes.size(); at += 3) {
        count += uint8_t(bytes[at]) == blue && uint8_t(bytes[at + 1]) == green &&
                 uint8_t(bytes[at + 2]) == red;
    }
    return count;
}

bool AllWhite(const QImage& image)
{
    // A picture without any pixels yields true, because neither loop runs.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kWhite) {
                return false;
            }
        }
    }
    return true;
}

TEST(LineTemplates, AreCompleteBitmapFilesWithTheTemplateColourOnly)
{
    struct Field {
        int offset, size;
        uint32_t value;
    };
    // The sizes depend on each other: 14 bytes of file header and 40 of info header put the pixels
    // at 54, 16 * 16 * 3 makes 768 bytes of pixels, and together that is 822. The positive height
    // of 16 means that the bottom row comes first.
    const Field fields[] = {
        {0, 2, 'B' | ('M' << 8)},
        {2, 4, 822},
        {6, 2, 0},
        {8, 2, 0},
        {10, 4, 54},
        {14, 4, 40},
        {18, 4, 16},
        {22, 4, 16},
        {26, 2, 1},
        {28, 2, 24},
        {30, 4, 0},
        {34, 4, 768},
        {38, 4, 3780},
        {42, 4, 3780},
        {46, 4, 0},
        {50, 4, 0},
    };
    // The counts follow from the drawings: the disc's rows hold 4 + 6 + 8 + 8 + 8 + 8 + 6 + 4 = 52
    // marks, the track's 96.
    const struct {
        LineTemplate which;
        int coloured;
    } templates[] = {{LineTemplate::Disc, 52}, {LineTemplate::Track, 96}};
    for (const auto& t : templates) {
        SCOPED_TRACE(t.coloured);
        const QByteArray& bytes = LineTemplateBytes(t.which);
        // Has to stop the test on a wrong size, since the reads below index the bytes directly.
        ASSERT_EQ(bytes.size(), 822);
        for (const Field& field : fields) {
            EXPECT_EQ(ReadLE(bytes, field.offset, field.size), field.value)
                << "field at " << field.offset;
        }
        EXPECT_EQ(CountPixels(bytes, 0x80, 0x80, 0x00), t.coloured);
        // Teal and white together account for the 256 pixels, which leaves no room for a third
        // colour.
        EXPECT_EQ(CountPixels(bytes, 0xFF, 0xFF, 0xFF), 256 - t.coloured);
    }
}

TEST(LineTemplates, StoreTheBottomRowFirst)
{
    // The track's bottom row (stored first) is a full sleeper row, its top row the rails only.
    const QByteArray& track = LineTemplateBytes(LineTemplate::Track);
    // Looking at the blue byte is enough, because the template holds just teal with 0x80 and white
    // with 0xFF. Row 15, column 3 lies (15 * 16 + 3) * 3 = 729 bytes into the pixels.
    const auto storedPixelIsTeal = [&](int row, int column) {
        const int at = kLineBitmapPixelOffset + (row * 16 + column) * 3;
        return uint8_t(track[at]) == 0x80;
    };
    EXPECT_TRUE(storedPixelIsTeal(0, 3));
    EXPECT_FALSE(storedPixelIsTeal(15, 3));
    EXPECT_TRUE(storedPixelIsTeal(15, 2));
    // The disc's first coloured stored row is row 4, columns 6 to 9.
    const QByteArray& disc = LineTemplateBytes(LineTemplate::Disc);
    // A row takes 48 bytes. The disc looks the same upside down, so it pins down the columns and
    // the empty rows, while the track above proves the row order.
    const int row4 = kLineBitmapPixelOffset + 4 * 48;
    EXPECT_EQ(uint8_t(disc[row4 + 5 * 3]), 0xFF);
    EXPECT_EQ(uint8_t(disc[row4 + 6 * 3]), 0x80);
    EXPECT_EQ(uint8_t(disc[row4 + 9 * 3]), 0x80);
    EXPECT_EQ(uint8_t(disc[row4 + 10 * 3]), 0xFF);
}

TEST(MakeLineBitmap, KeepsTheTemplateTealWhenTheNetworkDoesNotUseLineColours)
{
    // Just the value 1 switches the line colours on. Other values count as off, even those that
    // are not zero.
    for (uint8_t flag : {uint8_t(0), uint8_t(2), uint8_t(255)}) {
        SCOPED_TRACE(int(flag));
        const auto network = MakeNetwork({{0, 0xE3, 0x00, 0x1B}, {1, 0x00, 0x64, 0xB0}}, flag);
        ExpectPicture(MakeLineBitmap(*network, 1, LineTemplate::Disc), kDiscArt, kTeal);
        ExpectPicture(MakeLineBitmap(*network, 0, LineTemplate::Track), kTrackArt, kTeal);
        // With the colours off the bytes are those of the template, not merely an equal picture.
        EXPECT_EQ(MakeLineBitmapBytes(*network, 1, LineTemplate::Disc),
                  LineTemplateBytes(LineTemplate::Disc));
    }
}

TEST(MakeLineBitmap, PaintsTheLineColourIntoTheTemplatePixelsOnly)
{
    // Colours holding 0x80 bytes must not be taken for further template pixels.
    const Line colours[] = {
        {0, 0xE3, 0x00, 0x1B}, {0, 0x12, 0x34, 0x80}, {0, 0x80, 0x80, 0x80},
        {0, 0x80, 0x00, 0x00}, {0, 0x00, 0x80, 0x00}, {0, 0xFF, 0xFF, 0xFF},
    };
    // White is among the colours on purpose: the marks then merge with the ground and a picture of
    // nothing but white is expected.
    for (const Line& colour : colours) {
        SCOPED_TRACE(testing::Message()
                     << int(colour.red) << " " << int(colour.green) << " " << int(colour.blue));
        const auto network = MakeNetwork({colour});
        const QRgb rgb = qRgb(colour.red, colour.green, colour.blue);
        ExpectPicture(MakeLineBitmap(*network, 0, LineTemplate::Disc), kDiscArt, rgb);
        ExpectPicture(MakeLineBitmap(*network, 0, LineTemplate::Track), kTrackArt, rgb);
        const QByteArray bytes = MakeLineBitmapBytes(*network, 0, LineTemplate::Track);
        ASSERT_EQ(bytes.size(), 822);
        // The recolouring may touch the pixels but not the 54 header bytes in front of them.
        EXPECT_EQ(bytes.left(54), LineTemplateBytes(LineTemplate::Track).left(54));
    }
}

TEST(MakeLineBitmap, ChoosesTheRecordOfTheLineNumberOrTheNextOne)
{
    // Line 1 has no record of its own and takes the colour of line 2; line 2's branches share
    // the colour of their first record.
    const auto network = MakeNetwork({{0, 0x10, 0x20, 0x30},
                                      {0, 0x11, 0x21, 0x31},
                                      {2, 0xAA, 0x00, 0x11},
                                      {2, 0x00, 0xBB, 0x00},
                                      {3, 0x01, 0x02, 0x03}});
    const struct {
        int n;
        int record;
        QRgb colour;
    } cases[] = {
        {0, 0, qRgb(0x10, 0x20, 0x30)},
        {1, 2, qRgb(0xAA, 0x00, 0x11)},
        {2, 2, qRgb(0xAA, 0x00, 0x11)},
        {3, 4, qRgb(0x01, 0x02, 0x03)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(LineRecordForNumber(*network, c.n), c.record);
        ExpectPicture(MakeLineBitmap(*network, c.n, LineTemplate::Disc), kDiscArt, c.colour);
    }
}

TEST(MakeLineBitmap, NeverLooksPastTheLineTable)
{
    // Numbers out of order: the last record says 9, so lines 0 to 9 are shown, but only two
    // records exist. Lines the scan cannot place take the last record.
    const auto network = MakeNetwork({{0, 1, 2, 3}, {9, 0xC0, 0xC1, 0xC2}});
    // The count comes from the last record's number, 9 + 1, and so exceeds the two records that
    // exist. A search bounded by this count would run past the table.
    ASSERT_EQ(network->lineNumberCount, 10);
    EXPECT_EQ(LineRecordForNumber(*network, 1), 1);
    EXPECT_EQ(LineRecordForNumber(*network, 5), 1);
    EXPECT_EQ(LineRecordForNumber(*network, 9), 1);
    ExpectPicture(MakeLineBitmap(*network, 5, LineTemplate::Track), kTrackArt,
                  qRgb(0xC0, 0xC1, 0xC2));

    const auto empty = MakeNetwork({});
    // Without records there is nothing to choose, which is reported as -1. The picture then stays
    // teal although the colour switch is on.
    EXPECT_EQ(LineRecordForNumber(*empty, 0), -1);
    ExpectPicture(MakeLineBitmap(*empty, 0, LineTemplate::Disc), kDiscArt, kTeal);
}

TEST(ViewIcons, HoldsTheFixedPicturesThenTheDiscsThenTheTracks)
{
    const Line lines[] = {{0, 0xE3, 0x00, 0x1B}, {1, 0x00, 0x64, 0xB0}, {2, 0x9F, 0x98, 0x25}};
    // No line, one line and several: the tracks start after the discs, so their first index moves
    // with n.
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        const auto network = MakeNetwork(std::vector<Line>(lines, lines + n));
        const ViewIcons icons = MakeViewIcons(*network);
        // Each line adds a disc and a track. Three lines give 25 icons, with the discs at 19 to 21
        // and the tracks at 22 to 24.
        ASSERT_EQ(icons.count(), 19 + 2 * n);
        EXPECT_EQ(icons.firstTrackIcon, 19 + n);
        for (int i = 0; i < kFirstLineIcon; ++i) {
            EXPECT_EQ(icons.images[size_t(i)], LoadPicture(kViewIconResources[size_t(i)]))
                << "icon " << i;
        }
        // Here each line has one record and its number equals its position, so `line` serves both
        // as the index into the colours and as the offset into the icons.
        for (int line = 0; line < n; ++line) {
            const QRgb colour = qRgb(lines[line].red, lines[line].green, lines[line].blue);
            ExpectPicture(icons.images[size_t(kFirstLineIcon + line)], kDiscArt, colour);
            ExpectPicture(icons.images[size_t(icons.firstTrackIcon + line)], kTrackArt, colour);
        }
    }
}

// Two lines, the first with a branch in another colour; the branch shares the line's icons.
const char* const kColouredTown = R"json({
  "properties": {"name": "Colours", "usesLineColours": %1},
  "stations": ["Alder", "Birch", "Cedar", "Dogwood"],
  "lines": [
    {"name": "Red", "lineNumber": 0, "stopTime": 9, "colour": "#d0201a",
     "stops": ["Alder", "Birch", "Cedar"]},
    {"name": "Red", "lineNumber": 0, "stopTime": 9, "colour": "#00ff00",
     "stops": ["Birch", "Dogwood"]},
    {"name": "Blue", "lineNumber": 1, "stopTime": 9, "colour": "#123480",
     "stops": ["Dogwood", "Cedar"]}
  ]
})json";

std::unique_ptr<Network> LoadColouredTown(bool usesLineColours)
{
    // The text's single place marker %1 receives the JSON word true or false, unquoted, so that it
    // is read as a boolean.
    const auto file = BuildNetworkFromJson(
        QString::fromUtf8(kColouredTown).arg(usesLineColours ? "true" : "false").toUtf8());
    EXPECT_TRUE(file) << file.message().toStdString();
    // The EXPECT above does not end the function. After a failed build an empty byte array is
    // passed on instead of reading a result that is not there.
    const auto image = NetworkImageFromBytes(file ? *file : QByteArray());
    auto network = std::make_unique<Network>();
    // The && keeps LoadNetworkImage from running on an image that could not be made. The caller
    // gets a network object in either case, and the failure is already recorded.
    EXPECT_TRUE(image && LoadNetworkImage(*network, *image, QStringLiteral("colours.pdb")).ok());
    return network;
}

TEST(ViewIcons, TakeTheColoursOfALoadedNetworkFile)
{
    const auto coloured = LoadColouredTown(true);
    // Three records but two line numbers, 0 and 1. The icons follow the numbers: 19 + 2 * 2 = 23.
    ASSERT_EQ(coloured->lineNumberCount, 2);
    const ViewIcons icons = MakeViewIcons(*coloured);
    ASSERT_EQ(icons.count(), 23);
    ExpectPicture(icons.images[19], kDiscArt, qRgb(0xD0, 0x20, 0x1A));
    ExpectPicture(icons.images[20], kDiscArt, qRgb(0x12, 0x34, 0x80));
    ExpectPicture(icons.images[21], kTrackArt, qRgb(0xD0, 0x20, 0x1A));
    ExpectPicture(icons.images[22], kTrackArt, qRgb(0x12, 0x34, 0x80));

    // The same file with the switch off keeps the number and order of the icons; the colours alone
    // fall back to teal.
    const auto plain = LoadColouredTown(false);
    const ViewIcons teal = MakeViewIcons(*plain);
    ASSERT_EQ(teal.count(), 23);
    for (int i = 19; i < 23; ++i) {
        ExpectPicture(teal.images[size_t(i)], i < 21 ? kDiscArt : kTrackArt, kTeal);
    }
}

TEST(ViewIcons, KeepsTheIndicesWhenAFixedPictureIsMissing)
{
    const auto network = MakeNetwork({{0, 0xE3, 0x00, 0x1B}});
    // The second argument replaces the picture loader, and this one returns a null image for a
    // single id.
    const ViewIcons icons =
        MakeViewIcons(*network, [](int id) { return id == 135 ? QImage() : LoadPicture(id); });
    ASSERT_EQ(icons.count(), 21);
    // A white picture fills the gap. Leaving the entry out would shift the icons behind it, and
    // the indices that views hold would point at their neighbours.
    EXPECT_TRUE(AllWhite(icons.images[kIconSiteStation]));
    EXPECT_EQ(icons.images[kIconRail], LoadPicture(257));
    ExpectPicture(icons.images[20], kTrackArt, qRgb(0xE3, 0x00, 0x1B));
}

TEST(ViewIcons, ARebuildServesNewViewsAndLeavesOpenOnesTheirList)
{
    const auto three = MakeNetwork({{0, 1, 1, 1}, {1, 2, 2, 2}, {2, 3, 3, 3}});
    BuildViewIcons(*three);
    EXPECT_EQ(FirstLineIcon(), 19);
    EXPECT_EQ(FirstTrackIcon(), 22);
    // Taken between the two builds. Sharing ownership keeps this list alive when the next build
    // makes another one current.
    const std::shared_ptr<const ViewIcons> openView = CurrentViewIcons();

    const auto one = MakeNetwork({{0, 9, 9, 9}});
    BuildViewIcons(*one);
    EXPECT_EQ(FirstTrackIcon(), 20);
    EXPECT_EQ(CurrentViewIcons()->count(), 21);
    // The first list still has its 19 + 2 * 3 = 25 icons and its own first track index, while new
    // views already get 21 icons. An index must therefore be used with the list it came from.
    EXPECT_EQ(openView->count(), 25);
    EXPECT_EQ(openView->firstTrackIcon, 22);
    ExpectPicture(openView->images[22], kTrackArt, qRgb(1, 1, 1));
}

TEST(Masking, TurnsOnlyPureWhiteTransparent)
{
    // This format has no alpha of its own, so the transparency checked below can only come from
    // the masking.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    // One step of red away from white. It must stay opaque, which rules out a comparison with
    // tolerance.
    image.setPixel(1, 1, qRgb(0xFE, 0xFF, 0xFF));
    image.setPixel(2, 2, qRgb(0, 0x80, 0x80));
    IconList list;
    list.Add(image);
    const QImage masked = list.Masked(0);
    ASSERT_EQ(masked.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
    EXPECT_EQ(masked.pixel(1, 1), qRgba(0xFE, 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(masked.pixel(2, 2), qRgba(0, 0x80, 0x80, 0xFF));
    // The list holds one image, so index 1 is just past its end and gives a null image.
    EXPECT_TRUE(list.Masked(1).isNull());

    // A masked disc keeps exactly its 52 coloured pixels.
    const auto network = MakeNetwork({{0, 0xE3, 0x00, 0x1B}});
    const QImage disc = MaskWhite(MakeLineBitmap(*network, 0, LineTemplate::Disc));
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The comparison adds 1 for an opaque pixel and 0 otherwise.
            opaque += qAlpha(disc.pixel(x, y)) == 255;
        }
    }
    EXPECT_EQ(opaque, 52);
}

TEST(FixedPictures, EveryResourceIsDrawnAtItsListSize)
{
    // A set, because an id may stand in both lists. Loaded twice, it would fail the check for
    // shared pictures by matching itself.
    std::set<int> ids(kViewIconResources.begin(), kViewIconResources.end());
    ids.insert(kLineStopIconResources.begin(), kLineStopIconResources.end());
    std::vector<QImage> seen;
    for (int id : ids) {
        SCOPED_TRACE(id);
        const QImage picture = LoadPicture(id);
        ASSERT_FALSE(picture.isNull());
        // Ids below 300 that the view list does not use are the stop marks, drawn 16 by 17. The
        // others are 16 by 16.
        const bool stopMark =
            id < 300 && std::find(kViewIconResources.begin(), kViewIconResources.end(), id) ==
                            kViewIconResources.end();
        EXPECT_EQ(picture.size(), stopMark ? QSize(16, 17) : QSize(16, 16));
        // Works in both directions: 241 must be blank, and no other picture may be.
        EXPECT_EQ(AllWhite(picture), id == 241);
        // Compares with the pictures already seen, so each pair is checked once.
        for (const QImage& other : seen) {
            EXPECT_NE(picture, other) << "two resources share one picture";
        }
        seen.push_back(picture);
    }
    EXPECT_TRUE(LoadPicture(999).isNull());
}

TEST(LineStopIcons, HoldTheMarksTheEmptyPictureAndTheGroupPictures)
{
    const IconList& icons = LineStopIcons();
    // The marks come first, then the empty picture at kStopIconEmpty, then the group pictures from
    // kStopIconGroupFirst on.
    ASSERT_EQ(icons.count(), 18);
    EXPECT_EQ(icons.size, QSize(16, 17));
    for (int i = 0; i < kStopIconEmpty; ++i) {
        EXPECT_EQ(icons.images[size_t(i)], LoadPicture(kLineStopIconResources[size_t(i)]));
    }
    EXPECT_TRUE(AllWhite(icons.images[kStopIconEmpty]));
    // A group's picture is the same bitmap as in ViewIcons, on a cell one row taller.
    const auto network = MakeNetwork({});
    // A network without lines is enough, since the group pictures belong to the fixed part of the
    // list.
    const ViewIcons view = MakeViewIcons(*network);
    for (int d = 0; d < kGroupPictureCount; ++d) {
        SCOPED_TRACE(d);
        const QImage& stop = icons.images[size_t(kStopIconGroupFirst + d)];
        ASSERT_EQ(stop.size(), QSize(16, 17));
        // The picture sits at the top of the taller cell, and the extra row beneath it stays
        // white.
        EXPECT_EQ(stop.copy(0, 0, 16, 16), view.images[size_t(kIconGroupFirst + d)]);
        EXPECT_TRUE(AllWhite(stop.copy(0, 16, 16, 1)));
    }
    // The interchange variant of each mark adds to it and takes nothing away.
    for (int mark = 0; mark < kStopIconEmpty; mark += 2) {
        SCOPED_TRACE(mark);
        const QImage& plain = icons.images[size_t(mark)];
        const QImage& change = icons.images[size_t(mark + kStopIconInterchange)];
        int added = 0;
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 16; ++x) {
                // A mark's pixel may change its colour in the variant but may not turn white.
                if (plain.pixel(x, y) != kWhite) {
                    EXPECT_NE(change.pixel(x, y), kWhite) << x << "," << y;
                }
                // Counts the pixels that differ. At least one is required, or the two variants
                // could not be told apart on screen.
                added += plain.pixel(x, y) != change.pixel(x, y);
            }
        }
        EXPECT_GT(added, 0);
    }
}

}  // namespace
}  // namespace pavex
