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

// Routes whose records cannot all name a terminus ahead as one user-visible line (a ride on a
// one-way record names the end of every running one-way record after it in its line, a ride on
// a '}' the start of every running one before it) become as few lines as read right, each shown
// with the route's name, colour, group and information text; the walk above finds every text
// right. No '{' is followed by a '}' that does not lead back to where it begins: the lines view
// would show the two as one line run both ways.
TEST(DirectionTextsTest, ARouteThatCannotReadRightAsOneLineBecomesAsFewAsDo)
{
    struct Case {
        const char* feed;
        const char* scenario;
        int lines;
    };
    const Case cases[] = {
        {"railway",
         "the Bay Branch runs Port - Mill - Junction, then on to City or to Docks, every train "
         "one way: in at 7, 8 and 9, out at 16, 17 and 18, short turns Mill - City (nonstop) "
         "both ways and City - Mill at 17:40. At 8 trains from Port to City and to Docks run at "
         "once: in one line the text of one would name the other's end, behind the rider, so "
         "the branch is two lines",
         2},
        {"skip_stop",
         "the J's locals run Ashby - Dover at 6 to 13 and 17 to 20 and back at 6 to 9 and 12 to "
         "20; its expresses, skipping Bel Air, out at 13 to 19 and back at 6 to 12. As two pairs "
         "(each direction's '}' after its '{') a way back runs at hours when its way out does "
         "not and names nothing, whichever pair comes first; with both ways back after both "
         "ways out, a way out always runs before them, so the J stays one line",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const auto r = testing::Import(testing::FeedDir(c.feed));
        ASSERT_TRUE(r.status) << r.status.message().toStdString();
        const auto network = testing::LoadSource(r.source);
        ASSERT_TRUE(network);
        const Network& n = *network;
        EXPECT_EQ(n.lineNumberCount, c.lines);
        EXPECT_EQ(n.shownLineCount(), 1) << "the summary counts the route once";
        for (int l = 0; l < n.lineCount; ++l) {
            const LineRecord& record = n.lines[l];
            SCOPED_TRACE(Stops(n, record).join(u'-').toStdString());
            EXPECT_EQ(LineNameText(n, l), LineNameText(n, 0));
            EXPECT_EQ(record.infoOffset, n.lines[0].infoOffset);
            EXPECT_EQ(record.groupOffset, n.lines[0].groupOffset);
            EXPECT_EQ(std::tuple(record.red, record.green, record.blue),
                      std::tuple(n.lines[0].red, n.lines[0].green, n.lines[0].blue));
            if (record.type == '{' && l + 1 < n.lineCount && n.lines[l + 1].type == '}' &&
                n.lines[l + 1].lineNumber == record.lineNumber) {
                EXPECT_EQ(Stops(n, n.lines[l + 1]).back(), Stops(n, record).front())
                    << "a pair of directions that is not one";
            }
        }
    }
    // The route's own texts, not a default, on every line.
    const auto r = testing::Import(testing::FeedDir("railway"));
    ASSERT_TRUE(r.status);
    const auto network = testing::LoadSource(r.source);
    ASSERT_TRUE(network);
    EXPECT_EQ(LineNameText(*network, network->lineCount - 1), QStringLiteral("Bay Branch"));
    EXPECT_EQ(PoolText(*network, network->lines[network->lineCount - 1].infoOffset),
              QStringLiteral("Port - City and Docks"));
    EXPECT_EQ(network->lines[network->lineCount - 1].red, 0x1E);
}

}  // namespace
}  // namespace pavex::gtfs
