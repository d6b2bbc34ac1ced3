// Loading network files into the model: what each record becomes, and which files are refused.
#include "common/fifo_watchdog.h"
#include "fixture.h"
#include "network/byte_order.h"

namespace pavex {
namespace {

using testing::ErrorCollector;
using testing::FileFolder;
using testing::SmallNetwork;

// Writes the bytes to a file, loads it and hands back the network, or null when the file is
// refused. The collector is not used here; asking for it makes the caller hold one, so a box
// raised by Shown lands there. The folder is deleted on return, so nothing loaded may need the
// file afterwards.
std::unique_ptr<Network> Load(const QByteArray& bytes, ErrorCollector& errors)
{
    (void)errors;
    auto network = std::make_unique<Network>();
    FileFolder folder;
    const QString path = folder.Write(QStringLiteral("net.pdb"), bytes);
    // The box goes where the windows and pavex-cli show it.
    if (!testing::Shown(LoadNetwork(*network, path))) {
        return nullptr;
    }
    return network;
}

TEST(LoadNetworkTest, ReadsEveryRecord)
{
    SmallNetwork small;
    small.AddSiteTexts();
    ErrorCollector errors;
    FileFolder folder;
    const QString path = folder.Write(QStringLiteral("valmont.pdb"), small.Bytes());
    auto n = std::make_unique<Network>();
    NetworkLabels labels;
    ASSERT_TRUE(LoadNetwork(*n, path, [&](const NetworkLabels& l) { labels = l; }));
    EXPECT_TRUE(errors.boxes.empty());

    EXPECT_EQ(n->path, path);
    EXPECT_EQ(n->name, "Valmont test");
    EXPECT_TRUE(n->utf16Strings);
    EXPECT_FALSE(n->paddedStrings);
    EXPECT_EQ(n->lineCount, 2);
    EXPECT_EQ(n->lineNumberCount, 2);
    EXPECT_EQ(LineNameText(*n, 0), "Red");
    EXPECT_EQ(PoolText(*n, n->lines[0].backwardNameOffset), "North");
    EXPECT_EQ(n->lineInfo[0], QStringLiteral("Every 5 minutes"));
    // Blue was given info offset 0, which stands for no text rather than for the text at the
    // pool's start.
    EXPECT_FALSE(n->lineInfo[1].has_value());
    EXPECT_EQ(n->lines[1].positions[1], 2);
    EXPECT_EQ(n->stationCount, 3);
    EXPECT_EQ(n->stationNames[1], QStringLiteral("Opéra"));
    EXPECT_EQ(n->stationNames[2], "Parc*");
    EXPECT_EQ(n->connectionCount, 3);
    // The lines own connections 0 and 1; what follows the last line's range, here entry 2, is a
    // walking link.
    EXPECT_EQ(n->walkingLinksBegin(), 2);
    EXPECT_EQ(n->connectionStations[2].fromStation, 0);
    EXPECT_EQ(n->connections[2].transferTime, 30);
    EXPECT_EQ(n->siteCount, 1);
    EXPECT_EQ(SiteStationName(*n, 0), QStringLiteral("Opéra"));
    ASSERT_TRUE(n->siteTexts.has_value());
    EXPECT_EQ((*n->siteTexts)[0], QStringLiteral("The opera house"));
    EXPECT_EQ(n->stationSiteFlag[1], 16u);
    EXPECT_EQ(n->stationSiteFlag[0], 0u);
    EXPECT_EQ(n->shownLineCount(), 2);
    EXPECT_EQ(n->shownStationCount(), 3);
    EXPECT_EQ(n->lineState[0], kLineNotRunning);
    EXPECT_EQ(n->lineState[1], kLineNotRunning);
    EXPECT_EQ(n->groupCount, 1);
    EXPECT_EQ(GroupName(*n, 0), "Metro");
    EXPECT_EQ(GroupIconDigit(*n, 0), '0');
    EXPECT_EQ(n->description, "A small city.");

    EXPECT_EQ(labels.lineCount, "2");
    EXPECT_EQ(labels.stationCount, "3");
    EXPECT_EQ(labels.siteCount, "1");
    EXPECT_EQ(labels.dateText, PalmSecondsToDate(2082841200u));
}

TEST(LoadNetworkTest, SummaryText)
{
    SmallNetwork small;
    // Byte 1 of the properties picks the type text: 2 gives Unicode here, and 7 gives Chinese Big5
    // in the header test below.
    small.contents.properties[1] = 2;
    ErrorCollector errors;
    const auto n = Load(small.Bytes(), errors);
    ASSERT_TRUE(n);
    // The summary opens with two line breaks because infoText joins it straight to the
    // description. Its Name line shows the file header's "Valmont", not the pool's "Valmont test"
    // that n->name holds.
    EXPECT_EQ(n->summaryText,
              QStringLiteral("\r\n\r\nLines: 2\r\nStations: 3\r\nSites: 1\r\nConnections: 3"
                             "\r\nUpdated: ") +
                  PalmSecondsToDate(2082841200u) +
                  QStringLiteral("\r\nVersion: 4200\r\nType: Unicode\r\nColour: Yes"
                                 "\r\nGroups: Yes\r\nName: Valmont"));
    EXPECT_EQ(n->infoText, n->description + n->summaryText);
}

TEST(LoadNetworkTest, TypeIndexAboveElevenIsStandard)
{
    // 12 is the first index without a type text of its own and 255 the highest that a byte can
    // hold. Both must fall back to Standard instead of failing the load.
    for (uint8_t type : {uint8_t(12), uint8_t(255)}) {
        SmallNetwork small;
        small.contents.properties[1] = type;
        ErrorCollector errors;
        const auto n = Load(small.Bytes(), errors);
        ASSERT_TRUE(n);
        EXPECT_TRUE(n->summaryText.contains(QStringLiteral("\r\nType: Standard\r\n"))) << int(type);
    }
}

struct EncodingCase {
    StringForm form;
    uint8_t encodingByte;
    int separatorBytes;  // between the first two station names
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// Takes the station table apart by hand before loading it, so that a mistake about separators made
// alike by writer and reader would still show.
TEST_P(EncodingTest, StationNamesFollowOneAnother)
{
    const EncodingCase c = GetParam();
    SmallNetwork small(c.form, c.encodingByte);
    const QByteArray bytes = small.Bytes();
    // The separator between "Gare" and "Opéra" in the station table.
    const QByteArray gare = testing::Encoded(QStringLiteral("Gare"), c.form);
    const qsizetype stationTable =
        ReadU32BE(reinterpret_cast<const uint8_t*>(bytes.constData()) + 78 + 5 * 8);
    // Two bytes stand before the first name. "Gare" then takes 8 bytes in UTF-16 and 4 otherwise,
    // so with its terminator it has 10 bytes as UTF-16, 5 as single bytes and 6 when padded.
    const qsizetype nameStart = stationTable + 2;
    const int textBytes = c.form == StringForm::Utf16 ? 8 : 4;
    EXPECT_EQ(gare.size(), textBytes + c.separatorBytes);
    EXPECT_EQ(bytes.mid(nameStart + textBytes, c.separatorBytes),
              QByteArray(c.separatorBytes, '\0'));

    ErrorCollector errors;
    const auto n = Load(bytes, errors);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->utf16Strings, c.form == StringForm::Utf16);
    EXPECT_EQ(n->paddedStrings, c.form == StringForm::Padded);
    EXPECT_EQ(n->stationNames[0], "Gare");
    EXPECT_EQ(n->stationNames[1], QStringLiteral("Opéra"));
    EXPECT_EQ(n->stationNames[2], "Parc*");
    EXPECT_EQ(LineNameText(*n, 1), "Blue");
    EXPECT_EQ(GroupName(*n, 0), "Metro");
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest,
                         ::testing::Values(EncodingCase{StringForm::Utf16, 'U', 2},
                                           EncodingCase{StringForm::SingleByte, '0', 1},
                                           EncodingCase{StringForm::SingleByte, 0, 1},
                                           EncodingCase{StringForm::Padded, '1', 2}));

TEST(LoadNetworkTest, SiteTextsOnlyWhenTheFileGoesOn)
{
    ErrorCollector errors;
    SmallNetwork without;
    const auto a = Load(without.Bytes(), errors);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->siteTexts.has_value());
    EXPECT_FALSE(a->siteTextOffsets.has_value());
    EXPECT_EQ(a->stationSiteFlag[1], 16u);

