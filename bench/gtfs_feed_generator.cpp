#include "gtfs_feed_generator.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace pavex::bench {

namespace {

class Table {
public:
    Table(const std::string& path, const char* header, std::string& error)
        : file_(std::fopen(path.c_str(), "wb")), error_(error)
    {
        if (!file_) {
            error = "cannot write " + path;
            return;
        }
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
        std::fputs(header, file_);
        std::fputc('\n', file_);
    }
    ~Table()
    {
        if (file_) {
            std::fclose(file_);
        }
    }
    std::FILE* file() const { return file_; }
    explicit operator bool() const { return file_ != nullptr && error_.empty(); }

private:
    std::FILE* file_;
    std::string& error_;
};

// Station of position p on route r: every route has stations of its own and crosses one of
// ten hubs halfway.
int StationOf(const SyntheticFeed& shape, int r, int p)
{
    const int hubAt = shape.stopsPerRoute / 2;
    if (p == hubAt) {
        return r % 10;
    }
    return 10 + r * (shape.stopsPerRoute - 1) + (p < hubAt ? p : p - 1);
}

}  // namespace

GeneratedFeed WriteSyntheticFeed(const std::string& folder, const SyntheticFeed& shape,
                                 std::string& error)
{
    GeneratedFeed result;
    std::filesystem::create_directories(folder);
    const auto path = [&](const char* name) { return folder + "/" + name; };
    {
        Table t(path("agency.txt"), "agency_id,agency_name,agency_url,agency_timezone", error);
        if (!t) {
            return result;
        }
        std::fputs("SYN,Synthetic Transit,https://synthetic.example,Europe/Paris\n", t.file());
    }
    {
        Table t(path("calendar.txt"),
                "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,"
                "end_date",
                error);
        if (!t) {
            return result;
        }
        std::fputs("WK,1,1,1,1,1,0,0,20260105,20261231\nWE,0,0,0,0,0,1,1,20260105,20261231\n",
                   t.file());
    }
    {
        Table t(path("calendar_dates.txt"), "service_id,date,exception_type", error);
        if (!t) {
            return result;
        }
        std::fputs("WK,20260501,2\nWE,20260501,1\n", t.file());
    }
    const int stations = 10 + shape.routes * (shape.stopsPerRoute - 1);
    {
        Table t(path("stops.txt"),
                "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station", error);
        if (!t) {
            return result;
        }
        for (int s = 0; s < stations; ++s) {
            // A grid with 250 m between neighbours, so that some walking links appear.
            std::fprintf(t.file(), "S%d,Station %d,%.5f,%.5f,,\n", s, s, 48.0 + (s / 60) * 0.00225,
                         2.0 + (s % 60) * 0.0034);
        }
    }
    {
        Table t(path("routes.txt"),
                "route_id,agency_id,route_short_name,route_long_name,route_type,route_color",
                error);
        if (!t) {
            return result;
        }
        for (int r = 0; r < shape.routes; ++r) {
            std::fprintf(t.file(), "R%d,SYN,%d,Route %d,%d,%02X%02X%02X\n", r, r + 1, r + 1,
                         r < 10 ? 1 : 3, (r * 37) & 0xFF, (r * 91) & 0xFF, (r * 53) & 0xFF);
        }
    }
    struct TripShape {
        int route, direction, start;
    };
    std::vector<TripShape> trips;
    {
        Table t(path("trips.txt"), "route_id,service_id,trip_id,trip_headsign,direction_id", error);
        if (!t) {
            return result;
        }
        const int span = 18 * 3600;
        for (int r = 0; r < shape.routes; ++r) {
            for (int d = 0; d < 2; ++d) {
                for (int k = 0; k < shape.tripsPerDirection; ++k) {
                    const bool weekend = k % 4 == 3;
                    trips.push_back({r, d, 5 * 3600 + k * span / shape.tripsPerDirection + d * 60});
                    std::fprintf(t.file(), "R%d,%s,T%zu,Terminus %d,%d\n", r, weekend ? "WE" : "WK",
                                 trips.size() - 1,
                                 d == 0 ? StationOf(shape, r, shape.stopsPerRoute - 1)
                                        : StationOf(shape, r, 0),
                                 d);
                }
            }
        }
    }
    result.trips = int64_t(trips.size());
    {
        Table t(path("stop_times.txt"),
                "trip_id,arrival_time,departure_time,stop_id,stop_sequence,shape_dist_traveled",
                error);
        if (!t) {
            return result;
        }
        auto row = [&](size_t trip, int p) {
            const TripShape& s = trips[trip];
            const int position = s.direction == 0 ? p : shape.stopsPerRoute - 1 - p;
            const int time = s.start + p * 90;
            const int arrive = time - (p > 0 ? 20 : 0);
            std::fprintf(t.file(), "T%zu,%02d:%02d:%02d,%02d:%02d:%02d,S%d,%d,%d\n", trip,
                         arrive / 3600, arrive / 60 % 60, arrive % 60, time / 3600, time / 60 % 60,
                         time % 60, StationOf(shape, s.route, position), p + 1, p * 400);
            ++result.stopTimes;
        };
        if (shape.groupedByTrip) {
            for (size_t trip = 0; trip < trips.size(); ++trip) {
                for (int p = 0; p < shape.stopsPerRoute; ++p) {
                    row(trip, p);
                }
            }
        } else {
            for (int p = 0; p < shape.stopsPerRoute; ++p) {
                for (size_t trip = 0; trip < trips.size(); ++trip) {
                    row(trip, p);
                }
            }
        }
        std::fflush(t.file());
        result.stopTimesBytes = int64_t(std::ftell(t.file()));
    }
    {
        Table t(path("transfers.txt"), "from_stop_id,to_stop_id,transfer_type,min_transfer_time",
                error);
        if (!t) {
            return result;
        }
        for (int hub = 0; hub < 10; ++hub) {
            std::fprintf(t.file(), "S%d,S%d,2,%d\n", hub, hub, 120 + hub * 10);
        }
    }
    return result;
}

}  // namespace pavex::bench
