/*
 * Turns the bytes of one table into records of text fields, and converts single fields to times,
 * dates and numbers. Bytes go from the source into a buffer, a state machine strips the quoting
 * and gathers one record's contents in a single string with field offsets, and a UTF-8 check ends
 * each record. The header must be read before the data records, since field counts and error
 * messages depend on it. The first failure is kept and stops further records, so a reading loop
 * can simply run until it gets false and then look at the status.
 */
#include "netbuild/gtfs/csv_reader.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pavex::gtfs {

namespace {

// Reads start small, so that a short table costs little, and double up to the largest chunk on a
// long one.
constexpr size_t kFirstBufferSize = 16 << 10;
constexpr size_t kBufferSize = 1 << 20;

// Strips blanks and tabs only, and returns a view into the caller's storage.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

QString QuotedField(std::string_view text)
{
    QString out = QStringLiteral("\"");
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (const QChar c : decoded) {
        // Works on the decoded text, so a tab comes out as \x09 and a NUL as \x00, padded to two
        // digits.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out + u'"';
}

CsvReader::CsvReader(std::unique_ptr<ByteSource> source, std::string fileName)
    : source_(std::move(source)), fileName_(std::move(fileName)), buffer_(kFirstBufferSize)
{
}

// Replaces the whole buffer, so it may be called only when pos_ has reached end_; unread bytes
// would be lost. Buffer positions taken before the call mean nothing after it.
bool CsvReader::fill()
{
    if (eof_) {
        return false;
    }
    // Grows only after a read that filled the buffer completely. Six such steps lead from 16 KiB
    // to 1 MiB.
    if (end_ == buffer_.size() && buffer_.size() < kBufferSize) {
        buffer_.resize(std::min(kBufferSize, buffer_.size() * 2));
    }
    const int64_t n = source_->read(buffer_.data(), int64_t(buffer_.size()));
    if (n < 0) {
        // A read error also counts as the end, so the source is not read again.
        eof_ = true;
        const QString why = source_->error();
        fail(Fail(GtfsError::Unreadable,
                  why.isEmpty()
                      ? QStringLiteral("%1: read error").arg(QString::fromStdString(fileName_))
                      : QStringLiteral("%1: cannot be read: %2")
                            .arg(QString::fromStdString(fileName_), why)));
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    pos_ = 0;
    end_ = size_t(n);
    bytesRead_ += n;
    if (!started_) {
        started_ = true;
        // The byte-order mark is skipped here, or it would become part of the first column's name.
        // In a file that holds nothing else, pos_ then equals end_ although true is returned; the
        // record loop copes by asking for more bytes.
        if (end_ >= 3 && uint8_t(buffer_[0]) == 0xEF && uint8_t(buffer_[1]) == 0xBB &&
            uint8_t(buffer_[2]) == 0xBF) {
            pos_ = 3;
        }
    }
    return true;
}

// Splits off one record, with quoted, wasQuoted and atFieldStart as its state across buffer
// refills. False means either the end of the file or a failure, and only status_ tells them apart.
bool CsvReader::parseRecord()
{
    // Goes round again only after a blank line, with the record's state started afresh.
    for (;;) {
        text_.clear();
        fields_.clear();
        // Taken before any byte is read, so a record whose quoted field spans several lines is
        // reported at its first line.
        recordLine_ = physicalLine_;
        if (pos_ == end_ && !fill()) {
            return false;
        }
        uint32_t fieldStart = 0;
        bool quoted = false;     // inside a quoted field
        bool wasQuoted = false;  // the current field began with a quote
        bool atFieldStart = true;
        bool ended = false;
        while (!ended) {
            if (pos_ == end_ && !fill()) {
                // A failed read must not pass off the half-read record as the last one.
                if (!status_) {
                    return false;
                }
                if (quoted) {
                    return fail(lineError(QStringLiteral("quoted field not closed")));
                }
                break;  // the last record without a line end
            }
            const char c = buffer_[pos_++];
            if (quoted) {
                if (c == '"') {
                    // The next byte decides whether this quote closes the field or is the first of
                    // a doubled pair: "a""b" yields a"b. That byte may lie in the next chunk. At
                    // the end of the file the quote closes the field.
                    if (pos_ == end_ && !fill()) {
                        quoted = false;
                        continue;
                    }
                    if (buffer_[pos_] == '"') {
                        text_.push_back('"');
                        ++pos_;
                    } else {
                        quoted = false;
                    }
                } else if (c == '\n') {
                    // Line feeds are taken one at a time so that line numbers stay right after a
                    // multi-line field.
                    ++physicalLine_;
                    if (!push(c, fieldStart)) {
                        return false;
                    }
                } else if (!pushRun(pos_ - 1, quotedRunEnd(pos_), fieldStart)) {
                    return false;
                }
                continue;
            }
            switch (c) {
            case ',':
                // Fields count towards the bound along with their bytes, so a line of nothing but
                // commas cannot grow fields_ without limit.
                if (text_.size() + fields_.size() >= kMaxRecordBytes) {
                    return fail(lineError(
                        QStringLiteral("the record is longer than %1 bytes").arg(kMaxRecordBytes),
                        GtfsError::TooLarge));
                }
                // Offsets are stored instead of views, because text_ may move in memory as it
                // grows.
                fields_.emplace_back(fieldStart, uint32_t(text_.size()) - fieldStart);
                fieldStart = uint32_t(text_.size());
                atFieldStart = true;
                wasQuoted = false;
                break;
            case '\r':
                // The line feed of a CRLF pair may be the first byte of the next chunk. The pair
                // counts as one line, and a carriage return on its own also ends the record.
                if ((pos_ < end_ || fill()) && buffer_[pos_] == '\n') {
                    ++pos_;
                }
                ++physicalLine_;
                ended = true;
                break;
            case '\n':
                ++physicalLine_;
                ended = true;
                break;
            case '"':
                // A quote opens quoting only as the very first byte of a field. After a leading
                // blank it is ordinary text.
                if (atFieldStart) {
                    quoted = true;
                    wasQuoted = true;
                    atFieldStart = false;
                    break;
                }
                if (wasQuoted) {
                    return fail(lineError(QStringLiteral("text after a closing quote")));
                }
                // A quote inside an unquoted field is taken as it is.
                if (!push(c, fieldStart)) {
                    return false;
                }
                break;
            default:
                // Blanks between a closing quote and the next separator are tolerated; they enter
                // text_ and are trimmed when the field is read.
                if (wasQuoted && c != ' ' && c != '\t') {
                    return fail(lineError(QStringLiteral("text after a closing quote")));
                }
                atFieldStart = false;
                // After a closing quote, bytes go one by one, since a run could carry text past
                // the check above.
                if (wasQuoted ? !push(c, fieldStart)
                              : !pushRun(pos_ - 1, plainRunEnd(pos_), fieldStart)) {
                    return false;
                }
                break;
            }
        }
        // The last field has no comma after it, so it is added here.
        fields_.emplace_back(fieldStart, uint32_t(text_.size()) - fieldStart);
        // A blank line carries no record.
        if (fields_.size() == 1 && fields_[0].second == 0 && !wasQuoted) {
            if (eof_ && pos_ == end_) {
                return false;
            }
            continue;
        }
        return checkText();
    }
}

bool CsvReader::push(char c, uint32_t fieldStart)
{
    // The field may hold exactly 65536 bytes; the next one fails.
    if (text_.size() - fieldStart >= kMaxFieldBytes) {
        const QString what = QStringLiteral("a field longer than %1 bytes (a quote not closed?)")
                                 .arg(kMaxFieldBytes);
        // While the header itself is being read header_ is empty, so there is no column name to
        // give and only the line is reported.
        return fail(fields_.size() < header_.size()
                        ? fieldError(int(fields_.size()), what, GtfsError::TooLarge)
                        : lineError(what, GtfsError::TooLarge));
    }
    if (text_.size() + fields_.size() >= kMaxRecordBytes) {
        return fail(
            lineError(QStringLiteral("the record is longer than %1 bytes").arg(kMaxRecordBytes),
                      GtfsError::TooLarge));
    }
    text_.push_back(c);
    return true;
}

// Stops at a quote too, because the state machine must decide what it means.
size_t CsvReader::plainRunEnd(size_t from) const
{
    while (from < end_) {
        const char c = buffer_[from];
        if (c == ',' || c == '\n' || c == '\r' || c == '"') {
            break;
        }
        ++from;
    }
    return from;
}

size_t CsvReader::quotedRunEnd(size_t from) const
{
    while (from < end_ && buffer_[from] != '"' && buffer_[from] != '\n') {
        ++from;
    }
    return from;
}

// Appends as much as both bounds allow, in one copy. With 65530 bytes in the field and a run of
// 10, 6 are appended and push() refuses the seventh, which yields the same error as the slow path.
// The inner std::min calls keep the unsigned subtractions from wrapping.
bool CsvReader::pushRun(size_t from, size_t to, uint32_t fieldStart)
{
    const size_t fieldBytes = text_.size() - fieldStart;
    const size_t recordBytes = text_.size() + fields_.size();
    const size_t fits = std::min({to - from, kMaxFieldBytes - std::min(kMaxFieldBytes, fieldBytes),
                                  kMaxRecordBytes - std::min(kMaxRecordBytes, recordBytes)});
    text_.append(buffer_.data() + from, fits);
    pos_ = to;
    // Past a bound, the next byte fails as it does when pushed alone.
    return fits == to - from || push(buffer_[from + fits], fieldStart);
}

bool CsvReader::checkText()
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    const size_t n = text_.size();
    size_t i = 0;
    while (i < n) {
        // Eight bytes of ASCII at a time: nearly every record is all ASCII.
        uint64_t word = 0;
        // memcpy reads the word without any alignment requirement, and the mask tests the top bit
        // of all eight bytes at once.
        while (i + sizeof word <= n &&
               (std::memcpy(&word, bytes + i, sizeof word), (word & 0x8080808080808080ULL) == 0)) {
            i += sizeof word;
        }
        if (i >= n) {
            break;
        }
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form and is refused.
        uint32_t lowest = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            lowest = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            lowest = 0x10000;
        }
        // The shifted mask keeps the payload bits of the lead byte. For C3 A9 that is 3, and (3 <<
        // 6) | 0x29 gives 0xE9. A length of 0 marks a byte that cannot start a character.
        uint32_t code = length ? b & (0x7F >> length) : 0;
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The surrogate range D800 to DFFF is not valid in UTF-8.
        valid = valid && code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            int column = 0;
            // Finds the last field starting at or before the byte. Empty fields share their start
            // with the next one: with starts 0, 3, 3 and a bad byte at 4, the column is 2.
            while (size_t(column + 1) < fields_.size() && fields_[size_t(column + 1)].first <= i) {
                ++column;
            }
            const QString what =
                QStringLiteral("byte 0x%1 is not UTF-8 text; save the file as UTF-8")
                    .arg(QString::number(b, 16).toUpper());
            return fail(header_.empty() ? lineError(what) : fieldError(column, what));
        }
        i += length;
    }
    return true;
}

