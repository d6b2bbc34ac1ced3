/*
 * Runs the import from feed to network file. The tables are read, stations merged, stop times
 * streamed and the network source derived, each step starting only when the one before it
 * succeeded. Writing a file adds a check beforehand that the output is not part of the feed, and
 * afterwards builds the bytes, loads them back as a test and only then replaces the output. Both
 * public functions run inside WithinMemory, so a failed allocation in any step comes back as a
 * status. The summary is filled along the way and may be partly filled after a failure.
 */
#include "netbuild/gtfs/gtfs_import.h"

#include "fileio/atomic_file.h"
#include "netbuild/gtfs/stations.h"
#include "netbuild/gtfs/stop_times.h"
#include "netbuild/network_builder.h"
#include "network/network.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>

namespace pavex::gtfs {

namespace {

// The bounds on records, fields, trips and departures keep real and hostile feeds far from
// exhausting memory; should an allocation fail anyway, the import ends with TooLarge.
template <typename F>
Status<GtfsError> WithinMemory(F&& run)
{
    // Only the two exceptions below become a status; any other passes through to the caller.
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return Fail(GtfsError::TooLarge, QStringLiteral("not enough memory to import the feed"));
    } catch (const std::length_error&) {
        // A container asked to grow past its max_size() throws length_error instead of bad_alloc;
        // for the user it means the same.
        return Fail(GtfsError::TooLarge, QStringLiteral("not enough memory to import the feed"));
    }
}

// True when both paths name one file (also through a link or a second hard link).
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    // Device and inode together identify a file, whatever path leads to it. If either path cannot
    // be examined the answer is false, so an output that does not exist yet never counts as part
    // of the feed.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

Status<GtfsError> ImportFeedTables(const QString& feedPath, const ImportOptions& options,
                                   NetworkSource& source, ImportSummary& summary,
                                   const ProgressFunction& progress)
{
    // Notes are appended further on, so a summary used for an earlier import has to be emptied
    // first.
    summary = ImportSummary{};
    auto files = FeedFiles::Open(feedPath);
    if (!files) {
        return files.failure();
    }
    // Check the tables every import needs before reading any, so that a missing one is named
    // at once rather than after minutes of reading.
    for (const char* required :
         {"agency.txt", "stops.txt", "routes.txt", "trips.txt", "stop_times.txt"}) {
        if (!files->has(required)) {
            return Fail(
                GtfsError::Malformed,
                QStringLiteral("%1: file missing from the feed").arg(QLatin1String(required)));
        }
    }
    auto feed = std::make_unique<Feed>();
    if (Status<GtfsError> read = ReadFeedTables(*files, options.keep, *feed, progress); !read) {
        return read;
    }
    // Checked before the stop times are read, so that options which keep nothing fail early. It
    // also holds for a routes.txt without any routes, since none_of is true of an empty range.
    if (std::none_of(feed->routes.begin(), feed->routes.end(),
                     [](const Route& r) { return r.kept; })) {
        return Fail(GtfsError::NothingKept,
                    QStringLiteral("routes.txt: the options keep none of the feed's %1 routes")
                        .arg(feed->routes.size()));
    }
    // Comes before DeriveNetwork, which then works on the merged stations of this same feed.
    if (const int merged = MergeStations(*feed, options.mergeMetres); merged > 0) {
        summary.notes
            << QStringLiteral("%1 stations merged into stations of the same name").arg(merged);
    }
    StopTimesResult times;
    StopTimesOptions timeOptions;
    // Limits how many stop_times rows are held at once when the file is unsorted; the passes it
    // took are reported in the summary.
    timeOptions.rowBudget = options.rowBudget;
    if (Status<GtfsError> read = ReadStopTimes(*files, *feed, times, progress, timeOptions);
        !read) {
        return read;
    }
    summary.stopTimes = times.rows;
    summary.stopTimesPasses = times.passes;
    // An empty ProgressFunction would throw when called, hence the test. DeriveNetwork takes no
    // progress function, so its step is announced once here, with a word in place of a file name.
    if (progress) {
        progress("network", 0);
    }
    return DeriveNetwork(*feed, times, options, source, summary);
}

Status<GtfsError> ImportAndWrite(const QString& feedPath, const QString& outPath,
                                 const ImportOptions& options, ImportSummary& summary,
                                 const ProgressFunction& progress)
{
    // For a zip feed this one comparison is enough. For a folder each file directly in it is
    // compared as well, and a table that is a link counts as the file it points to. All this
    // happens before the import, so a bad output path costs no reading time.
    bool intoFeed = SameFile(feedPath, outPath);
    if (QFileInfo(feedPath).isDir()) {
        for (const QFileInfo& table : QDir(feedPath).entryInfoList(QDir::Files)) {
            intoFeed = intoFeed || SameFile(table.filePath(), outPath);
        }
    }
    if (intoFeed) {
        return Fail(GtfsError::OutputRefused,
                    QStringLiteral("%1: the network file would replace the feed it is made from; "
                                   "give another OUT")
                        .arg(outPath));
    }
    NetworkSource source;
    if (Status<GtfsError> imported = ImportFeedTables(feedPath, options, source, summary, progress);
        !imported) {
        return imported;
    }
    auto bytes = BuildNetworkFile(source);
    // One retry only, with shorter source data. If the second build fails too, bytes holds that
    // second failure and the checks below report it.
    if (bytes.code() == BuildError::TextPoolFull) {
        // Route descriptions are the longest strings; the network is whole without them.
        for (SourceLine& line : source.lines) {
            line.info.clear();
        }
        bytes = BuildNetworkFile(source);
        // The note is added only when leaving the texts out did help.
        if (bytes) {
            summary.notes << QStringLiteral(
                "the lines' information texts are left out: they do not fit "
                "the 64 KiB text pool");
        }
    }
    // Tested after the retry, because a build that got past the text pool can still overflow the
    // connection table.
    if (bytes.code() == BuildError::ConnectionTableFull) {
        return Fail(GtfsError::BeyondLimits,
                    bytes.message() +
                        QStringLiteral("; lower --walk-distance, or keep part of the feed with "
                                       "--route-types, --agencies, --routes or --skip-routes"));
    }
    if (!bytes) {
        // A text pool full even without the information texts: more names than a network file
        // holds. Any other refusal is the import's own fault.
        return Fail(bytes.code() == BuildError::TextPoolFull ? GtfsError::BeyondLimits
                                                             : GtfsError::NotBuilt,
                    QStringLiteral("the network cannot be built: ") + bytes.message());
    }
    // The file must load as written; anything else is our fault, and no file is left behind.
    const auto image = NetworkImageFromBytes(*bytes);
    auto check = std::make_unique<Network>();
    // A failure to make the image is turned into a LoadStatus, so one check below covers both it
    // and a failed load.
    const LoadStatus loaded =
        image ? LoadNetworkImage(*check, *image, outPath) : LoadStatus(image.failure());
    if (!loaded) {
        return FailWithBoxOf(
            GtfsError::NotBuilt,
            QStringLiteral("the network built from the feed does not load: %1")
                .arg(loaded.code() == LoadError::Damaged ? loaded.message() : QString()),
            loaded);
    }
    // The first point at which outPath is touched; every return above leaves a network file
    // already there as it was.
    if (const FileStatus written = WriteFileAtomically(outPath, *bytes); !written) {
        return Fail(GtfsError::WriteFailed,
                    QStringLiteral("%1: cannot be written (%2)").arg(outPath, written.message()));
    }
    return Ok();
}

}  // namespace

// Leaves the result in source for the caller and writes no file.
Status<GtfsError> ImportFeed(const QString& feedPath, const ImportOptions& options,
                             NetworkSource& source, ImportSummary& summary,
                             const ProgressFunction& progress)
{
    return WithinMemory(
        [&] { return ImportFeedTables(feedPath, options, source, summary, progress); });
}

// The network source lives only inside ImportAndWrite; the caller gets the file, the summary and
// the status.
Status<GtfsError> ImportGtfsToFile(const QString& feedPath, const QString& outPath,
                                   const ImportOptions& options, ImportSummary& summary,
                                   const ProgressFunction& progress)
{
    return WithinMemory(
        [&] { return ImportAndWrite(feedPath, outPath, options, summary, progress); });
}

}  // namespace pavex::gtfs
