// Where a merged complex walks from, and the names that tell stations of one name apart.
#include "gtfs_fixture.h"

namespace pavex::gtfs {
namespace {

using testing::FeedCopy;
using testing::FeedDir;
using testing::Import;

TEST(WalksAndNamesTest, AMergedComplexWalksFromItsNearestPart)
{
    // The complex feed's Union Sq is two parent stations 330 m apart, merged into one that
    // keeps the first one's position. Line D calls at Park Pl, 222 m from the second part and
    // 555 m from the first: within the 300 m walking distance of the complex, measured from its
    // nearest part, so there is a walk (and a change on foot) of 222 m at 1.2 m/s.
    FeedCopy feed("complex");
    feed.write(QStringLiteral("stops.txt"), feed.read(QStringLiteral("stops.txt")) +
                                                "P,Park Pl,40.7400,-73.9900,,\n" +
                                                "Q,Quay,40.7500,-73.9900,,\n");
    feed.write(QStringLiteral("routes.txt"), feed.read(QStringLiteral("routes.txt")) + "D,D,1\n");
    feed.write(QStringLiteral("trips.txt"), feed.read(QStringLiteral("trips.txt")) + "D,WK,D0\n");
    feed.write(QStringLiteral("stop_times.txt"),
               feed.read(QStringLiteral("stop_times.txt")) +
                   "D0,08:00:00,08:00:00,P,1\nD0,08:02:00,08:02:00,Q,2\n");
    const auto r = Import(feed.path());
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    std::map<QString, QString> keyOf;
    for (const SourceStation& s : r.source.stations) {
        keyOf[s.name] = s.key;
    }
    int walks = 0;
    for (const SourceWalk& w : r.source.walks) {
        if (w.from == keyOf[QStringLiteral("Union Sq")] &&
            w.to == keyOf[QStringLiteral("Park Pl")]) {
            EXPECT_EQ(w.time, 19);  // 185 s
            ++walks;
        }
    }
    EXPECT_EQ(walks, 1);
    const auto& links = r.source.changes.links;
    EXPECT_TRUE(std::any_of(links.begin(), links.end(), [&](const SourceChangeLink& l) {
        return std::minmax(l.first, l.second) ==
               std::minmax(keyOf[QStringLiteral("Union Sq")], keyOf[QStringLiteral("Park Pl")]);
    }));
}

TEST(WalksAndNamesTest, StationsOfOneNameAreNamedForEveryLineThatCallsThere)
{
    // Two stations named Gun Hill 11 km apart: line 2 calls at the first, line 7 at the second.
    // Line 5 runs Cerisaie - Bel Air sixty times a day and once, late, Cerisaie - Gun Hill: a
    // pattern too rare to get a record, but line 5 does call there.
    const auto r = Import(FeedDir("dropped_pattern"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.summary.droppedPatterns, 1);
    QStringList names;
    for (const SourceStation& s : r.source.stations) {
        names << s.name;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Gun Hill (2, 5)")))
        << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Gun Hill (7)"))) << names.join(u',').toStdString();
}

}  // namespace
}  // namespace pavex::gtfs
