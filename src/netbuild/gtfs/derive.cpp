// The driver of the derivation: the stages in order, and what the whole network takes from the
// feed (its name, description and date).
#include "netbuild/gtfs/derive_stages.h"

namespace pavex::gtfs::derive {

// The stages in order; each works on what the ones before it left.
Status<GtfsError> Deriver::Run()
{
    CollectTrips();
    ChooseWeek();
    const std::vector<int32_t> routes = OrderedRoutes();
    if (routes.empty()) {
        return Fail(GtfsError::NothingKept,
                    QStringLiteral("the feed has no trips with stop times on the routes kept"));
    }
    FoldRoutes(routes);
    if (Status<GtfsError> fits = CheckLimits(routes); !fits) {
        return fits;
    }
    SplitRecords();
    StandIn();
    BuildStations(routes);
    SplitTails();
    summary_.lineRecords = int(records_.size());
    BuildLines(routes);
    // The records' hours are all worked out: the changes and waits need room more.
    leavingCells_ = {};
    BuildChanges();
    BuildThrough();
    BuildWalks();
    BuildWaits();
    BuildProperties();
    NoteIdleLines();
    return Ok();
}

// The trips of each pattern, of the routes kept.
void Deriver::CollectTrips()
{
    // Patterns of each kept route, with the trips that follow them.
    tripsOfPattern_.assign(times_.patterns.size(), {});
    for (size_t t = 0; t < feed_.trips.size(); ++t) {
        const TripRun& run = times_.runs[t];
        if (run.pattern >= 0 && !Skipped(feed_.trips[t].route)) {
            tripsOfPattern_[size_t(run.pattern)].push_back(int32_t(t));
            ++summary_.trips;
        }
    }
}

// The reference week, and the days of it on which each service runs.
void Deriver::ChooseWeek()
{
    auto useWeek = [this](int64_t monday) {
        weekStart_ = monday;
        summary_.weekStart = QDate::fromJulianDay(monday);
        serviceDays_ = ServiceDays(feed_, monday);
    };
    if (options_.week) {
        useWeek(options_.week->addDays(1 - options_.week->dayOfWeek()).toJulianDay());
        return;
    }
    std::vector<int64_t> tripsOfService(feed_.services.size(), 0);
    std::vector<std::vector<int32_t>> routesOfService(feed_.services.size());
    for (const std::vector<int32_t>& trips : tripsOfPattern_) {
        for (const int32_t t : trips) {
            const size_t service = size_t(feed_.trips[size_t(t)].service);
            tripsOfService[service] += Weight(t);
            routesOfService[service].push_back(feed_.trips[size_t(t)].route);
        }
    }
    for (std::vector<int32_t>& r : routesOfService) {
        std::sort(r.begin(), r.end());
        r.erase(std::unique(r.begin(), r.end()), r.end());
    }
    const UsualWeek usual = ChooseUsualWeek(feed_, tripsOfService, routesOfService);
    useWeek(usual.week.monday);
    if (!usual.week.complete) {
        summary_.notes << QStringLiteral(
                              "the feed has no complete week of service; hours and days "
                              "are taken from the week of %1")
                              .arg(summary_.weekStart.toString(Qt::ISODate));
    } else if (usual.week.monday != usual.firstMonday) {
        // A holiday in the first week would make its weekdays run as Sundays all year.
        summary_.notes << QStringLiteral(
                              "hours and days are those of the week of %1, whose days run "
                              "each weekday's usual service; the first whole week, of %2, "
                              "has %3 day(s) of other service (--week chooses another week)")
                              .arg(summary_.weekStart.toString(Qt::ISODate),
                                   QDate::fromJulianDay(usual.firstMonday).toString(Qt::ISODate))
                              .arg(usual.unusualDaysOfFirst);
    }
}

// Every route's patterns into records, as long as they may still fit.
void Deriver::FoldRoutes(const std::vector<int32_t>& routes)
{
    patternsOfRoute_.assign(feed_.routes.size(), {});
    for (size_t p = 0; p < times_.patterns.size(); ++p) {
        if (!tripsOfPattern_[p].empty()) {
            patternsOfRoute_[size_t(times_.patterns[p].route)].push_back(int32_t(p));
        }
    }
    // Every route gives at least one record: stop folding as soon as the records cannot
    // fit, so that a feed of a million routes is refused at once.
    for (const int32_t route : routes) {
        if (records_.size() > size_t(kMaxLines)) {
            foldedAll_ = false;
            break;
        }
        BuildRecords(route);
    }
    summary_.routes = int(routes.size());
    summary_.lineRecords = int(records_.size());
}

// Lines that never run in the reference week are kept, and named.
void Deriver::NoteIdleLines()
{
    QStringList idle;
    for (const SourceLine& line : out_.lines) {
        const bool runs =
            std::any_of(line.hourDays.begin(), line.hourDays.end(), [](uint8_t b) { return b; });
        if (!runs && !idle.contains(line.name)) {
            idle << line.name;
        }
    }
    if (!idle.isEmpty()) {
        summary_.notes
            << QStringLiteral(
                   "no service in the week of %1 on line %2; --week chooses another week")
                   .arg(summary_.weekStart.toString(Qt::ISODate), idle.join(QStringLiteral(", ")));
    }
}

bool Deriver::Skipped(int32_t route) const
{
    if (route < 0) {
        return true;
    }
    const Route& r = feed_.routes[size_t(route)];
    for (const std::string& s : options_.skipRoutes) {
        if (s == r.id || (!r.shortName.isEmpty() && QString::fromStdString(s) == r.shortName)) {
            return true;
        }
    }
    return false;
}

// How many departures a trip stands for on one service day (frequency-based trips many).
int64_t Deriver::Weight(int32_t trip) const
{
    const auto [lo, hi] = FrequenciesOf(trip);
    if (lo == hi) {
        return 1;
    }
    int64_t n = 0;
    for (auto f = lo; f != hi; ++f) {
        n += (f->end - f->start + f->headway - 1) / f->headway;
    }
    return std::max<int64_t>(n, 1);
}

std::pair<std::vector<Frequency>::const_iterator, std::vector<Frequency>::const_iterator>
Deriver::FrequenciesOf(int32_t trip) const
{
    return std::equal_range(feed_.frequencies.begin(), feed_.frequencies.end(),
                            Frequency{trip, 0, 0, 0},
                            [](const Frequency& a, const Frequency& b) { return a.trip < b.trip; });
}

std::vector<int32_t> Deriver::OrderedRoutes() const
{
    std::vector<bool> has(feed_.routes.size(), false);
    for (size_t p = 0; p < times_.patterns.size(); ++p) {
        if (!tripsOfPattern_[p].empty()) {
            has[size_t(times_.patterns[p].route)] = true;
        }
    }
    std::vector<int32_t> routes;
    for (size_t r = 0; r < feed_.routes.size(); ++r) {
        if (has[r]) {
            routes.push_back(int32_t(r));
        }
    }
    std::stable_sort(routes.begin(), routes.end(), [&](int32_t a, int32_t b) {
        const Route& ra = feed_.routes[size_t(a)];
        const Route& rb = feed_.routes[size_t(b)];
        if (ra.sortOrder.has_value() != rb.sortOrder.has_value()) {
            return ra.sortOrder.has_value();
        }
        if (ra.sortOrder && *ra.sortOrder != *rb.sortOrder) {
            return *ra.sortOrder < *rb.sortOrder;
        }
        const QString na = ra.shortName.isEmpty() ? ra.longName : ra.shortName;
        const QString nb = rb.shortName.isEmpty() ? rb.longName : rb.shortName;
        if (NaturalLess(na, nb)) {
            return true;
        }
        if (NaturalLess(nb, na)) {
            return false;
        }
        return ra.id < rb.id;
    });
    return routes;
}

void Deriver::BuildProperties()
{
    SourceProperties& p = out_.properties;
    p.encoding = 'U';
    p.typeIndex = 2;
    p.maxConnections = options_.maxConnections;
    p.hasServicePeriods = 1;
    bool colours = false;
    for (const Record& r : records_) {
        colours = colours || feed_.routes[size_t(r.route)].colour.has_value();
    }
    p.usesLineColours = colours ? 1 : 0;
    // The summary and the catalogue count lines as the feed has them: a route that became
    // several user-visible lines (derive_lines.cpp) is still one.
    std::set<int32_t> routes;
    for (const Record& r : records_) {
        routes.insert(r.route);
    }
    p.shownLineCount = int16_t(routes.size());

    QStringList agencies;
    for (const Agency& a : feed_.agencies) {
        if (!a.name.isEmpty() && !agencies.contains(a.name)) {
            agencies << a.name;
        }
    }
    QString name = options_.name;
    if (name.isEmpty()) {
        name = feed_.info && !feed_.info->publisher.isEmpty() && agencies.size() != 1
                   ? feed_.info->publisher
                   : agencies.value(0, QStringLiteral("GTFS network"));
    }
    p.name = Shorten(name, kMaxLabelChars);
    p.headerName = HeaderName(p.name);

    QStringList lines;
    lines << agencies.join(QStringLiteral(", "));
    if (feed_.info) {
        if (!feed_.info->publisher.isEmpty() && !agencies.contains(feed_.info->publisher)) {
            lines << QStringLiteral("Published by %1").arg(feed_.info->publisher);
        }
        if (!feed_.info->version.isEmpty()) {
            lines << QStringLiteral("Feed version %1").arg(feed_.info->version);
        }
        if (feed_.info->startDate >= 0 && feed_.info->endDate >= 0) {
            lines << QStringLiteral("Valid %1 to %2")
                         .arg(QDate::fromJulianDay(feed_.info->startDate).toString(Qt::ISODate),
                              QDate::fromJulianDay(feed_.info->endDate).toString(Qt::ISODate));
        }
    }
    lines << QStringLiteral("Hours and days of the week of %1")
                 .arg(QDate::fromJulianDay(weekStart_).toString(Qt::ISODate));
    p.description = lines.join(u'\n').left(kMaxDescriptionChars);

    std::optional<QDate> date = options_.creationDate;
    if (!date && feed_.info) {
        date = VersionDate(feed_.info->version);
    }
    p.creationDate = date.value_or(QDate::currentDate());
}

}  // namespace pavex::gtfs::derive

namespace pavex::gtfs {

Status<GtfsError> DeriveNetwork(const Feed& feed, const StopTimesResult& times,
                                const ImportOptions& options, NetworkSource& source,
                                ImportSummary& summary)
{
    source = NetworkSource{};
    return derive::Deriver(feed, times, options, source, summary).Run();
}

}  // namespace pavex::gtfs
