// The direction text of every ride names a terminus ahead of the rider: for each record of
// every fixture feed, imported and loaded as the application would, a ride over the whole
// record each way it runs, described by the route description itself.
#include "gtfs_fixture.h"
#include "route/description.h"

#include <QDir>
#include <algorithm>
#include <map>
#include <tuple>

namespace pavex::gtfs {
namespace {

// Whether station `x` lies ahead of a ride on `line` that ends at position `end` coming from
// position `before`: it is that end, or it lies beyond it on another record of the same line
// that runs the same way.
bool Ahead(const Network& n, int line, int before, int end, int x)
{
    const int16_t endStation = n.lines[line].positions[end];
    const int16_t beforeStation = n.lines[line].positions[before];
    if (x == endStation) {
        return true;
    }
    for (int m = 0; m < n.lineCount; ++m) {
        const LineRecord& r = n.lines[m];
        if (m == line || r.lineNumber != n.lines[line].lineNumber) {
            continue;
        }
        auto at = [&](int station) {
            for (int p = 0; p < r.positionCount; ++p) {
                if (r.positions[p] == station) {
                    return p;
                }
            }
            return -1;
        };
        const int p0 = at(beforeStation), p1 = at(endStation), p2 = at(x);
        if (p0 >= 0 && p1 >= 0 && p2 >= 0 &&
            ((p0 < p1 && p1 < p2) || (!IsOneWay(r) && p0 > p1 && p1 > p2))) {
            return true;
        }
    }
    return false;
}

// The stop next to position `p` towards `towards`, skipping positions without a station.
int NextStop(const Network& n, int line, int p, int towards)
{
    const int step = towards > p ? 1 : -1;
    for (int q = p + step; q != towards; q += step) {
        if (n.isStation(n.lines[line].positions[q])) {
            return q;
        }
    }
    return towards;
}

TEST(DirectionTextsTest, EveryRideOfEveryFixtureFeedNamesATerminusAhead)
{
    const QDir feeds(testing::FeedDir(""));
    int rides = 0;
    for (const QString& name : feeds.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        SCOPED_TRACE(name.toStdString());
        const auto r = testing::Import(feeds.filePath(name));
        if (!r.status) {
            continue;  // feeds made to be refused
        }
        const auto network = testing::LoadSource(r.source);
        ASSERT_TRUE(network);
        const Network& n = *network;
        for (int line = 0; line < n.lineCount; ++line) {
            const LineRecord& record = n.lines[line];
            const int last = record.positionCount - 1;
            if (record.type == ' ' && record.positions[0] == record.positions[last]) {
                continue;  // a ring names the stops ahead of the rider on it
            }
            for (const bool up : {true, false}) {
                if (!up && IsOneWay(record)) {
                    continue;
                }
                // Every hour the record runs, since the text depends on the records running.
                for (int hour = 0; hour < 24; ++hour) {
                    for (int day = 0; day < 7; ++day) {
                        if (!(record.hourDays[size_t(hour)] & (1 << day))) {
                            continue;
                        }
                        PeriodSelection period;
                        period.dayHour = uint8_t(hour << 3 | day);
                        period.selectedDay = day;
                        period.selectedHour = hour;
                        pavex::Route route;
                        route.lastStep = 0;
                        route.steps[0] = {uint8_t(line), uint8_t(up ? 0 : last),
                                          uint8_t(up ? last : 0), 0};
                        QString text = DirectionText(n, route, 0, period);
                        const uint16_t label =
                            up ? record.forwardNameOffset : record.backwardNameOffset;
                        if (label) {
                            text.chop(PoolText(n, label).size() + 3);  // " (label)"
                        }
                        const int end = up ? last : 0;
                        const int before = NextStop(n, line, end, up ? 0 : last);
                        for (const QString& named : text.split(QStringLiteral("/ "))) {
                            int x = -1;
                            for (int s = 0; s < n.stationCount; ++s) {
                                if (n.stationNames[size_t(s)] == named.trimmed()) {
                                    x = s;
                                }
                            }
                            EXPECT_TRUE(x >= 0 && Ahead(n, line, before, end, x))
                                << "record " << line << (up ? " up" : " down") << " at " << hour
                                << ":00 day " << day << " reads \"Direction" << text.toStdString()
                                << "\"";
                        }
                        ++rides;
                    }
                }
            }
        }
    }
    EXPECT_GT(rides, 0);
}

// The stations along a record, positions without a station left out.
QStringList Stops(const Network& n, const LineRecord& r)
{
    QStringList names;
    for (int p = 0; p < r.positionCount; ++p) {
        if (n.isStation(r.positions[p])) {
            names << n.stationNames[size_t(r.positions[p])];
        }
    }
    return names;
}

TEST(DirectionTextsTest, ARailwayBranchWhoseTrainsRunApartAtOnceBecomesTwoLines)
{
    // The Bay Branch runs Port - Mill - Junction, then on to City or to Docks. Every train runs
    // one way: towards City and Docks at 7, 8 and 9, back at 16, 17 and 18, and short turns
    // Mill - City (nonstop) both ways and City - Mill at 17:40. At 8 trains from Port to City
    // and from Port to Docks run at once: in one user-visible line, the direction of one would
    // name the other's terminus, behind the rider (a ride on a one-way record names every
    // running one-way record after it). So the branch becomes two lines, both shown with the
    // route's name, colour, group and information text, the walk above finds every text right,
    // and no one-way record is followed by a '}' that is not its way back (the lines view
    // would show the two as one pair of directions).
    const auto r = testing::Import(testing::FeedDir("railway"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    const auto network = testing::LoadSource(r.source);
    ASSERT_TRUE(network);
    const Network& n = *network;
    ASSERT_EQ(n.lineCount, 6);
    EXPECT_EQ(n.lineNumberCount, 2);
    const QStringList toCity = {"Port", "Mill", "Junction", "City"};
    const QStringList toDocks = {"Port", "Mill", "Junction", "Docks"};
    std::map<QStringList, int> lineNumberOf;
    for (int l = 0; l < n.lineCount; ++l) {
        const LineRecord& record = n.lines[l];
        SCOPED_TRACE(Stops(n, record).join(u'-').toStdString());
        lineNumberOf[Stops(n, record)] = record.lineNumber;
        EXPECT_EQ(LineNameText(n, l), QStringLiteral("Bay Branch"));
        EXPECT_EQ(PoolText(n, record.infoOffset), QStringLiteral("Port - City and Docks"));
        EXPECT_EQ(record.groupOffset, n.lines[0].groupOffset);
        EXPECT_EQ(std::tuple(record.red, record.green, record.blue), std::tuple(0x1E, 0x6F, 0xB0));
        EXPECT_TRUE(IsOneWay(record));
        if (record.type == '{' && l + 1 < n.lineCount && n.lines[l + 1].type == '}' &&
            n.lines[l + 1].lineNumber == record.lineNumber) {
            QStringList back = Stops(n, n.lines[l + 1]);
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(back, Stops(n, record)) << "a pair of directions that is not one";
        }
    }
    ASSERT_TRUE(lineNumberOf.count(toCity) && lineNumberOf.count(toDocks));
    EXPECT_NE(lineNumberOf[toCity], lineNumberOf[toDocks]);
}

}  // namespace
}  // namespace pavex::gtfs
