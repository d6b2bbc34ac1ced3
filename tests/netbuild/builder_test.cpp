/*
 * Builds networks from JSON sources and checks the tables they become, the values the loader reads
 * back, and the message for a source that is refused. Tests take kTown, often changed with SetAt,
 * and go one of two ways: BuildContents stops at the image tables, where connections can be
 * compared by index, while BuildNetworkFromJson goes on to the file bytes, which Load passes to
 * the loader. The expected numbers depend on the order of stations and lines in kTown, so
 * reordering it changes them.
 */
#include "netbuild/network_builder.h"
#include "network/byte_order.h"
#include "network/network.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace pavex {
namespace {

// An undefined value stands for "remove this key" in SetAt. Null cannot serve for that, because
// null is a value of its own in a source, for example as a stop without a station.
const QJsonValue kRemove(QJsonValue::Undefined);

// A small town: two crossing lines, a circle, a walk-in station and a station with limited
// opening hours. Station indices: Alder 0, Birch 1, Cedar 2, Dogwood 3, Elm 4, Fir 5, Gorse* 6,
// Opéra 7.
const char* const kTown = R"json({
  "properties": {"name": "Town", "encoding": "U", "maxConnections": 3, "hasServicePeriods": true,
                 "usesLineColours": true, "description": "\nA small town.\nTwo lines.",
                 "creationDate": "2026-03-01"},
  "groups": [{"id": "metro", "name": "Metro", "icon": 1}, {"id": "bus", "name": "Bus", "icon": 4}],
  "stations": ["Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir",
               {"name": "Gorse", "limitedHours": true}, "Op\u00e9ra"],
  "lines": [
    {"name": "Red", "group": "metro", "stopTime": 10, "wait": 12, "colour": "#d0201a",
     "backwardLabel": "to Alder", "forwardLabel": "to Dogwood", "info": "Every 4 minutes",
     "hours": {"mon-fri": "5-24", "sat": "6-1", "sun": "none"},
     "stops": ["Alder", "Birch", "Cedar", "Dogwood"]},
    {"name": "Blue", "group": "metro", "stopTime": 9, "stops": ["Elm", "Birch", "Fir"]},
    {"name": "Ring", "group": "bus", "stopTime": 12, "wait": -2,
     "stops": ["Cedar", "Gorse*", "Fir", "Cedar"]}
  ],
  "changes": {"defaultTime": 18, "stations": {"Birch": 24},
              "through": [{"from": "Ring", "to": "Ring", "station": "Cedar"}]},
  "walks": [{"from": "Op\u00e9ra", "to": "Fir", "line": "Ring", "time": 20, "listed": false},
            {"from": "Op\u00e9ra", "to": "Birch", "time": 30}],
  "places": [{"station": "Op\u00e9ra", "text": "The opera house"}, {"station": "Alder"}]
})json";

// Parses the text anew on each call, so an edit made by one test or case does not reach the next.
QJsonObject TownObject()
{
    return QJsonDocument::fromJson(kTown).object();
}

// Sets (or, with an undefined value, removes) the value at a path such as "lines[1].stops[2]".
void SetAt(QJsonValue& node, QStringView path, const QJsonValue& value)
{
    // Matches one step at the start of the path, either a key with an optional dot before it or an
    // index in brackets. The path "lines[1].stops[2]" is thus taken apart as lines, [1], .stops
    // and [2], with one call of SetAt for each.
    static const QRegularExpression kStep(
        QStringLiteral("^(?:\\.?([A-Za-z0-9_ -]+)|\\[(\\d+)\\])"));
    const auto m = kStep.match(path.toString());
    // A malformed path is recorded as a failure and ends this call. The macro returns without a
    // value, which is why SetAt is void and changes the node in place.
    ASSERT_TRUE(m.hasMatch()) << path.toString().toStdString();
    const QStringView rest = path.mid(m.capturedLength());
    if (!m.captured(1).isEmpty()) {
        // toObject() returns a copy, so the change is made in the copy and stored back in the node
        // at the end. Each level of the recursion does the same, and without that the edit would
        // be lost on the way up.
        QJsonObject o = node.toObject();
        if (rest.isEmpty()) {
            if (value.isUndefined()) {
                o.remove(m.captured(1));
            } else {
                o[m.captured(1)] = value;
            }
        } else {
            // A key that does not exist yet gives an undefined child, and toObject() turns that
            // into an empty object one level down, so objects missing along the path are created.
            QJsonValue child = o.value(m.captured(1));
            SetAt(child, rest, value);
            o[m.captured(1)] = child;
        }
        node = o;
    } else {
        QJsonArray a = node.toArray();
        const int i = m.captured(2).toInt();
        if (rest.isEmpty()) {
            // The index has to exist already: a path can replace an element of an array but cannot
            // append one.
            a[i] = value;
        } else {
            QJsonValue child = a.at(i);
            SetAt(child, rest, value);
            a[i] = child;
        }
        node = a;
    }
}

QByteArray Json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson();
}

// Goes as far as the image tables and does not write the file, so that a test can look at single
// records. A parse failure is passed on with its code and message, so callers treat both steps as
// one result.
Result<ImageContents, BuildError> BuildContents(const QByteArray& json)
{
    const auto source = ParseNetworkSource(json);
    if (!source) {
        return source.failure();
    }
    return BuildNetworkImage(*source);
}