    SmallNetwork with;
    with.AddSiteTexts();
    // Offset 0xFFFF marks a site without a text, so it is not measured against the text area. The
    // list of texts exists but its entry holds nothing, unlike the file above, which yields no
    // list at all.
    with.contents.siteTexts->offsets = {0xFFFF};
    const auto b = Load(with.Bytes(), errors);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->siteTexts.has_value());
    EXPECT_FALSE((*b->siteTexts)[0].has_value());
    EXPECT_TRUE(errors.boxes.empty());
}

TEST(LoadNetworkTest, OneMoreByteMakesTheReaderTakeTextOffsets)
{
    // A single byte after the station indices cannot hold an offset: the file is refused.
    SmallNetwork small;
    // The network has one site, so a reader that sees anything after the site stations expects one
    // two-byte offset.
    small.contents.trailer = QByteArray(1, '\0');
    ErrorCollector errors;
    EXPECT_FALSE(Load(small.Bytes(), errors));
    ASSERT_EQ(errors.boxes.size(), 1u);
    EXPECT_TRUE(errors.boxes[0].startsWith(QStringLiteral("Error\r\nIt's not a Pavex file\r\n[")));

    // Two zero bytes are an offset 0 into an empty text area: no terminator there either.
    small.contents.trailer = QByteArray(2, '\0');
    EXPECT_FALSE(Load(small.Bytes(), errors));
    // Three, single-byte: offset 0 points at a terminator, an empty text.
    SmallNetwork singleByte(StringForm::SingleByte, '0');
    singleByte.contents.trailer = QByteArray(3, '\0');
    const auto n = Load(singleByte.Bytes(), errors);
    ASSERT_TRUE(n);
    ASSERT_TRUE(n->siteTexts.has_value());
    // An absent text would not compare equal here: the entry must hold a string, if an empty one.
    EXPECT_EQ((*n->siteTexts)[0], QString());
}

