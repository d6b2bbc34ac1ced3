// The table reader on the shapes of CSV that feeds come in, and the time and date fields.
#include "netbuild/gtfs/csv_reader.h"

#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>

namespace pavex::gtfs {
namespace {

// Reads every record as "a|b|c" lines, with the columns in header order; or the error, which
// must be of the format (none of these tables is too large or unreadable).
std::string ReadAll(const std::string& bytes, const std::vector<std::string>& columns)
{
    CsvReader csv(MemorySource(bytes), "t.txt");
    if (!csv.readHeader()) {
        EXPECT_EQ(csv.status().code(), GtfsError::Malformed);
        // Without a header there are no columns to look up, so the error is the whole result.
        return "error: " + csv.status().message().toStdString();
    }
    std::vector<int> index;
    for (const auto& c : columns) {
        // A name the header lacks is not an error here; its field later reads as empty.
        index.push_back(csv.column(c));
    }
    std::string out;
    while (csv.next()) {
        out += std::to_string(csv.line()) + ":";
        for (size_t i = 0; i < index.size(); ++i) {
            out += (i ? "|" : "") + std::string(csv.field(index[i]));
        }
        out += "\n";
    }
    if (!csv.status()) {
        EXPECT_EQ(csv.status().code(), GtfsError::Malformed);
        out += "error: " + csv.status().message().toStdString();
    }
    return out;
}

TEST(CsvReaderTest, ReadsTheFormsFeedsUse)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"plain, last line without its end", "a,b\n1,2\n3,4", "2:1|2\n3:3|4\n"},
        {"byte-order mark and CRLF",
         "\xEF\xBB\xBF"
         "a,b\r\n1,2\r\n",
         "2:1|2\n"},
        {"quoted comma, quote and line break",
         "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",z\n7,8\n",
         "2:x,y|say \"hi\"\n3:two\nlines|z\n5:7|8\n"},
        {"blank lines and blanks around values", "a,b\n\n 1 , 2 \n\n", "3:1|2\n"},
        {"empty fields", "a,b\n,\n", "2:|\n"},
        {"empty quoted field", "a,b\n\"\",x\n", "2:|x\n"},
        {"header only", "a,b\n", ""},
        {"row with too few fields", "a,b\n1\n",
         "error: t.txt, line 2: 1 fields where the header has 2"},
        {"row with too many fields", "a,b\n1,2\n1,2,3\n",
         "2:1|2\nerror: t.txt, line 3: 3 fields where the header has 2"},
        {"quote never closed", "a,b\n1,\"open\n2,3\n",
         "error: t.txt, line 2: quoted field not closed"},
        {"text after a closing quote", "a,b\n\"x\"y,1\n",
         "error: t.txt, line 2: text after a closing quote"},
        {"empty file", "", "error: t.txt, line 1: the file is empty, the header is missing"},
        // Long runs of ASCII are checked a word at a time: what follows them still is.
        {"UTF-8 after long ASCII runs", "a,b\nabcdefghijklmnop,\"quoted 1234567 caf\xC3\xA9\"\n",
         "2:abcdefghijklmnop|quoted 1234567 caf\xC3\xA9\n"},
        {"a stray byte after long ASCII runs", "a,b\nabcdefghijklmnop,abcdefgh\xE9\n",
         "error: t.txt, line 2, field b: byte 0xE9 is not UTF-8 text; save the file as UTF-8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes, {"a", "b"}), c.expected) << c.what;
    }
}

TEST(CsvReaderTest, ColumnsByNameInAnyOrderExtraOnesIgnored)
{
    // Fields come out in the order asked for, not in file order: a is the third column and b the
    // first, which gives 1|2.
    EXPECT_EQ(ReadAll("b,extra,a\n2,x,1\n", {"a", "b"}), "2:1|2\n");
    // An absent column reads as empty; requiring it names the file and the field.
    EXPECT_EQ(ReadAll("a\n1\n", {"a", "b"}), "2:1|\n");
    CsvReader csv(MemorySource("a\n1\n"), "stops.txt");
    ASSERT_TRUE(csv.readHeader());
    // Unlike column(), this call turns a missing name into a failed status as well as returning
    // -1.
    EXPECT_EQ(csv.requireColumn("stop_id"), -1);
    EXPECT_EQ(csv.status().code(), GtfsError::Malformed);
    EXPECT_EQ(csv.status().message(),
              QStringLiteral("stops.txt, line 1, field stop_id: required column missing"));
}