// Takes the file bytes through the loader's three steps: making the image, loading it into the
// network and finishing the load. If one of the first two refuses, the message is recorded as a
// failure, the last step is skipped and the result is null. Callers therefore assert the pointer
// before they use it.
std::unique_ptr<Network> Load(const QByteArray& file)
{
    auto net = std::make_unique<Network>();
    const auto image = NetworkImageFromBytes(file);
    const LoadStatus loaded =
        image ? LoadNetworkImage(*net, *image, QStringLiteral("town.pdb")) : image.failure();
    if (!loaded) {
        ADD_FAILURE() << "the loader refused the file: " << loaded.message().toStdString();
        return nullptr;
    }
    FinishNetworkLoad(*net);
    return net;
}

using Row = std::tuple<int, int, int, int, int, int>;  // target, onLine, onTarget, time, from, to

// Joins entry i of connections with entry i of connectionStations into one comparable row, for the
// indices from begin up to but not including end. The range must lie inside both tables, as the
// indexing is not checked.
std::vector<Row> Rows(const ImageContents& c, int begin, int end)
{
    std::vector<Row> rows;
    for (int i = begin; i < end; ++i) {
        const Connection& k = c.connections[size_t(i)];
        const ConnectionStations& s = c.connectionStations[size_t(i)];
        rows.emplace_back(k.targetLine, k.positionOnLine, k.positionOnTarget, k.transferTime,
                          s.fromStation, s.toStation);
    }
    return rows;
}

// Checks the whole connection table. Each line owns one block, and the blocks follow each other
// without gaps: 3 entries for Red, 2 for Blue and 5 for Ring. The 3 walking links belong to none
// of these blocks and come after the last one, which makes 13.
TEST(BuildConnections, SharedStationsInOwningLineOrderThenWalkingLinksByTarget)
{
    const auto c = BuildContents(kTown);
    ASSERT_TRUE(c) << c.message().toStdString();
    ASSERT_EQ(c->lines.size(), 3u);
    EXPECT_EQ(c->lines[0].firstConnection, 0);
    EXPECT_EQ(c->lines[0].endConnection, 3);
    EXPECT_EQ(c->lines[1].firstConnection, 3);
    EXPECT_EQ(c->lines[1].endConnection, 5);
    EXPECT_EQ(c->lines[2].firstConnection, 5);
    EXPECT_EQ(c->lines[2].endConnection, 10);
    ASSERT_EQ(c->connections.size(), 13u);
    // The two tables run in parallel, so they must have the same length for Rows to pair them by
    // index.
    ASSERT_EQ(c->connectionStations.size(), 13u);

    // Red at Birch (the station's own change time) and at Cedar, where the circle is boarded
    // at its first and at its last position.
    EXPECT_EQ(Rows(*c, 0, 3),
              (std::vector<Row>{{1, 1, 1, 24, 1, 1}, {2, 2, 0, 18, 2, 2}, {2, 2, 3, 18, 2, 2}}));
    // Blue meets Red at Birch, where the change takes the station's own 24, and Ring at Fir, where
    // the default of 18 applies. Fir is position 2 on both lines.
    EXPECT_EQ(Rows(*c, 3, 5), (std::vector<Row>{{0, 1, 1, 24, 1, 1}, {2, 2, 2, 18, 5, 5}}));
    // The circle: changes ordered by position, with the through connection across its seam.
    EXPECT_EQ(Rows(*c, 5, 10), (std::vector<Row>{{0, 0, 2, 18, 2, 2},
                                                 {2, 0, 3, 0, 2, 2},
                                                 {1, 2, 2, 18, 5, 5},
                                                 {0, 3, 2, 18, 2, 2},
                                                 {2, 3, 0, 0, 2, 2}}));
    // Walking links ascend by target line whatever the source order; 0xFF hides one from the
    // station details.
    EXPECT_EQ(Rows(*c, 10, 13),
              (std::vector<Row>{{0, 0, 1, 30, 7, 1}, {1, 0, 1, 30, 7, 1}, {2, 0xFF, 2, 20, 7, 5}}));
}

TEST(BuildConnections, ThroughConnectionReplacesTheChangeBetweenTheSamePositions)
{
    // A branch leaves the trunk at Cedar: the trunk's trains go on as the branch there, while
    // changing to the other direction's records is an ordinary change.
    QJsonObject o = TownObject();
    QJsonValue v = o;
    SetAt(v, u"lines[1]",
          QJsonObject{{"name", "Red"},
                      {"id", "red-branch"},
                      {"group", "metro"},
                      {"stopTime", 10},
                      {"type", "a"},
                      {"stops", QJsonArray{"Cedar", "Elm"}}});
    // Two records are now called Red, and a name shared by two records is refused as a reference.
    // Both have ids, so that the through connection can tell them apart.
    SetAt(v, u"lines[0].id", "red");
    SetAt(v, u"changes.through",
          QJsonArray{QJsonObject{{"from", "red"}, {"to", "red-branch"}, {"station", "Cedar"}}});
    SetAt(v, u"walks", QJsonArray{});
    const auto c = BuildContents(Json(v.toObject()));
    ASSERT_TRUE(c) << c.message().toStdString();
    EXPECT_EQ(c->lines[1].lineNumber, 0);  // same name as the record before: one line
    EXPECT_EQ(c->lines[2].lineNumber, 1);
    EXPECT_EQ(Rows(*c, c->lines[0].firstConnection, c->lines[0].endConnection),
              (std::vector<Row>{{1, 2, 0, 0, 2, 2}, {2, 2, 0, 18, 2, 2}, {2, 2, 3, 18, 2, 2}}));
    // The branch owns only changes: the through connection runs one way, as declared.
    EXPECT_EQ(Rows(*c, c->lines[1].firstConnection, c->lines[1].endConnection),
              (std::vector<Row>{{0, 0, 2, 18, 2, 2}, {2, 0, 0, 18, 2, 2}, {2, 0, 3, 18, 2, 2}}));
}

