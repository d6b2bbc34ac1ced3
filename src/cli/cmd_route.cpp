// `pavex-cli route NETWORK FROM TO ...`: the answer to one route request as its plain-text
// transcript, computed by the same code as the application's route view.
#include "request/route_request.h"
#include "cli/command.h"
#include "cli/json_output.h"
#include "i18n/error_box.h"
#include "i18n/text_id.h"
#include "network/network.h"
#include "pim/contact_lookup.h"
#include "route/period.h"
#include "settings/settings_store.h"

#include <QJsonArray>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pavex::cli {

// Answers one route request: reads the options, loads the network, runs RunRouteRequest and prints
// the transcript, alone or inside a JSON document with the routes. What the command line leaves
// open comes from the stored settings or, for the day and hour, from the current time. Excluded
// lines and the period have to be set before the request runs, because the search works on that
// network and period. With a time limit, a second thread can stop the search through an atomic
// flag, and it is joined before the result is judged.
extern const Command kRouteCommand;

namespace {

constexpr const char* kRouteUsage =
    "route NETWORK FROM TO [--day DAY] [--hour HOUR] [--options N] [--language NAME] [--exclude "
    "LINENUMBER]... [--time-limit SECONDS] [--contacts PATH] [--quicker]";

// Takes the three-letter English names in any case or a number, both counted from Monday: "wed"
// and "2" give 2. A full name such as "Monday" gives nothing.
std::optional<int> ParseDay(const QString& text)
{
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int d = 0; d < 7; ++d) {
        if (text.compare(QLatin1String(names[d]), Qt::CaseInsensitive) == 0) {
            return d;
        }
    }
    bool ok = false;
    const int day = text.toInt(&ok, 10);
    if (ok && day >= 0 && day <= 6) {
        return day;
    }
    return std::nullopt;
}

