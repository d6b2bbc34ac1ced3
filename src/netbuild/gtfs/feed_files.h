#pragma once
// A GTFS feed as a set of named files, read from a folder or a zip archive. Files are read as
// byte streams so that large tables never have to sit in memory whole.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pavex::gtfs {

// A stream of bytes. read() returns the number of bytes read, 0 at the end, -1 on a read error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t read(char* buffer, int64_t capacity) = 0;
    // Size of the whole stream when known (for progress), else -1.
    virtual int64_t size() const = 0;
};

// A source over bytes held in memory (tests, generated feeds).
std::unique_ptr<ByteSource> MemorySource(std::string bytes);

class FeedFiles {
public:
    ~FeedFiles();
    FeedFiles(FeedFiles&&) noexcept;
    FeedFiles& operator=(FeedFiles&&) noexcept;

    // Opens a folder or a .zip file. No value, and `error` set, when it is neither or cannot
    // be read.
    static std::optional<FeedFiles> Open(const QString& path, QString* error);

    bool has(const std::string& fileName) const;
    // The uncompressed size of a file, -1 when absent.
    int64_t size(const std::string& fileName) const;
    // A fresh stream over the file from its first byte; null and `error` set when it cannot be
    // opened.
    std::unique_ptr<ByteSource> open(const std::string& fileName, QString* error) const;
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
