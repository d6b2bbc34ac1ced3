// Damaged network files: each is refused with a message naming the file, and the network
// loaded before stays as it was.
#include "fixture.h"
#include "network/byte_order.h"

#include <random>

namespace pavex {
namespace {

using testing::ErrorCollector;
using testing::SmallNetwork;

// The damage function edits the image description before it is turned into bytes, so a case starts
// from a network that would load otherwise. The name ends up in the test's name, so no two cases
// may share one.
struct DamageCase {
    const char* name;
    std::function<void(ImageContents&)> damage;
    const char* detail;  // what the refusal says, whole
};

// Record offsets as the writer lays them out, to move one of them.
std::array<uint32_t, kRecordCount> Offsets(const ImageContents& c)
{
    // The contents are written once just to read the layout back. Entries of the record list are 8
    // bytes apart from byte 78 on and begin with the big-endian offset, so that of record 4 is
    // read at 78 + 32 = 110.
    const QByteArray bytes = WriteNetworkImage(c);
    std::array<uint32_t, kRecordCount> off{};
    for (int r = 0; r < kRecordCount; ++r) {
        off[size_t(r)] =
            ReadU32BE(reinterpret_cast<const uint8_t*>(bytes.constData()) + 78 + 8 * r);
    }
    return off;
}

const DamageCase kCases[] = {
    {"line count above the limit", [](ImageContents& c) { c.lineCount = 257; },
     "the file has 257 line records, more than 256"},
    {"line table past the end", [](ImageContents& c) { c.lineCount = 9; },
     "line record 2 runs past the end of the file"},
    {"station count above the limit", [](ImageContents& c) { c.stationCount = 3001; },
     "the file has 3001 stations, outside 0 to 3000"},
    {"negative station count", [](ImageContents& c) { c.stationCount = -1; },
     "the file has -1 stations, outside 0 to 3000"},
    {"station name without terminator", [](ImageContents& c) { c.stationNames.back().chop(2); },
     "the name of station 2 has no terminator"},
    {"negative connection count", [](ImageContents& c) { c.connectionCount = -2; },
     "the connection table runs past the end of the file"},
    {"connection table past the end", [](ImageContents& c) { c.connectionCount = 30000; },
     "the connection table runs past the end of the file"},
    {"target line out of range", [](ImageContents& c) { c.connections[0].targetLine = 2; },
     "connection 0 leads to a line or position that does not exist"},
    {"target position out of range",
     [](ImageContents& c) { c.connections[0].positionOnTarget = 2; },
     "connection 0 leads to a line or position that does not exist"},
    {"owning position out of range", [](ImageContents& c) { c.connections[0].positionOnLine = 2; },
     "connection 0 leaves line record 0 at a position it does not have"},
    {"walking link to a missing position",
     [](ImageContents& c) { c.connections[2].positionOnTarget = 9; },
     "connection 2 leads to a line or position that does not exist"},
    {"connection range past the table", [](ImageContents& c) { c.lines[1].endConnection = 4; },
     "the connection range of line record 1 is out of bounds"},
    {"connection range backwards",
     [](ImageContents& c) {
         // Both bounds lie within the table of three connections, so only their order, 2 before 1,
         // can be the ground for refusal.
         c.lines[1].firstConnection = 2;
         c.lines[1].endConnection = 1;
     },
     "the connection range of line record 1 is out of bounds"},
    {"negative position", [](ImageContents& c) { c.lines[0].positions[0] = -1; },
     "line record 0 has a negative station index"},
    {"negative connection station",
     [](ImageContents& c) { c.connectionStations[2].fromStation = -5; },
     "connection 2 names a negative station index"},
    {"name offset past the pool", [](ImageContents& c) { c.lines[0].nameOffset = 0xFFF0; },
     "line record 0 refers to a text outside the text pool"},
    {"direction label past the pool",
     [](ImageContents& c) { c.lines[1].forwardNameOffset = 0x8000; },
     "line record 1 refers to a text outside the text pool"},
    {"group past the pool", [](ImageContents& c) { c.lines[1].groupOffset = 0x7FFF; },
     "line record 1 refers to a group outside the text pool"},
    {"pool without terminator",
     [](ImageContents& c) {
         // Swapping the two-byte terminator for two other bytes keeps the pool's length, so
         // nothing behind it moves. The group entry is the last one in the pool, which is why the
         // refusal speaks of a group and not of a line name.
         c.textPool.chop(2);
         c.textPool.append("xx");
     },
     "line record 0 refers to a group outside the text pool"},
    {"description without terminator",
     [](ImageContents& c) {
         std::fill(c.properties.begin() + kDescriptionOffset, c.properties.end(), 'x');
     },
     "the description has no terminator inside the network properties"},
    {"site of a missing station", [](ImageContents& c) { c.siteStations = {3}; },
     "site 0 names station 3, which does not exist"},
    {"site table past the end", [](ImageContents& c) { c.siteCount = 20; },
     "the site table runs past the end of the file"},
    {"site text past the end",
     [](ImageContents& c) {
         c.siteTexts = ImageSiteTexts{{40}, QByteArray("ab", 2)};
     },
     "the text of site 0 lies outside the file"},
    {"properties past the end",
     [](ImageContents& c) {
         // The offsets must be taken before recordOffsets is set, as they are then the writer's
         // own. Record 1 holds the properties; starting it 100 bytes before the end leaves too
         // little room for them.
         auto off = Offsets(c);
         off[1] = uint32_t(WriteNetworkImage(c).size()) - 100;
         c.recordOffsets = off;
     },
     "the network properties run past the end of the file"},
    {"pool after the properties",
     [](ImageContents& c) {
         auto off = Offsets(c);
         // Record 0 is the text pool; this puts its start 4 bytes behind the start of the
         // properties.
         off[0] = off[1] + 4;
         c.recordOffsets = off;
     },
     "the text pool does not lie inside the file"},
    {"line table outside the file",
     [](ImageContents& c) {
         auto off = Offsets(c);
         // The offset is so near the top of 32 bits that adding 16 to it wraps to 0, so a bounds
         // check done with 32-bit sums would let it pass.
         off[4] = 0xFFFFFFF0u;
         c.recordOffsets = off;
     },
     "the line table lies outside the file"},
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

// Loads a sound file and then the damaged one into the same Network. A loader that fills the
// object while it is still checking the image would fail here, because the second load must leave
// the first network in place.
TEST_P(DamageTest, RefusedWithMessageAndPreviousKept)
{
    const DamageCase& c = GetParam();
    testing::FileFolder folder;
    const QString good = folder.Write(QStringLiteral("good.pdb"), SmallNetwork().Bytes());
    SmallNetwork broken;
    c.damage(broken.contents);
    const QString bad = folder.Write(QStringLiteral("bad.pdb"), broken.Bytes());

    ErrorCollector errors;
    auto n = std::make_unique<Network>();
    ASSERT_TRUE(LoadNetwork(*n, good));
    const LoadStatus loaded = LoadNetwork(*n, bad);
    // Shown brings the refusal to the error sink, so the collector has to exist before this line.
    // The box carries the path, while the precise detail stays in the status message.
    testing::Shown(loaded);
    EXPECT_EQ(loaded.code(), LoadError::Damaged);
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_EQ(errors.boxes[0], QStringLiteral("Error\r\nIt's not a Pavex file\r\n[") + bad + "]");
    EXPECT_EQ(loaded.message().toStdString(), c.detail);
    EXPECT_EQ(n->path, good);
    EXPECT_EQ(n->stationCount, 3);
    EXPECT_EQ(n->stationNames[1], QStringLiteral("Opéra"));
}

INSTANTIATE_TEST_SUITE_P(Faults, DamageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 // GoogleTest takes only letters, digits and underscores in these
                                 // names, so "line count above the limit" becomes
                                 // line_count_above_the_limit. The cast is needed because isalnum
                                 // is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(DamageTest, UnusualButSoundFilesLoad)
{
    // A timed position past the station table and a connection at it are kept; so is a walking
    // link whose station details marker says "not listed".
    SmallNetwork small;
    // Only indices 0 to 2 name stations here. 2999 is the highest index that a table of the
    // permitted 3000 stations could have.
    small.contents.lines[1].positions = {1, 2, 2999};
    small.contents.connectionStations[2].toStation = 2999;
    ErrorCollector errors;
    const auto image = NetworkImageFromBytes(small.Bytes());
    ASSERT_TRUE(image);
    const LoadStatus valid = ValidateNetworkImage(*image);
    EXPECT_TRUE(valid) << valid.message().toStdString();
}

TEST(DamageTest, EveryTruncationIsRefused)
{
    SmallNetwork small;
    small.AddSiteTexts();
    const QByteArray bytes = small.Bytes();
    ErrorCollector errors;
    auto n = std::make_unique<Network>();
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        const auto image = NetworkImageFromBytes(bytes.left(size));
        if (!image) {
            EXPECT_LT(size, 4);
            continue;
        }
        // Cut exactly after the site stations, the file is a sound one without site texts;
        // anywhere else it must be refused.
        const qsizetype stationsEnd = bytes.size() - 2 - small.contents.siteTexts->area.size();
        // The tail after the site stations is one two-byte offset and the encoded text: 15
        // characters and a terminator in UTF-16 make 32 bytes, so the one sound cut is 34 bytes
        // before the end.
        const LoadStatus loaded = LoadNetworkImage(*n, *image, QStringLiteral("cut.pdb"));
        EXPECT_EQ(loaded.ok(), size == stationsEnd) << "cut at " << size;
        if (!loaded) {
            EXPECT_EQ(loaded.code(), LoadError::Damaged) << "cut at " << size;
        }
    }
}

TEST(DamageTest, FlippedBitsNeverCrash)
{
    // The sanitizer build turns any read outside the image into a failure here.
    SmallNetwork small;
    small.AddSiteTexts();
    const QByteArray bytes = small.Bytes();
    ErrorCollector errors;
    auto n = std::make_unique<Network>();
    // The fixed seed gives the same flips on every run, so a failing round can be repeated. A
    // round flips 1 to 4 bits, and two flips may fall on the same bit and cancel out.
    std::mt19937 random(1234);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray copy = bytes;
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f) {
            const auto at = qsizetype(random() % uint32_t(copy.size()));
            copy[at] = char(copy[at] ^ (1 << (random() % 8)));
        }
        const auto image = NetworkImageFromBytes(copy);
        // The order matters: an image that was not made must not be dereferenced. After a refusal
        // n does not hold the altered file, so the checks below are skipped.
        if (!image || !LoadNetworkImage(*n, *image, QStringLiteral("flip.pdb"))) {
            ++refused;
            continue;
        }
        for (int i = 0; i < n->lineCount; ++i) {
            EXPECT_LE(n->lines[size_t(i)].endConnection, n->connectionCount);
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace pavex
