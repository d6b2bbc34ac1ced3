// Reads arbitrary bytes as a GTFS table: every record and field, and the time and date parsers
// on every field.
#include "netbuild/gtfs/csv_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
volatile uint64_t g_sink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pavex::gtfs;
    CsvReader reader(MemorySource(std::string(reinterpret_cast<const char*>(data), size)),
                     "stop_times.txt");
    if (!reader.readHeader()) {
        return 0;
    }
    const int columns[] = {reader.column("trip_id"), reader.column("arrival_time"),
                           reader.column("stop_id"), reader.column("date")};
    // Unsigned, so that adding up whatever the parsers return wraps instead of overflowing.
    uint64_t sink = 0;
    int records = 0;
    while (reader.next() && records++ < 100000) {
        for (int column : columns) {
            const std::string_view field = reader.field(column);
            int64_t number = 0;
            double real = 0;
            sink += uint64_t(ParseGtfsTime(field)) + uint64_t(ParseGtfsDate(field)) + field.size();
            sink += ParseInt(field, number) ? uint64_t(number) : 0;
            sink += ParseDouble(field, real) ? 1 : 0;
        }
        sink += uint64_t(reader.line());
    }
    g_sink = sink;
    return 0;
}