TEST(LoadNetworkTest, PositionWithoutStation)
{
    SmallNetwork small;
    small.contents.lines[1].positions = {1, 2, 3};  // 3 == station count
    ErrorCollector errors;
    const auto n = Load(small.Bytes(), errors);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->lines[1].positionCount, 3);
    EXPECT_EQ(n->lines[1].positions[2], 3);
    // Indices at or past the station count survive loading, so code that walks a line has to ask
    // isStation before it takes a position for a station.
    EXPECT_FALSE(n->isStation(n->lines[1].positions[2]));
}

// A line without positions must neither end the table nor shift the record behind it. The last
// line's positions, 2 and 0, occur in this order in no other record, so a reader that lost its
// place would be found out.
TEST(LoadNetworkTest, EmptyLineRecordIsFollowedByTheNext)
{
    SmallNetwork small;
    ImageLine empty = small.contents.lines[1];
    empty.positions.clear();
    // Equal bounds make an empty range. Starting at 2, the end of Blue's range, it adds no
    // connections and leaves entry 2 the walking link.
    empty.firstConnection = empty.endConnection = 2;
    empty.lineNumber = 2;
    small.contents.lines.push_back(empty);
    ImageLine last = small.contents.lines[1];
    last.lineNumber = 3;
    last.firstConnection = last.endConnection = 2;
    last.positions = {2, 0};
    small.contents.lines.push_back(last);
    ErrorCollector errors;
    const auto n = Load(small.Bytes(), errors);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->lineCount, 4);
    EXPECT_EQ(n->lines[2].positionCount, 0);
    EXPECT_EQ(n->lines[3].positionCount, 2);
    EXPECT_EQ(n->lines[3].positions[0], 2);
    EXPECT_EQ(n->lines[3].positions[1], 0);
    EXPECT_EQ(n->lineNumberCount, 4);
}