TEST(BuildConnections, ChangeOnFootJoinsTwoStationsBothWays)
{
    QJsonValue v = TownObject();
    SetAt(v, u"changes.links",
          QJsonArray{QJsonObject{{"stations", QJsonArray{"Dogwood", "Elm"}}, {"time", 30}}});
    const auto c = BuildContents(Json(v.toObject()));
    ASSERT_TRUE(c) << c.message().toStdString();
    const auto red = Rows(*c, c->lines[0].firstConnection, c->lines[0].endConnection);
    // Red leaves from Dogwood, its position 3, and boards Blue at Elm, position 0 there. The two
    // stations differ, unlike in a change within one station. The row comes last because no other
    // change of Red starts at so high a position.
    EXPECT_EQ(red.back(), Row(1, 3, 0, 30, 3, 4));
    const auto blue = Rows(*c, c->lines[1].firstConnection, c->lines[1].endConnection);
    // The one link entry gives the way back as well, which comes first in Blue's block because it
    // starts at position 0.
    EXPECT_EQ(blue.front(), Row(0, 0, 3, 30, 4, 3));
}

TEST(BuildConnections, WaitForARecordAddsToEveryChangeOntoItThereAndToNothingElse)
{
    // Green joins Red and Blue at Birch; Dogwood and Elm are linked on foot.
    QJsonObject town = TownObject();
    QJsonArray lines = town["lines"].toArray();
    lines.append(
        QJsonObject{{"name", "Green"}, {"stopTime", 9}, {"stops", QJsonArray{"Birch", "Dogwood"}}});
    town["lines"] = lines;
    QJsonValue v = town;
    SetAt(v, u"changes.links",
          QJsonArray{QJsonObject{{"stations", QJsonArray{"Dogwood", "Elm"}}, {"time", 30}}});
    // Blue has two waits at Birch that do not clash, since the second names the line one comes
    // from. It applies to changes from Green and takes the place of the general wait there, even
    // though its time is 0.
    SetAt(v, u"changes.waits",
          QJsonArray{
              QJsonObject{{"line", "Ring"}, {"station", "Cedar"}, {"time", 240}},
              QJsonObject{{"line", "Blue"}, {"station", "Birch"}, {"time", 6}},
              QJsonObject{{"line", "Blue"}, {"station", "Birch"}, {"from", "Green"}, {"time", 0}},
              QJsonObject{{"line", "Blue"}, {"station", "Elm"}, {"time", 10}}});
    const auto c = BuildContents(Json(v.toObject()));
    ASSERT_TRUE(c) << c.message().toStdString();
    // The time of the connection from `line` at `from` onto `target` at `to`, -1 when none.
    auto time = [&](int line, int target, int from, int to) {
        // Searches the line's block and returns the first match. Red meets Ring at Cedar in two
        // rows, for Ring's positions 0 and 3, so the one compared is the first of them.
        for (int k = c->lines[size_t(line)].firstConnection;
             k < c->lines[size_t(line)].endConnection; ++k) {
            const Row row = Rows(*c, k, k + 1).front();
            const auto& [t, onLine, onTarget, units, s, d] = row;
            if (t == target && s == from && d == to) {
                return units;
            }
        }
        return -1;
    };
    const int red = 0, blue = 1, ring = 2, green = 3;
    const int birch = 1, cedar = 2, dogwood = 3, elm = 4, fir = 5;
    // Birch's own change time of 24 and the wait of 6 for Blue there are added up.
    EXPECT_EQ(time(red, blue, birch, birch), 24 + 6);
    EXPECT_EQ(time(green, blue, birch, birch), 24);  // timed: the wait from Green wins
    // The wait is that of the station where the next line is boarded, here Elm, and is added to
    // the 30 for the walk. The wait for those coming from Green is set for Birch, so at Elm Green
    // gets the general 10 like Red.
    EXPECT_EQ(time(red, blue, dogwood, elm), 30 + 10);
    EXPECT_EQ(time(green, blue, dogwood, elm), 30 + 10);
    EXPECT_EQ(time(red, ring, cedar, cedar), 255);  // 18 + 240, held to the byte
    // Changes onto a record without a wait keep their time, and the circle's through
    // connection stays one.
    EXPECT_EQ(time(blue, red, birch, birch), 24);
    EXPECT_EQ(time(blue, ring, fir, fir), 18);
    // Ring has a wait of 240 at Cedar, but going on through its seam is no change, so the time
    // stays 0.
    EXPECT_EQ(time(ring, ring, cedar, cedar), 0);
    // Walking links are the ends of a route: the first wait is the record's own.
    EXPECT_EQ(Rows(*c, c->lines[3].endConnection, int(c->connections.size())),
              (std::vector<Row>{{0, 0, 1, 30, 7, 1},
                                {1, 0, 1, 30, 7, 1},
                                {2, 0xFF, 2, 20, 7, 5},
                                {3, 0, 0, 30, 7, 1}}));
}

