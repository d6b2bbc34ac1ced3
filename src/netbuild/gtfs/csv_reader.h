#pragma once
// A streaming reader of the comma-separated tables of a GTFS feed: RFC 4180 quoting, LF or
// CRLF line ends, an optional UTF-8 byte-order mark, columns found by their header name (in any
// order; unknown columns are ignored). Records are read one at a time from a fixed-size buffer.
#include "netbuild/gtfs/feed_files.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pavex::gtfs {

// Bounds on what one record and one field may hold: far above any real feed (the longest
// fields are route descriptions of a few hundred bytes), low enough that a damaged or hostile
// table (an unterminated quote, a device full of zeros) is refused long before memory runs out.
constexpr size_t kMaxFieldBytes = 64 * 1024;
constexpr size_t kMaxRecordBytes = 1024 * 1024;

// A field's text as the messages quote it: in double quotes, with control characters (a NUL
// inside an identifier, a tab) shown as \xNN so that they are seen.
QString QuotedField(std::string_view text);

class CsvReader {
public:
    CsvReader(std::unique_ptr<ByteSource> source, std::string fileName);

    // Reads the header record. False, with status() failed, for an empty file or a broken header.
    bool readHeader();
    // Index of a header column, -1 when the file has no such column.
    int column(std::string_view name) const;
    // The failure "FILE, line 1, field NAME: required column missing" when the column is absent.
    int requireColumn(std::string_view name);

    // Reads the next record. False at the end of the file, or on an error (status() failed).
    bool next();
    // A field of the current record, "" for column -1. Surrounding blanks are removed.
    std::string_view field(int column) const;
    // Physical line (1-based) on which the current record begins.
    int64_t line() const { return recordLine_; }

    // "FILE, line N, field NAME: what" for the current record; Malformed unless told otherwise.
    Failure<GtfsError> fieldError(int column, const QString& what,
                                  GtfsError code = GtfsError::Malformed) const;
    Failure<GtfsError> lineError(const QString& what, GtfsError code = GtfsError::Malformed) const;
    // Sets status() (the first failure wins) and returns false, for use in reading loops.
    bool fail(Failure<GtfsError> failure);
    // Ok, or the first failure: Unreadable on a read error, TooLarge past the bounds above,
    // Malformed for the rest.
    const Status<GtfsError>& status() const { return status_; }
    const std::string& fileName() const { return fileName_; }

    int64_t bytesRead() const { return bytesRead_; }
    int64_t totalBytes() const { return source_->size(); }

private:
    bool fill();
    bool parseRecord();  // one record into fields_; false at end or on error
    bool push(
        char c,
        uint32_t fieldStart);  // one byte of a field, within the bounds; false when they are passed
    // The bytes buffer_[from, to) of a field, as push() takes them one by one; pos_ past them.
    bool pushRun(size_t from, size_t to, uint32_t fieldStart);
    // Where the bytes from `from` that a field takes as they are end in the buffer: outside
    // quotes at a separator, a line end or a quote; inside quotes at a quote or a line feed
    // (which counts a line).
    size_t plainRunEnd(size_t from) const;
    size_t quotedRunEnd(size_t from) const;
    bool checkText();  // the record is UTF-8 text

    std::unique_ptr<ByteSource> source_;
    std::string fileName_;
    std::vector<char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
    bool started_ = false;
    int64_t bytesRead_ = 0;
    int64_t physicalLine_ = 1;
    int64_t recordLine_ = 0;

    std::string text_;  // the current record's field contents, unquoted
    std::vector<std::pair<uint32_t, uint32_t>> fields_;  // start and length in text_
    std::vector<std::string> header_;
    Status<GtfsError> status_ = Ok();
};

// Seconds after midnight of the service day for "H:MM:SS" (hours may pass 24). -1 when the
// text is not such a time; -2 for an empty text.
int32_t ParseGtfsTime(std::string_view text);
// A date "YYYYMMDD" as a Julian day number; -1 when it is not a valid date.
int64_t ParseGtfsDate(std::string_view text);
// A whole number; no value for anything else.
bool ParseInt(std::string_view text, int64_t& value);
bool ParseDouble(std::string_view text, double& value);

}  // namespace pavex::gtfs