// Both bounds belong to the range. toInt returns 0 for text that is no number or too large, so ok
// has to be tested too: 0 is often in range.
std::optional<int> ParseInRange(const QString& text, int low, int high, int base = 10)
{
    bool ok = false;
    const int value = text.toInt(&ok, base);
    if (!ok || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "31" and "0x1F" both give 31; "0x" alone and "0x100" give nothing. Without the prefix the base
// is 10, so a leading zero does not mean octal: "010" is 10.
std::optional<int> ParseOptionByte(const QString& text)
{
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        return text.size() > 2 ? ParseInRange(text.mid(2), 0, 255, 16) : std::nullopt;
    }
    return ParseInRange(text, 0, 255);
}

int WrongUsage(Streams& io, const QString& why)
{
    return cli::WrongUsage(kRouteCommand, io, why);
}

constexpr double kLongestTimeLimit = 86400;

// Sets `stop` once `seconds` have passed, unless destroyed before.
class TimeLimit {
public:
    // wait_for returns the predicate's value: false means that the time ran out with ended_ still
    // unset, and then the flag is raised. The predicate also covers spurious wake-ups and an end
    // that came before the thread began to wait. The flag is held by reference and has to outlive
    // this object.
    TimeLimit(double seconds, std::atomic<bool>& stop)
        : watcher_([this, seconds, &stop] {
              std::unique_lock lock(mutex_);
              if (!wake_.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [this] { return ended_; })) {
                  stop = true;
              }
          })
    {
    }
    ~TimeLimit()
    {
        {
            // Without the lock, ended_ could change between the watcher's test and its sleep. The
            // notification would be lost, and join() would wait for the rest of the limit.
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        wake_.notify_one();
        // Once this returns the watcher is gone, so the flag keeps its value and the members can
        // be destroyed.
        watcher_.join();
    }
    // The watcher holds this object's address, so the object must stay where it was built; with
    // copying deleted there is no implicit move either.
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    // Read and written under mutex_.
    bool ended_ = false;
    std::thread watcher_;  // last: it starts once the rest is ready
};

int RunRoute(const QStringList& args, Streams& io)
{
    QStringList positional;
    std::optional<int> day, hour, options;
    std::optional<QString> language;
    std::optional<QString> contactsPath;
    std::vector<int> excluded;
    std::optional<double> timeLimit;
    // Also the least-cost route, third, when it is quicker than the shortest.
    bool quicker = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--quicker")) {
            quicker = true;
            continue;
        }
        // Names the options that take a value. The chain below treats whatever it does not test
        // for as --exclude, so a new option added here needs its own branch there, or its value is
        // read as a line number.
        const bool isOption =
            arg == QLatin1String("--day") || arg == QLatin1String("--hour") ||
            arg == QLatin1String("--options") || arg == QLatin1String("--language") ||
            arg == QLatin1String("--exclude") || arg == QLatin1String("--time-limit") ||
            arg == QLatin1String("--contacts");
        // Two dashes make an option; a word with a single dash counts as a path or a station name.
        if (!isOption) {
            if (arg.startsWith(QLatin1String("--"))) {
                return WrongUsage(io, QStringLiteral("unknown option %1").arg(arg));
            }
            positional << arg;
            continue;
        }
        if (i + 1 >= args.size()) {
            return WrongUsage(io, QStringLiteral("%1 needs a value").arg(arg));
        }
        const QString value = args[++i];
        if (arg == QLatin1String("--day")) {
            // The test is on the optional, not on the number in it, so Monday, which is 0, passes.
            if (!(day = ParseDay(value))) {
                return WrongUsage(
                    io, QStringLiteral("--day takes 0 to 6 (0 is Monday) or Mon..Sun, not %1")
                            .arg(value));
            }
        } else if (arg == QLatin1String("--hour")) {
            if (!(hour = ParseInRange(value, 0, 23))) {
                return WrongUsage(io, QStringLiteral("--hour takes 0 to 23, not %1").arg(value));
            }
        } else if (arg == QLatin1String("--options")) {
            if (!(options = ParseOptionByte(value))) {
                return WrongUsage(
                    io,
                    QStringLiteral("--options takes a byte (decimal or 0x..), not %1").arg(value));
            }
        } else if (arg == QLatin1String("--language")) {
            language = value;
        } else if (arg == QLatin1String("--time-limit")) {
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            // Written as "not above 0" because a NaN fails every comparison: "seconds <= 0" would
            // let it through.
            if (!ok || !(seconds > 0) || seconds > kLongestTimeLimit) {
                return WrongUsage(io, QStringLiteral("--time-limit takes a number of seconds "
                                                     "above 0, up to %1, not %2")
                                          .arg(kLongestTimeLimit)
                                          .arg(value));
            }
            timeLimit = seconds;
        } else if (arg == QLatin1String("--contacts")) {
            contactsPath = value;
        } else {
            // Numbers from repeated --exclude options add up; for the other options the last value
            // counts.
            const std::optional<int> number = ParseInRange(value, 0, 255);
            if (!number) {
                return WrongUsage(
                    io,
                    QStringLiteral("--exclude takes a line number 0 to 255, not %1").arg(value));
            }
            excluded.push_back(*number);
        }
    }
    if (positional.size() != 3) {
        return WrongUsage(io, QStringLiteral("NETWORK, FROM and TO are needed"));
    }

    // Defaults come from the user's stored preferences; the command never writes them.
    const Settings settings = LoadSettingsForCli();
    // A given --options byte replaces the stored one whole; bits are not merged. ParseOptionByte
    // has kept it within 0 to 255, so the cast loses nothing.
    const uint8_t optionFlags =
        static_cast<uint8_t>(options.value_or(settings.options.optionFlags));
    const QString previousLanguage = LanguageName();
    SetLanguageName(language.value_or(settings.languageName));
    // Puts the former language back on every return below, the failures included. The name had to
    // be read before SetLanguageName replaced it.
    struct LanguageRestore {
        QString name;
        ~LanguageRestore() { SetLanguageName(name); }
    } restoreLanguage{previousLanguage};

    // Every message of the load and of the request goes to the command's error stream.
    ErrorsToStream errors(io);
    const auto network = LoadNetworkForCommand(positional[0], io);
    if (!network) {
        return 1;
    }
    // Goes through all the records without stopping at the first match, since one line number can
    // stand on several. A number the network does not have is refused, so that a typing mistake
    // does not pass for an exclusion.
    for (const int number : excluded) {
        bool found = false;
        for (int l = 0; l < network->lineCount; ++l) {
            if (network->lines[l].lineNumber == number) {
                network->lineState[l] = kLineExcluded;
                found = true;
            }
        }
        if (!found) {
            return WrongUsage(io, QStringLiteral("the network has no line %1").arg(number));
        }
    }

    PeriodSelection period;
    SetDayHourNow(period);
    // The hour sits above the three bits of the day: hour 14 on Wednesday is 14 * 8 + 2 = 114, and
    // the highest, 23 on Sunday, is 190 and fits the byte. The current time was set first, so a
    // missing half is taken from it.
    period.dayHour = static_cast<uint8_t>((hour.value_or(HourOf(period.dayHour)) << 3) |
                                          day.value_or(DayOf(period.dayHour)));
    ShowDayHour(period);

    RouteSearch search(*network);
    search.period = period;
    // Declared before the limit, whose thread writes to it, so that it is destroyed after that
    // thread has been joined.
    std::atomic<bool> stop{false};
    std::optional<TimeLimit> limit;
    if (timeLimit) {
        search.stop = &stop;
        // Built in place, as a TimeLimit cannot be copied or moved. The time starts here, so
        // loading the network does not count towards it.
        limit.emplace(*timeLimit, stop);
    }
    RouteAnswer answer;
    std::vector<RouteItem> items;
    // The items are gathered for RoutesJson; the text form prints the transcript and leaves the
    // callback unset.
    if (io.format == OutputFormat::Json) {
        answer.list = [&items](const QString& text, RouteItemKind kind, int route, int data) {
            items.push_back({text, kind, route, data});
        };
    }
    // "@" ends are the contacts of the address book tagged for this network's city.
    ContactBook contacts;
    const ContactSource source{contactsPath.value_or(settings.contactsPath), network->name};
    // The lookup refers to source, and the cards' problems are read from contacts after the run,
    // so both are declared before the request.
    RouteRequest request{
        search, answer, optionFlags,
        MakeContactLookup(
            contacts, [&source] { return source; }, [](const ErrorBox& box) { ReportError(box); }),
        false};
    request.quicker = quicker;
    const RequestStatus found = RunRouteRequest(request, positional[1], positional[2]);
    ReportFailure(found);
    // Trouble with the contacts is told even when the route was found, and does not change the
    // exit status.
    for (const QString& problem : contacts.problems) {
        io.err << "skipped a damaged card: " << problem << '\n';
    }
    if (!contacts.readError.isEmpty()) {
        io.err << "contacts: " << contacts.readError << '\n';
    }
    io.err.flush();
    // Joins the watcher before the outcome is judged, so that the flag has its final value from
    // here on.
    limit.reset();
    // Asked before the general failure, so that a stopped search gets its own message. The flag is
    // handed to the search only with --time-limit, which is why *timeLimit is read without a test.
    if (request.stopped()) {
        io.err << "pavex-cli route: the search took longer than " << *timeLimit
               << " seconds and was stopped\n";
        io.err.flush();
        return 1;
    }
    if (!found) {
        return 1;
    }
    if (io.format == OutputFormat::Json) {
        // The pointer to the quicker route leads into request and is null when there is none, so
        // request has to live until RoutesJson is done.
        const RouteJsonInput input{
            {*network, search.routes, search.departure, search.arrival,
             WithoutTrailingSeparators(positional[1]), WithoutTrailingSeparators(positional[2]),
             optionFlags, search.period, request.quickerRoute ? &*request.quickerRoute : nullptr},
            items};
        QJsonObject document = NewJsonDocument(kRouteCommand);
        // The ends are repeated as they were typed, while the day, hour, options and language are
        // the values in use after the defaults were filled in.
        document[QStringLiteral("request")] =
            QJsonObject{{QStringLiteral("network"), network->name},
                        {QStringLiteral("from"), positional[1]},
                        {QStringLiteral("to"), positional[2]},
                        {QStringLiteral("day"), DayOf(period.dayHour)},
                        {QStringLiteral("hour"), HourOf(period.dayHour)},
                        {QStringLiteral("options"), optionFlags},
                        {QStringLiteral("language"), LanguageName()}};
        document[QStringLiteral("routes")] = RoutesJson(input);
        document[QStringLiteral("transcript")] = PlainText(answer.transcript);
        WriteJson(io, document);
        return 0;
    }
    io.out << PlainText(answer.transcript);
    io.out.flush();
    return 0;
}