TEST(LoadNetworkTest, DescriptionLineBreaks)
{
    struct Case {
        std::u16string stored;
        QString expected;
    };
    // One break at the very start is dropped; the others, whether stored as a line feed or as
    // 0x1F, become CR LF. So two 0x1F before x leave a single break. The literal is split before
    // the B because the hex escape would swallow it as a further digit.
    const Case cases[] = {
        {u"\nFirst", QStringLiteral("First")},
        {u"A\x1f"
         u"B",
         QStringLiteral("A\r\nB")},
        {u"A\nB\nC", QStringLiteral("A\r\nB\r\nC")},
        {u"\x1f\x1f"
         u"x",
         QStringLiteral("\r\nx")},
    };
    for (const Case& c : cases) {
        for (StringForm form : {StringForm::Utf16, StringForm::SingleByte}) {
            SmallNetwork small(form, form == StringForm::Utf16 ? 'U' : '0');
            auto& p = small.contents.properties;
            std::fill(p.begin() + kDescriptionOffset, p.end(), 0);
            const QByteArray stored = testing::Encoded(QString::fromStdU16String(c.stored), form);
            std::copy(stored.begin(), stored.end(), p.begin() + kDescriptionOffset);
            ErrorCollector errors;
            const auto n = Load(small.Bytes(), errors);
            ASSERT_TRUE(n);
            EXPECT_EQ(n->description, c.expected);
        }
    }
}

TEST(LoadNetworkTest, DescriptionBytesAreCodeUnits)
{
    // Unlike every other single-byte string, the description reads byte for byte as Latin-1.
    SmallNetwork small(StringForm::SingleByte, '0');
    small.contents.properties[1] = 4;  // Russian: names would go through windows-1251
    auto& p = small.contents.properties;
    std::fill(p.begin() + kDescriptionOffset, p.end(), 0);
    // 0xE9 is é in Latin-1 but й in windows-1251, so the expected character tells the two readings
    // apart. The zeros filled in above serve as the terminator.
    p[kDescriptionOffset] = 0xE9;
    ErrorCollector errors;
    const auto n = Load(small.Bytes(), errors);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->description, QString(QChar(0xE9)));
}

TEST(LoadNetworkTest, GroupsByOffset)
{
    SmallNetwork small;
    ErrorCollector errors;
    // Both lines in the one group.
    const auto same = Load(small.Bytes(), errors);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->groupCount, 1);
    EXPECT_EQ(LineGroupIndex(*same, 1), 0);
    EXPECT_EQ(same->groupState[0], 19);

    // The second line in no group; "Groups: " follows the first line alone.
    small.contents.lines[1].groupOffset = 0;
    const auto none = Load(small.Bytes(), errors);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->groupCount, 1);
    EXPECT_EQ(LineGroupIndex(*none, 1), -1);

    // The change before left the second line without a group; now the first one loses its group
    // and the second gets it back. One group is still counted although the summary says No.
    small.contents.lines[0].groupOffset = 0;
    small.contents.lines[1].groupOffset = uint16_t(small.groupOffset);
    const auto later = Load(small.Bytes(), errors);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->groupCount, 1);
    EXPECT_TRUE(later->summaryText.contains(QStringLiteral("\r\nGroups: No\r\n")));
}

TEST(LoadNetworkTest, LineNumberCountComesFromTheLastRecord)
{
    SmallNetwork small;
    // The last record's number 1 gives 1 + 1 = 2; taking the highest number would give 6.
    small.contents.lines[0].lineNumber = 5;
    small.contents.lines[1].lineNumber = 1;
    ErrorCollector errors;
    const auto n = Load(small.Bytes(), errors);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->lineNumberCount, 2);
}

// Works on a Network filled by hand, so no file is involved. The brightness weights are 59 for
// green, 30 for red and 11 for blue, which gives 11 * 200 = 2200 for the third line.
TEST(LoadNetworkTest, LineColours)
{
    Network n;
    n.lines[0].red = 0;  // black counts as white with black text
    n.lines[1].red = 255;
    n.lines[1].green = 205;  // 59 * 205 + 30 * 255 = 19745: black text
    n.lines[2].blue = 200;   // 2200: white text
    const LineColour white = LineColours(n, 0);
    EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);
    EXPECT_EQ(white.text, 0);
    EXPECT_EQ(LineColours(n, 1).text, 0);
    EXPECT_EQ(LineColours(n, 2).text, 255);
}