bool CsvReader::readHeader()
{
    if (!parseRecord()) {
        // No record and no failure means the file held nothing but blank lines, if even those.
        if (status_) {
            fail(Fail(GtfsError::Malformed,
                      QStringLiteral("%1, line 1: the file is empty, the header is missing")
                          .arg(QString::fromStdString(fileName_))));
        }
        return false;
    }
    header_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Names are copied, because the next record overwrites text_.
        header_.emplace_back(
            Trim(std::string_view(text_).substr(fields_[i].first, fields_[i].second)));
    }
    return true;
}

// If a name occurs twice in the header, the first column wins.
int CsvReader::column(std::string_view name) const
{
    for (size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] == name) {
            return int(i);
        }
    }
    return -1;
}

// A missing column also fails status_, so next() returns false from then on. Several columns may
// be asked for in a row; the first one missing is the one reported.
int CsvReader::requireColumn(std::string_view name)
{
    const int index = column(name);
    if (index < 0) {
        fail(Fail(GtfsError::Malformed,
                  QStringLiteral("%1, line 1, field %2: required column missing")
                      .arg(QString::fromStdString(fileName_),
                           QString::fromUtf8(name.data(), qsizetype(name.size())))));
    }
    return index;
}

bool CsvReader::next()
{
    if (!status_ || !parseRecord()) {
        return false;
    }
    // Both missing and surplus fields are errors. A trailing comma counts as one more, empty
    // field.
    if (fields_.size() != header_.size()) {
        return fail(lineError(QStringLiteral("%1 fields where the header has %2")
                                  .arg(fields_.size())
                                  .arg(header_.size())));
    }
    return true;
}

