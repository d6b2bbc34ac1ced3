// The feed of the shapes that misplace riders when one line record stands for many trips: see
// gtfs_feed_generator.h.
#include "gtfs_feed_generator.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace pavex::bench {

namespace {

struct Writer {
    std::FILE* file = nullptr;
    Writer(const std::string& path, const char* header, std::string& error)
        : file(std::fopen(path.c_str(), "wb"))
    {
        if (!file) {
            error = "cannot write " + path;
            return;
        }
        std::fprintf(file, "%s\n", header);
    }
    ~Writer()
    {
        if (file) {
            std::fclose(file);
        }
    }
};

std::string Clock(int seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

struct Trip {
    std::string route;
    std::string service;
    int direction;
    std::vector<std::string> stops;
    int start;  // seconds
    int hop;    // seconds from one stop to the next, half a minute of stop included
};

}  // namespace

ShapesFeed WriteShapesFeed(const std::string& folder, std::string& error)
{
    std::filesystem::create_directories(folder);
    ShapesFeed out;
    // The main line: 20 stations west to east, 730 m apart. The crossing line: 15 stations
    // south to north, crossing the main line at its eleventh station.
    std::vector<std::string> main, cross;
    {
        Writer stops(folder + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon", error);
        if (!stops.file) {
            return out;
        }
        for (int i = 0; i < 20; ++i) {
            main.push_back("M" + std::to_string(i));
            std::fprintf(stops.file, "M%d,Main %d,48.8000,%.4f\n", i, i + 1, 2.30 + 0.01 * i);
        }
        for (int j = 0; j < 15; ++j) {
            if (j == 7) {
                cross.push_back("M10");
                continue;
            }
            cross.push_back("C" + std::to_string(j));
            std::fprintf(stops.file, "C%d,Cross %d,%.4f,2.4000\n", j, j + 1,
                         48.80 + 0.009 * (j - 7));
        }
        out.stations = 34;
    }
    std::vector<Trip> trips;
    auto both = [&](const std::string& route, const std::string& service,
                    const std::vector<std::string>& stops, int from, int to, int every, int hop) {
        const std::vector<std::string> back(stops.rbegin(), stops.rend());
        for (int t = from; t < to; t += every) {
            trips.push_back({route, service, 0, stops, t, hop});
            trips.push_back({route, service, 1, back, t + every / 2, hop});
        }
    };
    const std::vector<std::string> westHalf(main.begin(), main.begin() + 10);
    const std::vector<std::string> southEnd(cross.begin(), cross.begin() + 6);
    std::vector<std::string> express;
    for (size_t i = 0; i < main.size(); i += 3) {
        express.push_back(main[i]);
    }
    express.push_back(main.back());
    const std::vector<std::string> expressBack(express.rbegin(), express.rend());
    for (const char* service : {"WK", "SA", "SU"}) {
        const bool weekday = std::string(service) == "WK";
        const int every = weekday ? 360 : 600;
        // The local: two minutes a hop from 05:00 to 24:00; in the peaks every other run
        // turns short at the middle of the line.
        both("L", service, main, 5 * 3600, 24 * 3600, every, 120);
        if (weekday) {
            both("L", service, westHalf, 7 * 3600 + 180, 9 * 3600, 720, 120);
            both("L", service, westHalf, 16 * 3600 + 180, 19 * 3600, 720, 120);
            // The express: every third station, four minutes a hop (twice the local's hops
            // as the distance goes, the stops left out), east in the morning, west in the
            // evening.
            for (int t = 6 * 3600; t < 10 * 3600; t += 600) {
                trips.push_back({"X", service, 0, express, t, 4 * 60});
            }
            for (int t = 15 * 3600; t < 20 * 3600; t += 600) {
                trips.push_back({"X", service, 1, expressBack, t, 4 * 60});
            }
        }
        // The crossing line, three minutes a hop, 06:00 to 23:00; a night shuttle over its
        // southern end from 01:00 to 04:30.
        both("C", service, cross, 6 * 3600, 23 * 3600, weekday ? 480 : 720, 180);
        both("C", service, southEnd, 1 * 3600, 4 * 3600 + 1800, 1200, 180);
    }
    {
        Writer t(folder + "/trips.txt", "route_id,service_id,trip_id,direction_id", error);
        Writer st(folder + "/stop_times.txt",
                  "trip_id,arrival_time,departure_time,stop_id,stop_sequence", error);
        if (!t.file || !st.file) {
            return out;
        }
        for (size_t i = 0; i < trips.size(); ++i) {
            const Trip& trip = trips[i];
            std::fprintf(t.file, "%s,%s,T%zu,%d\n", trip.route.c_str(), trip.service.c_str(), i,
                         trip.direction);
            for (size_t k = 0; k < trip.stops.size(); ++k) {
                const int arrive = trip.start + int(k) * trip.hop;
                const int leave = k + 1 < trip.stops.size() && k > 0 ? arrive + 30 : arrive;
                std::fprintf(st.file, "T%zu,%s,%s,%s,%zu\n", i, Clock(arrive).c_str(),
                             Clock(leave).c_str(), trip.stops[k].c_str(), k + 1);
                ++out.stopTimes;
            }
        }
        out.trips = int64_t(trips.size());
    }
    Writer agency(folder + "/agency.txt", "agency_id,agency_name,agency_url,agency_timezone",
                  error);
    Writer routes(folder + "/routes.txt", "route_id,route_short_name,route_type", error);
    Writer calendar(folder + "/calendar.txt",
                    "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
                    "start_date,end_date",
                    error);
    Writer dates(folder + "/calendar_dates.txt", "service_id,date,exception_type", error);
    if (!agency.file || !routes.file || !calendar.file || !dates.file) {
        return out;
    }
    std::fprintf(agency.file, "S,Shapes Transit,https://shapes.example,Europe/Paris\n");
    std::fprintf(routes.file, "L,1,1\nX,1X,1\nC,2,1\n");
    std::fprintf(calendar.file,
                 "WK,1,1,1,1,1,0,0,20260101,20260331\n"
                 "SA,0,0,0,0,0,1,0,20260101,20260331\n"
                 "SU,0,0,0,0,0,0,1,20260101,20260331\n");
    // Monday 5 January, in the first whole week, is a holiday: the Sunday service runs.
    std::fprintf(dates.file, "WK,20260105,2\nSU,20260105,1\n");
    return out;
}

}  // namespace pavex::bench
