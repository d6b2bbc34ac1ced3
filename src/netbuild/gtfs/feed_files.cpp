/*
 * Gives the import one way to read a feed's tables by file name, whether the feed is a folder or a
 * zip archive. Opening a feed only lists it: entries_ and sizes_ grow in step, so an entry's
 * position in one is its index in the other, and no table content is read yet. Opening a table
 * looks its name up in that list, checks the size bound and hands back a stream over a file or an
 * archive entry. Archive streams read through the zip_t that the FeedFiles owns, so they must be
 * read while it is still alive.
 */
#include "netbuild/gtfs/feed_files.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace pavex::gtfs {

namespace {

class StringSource final : public ByteSource {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    // Hands out what is left, at most capacity bytes; at the end n is 0, which is the stream's end
    // mark. Ten bytes read with a capacity of 4 come as 4, 4, 2, then 0.
    int64_t read(char* buffer, int64_t capacity) override
    {
        const int64_t n = std::min<int64_t>(capacity, int64_t(bytes_.size()) - pos_);
        std::copy_n(bytes_.data() + pos_, n, buffer);
        pos_ += n;
        return n;
    }
    int64_t size() const override { return int64_t(bytes_.size()); }

private:
    std::string bytes_;
    int64_t pos_ = 0;
};

class FileSource final : public ByteSource {
public:
    FileSource(std::FILE* file, int64_t size) : file_(file), size_(size) {}
    // The source owns the FILE; closing it also closes the descriptor that fdopen() took over.
    ~FileSource() override { std::fclose(file_); }
    int64_t read(char* buffer, int64_t capacity) override
    {
        const size_t n = std::fread(buffer, 1, size_t(capacity), file_);
        // fread() gives 0 both at the end and on an error, so ferror() tells them apart. Bytes
        // that arrived before an error are still handed over; -1 comes only from a call that got
        // none.
        if (n == 0 && std::ferror(file_)) {
            return -1;
        }
        return int64_t(n);
    }
    int64_t size() const override { return size_; }
    QString error() const override
    {
        return std::ferror(file_) ? QStringLiteral("the disk could not be read") : QString();
    }

private:
    std::FILE* file_;
    int64_t size_;
};

class ZipEntrySource final : public ByteSource {
public:
    ZipEntrySource(zip_file_t* file, int64_t size) : file_(file), size_(size) {}
    // Closes this entry only; the archive stays open for other tables and belongs to
    // FeedFiles::Zip.
    ~ZipEntrySource() override { zip_fclose(file_); }
    int64_t read(char* buffer, int64_t capacity) override
    {
        // A stored size that lies is not believed: nothing past it is read.
        if (read_ >= kMaxTableBytes) {
            error_ = QStringLiteral("more than the %1 bytes a table may hold").arg(kMaxTableBytes);
            return -1;
        }
        // The request is cut to what remains under the bound, so read_ can reach kMaxTableBytes
        // but not pass it.
        const zip_int64_t n = zip_fread(
            file_, buffer, zip_uint64_t(std::min<int64_t>(capacity, kMaxTableBytes - read_)));
        if (n < 0) {
            error_ = QStringLiteral("the zip file is damaged (%1)")
                         .arg(QString::fromUtf8(zip_file_strerror(file_)));
            return -1;
        }
        read_ += n;
        return n;
    }
    int64_t size() const override { return size_; }
    QString error() const override { return error_; }

private:
    zip_file_t* file_;
    int64_t size_;
    int64_t read_ = 0;
    QString error_;
};

// The file name part of an archive entry ("feed/stops.txt" -> "stops.txt").
std::string BaseName(const std::string& entry)
{
    const auto slash = entry.find_last_of('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

}  // namespace

// Owns the archive handle. zip_discard() closes it without writing anything back, which suits an
// archive opened read-only.
struct FeedFiles::Zip {
    zip_t* archive = nullptr;
    ~Zip()
    {
        if (archive) {
            zip_discard(archive);
        }
    }
};

std::unique_ptr<ByteSource> MemorySource(std::string bytes)
{
    return std::make_unique<StringSource>(std::move(bytes));
}

// Defaulted here rather than in the header because unique_ptr<Zip> needs the complete Zip to
// destroy it, and the header only declares that type.
FeedFiles::~FeedFiles() = default;
FeedFiles::FeedFiles(FeedFiles&&) noexcept = default;
FeedFiles& FeedFiles::operator=(FeedFiles&&) noexcept = default;

// Tells a folder from an archive by what the path is, not by its suffix. Trouble with a single
// table of a folder does not fail here; it is recorded in the list and reported by open().
Result<FeedFiles, GtfsError> FeedFiles::Open(const QString& path)
{
    const QFileInfo info(path);
    FeedFiles feed;
    feed.path_ = path;
    if (info.isDir()) {
        // Every name, special files and dangling links included: a table that cannot be read
        // is named when it is opened, rather than missing without a word.
        const QDir dir(path);
        // The slash at the end matters: without it /data/feed2/stops.txt would pass as lying
        // inside /data/feed.
        const QString folder = info.canonicalFilePath() + u'/';
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
            // Links are resolved here, and a dangling one gives an empty path. For the folder
            // /data/feed, the target /data/feed/stops.txt counts as inside, but
            // /data/feed/old/stops.txt does not, since a slash remains after the folder part.
            const QString target = file.canonicalFilePath();
            // A table is read from inside the feed's folder only (links within it are fine).
            const bool inside = !target.isEmpty() && target.startsWith(folder) &&
                                !target.mid(folder.size()).contains(u'/');
            // An empty path marks a table that open() must refuse; has() still finds its name.
            feed.entries_.emplace_back(
                file.fileName().toStdString(),
                inside ? QFile::encodeName(target).toStdString() : std::string());
            feed.sizes_.push_back(inside && file.isFile() ? file.size() : -1);
        }
        return feed;
    }
    if (!info.exists()) {
        return Fail(GtfsError::Unreadable, QStringLiteral("%1: no such file or folder").arg(path));
    }
    if (!info.isFile()) {
        // A FIFO or a device would block or never end.
        return Fail(
            GtfsError::Unreadable,
            QStringLiteral("%1: not a GTFS folder or zip file (not a regular file)").arg(path));
    }
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // Without an archive there is only the code to go by. The text is copied into a QString
        // before zip_error_fini() releases the error that holds it.
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return Fail(GtfsError::Unreadable,
                    QStringLiteral("%1: not a GTFS folder or zip file (%2)").arg(path, why));
    }
    feed.zip_ = std::make_unique<Zip>();
    feed.zip_->archive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // A feed zipped together with its folder keeps its tables one level down; the entry
    // nearest to the root wins when a name occurs twice.
    std::vector<size_t> depth;
    // A zip may hold a great many entries that are not tables; each is looked up by name once.
    std::unordered_map<std::string, size_t> byName;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !stat.name) {
            continue;
        }
        const std::string name = stat.name;
        // A name ending in a slash is a folder, and __MACOSX/ holds metadata that macOS adds when
        // zipping.
        if (name.empty() || name.back() == '/' || name.rfind("__MACOSX/", 0) == 0) {
            continue;
        }
        const std::string base = BaseName(name);
        const size_t d = size_t(std::count(name.begin(), name.end(), '/'));
        // entries_.size() is the slot a new name is about to get below, so byName, entries_,
        // sizes_ and depth all share one index. Skipping an entry must therefore skip all of them.
        const auto [known, added] = byName.try_emplace(base, feed.entries_.size());
        if (!added) {
            const size_t k = known->second;
            // Strictly less, so at equal depth the entry listed first stays. With a/stops.txt,
            // b/stops.txt and stops.txt in that order, the depths are 1, 1 and 0: the second is
            // ignored and the third replaces the first.
            if (d < depth[k]) {
                feed.entries_[k].second = std::to_string(i);
                feed.sizes_[k] = int64_t(stat.size);
                depth[k] = d;
            }
            continue;
        }
        feed.entries_.emplace_back(base, std::to_string(i));
        // The size is -1 when the archive does not state one; open() lets that through, and
        // ZipEntrySource holds the bound while reading.
        feed.sizes_.push_back((stat.valid & ZIP_STAT_SIZE) ? int64_t(stat.size) : -1);
        depth.push_back(d);
    }
    return feed;
}

