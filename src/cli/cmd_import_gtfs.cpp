// `pavex-cli import-gtfs FEED OUT [options]`: a network file from a GTFS feed (zip or folder).
#include "cli/command.h"
#include "i18n/error_box.h"
#include "netbuild/gtfs/gtfs_import.h"

#include <QElapsedTimer>
#include <cstdio>
#include <unistd.h>

namespace pavex::cli {

// Turns the command line into gtfs::ImportOptions, hands the two paths to ImportGtfsToFile and
// prints what came of it. Option values are checked as they are read, and a refused one ends the
// run before the import starts. During the import a callback feeds the ProgressBar, which leaves
// the cursor in the middle of its line on stderr and so has to be cleared before other messages.
// Notes and errors go to io.err, the summary to io.out.
extern const Command kImportGtfsCommand;

namespace {

constexpr const char* kUsage =
    "import-gtfs FEED OUT [--route-types LIST] [--agencies LIST] [--routes LIST] "
    "[--skip-routes LIST] [--min-pattern-share FRACTION] [--week YYYY-MM-DD] "
    "[--change-time SECONDS] [--walk-distance METRES] [--walk-speed M/S] [--merge-stops METRES] "
    "[--max-connections N] [--name TEXT] [--date YYYY-MM-DD] [--quiet]";

// Binds the shared cli::WrongUsage to this command, so that the checks below give just their
// reason.
int WrongUsage(Streams& io, const QString& why)
{
    return cli::WrongUsage(kImportGtfsCommand, io, why);
}

// Trims each part and drops the blank ones: " 1, 3,," gives "1" and "3". Blanks inside an item
// stay, as agency names may hold them. A value of commas alone gives an empty list, not an error.
std::vector<std::string> SplitList(const QString& value)
{
    std::vector<std::string> items;
    for (const QString& part : value.split(u',', Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty()) {
            items.push_back(part.trimmed().toStdString());
        }
    }
    return items;
}

// A bar on a terminal, redrawn in place; nothing when stderr is a file or a pipe.
class ProgressBar {
public:
    explicit ProgressBar(bool shown) : shown_(shown) { clock_.start(); }
    // Takes the bar away on a path that did not call clear() itself; after a clear() this does
    // nothing, as drawn_ is false by then.
    ~ProgressBar() { clear(); }

