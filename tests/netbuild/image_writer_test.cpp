/*
 * Checks the writer from the inside out: first how one string is encoded, then how strings gather
 * in a pool with stable offsets, then the date conversion, and at last whole images. TwoLineImage
 * is the shared sample; it fills the pool first because its lines hold offsets into it. The image
 * is tested both by reading raw bytes at fixed places and by handing it to the loader, so a
 * mistake shared by writer and loader would still show in the raw bytes. The last test sets values
 * that contradict the data and expects them in the output unchanged.
 */
#include "netbuild/image_writer.h"
#include "network/byte_order.h"
#include "network/network.h"

#include <gtest/gtest.h>

namespace pavex {
namespace {

// Points into the array's own buffer, so the array must outlive the pointer and stay unchanged
// while it is used.
const uint8_t* Bytes(const QByteArray& a)
{
    return reinterpret_cast<const uint8_t*>(a.constData());
}

TEST(EncodeNetworkString, ThreeFormsAndTheirTerminators)
{
    // The lengths are spelled out because the literals hold zero bytes: five letters take 10 + 2
    // bytes as UTF-16 (low byte first), 5 + 1 as single bytes and 5 + 2 padded.
    EXPECT_EQ(*EncodeNetworkString(QStringLiteral("Op\u00e9ra"), StringForm::Utf16),
              QByteArray("O\0p\0\xe9\0r\0a\0\0\0", 12));
    EXPECT_EQ(*EncodeNetworkString(QStringLiteral("Op\u00e9ra"), StringForm::SingleByte),
              QByteArray("Op\xe9ra\0", 6));
    EXPECT_EQ(*EncodeNetworkString(QStringLiteral("Op\u00e9ra"), StringForm::Padded),
              QByteArray("Op\xe9ra\0\0", 7));
    // Russian needs its own code page; windows-1252 has no Cyrillic.
    EXPECT_FALSE(EncodeNetworkString(QStringLiteral("\u041c\u0438\u0440"), StringForm::SingleByte));
    EXPECT_EQ(*EncodeNetworkString(QStringLiteral("\u041c\u0438\u0440"), StringForm::SingleByte,
                                   "windows-1251"),
              QByteArray("\xcc\xe8\xf0\0", 4));
    // A zero inside the text would end it early for a reader that stops at the terminator, so the
    // encoder refuses it.
    EXPECT_FALSE(EncodeNetworkString(QStringLiteral("a") + QChar(0) + "b", StringForm::Utf16));
}

TEST(EncodeNetworkString, FormFollowsEncodingByte)
{
    EXPECT_EQ(StringFormFor('U'), StringForm::Utf16);
    EXPECT_EQ(StringFormFor('0'), StringForm::SingleByte);
    EXPECT_EQ(StringFormFor(0), StringForm::SingleByte);
    EXPECT_EQ(StringFormFor('1'), StringForm::Padded);
    EXPECT_EQ(StringFormFor('u'), StringForm::Padded);
}

TEST(TextPoolBuilder, NameAtZeroAndSharedOffsetsElsewhere)
{
    TextPoolBuilder pool(StringForm::SingleByte, "windows-1252");
    ASSERT_TRUE(pool.SetName(QStringLiteral("Town")));
    EXPECT_EQ(*pool.Add(QStringLiteral("Red")), 5);
    // Red follows the five bytes of the name; its own four push Blue to 9, and Blue's five put the
    // next new text at 14.
    EXPECT_EQ(*pool.Add(QStringLiteral("Blue")), 9);
    EXPECT_EQ(*pool.Add(QStringLiteral("Red")), 5);
    // A line called like the network must not get offset 0, which reads as "no string".
    EXPECT_EQ(*pool.Add(QStringLiteral("Town")), 14);
    EXPECT_EQ(pool.bytes(), QByteArray("Town\0Red\0Blue\0Town\0", 19));
    EXPECT_FALSE(pool.Add(QStringLiteral("\u4e2d")));
}

TEST(PalmSecondsFromDate, MidnightReadsAsTheSameDay)
{
    EXPECT_EQ(*PalmSecondsFromDate(QDate(1904, 1, 1)), 0u);
    EXPECT_EQ(*PalmSecondsFromDate(QDate(1970, 1, 1)), 2082844800u);
    for (QDate d : {QDate(1970, 1, 1), QDate(2000, 2, 29), QDate(2000, 3, 1), QDate(2024, 12, 31),
                    QDate(2026, 6, 15), QDate(2040, 2, 6)}) {
        const CalendarDate c = PalmSecondsToCalendarDate(*PalmSecondsFromDate(d));
        EXPECT_EQ(QDate(c.year, c.month, c.day), d) << d.toString(Qt::ISODate).toStdString();
    }
    EXPECT_FALSE(PalmSecondsFromDate(QDate(1903, 12, 31)));
    // The seconds must fit 32 bits: 6 February 2040 starts at 4294944000, while the next midnight
    // would be 4295030400, above 4294967295.
    EXPECT_FALSE(PalmSecondsFromDate(QDate(2040, 2, 7)));
    EXPECT_FALSE(PalmSecondsFromDate(QDate()));
}

ImageContents TwoLineImage()
{
    ImageContents c;
    c.name = "Town";
    c.creationDate = *PalmSecondsFromDate(QDate(2026, 3, 1));
    TextPoolBuilder pool(StringForm::SingleByte, "windows-1252");
    pool.SetName(QStringLiteral("Town"));
    const int red = *pool.Add(QStringLiteral("Red"));
    const int blue = *pool.Add(QStringLiteral("Blue"));
    c.textPool = pool.bytes();
    c.properties[0] = '0';
    ImageLine a;
    a.nameOffset = uint16_t(red);
    a.stopTime = 9;
    a.positions = {0, 1, 2};
    a.firstConnection = 0;
    a.endConnection = 1;
    ImageLine b;
    b.nameOffset = uint16_t(blue);
    b.lineNumber = 1;
    b.positions = {3, 1};
    b.firstConnection = 1;
    b.endConnection = 2;
    c.lines = {a, b};
    // Station 1 is position 1 on both lines, so the two records mirror each other and differ in
    // the target line.
    c.connections = {{0, 1, 1, 1, 12}, {0, 0, 1, 1, 12}};
    c.connectionStations = {{1, 1}, {1, 1}};
    for (const char* s : {"Alder", "Birch", "Cedar", "Dogwood"}) {
        c.stationNames.push_back(
            *EncodeNetworkString(QString::fromLatin1(s), StringForm::SingleByte));
    }
    c.siteStations = {1};
    return c;
}

TEST(WriteNetworkImage, HeaderRecordListAndRecordsInOrder)
{
    const QByteArray file = WriteNetworkImage(TwoLineImage());
    const uint8_t* p = Bytes(file);
    EXPECT_EQ(file.left(8), QByteArray("PVexTown"));
    EXPECT_EQ(ReadU16BE(p + 34), 0x4200);
    EXPECT_EQ(ReadU16BE(p + 76), 7);
    uint32_t offsets[7];
    for (int r = 0; r < 7; ++r) {
        offsets[r] = ReadU32BE(p + 78 + 8 * r);
    }
    // The list of seven 8-byte entries starts at 78, so the first record follows at 78 + 56 = 134.
    EXPECT_EQ(offsets[0], 134u);
    EXPECT_EQ(offsets[1] - offsets[0], 14u);  // "Town\0Red\0Blue\0"
    EXPECT_EQ(offsets[2] - offsets[1], 1036u);
    EXPECT_EQ(offsets[3] - offsets[2], 2u + 2 * 5);
    EXPECT_EQ(offsets[4] - offsets[3], 2u * 4);
    // A 2-byte count, then 46 fixed bytes per line with 2 more for each position: three positions
    // for Red, two for Blue.
    EXPECT_EQ(offsets[5] - offsets[4], 2u + 46 + 6 + 46 + 4);
    // Record 6 ends the file: the site table with no optional part.
    EXPECT_EQ(uint32_t(file.size()), offsets[6] + 2 + 2);
}

TEST(WriteNetworkImage, LoaderReadsWhatWasWritten)
{
    Network net;
    const auto image = NetworkImageFromBytes(WriteNetworkImage(TwoLineImage()));
    ASSERT_TRUE(image);
    const LoadStatus loaded = LoadNetworkImage(net, *image, QStringLiteral("town.pdb"));
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    FinishNetworkLoad(net);
    EXPECT_EQ(net.name, QStringLiteral("Town"));
    EXPECT_EQ(net.lineCount, 2);
    EXPECT_EQ(LineNameText(net, 1), QStringLiteral("Blue"));
    EXPECT_EQ(net.lines[1].positionCount, 2);
    EXPECT_EQ(net.lines[1].positions[0], 3);
    EXPECT_EQ(net.stationCount, 4);
    EXPECT_EQ(net.stationNames[3], QStringLiteral("Dogwood"));
    EXPECT_EQ(net.connectionCount, 2);
    EXPECT_EQ(net.connections[0].transferTime, 12);
    EXPECT_EQ(net.siteCount, 1);
    EXPECT_FALSE(net.siteTexts.has_value());
    EXPECT_EQ(net.stationSiteFlag[1], 16u);
}

TEST(WriteNetworkImage, WritesBrokenValuesAsGiven)
{
    ImageContents c = TwoLineImage();
    c.version = 0x4201;
    c.lines[0].positionCount = 200;  // claims more positions than follow
    c.siteTexts = ImageSiteTexts{{0xFFFF}, {}};
    c.trailer = "x";
    const QByteArray file = WriteNetworkImage(c);
    const uint8_t* p = Bytes(file);
    EXPECT_EQ(ReadU16BE(p + 34), 0x4201);
    const uint32_t lineTable = ReadU32BE(p + 78 + 8 * 4);
    // Byte 38 of the first record, past the table's 2-byte count, carries the claimed position
    // count; three positions are written.
    EXPECT_EQ(p[lineTable + 2 + 38], 200);
    const uint32_t sites = ReadU32BE(p + 78 + 8 * 6);
    // The count, one station and one text offset take 2 bytes each; the text area is empty and the
    // trailer adds 1.
    EXPECT_EQ(uint32_t(file.size()), sites + 2 + 2 + 2 + 1);
    EXPECT_EQ(file.back(), 'x');
}

}  // namespace
}  // namespace pavex