// The view points into text_ and is good only until the next record is read; copy it to keep it.
std::string_view CsvReader::field(int column) const
{
    if (column < 0 || size_t(column) >= fields_.size()) {
        return {};
    }
    const auto& f = fields_[size_t(column)];
    return Trim(std::string_view(text_).substr(f.first, f.second));
}

Failure<GtfsError> CsvReader::fieldError(int column, const QString& what, GtfsError code) const
{
    const QString name = column >= 0 && size_t(column) < header_.size()
                             ? QString::fromStdString(header_[size_t(column)])
                             : QStringLiteral("?");
    // Name and message go into a single arg call, so a place marker inside a column name is not
    // filled in.
    return Fail(code, QStringLiteral("%1, line %2, field %3: %4")
                          .arg(QString::fromStdString(fileName_))
                          .arg(recordLine_)
                          .arg(name, what));
}

Failure<GtfsError> CsvReader::lineError(const QString& what, GtfsError code) const
{
    return Fail(code, QStringLiteral("%1, line %2: %3")
                          .arg(QString::fromStdString(fileName_))
                          .arg(recordLine_)
                          .arg(what));
}

bool CsvReader::fail(Failure<GtfsError> failure)
{
    if (status_) {
        status_ = std::move(failure);
    }
    return false;
}