// Matches the exact name, case included. The pointer goes into entries_ itself, because size() and
// open() subtract entries_.data() from it to get the index into sizes_.
const std::pair<std::string, std::string>* FeedFiles::find(const std::string& fileName) const
{
    for (const auto& entry : entries_) {
        if (entry.first == fileName) {
            return &entry;
        }
    }
    return nullptr;
}

bool FeedFiles::has(const std::string& fileName) const
{
    return find(fileName) != nullptr;
}

int64_t FeedFiles::size(const std::string& fileName) const
{
    const auto* entry = find(fileName);
    return entry ? sizes_[size_t(entry - entries_.data())] : -1;
}

// Each call makes an independent stream, so a table can be read in several passes. The size bound
// is checked first, from the listing, before anything is opened.
Result<std::unique_ptr<ByteSource>, GtfsError> FeedFiles::open(const std::string& fileName) const
{
    const auto* entry = find(fileName);
    if (!entry) {
        return Fail(
            GtfsError::Malformed,
            QStringLiteral("%1: file missing from the feed").arg(QString::fromStdString(fileName)));
    }
    const int64_t bytes = sizes_[size_t(entry - entries_.data())];
    if (bytes > kMaxTableBytes) {
        return Fail(GtfsError::TooLarge,
                    QStringLiteral("%1: %2 bytes, more than the %3 a table may hold")
                        .arg(QString::fromStdString(fileName))
                        .arg(bytes)
                        .arg(kMaxTableBytes));
    }
    if (!zip_) {
        const QString name = QString::fromStdString(fileName);
        if (entry->second.empty()) {
            return Fail(GtfsError::Unreadable,
                        QStringLiteral("%1: a link to outside the feed's folder, or to nothing; "
                                       "copy the table into the folder")
                            .arg(name));
        }
        // Opened without blocking and without following a link, then checked to be a regular
        // file: a FIFO put in place of a table would otherwise hang the import in open().
        const int fd =
            ::open(entry->second.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return Fail(GtfsError::Unreadable,
                        QStringLiteral("%1: cannot be opened (%2)")
                            .arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        }
        struct stat st {};
        // Asked of the open descriptor rather than the path, so what is checked is what will be
        // read, even if the name is replaced meanwhile.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Fail(GtfsError::Unreadable, QStringLiteral("%1: not a regular file").arg(name));
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // On success the FILE takes over the descriptor; on failure it is still ours and has to be
        // closed here.
        std::FILE* file = ::fdopen(fd, "rb");
        if (!file) {
            ::close(fd);
            return Fail(GtfsError::Unreadable, QStringLiteral("%1: cannot be opened").arg(name));
        }
        // The size is the one just taken from the descriptor, which may differ from the listing if
        // the file changed since Open().
        return std::unique_ptr<ByteSource>(std::make_unique<FileSource>(file, int64_t(st.st_size)));
    }
    // For a zip the second part of the entry is the index that Open() wrote with std::to_string,
    // so it always parses as a number.
    zip_file_t* file = zip_fopen_index(zip_->archive, std::stoull(entry->second), 0);
    if (!file) {
        return Fail(GtfsError::Unreadable,
                    QStringLiteral("%1: cannot be read from the zip file (%2)")
                        .arg(QString::fromStdString(fileName),
                             QString::fromUtf8(zip_strerror(zip_->archive))));
    }
    return std::unique_ptr<ByteSource>(std::make_unique<ZipEntrySource>(file, bytes));
}

}  // namespace pavex::gtfs
