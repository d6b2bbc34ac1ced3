// When and where a record says its line runs, and how long its hops take: a rider who finds a
// line running at a station in an hour must find a trip there, and the minutes a route shows
// must follow the trips' running times.
#include "gtfs_fixture.h"

namespace pavex::gtfs {
namespace {

using testing::FeedDir;
using testing::Import;
using testing::StopNames;

// The hours of a record with any day set.
std::vector<int> HoursRun(const SourceLine& line)
{
    std::vector<int> hours;
    for (int h = 0; h < 24; ++h) {
        if (line.hourDays[size_t(h)]) {
            hours.push_back(h);
        }
    }
    return hours;
}

// type, stations and hours of each record, in record order.
struct Shown {
    char type;
    QStringList stops;
    std::vector<int> hours;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << '\'' << s.type << "' [" << s.stops.join(QStringLiteral(" ")).toStdString() << "] at";
    for (const int h : s.hours) {
        *os << ' ' << h;
    }
}

std::vector<Shown> Records(const NetworkSource& source)
{
    std::vector<Shown> out;
    for (const SourceLine& line : source.lines) {
        out.push_back({char(line.type), StopNames(source, line), HoursRun(line)});
    }
    return out;
}

TEST(ServiceHoursTest, RecordsRunWhenTheirTripsRun)
{
    struct Case {
        const char* feed;
        const char* scenario;
        std::vector<Shown> records;
    };
    const QStringList ad = {"Ashby", "Bel Air", "Cerisaie", "Dover"};
    const QStringList da = {"Dover", "Cerisaie", "Bel Air", "Ashby"};
    const Case cases[] = {
        {"night_shuttle",
         "the line runs Ashby-Dover both ways at 6, 7 and 8; at 2 and 3 at night a shuttle runs "
         "Cerisaie-Dover both ways: it gets a record of its own, and the whole line does not run "
         "at night",
         {{'+', ad, {6, 7, 8}}, {'+', {"Cerisaie", "Dover"}, {2, 3}}}},
        {"peak_express",
         "an express runs towards Dover at 7, 8 and 9 and back at 16, 17 and 18: two one-way "
         "records, each direction at its own hours (and, as they never run together, each named "
         "by its own terminus)",
         {{'{', ad, {7, 8, 9}}, {'{', da, {16, 17, 18}}}},
        // At 22, the line's last hour, the trips leave Ashby and every station the other way
        // early in the hour only: a rider reaching one of them later finds nothing, so from 22
        // on the line runs over the stretch still left late, one way (it ran whole at 22
        // before the end of the day was cut).
        {"late_last_trip",
         "twelve minutes a hop; the last trips towards Etoile leave at 22:10 and 22:21, so they "
         "leave Dover at 22:46 and 22:57 and arrive after 23:00; the other way they leave Bel "
         "Air at 22:27 at the latest: a trip that only arrives in an hour takes nobody on, so "
         "the line does not run at 23",
         {{'+', {"Ashby", "Bel Air", "Cerisaie", "Dover", "Etoile"}, {20, 21}},
          {'{', {"Bel Air", "Cerisaie", "Dover", "Etoile"}, {22}}}},
        // S ran whole at 12 before the end of the day was cut; a rider reaching Fontaine or
        // Gare late in that hour found the day's last train gone.
        {"last_hour",
         "L: the last trips leave Ashby at 22:35 and Etoile at 22:40, twelve minutes a hop, so "
         "at 23 they leave Dover at 23:11 and Cerisaie and Bel Air by 23:16 and no station after "
         "23:30: a rider at 23 finds them gone at most stations, so L does not run at 23. S: one "
         "train every two hours, at 8:00, 10:00 and 12:20, eight minutes a hop: a pause of an "
         "hour between trains is not the end of its day, so S runs at 8 and 10; at 12, the end "
         "of its day, the 12:20 leaves Halle after 12:30 but Fontaine and Gare before, so S runs "
         "from Halle on at 12",
         {{' ', {"Ashby", "Bel Air", "Cerisaie", "Dover", "Etoile"}, {21, 22}},
          {'{', {"Fontaine", "Gare", "Halle", "Iris"}, {8, 10}},
          {'{', {"Halle", "Iris"}, {12}}}},
        {"last_trips",
         "ten stations seven minutes apart, every quarter of an hour towards Jade until 22:45 "
         "from Ashby, the other way until 21:55 from Jade: at 23 the last train has left the "
         "first stations, and still leaves Halle at 23:34 and Iris at 23:41; a rider finds L "
         "there at 23, and nowhere else",
         {{'+',
           {"Ashby", "Bel Air", "Cerisaie", "Dover", "Etoile", "Fontaine", "Gare", "Halle", "Iris",
            "Jade"},
           {20, 21, 22}},
          {'{', {"Halle", "Iris", "Jade"}, {23}}}},
        {"rare_express",
         "all trains stop everywhere both ways at 7, 8, 16 and 17; an express Ashby-Bel "
         "Air-Dover-Etoile runs every ten minutes at 10, 11 and 12; one train at 11:35 calls at "
         "Ashby, Bel Air and Etoile only, too rare for a record: its hour goes to the express, "
         "which runs then anyway, not to the all-stops line, which would then run at 11 both "
         "ways, at Cerisaie and Dover where no train calls (and at 9, where the 8:50s leave only "
         "the last stations early in the hour, no longer the end of its morning)",
         {{'+', {"Ashby", "Bel Air", "Cerisaie", "Dover", "Etoile"}, {7, 8, 16, 17}},
          {'{', {"Ashby", "Bel Air", "Dover", "Etoile"}, {10, 11, 12}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const auto r = Import(FeedDir(c.feed));
        ASSERT_TRUE(r.status) << r.status.message().toStdString();
        EXPECT_EQ(Records(r.source), c.records);
    }
}

TEST(ServiceHoursTest, TheReferenceWeekIsOneOfUsualService)
{
    // January 2026: W on weekdays three times at 8, S on Sundays once at 10. Monday 5 January,
    // in the first whole week, is a holiday: the Sunday service runs. The week of 12 January
    // has every weekday's usual service, so W runs Monday to Friday and S on Sunday only.
    auto r = Import(FeedDir("holiday_week"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.summary.weekStart, QDate(2026, 1, 12));
    ASSERT_EQ(r.source.lines.size(), 2u);
    EXPECT_EQ(r.source.lines[0].hourDays[10], 0x40);  // S
    EXPECT_EQ(r.source.lines[1].hourDays[8], 0x1F);   // W
    EXPECT_TRUE(r.summary.notes.contains(
        QStringLiteral("hours and days are those of the week of 2026-01-12, whose days run each "
                       "weekday's usual service; the first whole week, of 2026-01-05, has 1 "
                       "day(s) of other service (--week chooses another week)")))
        << r.summary.notes.join(u'\n').toStdString();

    // --week still decides.
    ImportOptions options = testing::FixedDate();
    options.week = QDate(2026, 1, 7);
    r = Import(FeedDir("holiday_week"), options);
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    EXPECT_EQ(r.summary.weekStart, QDate(2026, 1, 5));
    EXPECT_EQ(r.source.lines[0].hourDays[10], 0x41);
    EXPECT_EQ(r.source.lines[1].hourDays[8], 0x1E);
}

TEST(ServiceHoursTest, ALongHopGetsPositionsWithoutAStation)
{
    // Two minutes from Ashby to Bel Air and on to Cerisaie, eight from there to Dover: with a
    // unit of two minutes, three positions without a station lengthen the last hop, so that a
    // ride to Dover shows twelve minutes, not six.
    const auto r = Import(FeedDir("long_hop"));
    ASSERT_TRUE(r.status) << r.status.message().toStdString();
    ASSERT_EQ(r.source.lines.size(), 1u);
    const SourceLine& line = r.source.lines[0];
    EXPECT_EQ(line.stopTime, 12);
    EXPECT_EQ(StopNames(r.source, line),
              QStringList({"Ashby", "Bel Air", "Cerisaie", "-", "-", "-", "Dover"}));
    const auto network = testing::LoadSource(r.source);
    ASSERT_TRUE(network);
    EXPECT_EQ(network->lines[0].positionCount, 7);
}

}  // namespace
}  // namespace pavex::gtfs