// Hours take one to three digits, minutes and seconds exactly two. "25:10:05" gives 90000 + 600 +
// 5 = 90605, a time after midnight that still belongs to the service day.
int32_t ParseGtfsTime(std::string_view text)
{
    if (text.empty()) {
        return -2;
    }
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const char c : text) {
        if (c == ':') {
            if (digits == 0 || part == 2) {
                return -1;
            }
            if (part > 0 && digits != 2) {
                return -1;
            }
            ++part;
            digits = 0;
            continue;
        }
        // Three digits at most keep the result at 3599999 or below, well within int32_t.
        if (c < '0' || c > '9' || digits >= 3) {
            return -1;
        }
        parts[part] = parts[part] * 10 + (c - '0');
        ++digits;
    }
    if (part != 2 || digits != 2 || parts[1] > 59 || parts[2] > 59) {
        return -1;
    }
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

int64_t ParseGtfsDate(std::string_view text)
{
    if (text.size() != 8) {
        return -1;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
    }
    auto number = [&](size_t at, size_t n) {
        int value = 0;
        for (size_t i = at; i < at + n; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // QDate checks the calendar, so 20230230 is refused, while 20000101 gives 2451545.
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    return date.isValid() ? date.toJulianDay() : -1;
}

bool ParseInt(std::string_view text, int64_t& value)
{
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed. For "12a" the result is false, yet value has already been
    // set to 12, so use it only on true.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseDouble(std::string_view text, double& value)
{
    if (text.empty()) {
        return false;
    }
    // from_chars ignores the locale, so the decimal separator is a point. A leading plus is
    // refused here, unlike in ParseInt.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "nan" and "inf" are numbers to from_chars, never a place or a time.
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(value);
}

}  // namespace pavex::gtfs