// RunRoute does not read this table: a new option also needs its place in the parsing and in
// kRouteUsage.
constexpr OptionHelp kRouteOptions[] = {
    {"NETWORK", "the network file to search."},
    {"FROM",
     "the departure as it would be typed in the departure field: a station name (case "
     "and accents ignored), several separated by \";\", or \"@\" and a contact's "
     "name."},
    {"TO", "the arrival, typed the same way."},
    {"--day DAY", "the day of the week: 0 to 6 (0 is Monday) or Mon to Sun. Default: today."},
    {"--hour HOUR", "the hour, 0 to 23. Default: the current hour."},
    {"--options N",
     "the route option bits, a byte in decimal or 0x..: 1 statistics, 2 Clear "
     "resets the time, 4 auto-fill, 8 the fewest connections first. Default: "
     "the stored preferences."},
    {"--language NAME",
     "the interface language of the answer, by its English name (English, "
     "French, German, ...). Default: the stored one."},
    {"--exclude LINENUMBER",
     "leaves every line record of this line number (0 to 255) out of "
     "the search; may be given more than once."},
    {"--time-limit SECONDS",
     "stops a search that takes longer than this (above 0, up to "
     "86400) and fails with status 1. Default: no limit."},
    {"--contacts PATH",
     "the folder of vCard files whose station tags \"@\" ends name. "
     "Default: the stored contacts folder."},
    {"--quicker",
     "also the quicker route: the least-cost route under the same rules, listed third "
     "when it costs less than the shortest route."},
};

}  // namespace

extern const Command kRouteCommand{
    "route",
    kRouteUsage,
    "prints the shortest route and the one with the fewest connections between two stations",
    kRouteOptions,
    RunRoute,
    true};

}  // namespace pavex::cli