TEST(BuildNetwork, LoaderReadsBackEveryField)
{
    const auto file = BuildNetworkFromJson(kTown);
    ASSERT_TRUE(file) << file.message().toStdString();
    const auto net = Load(*file);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->name, QStringLiteral("Town"));
    EXPECT_TRUE(net->utf16Strings);
    EXPECT_EQ(net->maxConnections(), 3);
    EXPECT_EQ(net->hasServicePeriods, 1);
    EXPECT_EQ(net->usesLineColours, 1);
    EXPECT_EQ(net->shownLineCount(), 3);
    EXPECT_EQ(net->shownStationCount(), 8);
    // The leading line break is dropped by the loader; the others become CR LF.
    EXPECT_EQ(net->description, QStringLiteral("A small town.\r\nTwo lines."));
    // The loaded date is a count of seconds. Converting it back has to give the day written in the
    // source.
    const CalendarDate d = PalmSecondsToCalendarDate(net->creationDate);
    EXPECT_EQ(QDate(d.year, d.month, d.day), QDate(2026, 3, 1));
    EXPECT_TRUE(net->infoText.contains(QStringLiteral("\r\nName: Town")));

    ASSERT_EQ(net->lineCount, 3);
    EXPECT_EQ(net->lineNumberCount, 3);
    const LineRecord& red = net->lines[0];
    EXPECT_EQ(LineNameText(*net, 0), QStringLiteral("Red"));
    EXPECT_EQ(PoolText(*net, red.backwardNameOffset), QStringLiteral("to Alder"));
    EXPECT_EQ(PoolText(*net, red.forwardNameOffset), QStringLiteral("to Dogwood"));
    EXPECT_EQ(net->lineInfo[0], QStringLiteral("Every 4 minutes"));
    EXPECT_FALSE(net->lineInfo[1].has_value());
    // The source gives Red no type, and a blank is what it gets then.
    EXPECT_EQ(red.type, ' ');
    EXPECT_EQ(red.stopTime, 10);
    EXPECT_EQ(red.wait, 12);
    EXPECT_EQ(net->lines[2].wait, -2);
    // The colour "#d0201a" is split into its three bytes, in the order red, green, blue.
    EXPECT_EQ(std::tie(red.red, red.green, red.blue), std::make_tuple(0xd0, 0x20, 0x1a));
    // Monday to Friday 5-24, Saturday until one in the morning, never on Sunday.
    EXPECT_EQ(red.hourDays[0], 0x20);
    EXPECT_EQ(red.hourDays[4], 0x00);
    EXPECT_EQ(red.hourDays[5], 0x1F);
    EXPECT_EQ(red.hourDays[6], 0x3F);
    EXPECT_EQ(red.hourDays[23], 0x3F);
    EXPECT_EQ(net->lines[1].hourDays[3], 0xFF);  // no hours given: always, all eight day types
    ASSERT_EQ(net->groupCount, 2);
    EXPECT_EQ(LineGroupIndex(*net, 1), 0);
    EXPECT_EQ(LineGroupIndex(*net, 2), 1);
    EXPECT_EQ(GroupIconDigit(*net, 0), '1');
    EXPECT_EQ(GroupName(*net, 1), QStringLiteral("Bus"));

    ASSERT_EQ(net->stationCount, 8);
    // The limitedHours mark adds the star to the name. The source refers to the station as
    // "Gorse*" in the stops of Ring, and the check of position 1 below shows that this finds
    // station 6.
    EXPECT_EQ(net->stationNames[6], QStringLiteral("Gorse*"));
    EXPECT_EQ(net->stationNames[7], QStringLiteral("Op\u00e9ra"));
    EXPECT_EQ(net->lines[2].positions[1], 6);
    EXPECT_EQ(net->connectionCount, 13);
    EXPECT_EQ(net->walkingLinksBegin(), 10);

    // Places ascend by station; Alder has no text.
    ASSERT_EQ(net->siteCount, 2);
    // The source lists Opéra, station 7, before Alder, station 0, so the builder has to sort the
    // places.
    EXPECT_EQ(net->siteStations, (std::vector<int16_t>{0, 7}));
    // The list of texts is optional as a whole and so is each text in it. One place with a text is
    // enough for the list to exist, and Alder then has an entry without a value.
    ASSERT_TRUE(net->siteTexts.has_value());
    EXPECT_FALSE((*net->siteTexts)[0].has_value());
    EXPECT_EQ((*net->siteTexts)[1], QStringLiteral("The opera house"));
    EXPECT_EQ(net->stationSiteFlag[7], 16u);
}

TEST(BuildNetwork, PositionWithoutStationAndPlacesWithoutTexts)
{
    QJsonValue v = TownObject();
    // Replaces Cedar with a position that has no station. The position itself stays in the line,
    // so Dogwood keeps position 3.
    SetAt(v, u"lines[0].stops[2]", QJsonValue::Null);
    SetAt(v, u"places", QJsonArray{QJsonObject{{"station", "Elm"}}});
    // A count given in the source is taken as it is, although the town has three lines.
    SetAt(v, u"properties.shownLineCount", 12);
    const auto file = BuildNetworkFromJson(Json(v.toObject()));
    ASSERT_TRUE(file) << file.message().toStdString();
    const auto net = Load(*file);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->lines[0].positions[2], 8);  // the station count: timed, never named
    EXPECT_EQ(net->shownLineCount(), 12);
    EXPECT_EQ(net->siteCount, 1);
    // With no text for any place the whole list is absent, rather than present with an entry that
    // has no value.
    EXPECT_FALSE(net->siteTexts.has_value());
    // Red no longer meets the circle at Cedar.
    EXPECT_EQ(net->lines[0].endConnection - net->lines[0].firstConnection, 1);
}