TEST(CsvReaderTest, RecordsAcrossTheReadBufferAndTheBoundsOfAFieldAndARecord)
{
    // Twenty records of a 60 KB field: some straddle the 1 MiB read buffer.
    const std::string value(60000, 'x');
    // A record takes 60,005 bytes, or 60,006 once its number has two digits. The one numbered 17
    // starts at byte 1,020,096 and ends at 1,080,102, so it lies across the 1,048,576 mark.
    std::string text = "a,b\n";
    for (int i = 0; i < 20; ++i) {
        text += "\"" + value + "\"," + std::to_string(i) + "\n";
    }
    CsvReader csv(MemorySource(text), "t.txt");
    ASSERT_TRUE(csv.readHeader());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(csv.next()) << i;
        EXPECT_EQ(csv.field(0), value);
        EXPECT_EQ(csv.field(1), std::to_string(i));
    }
    EXPECT_FALSE(csv.next());
    // False with a good status means the table simply ended.
    EXPECT_TRUE(csv.status());

    const struct {
        std::string record;
        const char* error;  // nullptr: read
    } cases[] = {
        {std::string(kMaxFieldBytes, 'x') + ",1", nullptr},
        {std::string(kMaxFieldBytes + 1, 'x') + ",1",
         "t.txt, line 2, field a: a field longer than 65536 bytes (a quote not closed?)"},
        {"1,\"" + std::string(kMaxFieldBytes + 1, 'x'),
         "t.txt, line 2, field b: a field longer than 65536 bytes (a quote not closed?)"},
        {std::string(kMaxRecordBytes + 1, ','),
         "t.txt, line 2: the record is longer than 1048576 bytes"},
        {[] {
             // Sixteen fields of 65,000 bytes with their commas make 1,040,016 bytes, and the last
             // 9,000 bring the record to 1,049,016, just over 1,048,576. Each field stays under
             // its own bound of 65,536, so only the record's bound can refuse it.
             std::string fields;
             for (int i = 0; i < 16; ++i) {
                 fields += std::string(65000, 'x') + ',';
             }
             return fields + std::string(9000, 'x');
         }(),
         "t.txt, line 2: the record is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        CsvReader bounded(MemorySource("a,b\n" + c.record + "\n"), "t.txt");
        // The header has two columns, yet the overlong records with far more fields must report
        // their length, not a wrong field count: the bound has to act while the record is being
        // read.
        ASSERT_TRUE(bounded.readHeader());
        // The return value is left aside because the status checked below covers both outcomes: an
        // empty message and None for the record that fits exactly, TooLarge for the others.
        bounded.next();
        EXPECT_EQ(bounded.status().message().toStdString(), c.error ? c.error : "")
            << c.record.substr(0, 20);
        EXPECT_EQ(bounded.status().code(), c.error ? GtfsError::TooLarge : GtfsError::None);
    }
}

TEST(CsvReaderTest, AReadErrorMakesTheTableUnreadable)
{
    // The header and a record, then the error a damaged zip entry gives.
    class FailingSource final : public ByteSource {
    public:
        int64_t read(char* buffer, int64_t capacity) override
        {
            const std::string_view text = "a,b\n1,2\n";
            // The text goes out whole in the first call, so the buffer must hold its 8 bytes; each
            // later call fails with -1.
            if (given_ || capacity < int64_t(text.size())) {
                return -1;
            }
            given_ = true;
            std::copy(text.begin(), text.end(), buffer);
            return int64_t(text.size());
        }
        int64_t size() const override { return -1; }

    private:
        bool given_ = false;
    };
    CsvReader csv(std::make_unique<FailingSource>(), "t.txt");
    ASSERT_TRUE(csv.readHeader());
    // The record that arrived complete before the failure is still delivered; the error shows only
    // at the following call.
    ASSERT_TRUE(csv.next());
    EXPECT_EQ(csv.field(1), "2");
    EXPECT_FALSE(csv.next());
    // A failing source gives Unreadable, distinct from the Malformed of bad text, and its message
    // names the table without a line.
    EXPECT_EQ(csv.status().code(), GtfsError::Unreadable);
    EXPECT_EQ(csv.status().message(), QStringLiteral("t.txt: read error"));
}

TEST(CsvReaderTest, TimesAndDates)
{
    // The result is in seconds: 25,200 + 300 + 9 = 25,509, with or without the hour's leading
    // zero.
    EXPECT_EQ(ParseGtfsTime("07:05:09"), 7 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(ParseGtfsTime("7:05:09"), 7 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(ParseGtfsTime("25:10:00"), 25 * 3600 + 600);  // past midnight of the service day
    EXPECT_EQ(ParseGtfsTime("123:00:00"), 123 * 3600);
    // An empty time has its own value, -2, so that a caller can tell a time left out from one that
    // is wrong, which gives -1.
    EXPECT_EQ(ParseGtfsTime(""), -2);
    // Minutes and seconds need two digits and stay below 60, while hours take one to three digits:
    // 123 is read above, 1234 is refused here.
    for (const char* bad : {"7:5:00", "07:60:00", "07:00:60", "07:00", "07-00-00", "ab:cd:ef",
                            "07:00:00:00", "1234:00:00", ":00:00"}) {
        EXPECT_EQ(ParseGtfsTime(bad), -1) << bad;
    }
    // Dates become Julian day numbers, so consecutive days differ by one. 20260230 has the right
    // length but is no day of the calendar, and gives -1 like the badly shaped ones.
    EXPECT_EQ(ParseGtfsDate("20260302"), QDate(2026, 3, 2).toJulianDay());
    for (const char* bad : {"2026-03-02", "20260230", "2026032", "202603021"}) {
        EXPECT_EQ(ParseGtfsDate(bad), -1) << bad;
    }
}

}  // namespace
}  // namespace pavex::gtfs
