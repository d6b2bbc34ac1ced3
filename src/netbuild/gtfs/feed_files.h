#pragma once
// A GTFS feed as a set of named files, read from a folder or a zip archive. Files are read as
// byte streams so that large tables never have to sit in memory whole.
#include "base/result.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pavex::gtfs {

// Why a feed was not read or imported. The message says where and what ("stops.txt, line 3, field
// stop_lat: \"48.86.00\" is not a latitude"); the code is what a caller can act on.
enum class GtfsError {
    None,
    // The feed or one of its tables cannot be opened or read: no such path, neither a folder nor a
    // zip file, not a regular file, a link out of the feed's folder, a read error, a table that
    // changed between two passes over it.
    Unreadable,
    // The feed breaks the format: a required table or column missing, a record or a field that
    // does not parse, a reference to nothing, times that run backwards. The message names the
    // file, and the line and the field where there is one.
    Malformed,
    // A field, a record, one trip's stop times or the departures of frequencies.txt pass the
    // bounds that keep the import's memory in check; or memory ran out all the same.
    TooLarge,
    // The routes to keep are not in the feed: a --routes entry names no route, or the options
    // (or the feed's stop times) leave no route with trips.
    NothingKept,
    // More stations, line records, positions of a line record, connections or text than a network
    // file holds; the message names the options that bring the feed within, where some do.
    BeyondLimits,
    // The builder refused the network derived from the feed, or the file built does not load as
    // written: a fault of the import rather than of the feed.
    NotBuilt,
    // OUT would replace the feed, or one of its tables.
    OutputRefused,
    // The network file could not be written.
    WriteFailed,
};

// A stream of bytes. read() returns the number of bytes read, 0 at the end, -1 on a read error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t read(char* buffer, int64_t capacity) = 0;
    // Size of the whole stream when known (for progress), else -1.
    virtual int64_t size() const = 0;
    // After a read error: what went wrong, when the source knows ("CRC error").
    virtual QString error() const { return QString(); }
};

// The most that one table of a feed may hold, uncompressed. The largest tables of national
// feeds stay well below it; a table above it is refused before it is read (a zip entry whose
// stored size is smaller than what it holds stops there).
inline constexpr int64_t kMaxTableBytes = int64_t(8) << 30;

// A source over bytes held in memory (tests, generated feeds).
std::unique_ptr<ByteSource> MemorySource(std::string bytes);

class FeedFiles {
public:
    ~FeedFiles();
    FeedFiles(FeedFiles&&) noexcept;
    FeedFiles& operator=(FeedFiles&&) noexcept;

    // Opens a folder or a .zip file: Unreadable when it is neither or cannot be read.
    static Result<FeedFiles, GtfsError> Open(const QString& path);

    bool has(const std::string& fileName) const;
    // The uncompressed size of a file, -1 when absent.
    int64_t size(const std::string& fileName) const;
    // A fresh stream over the file from its first byte: Malformed when the feed has no such file,
    // Unreadable when it cannot be opened.
    Result<std::unique_ptr<ByteSource>, GtfsError> open(const std::string& fileName) const;
    const QString& path() const { return path_; }

private:
    FeedFiles() = default;
    struct Zip;
    QString path_;
    std::unique_ptr<Zip> zip_;  // null for a folder
    // Folder: file name -> full path. Zip: file name -> entry index (as text).
    std::vector<std::pair<std::string, std::string>> entries_;
    std::vector<int64_t> sizes_;
    const std::pair<std::string, std::string>* find(const std::string& fileName) const;
};

}  // namespace pavex::gtfs