TEST(BuildNetwork, ThreeEncodingsReadTheSame)
{
    struct Case {
        const char* encoding;
        uint8_t byte;
        int separator;  // bytes between "Alder" and "Birch" in the station table
    };
    // The cases cover three layouts: two-byte characters, single bytes with one byte after each
    // text, and single bytes with two. The first byte of the properties records the choice; "nul"
    // stores a zero byte, "padded" stores '1', and another single character such as "7" is stored
    // as itself and padded too.
    for (const Case& k : {Case{"U", 'U', 2}, Case{"0", '0', 1}, Case{"nul", 0, 1},
                          Case{"padded", '1', 2}, Case{"7", '7', 2}}) {
        SCOPED_TRACE(k.encoding);
        QJsonValue v = TownObject();
        SetAt(v, u"properties.encoding", k.encoding);
        const auto c = BuildContents(Json(v.toObject()));
        ASSERT_TRUE(c) << c.message().toStdString();
        EXPECT_EQ(c->properties[0], k.byte);
        const bool wide = k.byte == 'U';
        // Alder has five letters, which takes 10 + 2 = 12 bytes for "U", 5 + 1 = 6 for "0" and 5 +
        // 2 = 7 for "padded".
        EXPECT_EQ(c->stationNames[0].size(), (wide ? 10 : 5) + k.separator);
        // The é takes one byte in the single-byte code page, so the name is as long as Alder. In
        // UTF-8 it would be one byte longer.
        EXPECT_EQ(c->stationNames[7].size(), (wide ? 10 : 5) + k.separator);  // Opéra

        const auto net = Load(WriteNetworkImage(*c));
        ASSERT_TRUE(net);
        EXPECT_EQ(net->stationNames[1], QStringLiteral("Birch"));
        EXPECT_EQ(net->stationNames[7], QStringLiteral("Op\u00e9ra"));
        EXPECT_EQ(LineNameText(*net, 2), QStringLiteral("Ring"));
        EXPECT_EQ(GroupName(*net, 1), QStringLiteral("Bus"));
        EXPECT_EQ(net->description, QStringLiteral("A small town.\r\nTwo lines."));
        EXPECT_EQ((*net->siteTexts)[1], QStringLiteral("The opera house"));
    }
}

TEST(BuildNetwork, SingleByteNamesFollowTheNetworkTypesCodePage)
{
    QJsonValue v = TownObject();
    SetAt(v, u"properties.encoding", "0");
    SetAt(v, u"properties.typeIndex", 4);  // Russian: windows-1251
    SetAt(v, u"stations[7]", QStringLiteral("\u041c\u0438\u0440"));
    // The walks and one of the places name Opéra, and station 7 is no longer called that. Left in,
    // they would be refused for an unknown station.
    SetAt(v, u"walks", QJsonArray{});
    SetAt(v, u"places", QJsonArray{});
    const auto c = BuildContents(Json(v.toObject()));
    ASSERT_TRUE(c) << c.message().toStdString();
    // The size of 4 is given because the last byte is the zero terminator. Without it the
    // constructor would stop at that byte and make an array of three.
    EXPECT_EQ(c->stationNames[7], QByteArray("\xcc\xe8\xf0\0", 4));
    const auto net = Load(WriteNetworkImage(*c));
    ASSERT_TRUE(net);
    EXPECT_EQ(net->stationNames[7], QStringLiteral("\u041c\u0438\u0440"));
}

TEST(BuildNetwork, HourFormsAndRawMasks)
{
    QJsonValue v = TownObject();
    // "daily" stands for Monday to Sunday, bits 0 to 6, and "special" for bit 7. The daily ranges
    // cover the hours 6 to 9 and 16 to 18, so 10 and 19 stay 0. The single "12" means that one
    // hour, which gets 0x80 alone. The comment is accepted beside the days and sets no bits.
    SetAt(v, u"lines[1].hours",
          QJsonObject{{"daily", "6-10, 16-19"}, {"special", "12"}, {"comment", "peak only"}});
    QJsonArray masks;
    for (int h = 0; h < 24; ++h) {
        masks.append(h);
    }
    // Raw masks are one number per hour and are taken over unchanged. Entry h holds the value h,
    // so hour 17 must read 17.
    SetAt(v, u"lines[2].hourDays", masks);
    const auto c = BuildContents(Json(v.toObject()));
    ASSERT_TRUE(c) << c.message().toStdString();
    const auto& blue = c->lines[1].hourDays;
    EXPECT_EQ(blue[5], 0);
    EXPECT_EQ(blue[6], 0x7F);
    EXPECT_EQ(blue[9], 0x7F);
    EXPECT_EQ(blue[10], 0);
    EXPECT_EQ(blue[12], 0x80);
    EXPECT_EQ(blue[18], 0x7F);
    EXPECT_EQ(blue[19], 0);
    EXPECT_EQ(c->lines[2].hourDays[17], 17);
}

// One source that must be refused: the edit to make in the town and the exact message expected.
// The path says where the town is changed, which need not be the field that the message names.
struct Refusal {
    const char* path;  // where the base source is changed
    QJsonValue value;  // undefined: the key is removed
    const char* message;
    const char* path2 = nullptr;  // a second change, when one is not enough
    QJsonValue value2 = {};
};