    // Expects a share from 0 to 1. Nothing is drawn in the first 300 ms. After that a call within
    // 100 ms of the last draw is skipped, unless the file name changed or the share reached 1, so
    // that a new or finished file shows at once.
    void update(const char* fileName, double share)
    {
        if (!shown_) {
            return;
        }
        // Short imports need no bar; long ones redraw at most ten times a second.
        if (clock_.elapsed() < 300 ||
            (clock_.elapsed() - lastDraw_ < 100 && share < 1.0 && name_ == fileName)) {
            return;
        }
        lastDraw_ = clock_.elapsed();
        name_ = fileName;
        const int width = 30;
        // Adding 0.5 before the cut rounds to the nearest mark: a share of 0.42 gives 12.6 + 0.5,
        // so 13 of the 30 marks, and 42%.
        const int filled = int(share * width + 0.5);
        // The carriage return goes back to the start of the line, and the new bar overwrites the
        // old one. Both texts are padded, since a shorter name would otherwise leave the end of a
        // longer one standing.
        std::fprintf(stderr, "\r[%-*s] %3d%% %-20s", width,
                     std::string(size_t(filled), '#').c_str(), int(share * 100 + 0.5), fileName);
        std::fflush(stderr);
        drawn_ = true;
    }
    void clear()
    {
        if (drawn_) {
            // The bar takes 58 columns when the file name fits its 20: 32 for the bracketed bar, 1
            // blank, 4 for the percentage, 1 blank and the name. 60 blanks cover that, and the
            // last carriage return leaves the line free for the next message.
            std::fprintf(stderr, "\r%*s\r", 60, "");
            std::fflush(stderr);
            drawn_ = false;
        }
    }

private:
    bool shown_;
    bool drawn_ = false;
    QElapsedTimer clock_;
    // Far enough back that the 100 ms spacing cannot hold up the first draw.
    qint64 lastDraw_ = -1000;
    std::string name_;
};

// Options may stand before, between or after the two paths. When one is repeated the last value
// counts, except for --route-types, whose numbers add up over its uses.
int RunImportGtfs(const QStringList& args, Streams& io)
{
    gtfs::ImportOptions options;
    QStringList positional;
    bool quiet = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--quiet")) {
            quiet = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            positional << arg;
            continue;
        }
        if (i + 1 >= args.size()) {
            return WrongUsage(io, QStringLiteral("%1 needs a value").arg(arg));
        }
        // The next argument is taken as the value whatever it looks like: "--name --quiet" names
        // the network "--quiet" and does not make the run quiet.
        const QString value = args[++i];
        bool ok = true;
        if (arg == QLatin1String("--route-types")) {
            for (const std::string& item : SplitList(value)) {
                const int type = QString::fromStdString(item).toInt(&ok);
                if (!ok || type < 0) {
                    return WrongUsage(
                        io, QStringLiteral("--route-types takes route_type numbers, not %1")
                                .arg(value));
                }
                options.keep.routeTypes.push_back(type);
            }
        } else if (arg == QLatin1String("--agencies")) {
            options.keep.agencies = SplitList(value);
        } else if (arg == QLatin1String("--routes")) {
            options.keep.routes = SplitList(value);
        } else if (arg == QLatin1String("--skip-routes")) {
            options.skipRoutes = SplitList(value);
        } else if (arg == QLatin1String("--min-pattern-share")) {
            // "2%" and "0.02" both give 0.02. A bare "2" is refused as above 1 rather than read as
            // a percentage.
            QString text = value;
            const bool percent = text.endsWith(u'%');
            const double share =
                (percent ? text.chopped(1) : text).toDouble(&ok) / (percent ? 100 : 1);
            if (!ok || share < 0 || share > 1) {
                return WrongUsage(
                    io, QStringLiteral("--min-pattern-share takes a fraction 0 to 1 (or a "
                                       "percentage), not %1")
                            .arg(value));
            }
            options.minPatternShare = share;
        } else if (arg == QLatin1String("--week") || arg == QLatin1String("--date")) {
            // Besides text of the wrong form, a day the calendar does not have, such as 30
            // February, gives an invalid date and is refused.
            const QDate date = QDate::fromString(value, Qt::ISODate);
            if (!date.isValid()) {
                return WrongUsage(
                    io, QStringLiteral("%1 takes a date YYYY-MM-DD, not %2").arg(arg, value));
            }
            (arg == QLatin1String("--week") ? options.week : options.creationDate) = date;
        } else if (arg == QLatin1String("--change-time")) {
            // Stored before it is checked; a refused value goes no further, as the return drops
            // the options with it.
            options.changeSeconds = value.toInt(&ok);
            if (!ok || options.changeSeconds < 10 || options.changeSeconds > 2550) {
                return WrongUsage(
                    io,
                    QStringLiteral("--change-time takes 10 to 2550 seconds, not %1").arg(value));
            }
        } else if (arg == QLatin1String("--walk-distance")) {
            options.walkMetres = value.toDouble(&ok);
            if (!ok || options.walkMetres < 0 || options.walkMetres > 5000) {
                return WrongUsage(
                    io,
                    QStringLiteral("--walk-distance takes 0 to 5000 metres, not %1").arg(value));
            }
        } else if (arg == QLatin1String("--walk-speed")) {
            options.walkSpeed = value.toDouble(&ok);
            if (!ok || options.walkSpeed < 0.2 || options.walkSpeed > 5) {
                return WrongUsage(
                    io, QStringLiteral("--walk-speed takes 0.2 to 5 metres per second, not %1")
                            .arg(value));
            }
        } else if (arg == QLatin1String("--merge-stops")) {
            options.mergeMetres = value.toDouble(&ok);
            if (!ok || options.mergeMetres < 0 || options.mergeMetres > 1000) {
                return WrongUsage(
                    io, QStringLiteral("--merge-stops takes 0 to 1000 metres, not %1").arg(value));
            }
        } else if (arg == QLatin1String("--max-connections")) {
            // Held as an int until it is checked: narrowed to uint8_t first, 256 would become 0
            // and pass.
            const int n = value.toInt(&ok);
            if (!ok || n < 0 || n > 255) {
                return WrongUsage(
                    io, QStringLiteral("--max-connections takes 0 to 255, not %1").arg(value));
            }
            options.maxConnections = uint8_t(n);
        } else if (arg == QLatin1String("--name")) {
            options.name = value;
        } else {
            return WrongUsage(io, QStringLiteral("unknown option %1").arg(arg));
        }
    }
    // Counted after the whole line is read, so a mistake in an option is named before a missing
    // path.
    if (positional.size() != 2) {
        return WrongUsage(io, QStringLiteral("expected FEED and OUT"));
    }
    ProgressBar bar(!quiet && isatty(fileno(stderr)));
    gtfs::ImportSummary summary;
    const Status<gtfs::GtfsError> imported =
        gtfs::ImportGtfsToFile(positional[0], positional[1], options, summary,
                               [&bar](const char* file, double share) { bar.update(file, share); });
    // Has to come before the messages. Left to the destructor, the first message would run on from
    // the bar's line, and the blanks would be written after the output.
    bar.clear();
    if (!imported) {
        ReportFailure(imported);
        io.err << "pavex-cli import-gtfs: " << imported.message() << '\n';
        io.err.flush();
        return 1;
    }
    // --quiet silences the notes and the summary of a success; the failure above is reported
    // either way.
    if (!quiet) {
        for (const QString& note : summary.notes) {
            io.err << "note: " << note << '\n';
        }
        // Sends the notes out before the summary is written, so that they keep this order where
        // both streams end on one terminal.
        io.err.flush();
        io.out << positional[1] << ": " << summary.routes << " lines in " << summary.lineRecords
               << " line records, " << summary.stations << " stations, " << summary.trips
               << " trips from " << summary.stopTimes << " stop times";
        if (summary.droppedPatterns > 0) {
            io.out << ", " << summary.droppedPatterns << " rare stop patterns dropped";
        }
        io.out << "; hours and days of the week of " << summary.weekStart.toString(Qt::ISODate)
               << '\n';
    }
    return 0;
}

