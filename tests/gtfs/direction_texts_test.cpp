// The direction text of every ride names a terminus ahead of the rider: for each record of
// every fixture feed, imported and loaded as the application would, a ride over the whole
// record each way it runs, described by the route description itself.
#include "gtfs_fixture.h"
#include "route/description.h"

#include <QDir>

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

}  // namespace
}  // namespace pavex::gtfs