TEST(BuildNetwork, RefusesBadSourcesNamingTheField)
{
    // One stop more than the 255 positions that a line may have.
    const QJsonArray tooMany = [] {
        QJsonArray a;
        for (int i = 0; i < 256; ++i) {
            a.append("Birch");
        }
        return a;
    }();
    // The builder reports the first fault it meets. Turning Elm into a second Birch also leaves
    // Blue with an unknown stop, yet the message is about the station list, which is thus checked
    // earlier. A group missing from lines[0] is reported at lines[1], the first record that has
    // one. Sizes include the terminator: 600 characters of two bytes and two more make 1202. The
    // date range ends on the day when a 32-bit count of seconds from 1904 runs out.
    const Refusal cases[] = {
        {"lines[1].stops[2]", "Opera", "lines[1].stops[2]: unknown station \"Opera\""},
        {"lines[0].colour", "#12345", "lines[0].colour: expected a colour as \"#rrggbb\""},
        {"lines[0].stoptime", 9, "lines[0].stoptime: unknown key"},
        {"properties.encodnig", "U", "properties.encodnig: unknown key"},
        {"lines[2].hours", QJsonObject{{"mon-fri", "5-24"}, {"fri", "6"}},
         "lines[2].hours.mon-fri: a day is given twice"},
        {"lines[2].hours", QJsonObject{{"weekdays", "5-24"}},
         "lines[2].hours.weekdays: \"weekdays\" is not a day (mon ... sun, daily, special, all)"},
        {"lines[2].hours", QJsonObject{{"sun", "5-25"}},
         "lines[2].hours.sun: \"5-25\" is not an hour or a range of hours such as 5-24"},
        {"lines[0].stopTime", 256, "lines[0].stopTime: expected a whole number from 0 to 255"},
        {"lines[0].stopTime", kRemove, "lines[0].stopTime: missing"},
        {"lines[0].wait", 9.5, "lines[0].wait: expected a whole number from -128 to 127"},
        {"lines[0].type", "ab",
         "lines[0].type: expected one character, such as \" \", \"{\" or \"}\""},
        {"lines[1].lineNumber", 2,
         "lines[1].lineNumber: expected 0 (the line before) or 1 (the next): line numbers run from "
         "0 without gaps, with the records of one line next to each other"},
        {"lines[0].lineNumber", 1, "lines[0].lineNumber: the first line record has line number 0"},
        {"lines[0].group", "tram", "lines[0].group: unknown group \"tram\""},
        {"lines[0].group", kRemove,
         "lines[1].group: lines[0] has no group, and the first line decides whether the network "
         "has groups; give lines[0] a group too"},
        {"lines[1].stops", tooMany, "lines[1].stops: 256 positions, more than 255"},
        {"stations[4]", "Birch",
         "stations[4]: \"Birch\" is already stations[1]; give one of them a \"key\" to tell them "
         "apart"},
        {"stations[4]", "", "stations[4]: a station needs a name"},
        {"properties.encoding", "0",
         "stations[7]: \"Op\u00e9ra\" cannot be written in the code page windows-1251; use the "
         "encoding \"U\" or another code page",
         "properties.typeIndex", 4},
        {"properties.codePage", "klingon", "properties.codePage: unknown code page \"klingon\""},
        {"properties.encoding", "UTF-16",
         "properties.encoding: expected \"U\", \"0\", \"nul\", \"padded\" or one ASCII character "
         "(padded)"},
        {"properties.description", QString(500, u'x'),
         "properties.description: 500 characters, more than the 499 that fit"},
        {"properties.headerName", "A header name much too long to fit",
         "properties.headerName: 34 bytes, more than the 27 that the header holds"},
        {"properties.name", "A network name much too long for the header",
         "properties.headerName: the name does not fit the header (at most 27 single-byte "
         "characters); give a headerName"},
        {"properties.creationDate", "2041-01-01",
         "properties.creationDate: expected a date from 1904-01-01 to 2040-02-06"},
        {"properties.creationDate", "1 March 2026",
         "properties.creationDate: expected a date as YYYY-MM-DD"},
        {"lines[0].name", QString(600, u'n'),
         "lines[0].name: takes 1202 bytes with its terminator, more than 1024"},
        {"changes.defaultTime", 0, "changes.defaultTime: expected a whole number from 1 to 255"},
        {"changes.stations", QJsonObject{{"Birc", 20}},
         "changes.stations.Birc: unknown station \"Birc\""},
        {"changes.through[0].to", "Green", "changes.through[0].to: unknown line \"Green\""},
        {"changes.through[0]", QJsonObject{{"from", "Red"}, {"to", "Blue"}, {"station", "Alder"}},
         "changes.through[0].station: lines[1] (\"Blue\") does not stop at \"Alder\""},
        {"changes.through[0]", QJsonObject{{"from", "Red"}, {"to", "Blue"}},
         "changes.through[0]: give the station, or both fromPosition and toPosition"},
        {"changes.through[0]",
         QJsonObject{{"from", "Red"}, {"to", "Blue"}, {"station", "Birch"}, {"fromPosition", 2}},
         "changes.through[0].fromPosition: position 2 of lines[0] (\"Red\") is not \"Birch\""},
        {"changes.waits",
         QJsonArray{QJsonObject{{"line", "Blue"}, {"station", "Alder"}, {"time", 6}}},
         "changes.waits[0].station: lines[1] (\"Blue\") does not stop at \"Alder\""},
        {"changes.waits",
         QJsonArray{QJsonObject{{"line", "Blue"}, {"station", "Fir"}, {"time", 256}}},
         "changes.waits[0].time: expected a whole number from 0 to 255"},
        {"changes.waits",
         QJsonArray{
             QJsonObject{{"line", "Blue"}, {"station", "Fir"}, {"from", "Green"}, {"time", 6}}},
         "changes.waits[0].from: unknown line \"Green\""},
        {"changes.waits",
         QJsonArray{QJsonObject{{"line", "Blue"}, {"station", "Fir"}, {"time", 6}},
                    QJsonObject{{"line", "Blue"}, {"station", "Fir"}, {"time", 9}}},
         "changes.waits[1]: the wait of this line at this station is given twice"},
        {"walks[0].to", "Dogwood", "walks[0].to: lines[2] (\"Ring\") does not stop at \"Dogwood\""},
        {"walks[0].to", "Op\u00e9ra", "walks[0].to: a walking link leads to another station"},
        {"walks[0].position", 3,
         "walks[0].position: position 3 of lines[2] (\"Ring\") is not \"Fir\""},
        {"places[1].station", "Op\u00e9ra",
         "places[1].station: \"Op\u00e9ra\" already has its places in places[0]; put them in one "
         "text"},
        {"groups[0].icon", 10, "groups[0].icon: expected a whole number from 0 to 9"},
        {"lines", kRemove, "lines: missing"},
        {"extra", 1, "extra: unknown key"},
    };
    for (const Refusal& k : cases) {
        SCOPED_TRACE(k.path);
        QJsonValue v = TownObject();
        SetAt(v, QString::fromLatin1(k.path), k.value);
        // The code page case needs both edits: the single-byte encoding and the network type whose
        // code page, windows-1251, has no é.
        if (k.path2) {
            SetAt(v, QString::fromLatin1(k.path2), k.value2);
        }
        const auto built = BuildNetworkFromJson(Json(v.toObject()));
        EXPECT_FALSE(built);
        // The whole message is compared, so a change to the builder's wording has to be made in
        // the table above as well.
        EXPECT_EQ(built.message().toStdString(), std::string(k.message));
    }
}