// Help text alone: the parsing above does not read this table. A range or option changed in
// RunImportGtfs has to be changed here and in kUsage as well.
constexpr OptionHelp kImportOptions[] = {
    {"FEED", "the GTFS feed: a zip file or a folder of its text files."},
    {"OUT", "the network file to write; it is replaced only once the whole file is written."},
    {"--route-types LIST",
     "keeps only the routes whose route_type is in the comma-separated "
     "list; a basic type also keeps the extended types of its kind. "
     "Default: all."},
    {"--agencies LIST",
     "keeps only the routes of these agencies, by agency_id or agency_name. "
     "Default: all."},
    {"--routes LIST", "keeps only these routes, by route_id or route_short_name. Default: all."},
    {"--skip-routes LIST", "leaves these routes out, by route_id or route_short_name."},
    {"--min-pattern-share FRACTION",
     "drops a stop pattern that carries less than this share "
     "of its route's trips (a fraction or a percentage). "
     "Default: 0.02."},
    {"--week YYYY-MM-DD",
     "the reference week for hours and days: the Monday-to-Sunday week "
     "that holds this date. Default: the whole week of the feed whose days run "
     "most like each weekday usually runs (the earliest of equals), so that a "
     "holiday does not stand for its weekday."},
    {"--change-time SECONDS",
     "the change time where transfers.txt gives none, 10 to 2550. "
     "Default: 180."},
    {"--walk-distance METRES",
     "walking links between stations closer than this, 0 (none) to "
     "5000. Default: 300."},
    {"--walk-speed M/S", "the walking speed, 0.2 to 5 metres per second. Default: 1.2."},
    {"--merge-stops METRES",
     "stations of one name joined by a transfer or closer than this "
     "become one, 0 (none) to 1000. Default: 100."},
    {"--max-connections N",
     "the network's limit on connections before the route search goes "
     "a ride deeper, 0 to 255. Default: 4."},
    {"--name TEXT", "the network's name. Default: from the feed."},
    {"--date YYYY-MM-DD",
     "the network's creation date, also its version stamp. Default: the "
     "feed version's date, else today."},
    {"--quiet", "prints nothing on success: no summary, no notes, no progress bar."},
};

}  // namespace

// Also declared at the top, because WrongUsage names this command while the command itself names
// RunImportGtfs.
extern const Command kImportGtfsCommand{"import-gtfs", kUsage,
                                        "builds a network file from a GTFS feed (a zip file or "
                                        "a folder)",
                                        kImportOptions, RunImportGtfs};

}  // namespace pavex::cli