TEST(LoadNetworkTest, OutdatedVersionKeepsThePreviousNetworkSilently)
{
    ErrorCollector errors;
    FileFolder folder;
    const QString good = folder.Write(QStringLiteral("good.pdb"), SmallNetwork().Bytes());
    SmallNetwork outdated;
    outdated.contents.version = 0x4201;
    // The pool shrinks to 12 bytes, so offsets such as the group's now point past it. Getting
    // Outdated and not Damaged shows that the version is judged before the rest.
    outdated.contents.textPool = testing::Encoded(QStringLiteral("Other"), StringForm::Utf16);
    const QString old = folder.Write(QStringLiteral("old.pdb"), outdated.Bytes());

    auto n = std::make_unique<Network>();
    ASSERT_TRUE(LoadNetwork(*n, good));
    int labelCalls = 0;
    EXPECT_EQ(LoadNetwork(*n, old, [&](const NetworkLabels&) { ++labelCalls; }).code(),
              LoadError::Outdated);
    EXPECT_EQ(labelCalls, 0);
    EXPECT_EQ(n->path, good);
    EXPECT_EQ(n->name, "Valmont test");
    EXPECT_TRUE(n->utf16Strings);
    EXPECT_TRUE(errors.boxes.empty());

    const auto image = ReadNetworkImage(old);
    ASSERT_TRUE(image);
    NetworkHeader header;
    // The header reader reports the same code yet still fills in values to show: the date gives
    // way to a fixed text, whose trailing space counts in the comparison.
    EXPECT_EQ(ReadNetworkHeader(*image, header).code(), LoadError::Outdated);
    EXPECT_EQ(header.dateText, "TOO OLD ");
    EXPECT_EQ(header.name, "Valmont");  // the header's name: the pool is not read
}

TEST(LoadNetworkTest, ShortFilesAreRefusedSilently)
{
    ErrorCollector errors;
    FileFolder folder;
    auto n = std::make_unique<Network>();
    // An empty file, one shorter than four bytes, and one that is long enough but starts with the
    // wrong bytes.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("PVe"), QByteArray("XXXXXXXXXXXX")}) {
        EXPECT_EQ(LoadNetwork(*n, folder.Write(QStringLiteral("short.pdb"), bytes)).code(),
                  LoadError::NotANetworkFile);
    }
    EXPECT_TRUE(errors.boxes.empty());
}

// Only regular files are opened: a FIFO would block the open and a device the read, for ever.
TEST(LoadNetworkTest, MissingAndNonRegularFilesAreReported)
{
    ErrorCollector errors;
    FileFolder folder;
    auto n = std::make_unique<Network>();
    // A network has to be loaded first, so that the name check in the loop can show that each
    // failure left it alone.
    ASSERT_TRUE(LoadNetwork(*n, folder.Write(QStringLiteral("small.pdb"), SmallNetwork().Bytes())));
    const QString fifo = folder.Path(QStringLiteral("fifo.pdb"));
    const QString link = folder.Path(QStringLiteral("link.pdb"));
    ASSERT_TRUE(test::MakeFifo(fifo));
    ASSERT_TRUE(QFile::link(fifo, link));
    test::FifoWatchdog watchdog({fifo});
    // An empty name gives the path of the folder itself, so a directory is tried too. The link is
    // there because the kind of its target has to count, not that of the link.
    for (const QString& path : {folder.Path(QStringLiteral("absent.pdb")), fifo, link,
                                QStringLiteral("/dev/zero"), folder.Path(QString())}) {
        errors.boxes.clear();
        const LoadStatus loaded = LoadNetwork(*n, path);
        testing::Shown(loaded);
        EXPECT_EQ(loaded.code(), LoadError::Unreadable) << path.toStdString();
        ASSERT_EQ(errors.boxes.size(), 1u) << path.toStdString();
        EXPECT_EQ(errors.boxes[0],
                  QStringLiteral("Error\r\nCould not open the file [") + path + "]");
        EXPECT_EQ(n->name, QStringLiteral("Valmont test"));
    }
}

TEST(LoadNetworkTest, HeaderReaderOutValues)
{
    SmallNetwork small;
    small.contents.properties[1] = 7;
    const auto image = NetworkImageFromBytes(small.Bytes());
    ASSERT_TRUE(image);
    NetworkHeader header;
    // For a current file, name comes from the text pool, while headerName keeps the shorter one
    // from the file header.
    ASSERT_TRUE(ReadNetworkHeader(*image, header));
    EXPECT_EQ(header.name, "Valmont test");
    EXPECT_EQ(header.headerName, "Valmont");
    EXPECT_EQ(header.version, kNetworkVersion);
    EXPECT_EQ(header.typeName, "Chinese Big5");
    EXPECT_EQ(header.siteCount, 1);
    EXPECT_TRUE(header.hasGroups);
    EXPECT_EQ(header.properties[0], 'U');
}

}  // namespace
}  // namespace pavex