TEST(BuildNetwork, RefusesAmbiguousLineReferencesAndBrokenJson)
{
    QJsonValue v = TownObject();
    SetAt(v, u"lines[2].name", "Blue");  // two records called Blue, no ids
    SetAt(v, u"changes.through[0]",
          QJsonObject{{"from", "Blue"}, {"to", "Red"}, {"station", "Birch"}});
    // The first walk names Ring, which is gone after the renaming. It is dropped so that the
    // ambiguous name is the one thing wrong with the source.
    SetAt(v, u"walks", QJsonArray{});
    const auto ambiguous = BuildNetworkFromJson(Json(v.toObject()));
    EXPECT_EQ(ambiguous.code(), BuildError::Refused);
    EXPECT_EQ(ambiguous.message(),
              QStringLiteral("changes.through[0].from: \"Blue\" names 2 line records; give "
                             "them ids to tell them apart"));

    // The stray comma stands in the second line of the source, and the message has to lead there.
    const auto broken = BuildNetworkFromJson("{\n\"properties\": {,}\n}");
    EXPECT_EQ(broken.code(), BuildError::NotJson);
    EXPECT_EQ(broken.message(), QStringLiteral("line 2: unterminated object"));
    // This is valid JSON, but without an object at the top it gets the same code as text that
    // cannot be parsed.
    const auto array = BuildNetworkFromJson("[1]");
    EXPECT_EQ(array.code(), BuildError::NotJson);
    EXPECT_EQ(array.message(), QStringLiteral("the source is not a JSON object"));
    // The source also lacks required parts such as the lines, yet the misspelt key is what gets
    // reported, so a typing slip is not answered with a message about something missing.
    const auto misspelt = BuildNetworkFromJson(Json(QJsonObject{{"propertes", QJsonObject{}}}));
    EXPECT_EQ(misspelt.code(), BuildError::BadField);
    EXPECT_EQ(misspelt.message(), QStringLiteral("propertes: unknown key"));
}

// `count` line records that all stop at Alder and Birch, each in a group of its own if asked.
QJsonArray AlderBirchLines(int count, bool grouped = false)
{
    QJsonArray lines;
    for (int i = 0; i < count; ++i) {
        // The names are numbers and so differ, which makes each record a line of its own. With
        // both stops shared, n lines give n * (n - 1) changes at each of the two stations.
        QJsonObject line{
            {"name", QString::number(i)}, {"stopTime", 9}, {"stops", QJsonArray{"Alder", "Birch"}}};
        if (grouped) {
            // The group ids are the same numbers, so a caller has to declare groups with the ids 0
            // to count - 1.
            line.insert("group", QString::number(i));
        }
        lines.append(line);
    }
    return lines;
}

