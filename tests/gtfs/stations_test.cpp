// Which stops become one station, and the order of names the import sorts stations and lines by.
#include "netbuild/gtfs/stations.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace pavex::gtfs {
namespace {

// A stop placed in metres north and east of a point in the city.
struct StopRow {
    const char* name;
    double north = 0, east = 0;
    int locationType = 0;
    int32_t parent = -1;
    bool positioned = true;
};

struct TransferRow {
    int32_t from, to;
    int type;
};

Feed FeedOf(const std::vector<StopRow>& rows, const std::vector<TransferRow>& transfers)
{
    constexpr double kLat = 48.8, kLon = 2.35;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    constexpr double kMetresPerDegree = 6371000.0 * kRadians;
    Feed feed;
    for (const StopRow& row : rows) {
        Stop stop;
        stop.id = std::to_string(feed.stops.size());
        stop.name = QString::fromUtf8(row.name);
        stop.hasPosition = row.positioned;
        if (row.positioned) {
            stop.lat = kLat + row.north / kMetresPerDegree;
            stop.lon = kLon + row.east / (kMetresPerDegree * std::cos(kLat * kRadians));
        }
        stop.locationType = row.locationType;
        stop.parent = row.parent;
        // As stops.txt is read: a platform stands for its parent station.
        stop.station = row.parent >= 0 ? row.parent : int32_t(feed.stops.size());
        feed.stops.push_back(stop);
    }
    for (const TransferRow& t : transfers) {
        feed.transfers.push_back({t.from, t.to, t.type, t.type == kTransferMinimumTime ? 120 : -1});
    }
    return feed;
}

TEST(StationsTest, StationsOfOneNameMergeWhenNearOrJoinedByATransfer)
{
    const struct {
        const char* name;
        std::vector<StopRow> stops;
        std::vector<TransferRow> transfers;
        double metres;
        std::vector<int32_t> stations;  // the station of each stop afterwards
        int merged;
    } cases[] = {
        {"within the distance", {{"Pont"}, {"Pont", 60}}, {}, 100, {0, 0}, 1},
        {"beyond the distance", {{"Pont"}, {"Pont", 150}}, {}, 100, {0, 1}, 0},
        // Side by side at one latitude: the band of latitude must not leave the pair out.
        {"east of each other", {{"Pont"}, {"Pont", 0, 80}}, {}, 100, {0, 0}, 1},
        {"near but another name", {{"Pont"}, {"Pont Neuf", 10}}, {}, 100, {0, 1}, 0},
        // The far one stays a station of its own; the first in stops.txt stands for the near
        // pair although it lies north of the other.
        {"far namesake kept apart",
         {{"Eglise", 30}, {"Eglise", 5000}, {"Eglise"}},
         {},
         100,
         {0, 1, 0},
         1},
        // Each within the distance of the next: all three are one place.
        {"a chain of near stations",
         {{"Pont"}, {"Pont", 80}, {"Pont", 160}},
         {},
         100,
         {0, 0, 0},
         2},
        {"recommended transfer joins far namesakes",
         {{"Port"}, {"Port", 2000}},
         {{0, 1, kTransferRecommended}},
         100,
         {0, 0},
         1},
        {"timed transfer", {{"Port"}, {"Port", 2000}}, {{1, 0, kTransferTimed}}, 100, {0, 0}, 1},
        {"minimum-time transfer",
         {{"Port"}, {"Port", 2000}},
         {{0, 1, kTransferMinimumTime}},
         100,
         {0, 0},
         1},
        // Types beyond "not possible" are between trips, not stations.
        {"in-seat transfer joins nothing", {{"Port"}, {"Port", 2000}}, {{0, 1, 4}}, 100, {0, 1}, 0},
        {"transfer between other names",
         {{"Port"}, {"Quai", 2000}},
         {{0, 1, kTransferRecommended}},
         100,
         {0, 1},
         0},
        {"impossible transfer keeps near namesakes apart",
         {{"Port"}, {"Port", 20}},
         {{1, 0, kTransferNotPossible}},
         100,
         {0, 1},
         0},
        {"no distance merges nothing",
         {{"Port"}, {"Port"}, {"Quai"}, {"Quai", 2000}},
         {{2, 3, kTransferRecommended}},
         0,
         {0, 1, 2, 3},
         0},
        {"a stop without a position is no station to merge",
         {{"Pont"}, {"Pont", 0, 0, 0, -1, false}},
         {{0, 1, kTransferRecommended}},
         100,
         {0, 1},
         0},
        // Two parent stations of one complex: their platforms follow them.
        {"parent stations and their platforms",
         {{"Central", 0, 0, 1},
          {"Central 1", 0, 10, 0, 0},
          {"Central", 60, 0, 1},
          {"Central 2", 60, 10, 0, 2}},
         {},
         100,
         {0, 0, 0, 0},
         1},
        // A transfer between platforms speaks for their stations.
        {"transfer between platforms of far parents",
         {{"Central", 0, 0, 1}, {"A", 0, 0, 0, 0}, {"Central", 900, 0, 1}, {"B", 900, 0, 0, 2}},
         {{1, 3, kTransferRecommended}},
         100,
         {0, 0, 0, 0},
         1},
        {"impossible transfer between platforms",
         {{"Central", 0, 0, 1}, {"A", 0, 0, 0, 0}, {"Central", 20, 0, 1}, {"B", 20, 0, 0, 2}},
         {{3, 1, kTransferNotPossible}},
         100,
         {0, 0, 2, 2},
         0},
        // A platform is not a station: its name matters not, its parent's does.
        {"platform named like a near stop",
         {{"Halles", 0, 0, 1}, {"Marche", 0, 0, 0, 0}, {"Marche", 5}},
         {},
         100,
         {0, 0, 2},
         0},
    };
    for (const auto& c : cases) {
        Feed feed = FeedOf(c.stops, c.transfers);
        EXPECT_EQ(MergeStations(feed, c.metres), c.merged) << c.name;
        std::vector<int32_t> stations;
        for (const Stop& stop : feed.stops) {
            stations.push_back(stop.station);
        }
        EXPECT_EQ(stations, c.stations) << c.name;
    }
}

// Eighty thousand stops of one name along one parallel, in pairs 30 m apart with 700 m between
// pairs: only the pairs merge. Every stop lies within the band of latitude of every other, which
// once made this a comparison of each with all.
TEST(StationsTest, NamesakesSpreadEastToWestMergeOnlyWithTheirNeighbours)
{
    std::vector<StopRow> rows;
    for (int i = 0; i < 40000; ++i) {
        rows.push_back({"Halte", 0, i * 730.0});
        rows.push_back({"Halte", 0, i * 730.0 + 30});
    }
    Feed feed = FeedOf(rows, {});
    EXPECT_EQ(MergeStations(feed, 100), 40000);
    for (size_t i = 0; i < feed.stops.size(); ++i) {
        ASSERT_EQ(feed.stops[i].station, int32_t(i & ~size_t(1))) << i;
    }
}

TEST(StationsTest, NaturalOrderSetsCaseAndAccentsAsideAndReadsNumbersByValue)
{
    const struct {
        const char* first;
        const char* second;
    } before[] = {
        {"Stop 2", "Stop 10"},  // numbers by value, not digit by digit
        {"Stop 9", "Stop 10"},  //
        {"2", "10"},            //
        {"Line 2", "Line 2A"},  // a number and then letters
        {"Line 2A", "Line 3"},  //
        {"alpha", "Beta"},      // case aside: by code units "B" comes before "a"
        {"Élysée", "Zoo"},      // accents aside: by code units "É" comes after "Z"
        {"École", "Ecoles"},    //
        {"Etoile", "Étoile"},   // the same letters: the plain one first
    };
    for (const auto& c : before) {
        const QString a = QString::fromUtf8(c.first), b = QString::fromUtf8(c.second);
        EXPECT_TRUE(NaturalLess(a, b)) << c.first << " before " << c.second;
        EXPECT_FALSE(NaturalLess(b, a)) << c.first << " before " << c.second;
    }
    // Names that differ in case alone are neither before the other.
    for (const auto& [a, b] :
         {std::pair{"gare du nord", "Gare du Nord"}, std::pair{"Rer B", "RER B"}}) {
        EXPECT_FALSE(NaturalLess(QString::fromUtf8(a), QString::fromUtf8(b))) << a;
        EXPECT_FALSE(NaturalLess(QString::fromUtf8(b), QString::fromUtf8(a))) << a;
    }
}

}  // namespace
}  // namespace pavex::gtfs
