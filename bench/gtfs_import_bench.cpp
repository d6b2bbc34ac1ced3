// Imports a large synthetic GTFS feed (40 000 trips, a million stop times) from a folder, from a
// zip file and with stop_times.txt out of trip order. Counters: stop times per second and the
// process's peak resident memory after the import (getrusage), which stays far below the size
// of stop_times.txt because rows are folded per trip as they are read.
#include "gtfs_feed_generator.h"
#include "netbuild/gtfs/gtfs_import.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <zip.h>

namespace {

struct Feeds {
    QTemporaryDir dir;
    QString grouped, interleaved, zipped;
    pavex::bench::GeneratedFeed shape;
    double rssBeforeMb = 0;
};

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

const Feeds& TheFeeds()
{
    static const std::unique_ptr<Feeds> feeds = [] {
        auto f = std::make_unique<Feeds>();
        std::string error;
        pavex::bench::SyntheticFeed shape;
        f->grouped = f->dir.filePath(QStringLiteral("grouped"));
        f->shape = pavex::bench::WriteSyntheticFeed(f->grouped.toStdString(), shape, error);
        shape.groupedByTrip = false;
        f->interleaved = f->dir.filePath(QStringLiteral("interleaved"));
        pavex::bench::WriteSyntheticFeed(f->interleaved.toStdString(), shape, error);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        f->zipped = f->dir.filePath(QStringLiteral("feed.zip"));
        int code = 0;
        zip_t* archive =
            zip_open(f->zipped.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        const QDir from(f->grouped);
        for (const QString& name : from.entryList(QDir::Files)) {
            zip_source_t* source =
                zip_source_file(archive, from.filePath(name).toLocal8Bit().constData(), 0, -1);
            zip_file_add(archive, name.toLocal8Bit().constData(), source, 0);
        }
        zip_close(archive);
        f->rssBeforeMb = PeakRssMb();
        return f;
    }();
    return *feeds;
}

void Import(benchmark::State& state, const QString& feed, int64_t rowBudget)
{
    const Feeds& feeds = TheFeeds();
    const QString out = feeds.dir.filePath(QStringLiteral("out.pdb"));
    pavex::gtfs::ImportOptions options;
    options.rowBudget = rowBudget;
    pavex::gtfs::ImportSummary summary;
    for (auto _ : state) {
        const auto imported = pavex::gtfs::ImportGtfsToFile(feed, out, options, summary);
        if (!imported) {
            state.SkipWithError(imported.message().toStdString().c_str());
            return;
        }
    }
    state.counters["stop_times"] = double(summary.stopTimes);
    state.counters["passes"] = summary.stopTimesPasses;
    state.counters["stop_times_per_s"] = benchmark::Counter(
        double(summary.stopTimes) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["stop_times_MB"] = double(feeds.shape.stopTimesBytes) / 1e6;
    state.counters["rss_before_MB"] = feeds.rssBeforeMb;
    state.counters["peak_rss_MB"] = PeakRssMb();
}

void BM_ImportGtfsFolder(benchmark::State& state)
{
    Import(state, TheFeeds().grouped, 4'000'000);
}
void BM_ImportGtfsZip(benchmark::State& state)
{
    Import(state, TheFeeds().zipped, 4'000'000);
}
// Rows stop by stop across all trips: read again in windows of trips that fit the budget.
void BM_ImportGtfsInterleaved(benchmark::State& state)
{
    Import(state, TheFeeds().interleaved, state.range(0));
}

// Folder first: peak_rss_MB is the process's high-water mark, so later runs show the largest.
BENCHMARK(BM_ImportGtfsFolder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportGtfsZip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportGtfsInterleaved)
    ->Arg(4'000'000)
    ->Arg(250'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