TEST(BuildNetwork, RefusesOverfullTables)
{
    // Each case goes over one limit, by one entry in the first three and far over in the last. The
    // code tells a full connection table apart from the other refusals.
    const struct {
        const char* what;
        std::function<void(QJsonValue&)> edit;
        BuildError code;
        const char* message;
    } cases[] = {
        {"3001 stations",
         [](QJsonValue& v) {
             // The new list has neither Alder nor Birch, which the town's lines still name. The
             // number of stations therefore has to be checked before the stops are looked up.
             QJsonArray stations;
             for (int i = 0; i < 3001; ++i) {
                 stations.append(QStringLiteral("S%1").arg(i));
             }
             SetAt(v, u"stations", stations);
         },
         BuildError::Refused, "stations: 3001 stations, more than 3000"},
        {"257 line records", [](QJsonValue& v) { SetAt(v, u"lines", AlderBirchLines(257)); },
         BuildError::Refused, "lines: 257 line records, more than 256"},
        {"51 groups",
         [](QJsonValue& v) {
             // Declaring 51 groups is not what gets reported: the message points to lines[50], the
             // first record that uses a 51st group.
             QJsonArray groups;
             for (int i = 0; i < 51; ++i) {
                 groups.append(QJsonObject{{"id", QString::number(i)}, {"name", "G"}, {"icon", 0}});
             }
             SetAt(v, u"groups", groups);
             SetAt(v, u"lines", AlderBirchLines(51, true));
         },
         BuildError::Refused, "lines[50].group: more than 50 groups"},
        // 200 x 199 changes at Alder and as many at Birch.
        {"79 600 changes", [](QJsonValue& v) { SetAt(v, u"lines", AlderBirchLines(200)); },
         BuildError::ConnectionTableFull,
         "changes: the connection table would hold more than 32767 entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonValue v = TownObject();
        c.edit(v);
        // Nothing else in the way: the town's through connections and walks name its lines.
        SetAt(v, u"changes.through", QJsonArray{});
        SetAt(v, u"walks", QJsonArray{});
        const auto built = BuildNetworkFromJson(Json(v.toObject()));
        EXPECT_EQ(built.code(), c.code);
        EXPECT_EQ(built.message().toStdString(), c.message);
    }
}

TEST(BuildNetwork, RefusesTextsPastSixteenBitOffsets)
{
    // Line names of 1000 bytes fill the pool past 65535 at the 67th record.
    {
        QJsonValue v = TownObject();
        QJsonArray lines;
        for (int i = 0; i < 70; ++i) {
            // Padding on the left to 499 characters keeps the names distinct and makes each one
            // 499 * 2 + 2 = 1000 bytes long. Ten bytes of the pool come before the first name, so
            // record 65 starts at 65010 and still fits, while record 66 would start at 66010.
            lines.append(QJsonObject{{"name", QStringLiteral("%1").arg(i, 499, 10, QChar(u'x'))},
                                     {"stopTime", 9},
                                     {"stops", QJsonArray{"Alder", "Birch"}}});
        }
        SetAt(v, u"lines", lines);
        SetAt(v, u"changes.through", QJsonArray{});
        SetAt(v, u"walks", QJsonArray{});
        const auto built = BuildNetworkFromJson(Json(v.toObject()));
        EXPECT_EQ(built.code(), BuildError::TextPoolFull);
        EXPECT_EQ(built.message().toStdString(),
                  "lines[66].name: the text pool is full: this text would start at byte 66010, "
                  "past the 65535 that 16-bit offsets reach");
    }
    // Place texts: the 67th text would start past the 16-bit offsets.
    {
        QJsonValue v = TownObject();
        QJsonArray stations, places;
        for (int i = 0; i < 70; ++i) {
            stations.append(QStringLiteral("S%1").arg(i));
            // A text again takes 1000 bytes with its terminator. The 66 texts before places[66]
            // fill 66000 bytes, which is already past 65535.
            places.append(QJsonObject{{"station", QStringLiteral("S%1").arg(i)},
                                      {"text", QString(499, u'p')}});
        }
        SetAt(v, u"stations", stations);
        // The stations are now called S0 to S69, so the town's lines would name stops that do not
        // exist. The change time for Birch is emptied below for the same reason.
        SetAt(v, u"lines",
              QJsonArray{QJsonObject{
                  {"name", "Red"}, {"stopTime", 9}, {"stops", QJsonArray{"S0", "S1"}}}});
        SetAt(v, u"changes.through", QJsonArray{});
        SetAt(v, u"walks", QJsonArray{});
        SetAt(v, u"places", places);
        SetAt(v, u"changes.stations", QJsonObject{});
        // A table of its own, not the text pool: leaving out line texts would not help.
        const auto built = BuildNetworkFromJson(Json(v.toObject()));
        EXPECT_EQ(built.code(), BuildError::Refused);
        EXPECT_EQ(built.message(),
                  QStringLiteral("places[66].text: the place texts fill more than the 65535 "
                                 "bytes that 16-bit offsets reach"));
    }
}

TEST(BuildNetwork, DuplicateNamesWithKeys)
{
    QJsonValue v = TownObject();
    // The key is what other parts of the source use to refer to the station, while the name is
    // what the network shows. Both stations appear as Birch after loading, which is refused when
    // neither has a key.
    SetAt(v, u"stations[4]", QJsonObject{{"name", "Birch"}, {"key", "Birch (bus)"}});
    // Elm is gone from the station list, so this stop has to use the new key. The next stop of the
    // same line is the plain Birch, which must still be found without doubt.
    SetAt(v, u"lines[1].stops[0]", "Birch (bus)");
    const auto file = BuildNetworkFromJson(Json(v.toObject()));
    ASSERT_TRUE(file) << file.message().toStdString();
    const auto net = Load(*file);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->stationNames[4], QStringLiteral("Birch"));
    // The key has led to station 4 and not to station 1, which bears the same name.
    EXPECT_EQ(net->lines[1].positions[0], 4);
}

}  // namespace
}  // namespace pavex
