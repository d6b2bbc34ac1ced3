// Reading a JSON network source into a NetworkSource. Every refusal names the field's path, and
// unknown keys are refused so that a misspelt key cannot pass silently.
#include "netbuild/network_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <initializer_list>

namespace pavex {

namespace {

// A refusal unwinds the reading to ParseNetworkSource, the one place that catches it; no
// exception leaves this file.
struct SourceError {
    // The message is complete when thrown, path included, so the catch in ParseNetworkSource hands
    // it on unchanged.
    QString message;
};

// The attribute lets callers treat a refusal as the end of the road: EncodingByte can finish on it
// without a return value, and code after a check may rely on that check having held. Keep it
// non-returning if it is changed.
[[noreturn]] void Refuse(const QString& path, const QString& what)
{
    // An empty path stands for the top-level object, where a leading ": " would name nothing.
    throw SourceError{path.isEmpty() ? what : path + QStringLiteral(": ") + what};
}

// Builds the dotted part of a path. Under "lines[3]" the key "stops" gives "lines[3].stops"; at
// the top level the path is empty and the key stands alone, without a leading dot.
QString Member(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

// Indexes count from 0 as in the JSON array, so the sixth stop of the fourth line is
// "lines[3].stops[5]".
QString Item(const QString& path, qsizetype index)
{
    return path + u'[' + QString::number(index) + u']';
}

// An object whose keys are checked against the ones the format knows. "comment" is allowed
// everywhere, so that sources can explain themselves.
class Fields {
public:
    // Takes any JSON value, so callers can pass an array element or a member without testing its
    // type first; what is not an object is refused here.
    Fields(const QJsonValue& value, QString path) : path_(std::move(path))
    {
        if (!value.isObject()) {
            // The parameter has been moved from by now, so the message has to use the member
            // path_.
            Refuse(path_, QStringLiteral("expected an object"));
        }
        object_ = value.toObject();
    }

    // The constructor does not check keys; a reader calls this before it reads any. The list must
    // hold every key the reader asks for: a new field left out of it would be refused as unknown
    // before it is read. ReadHours and the station times in ReadChanges skip this call because
    // their keys are data.
    void Allow(std::initializer_list<const char*> keys) const
    {
        QSet<QString> known{QStringLiteral("comment")};
        for (const char* k : keys) {
            known.insert(QString::fromLatin1(k));
        }
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (!known.contains(it.key())) {
                Refuse(Member(path_, it.key()), QStringLiteral("unknown key"));
            }
        }
    }

    // A key with the value null counts as present. So "group": null reaches String and is refused,
    // while leaving the key out gives the default.
    bool Has(const char* key) const { return object_.contains(QLatin1String(key)); }
    QJsonValue Value(const char* key) const { return object_.value(QLatin1String(key)); }
    QString PathOf(const char* key) const { return Member(path_, QString::fromLatin1(key)); }
    const QString& path() const { return path_; }
    const QJsonObject& object() const { return object_; }

    // For keys without a default. The refusal names the path of the absent key, such as
    // "lines[2].stopTime: missing", not just the object that lacks it.
    QJsonValue Required(const char* key) const
    {
        if (!Has(key)) {
            Refuse(PathOf(key), QStringLiteral("missing"));
        }
        return Value(key);
    }

private:
    QString path_;
    QJsonObject object_;
};

QString String(const QJsonValue& v, const QString& path)
{
    if (!v.isString()) {
        Refuse(path, QStringLiteral("expected a string"));
    }
    return v.toString();
}

// Reads a whole number within low and high, both included. The callers narrow the result to types
// as small as uint8_t without another check, so the bounds they pass must fit the target type.
qint64 Integer(const QJsonValue& v, const QString& path, qint64 low, qint64 high)
{
    const QString range =
        QStringLiteral("expected a whole number from %1 to %2").arg(low).arg(high);
    if (!v.isDouble()) {
        Refuse(path, range);
    }
    const double d = v.toDouble();
    // The range is tested on the double, before the cast, because converting a double that does
    // not fit the integer type is undefined. 3.0 passes as 3, 3.5 fails the floor test. The bounds
    // used here are at most 32 bits wide and so exact as doubles.
    if (d != std::floor(d) || d < double(low) || d > double(high)) {
        Refuse(path, range);
    }
    return qint64(d);
}

// A flag byte: true/false, or the raw byte value.
uint8_t FlagByte(const QJsonValue& v, const QString& path)
{
    // true becomes 1, but a number keeps its value, so a source can give a byte such as 2 that
    // true and false cannot express.
    if (v.isBool()) {
        return v.toBool() ? 1 : 0;
    }
    // Tested ahead of Integer so that a string or null gets a message that mentions true and false
    // too; a number out of range gets Integer's message.
    if (!v.isDouble()) {
        Refuse(path, QStringLiteral("expected true, false or a byte value from 0 to 255"));
    }
    return uint8_t(Integer(v, path, 0, 255));
}

QJsonArray Array(const QJsonValue& v, const QString& path)
{
    if (!v.isArray()) {
        Refuse(path, QStringLiteral("expected an array"));
    }
    return v.toArray();
}

// Turns the readable names into the stored byte. "padded" is shorthand for '1'; another single
// ASCII character is kept as it is, so "7" gives the byte 0x37. A zero byte can be asked for only
// as "nul", since the last test excludes the character U+0000.
uint8_t EncodingByte(const QString& text, const QString& path)
{
    if (text == QLatin1String("U")) {
        return 'U';
    }
    if (text == QLatin1String("0")) {
        return '0';
    }
    if (text == QLatin1String("nul")) {
        return 0;
    }
    if (text == QLatin1String("padded")) {
        return '1';
    }
    if (text.size() == 1 && text[0].unicode() > 0 && text[0].unicode() < 0x80) {
        return uint8_t(text[0].unicode());
    }
    Refuse(path, QStringLiteral(
                     "expected \"U\", \"0\", \"nul\", \"padded\" or one ASCII character (padded)"));
}

// Only the name is required. A key left out keeps the initial value from SourceProperties, and the
// optional members stay unset, which tells the builder to derive them.
SourceProperties ReadProperties(const QJsonValue& value, const QString& path)
{
    const Fields f(value, path);
    f.Allow({"name", "headerName", "encoding", "typeIndex", "codePage", "maxConnections",
             "hasServicePeriods", "usesLineColours", "description", "shownLineCount",
             "shownStationCount", "creationDate"});
    SourceProperties p;
    p.name = String(f.Required("name"), f.PathOf("name"));
    if (f.Has("headerName")) {
        const QString h = String(f.Value("headerName"), f.PathOf("headerName"));
        for (QChar c : h) {
            // With the text held to 0x20 to 0x7E, the conversion to Latin-1 below gives one byte
            // per character and loses none.
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
                Refuse(f.PathOf("headerName"), QStringLiteral("use printable ASCII characters"));
            }
        }
        p.headerName = h.toLatin1();
    }
    if (f.Has("encoding")) {
        p.encoding =
            EncodingByte(String(f.Value("encoding"), f.PathOf("encoding")), f.PathOf("encoding"));
    }
    if (f.Has("typeIndex")) {
        p.typeIndex = uint8_t(Integer(f.Value("typeIndex"), f.PathOf("typeIndex"), 0, 255));
    }
    if (f.Has("codePage")) {
        p.codePage = String(f.Value("codePage"), f.PathOf("codePage")).toLatin1();
    }
    if (f.Has("maxConnections")) {
        p.maxConnections =
            uint8_t(Integer(f.Value("maxConnections"), f.PathOf("maxConnections"), 0, 255));
    }
    if (f.Has("hasServicePeriods")) {
        p.hasServicePeriods = FlagByte(f.Value("hasServicePeriods"), f.PathOf("hasServicePeriods"));
    }
    if (f.Has("usesLineColours")) {
        p.usesLineColours = FlagByte(f.Value("usesLineColours"), f.PathOf("usesLineColours"));
    }
    if (f.Has("description")) {
        p.description = String(f.Value("description"), f.PathOf("description"));
    }
    if (f.Has("shownLineCount")) {
        // The bounds are those of int16_t, so negative counts are accepted and the cast keeps the
        // value.
        p.shownLineCount =
            int16_t(Integer(f.Value("shownLineCount"), f.PathOf("shownLineCount"), -32768, 32767));
    }
    if (f.Has("shownStationCount")) {
        p.shownStationCount = int16_t(
            Integer(f.Value("shownStationCount"), f.PathOf("shownStationCount"), -32768, 32767));
    }
    if (f.Has("creationDate")) {
        // The JSON type picks the alternative of the variant: a string is stored as a QDate, a
        // number as the raw 32-bit count.
        const QJsonValue d = f.Value("creationDate");
        if (d.isString()) {
            const QDate date = QDate::fromString(d.toString(), Qt::ISODate);
            // ISO parsing in Qt can accept a date with more text after it, such as
            // "2026-01-01T08:00"; the length of 10 leaves just the plain YYYY-MM-DD form.
            if (!date.isValid() || d.toString().size() != 10) {
                Refuse(f.PathOf("creationDate"), QStringLiteral("expected a date as YYYY-MM-DD"));
            }
            p.creationDate = date;
        } else if (d.isDouble()) {
            p.creationDate = uint32_t(Integer(d, f.PathOf("creationDate"), 0, 0xFFFFFFFFLL));
        } else {
            Refuse(
                f.PathOf("creationDate"),
                QStringLiteral("expected a date as YYYY-MM-DD or a count of seconds since 1904"));
        }
    }
    return p;
}

std::vector<SourceGroup> ReadGroups(const QJsonValue& value, const QString& path)
{
    std::vector<SourceGroup> groups;
    const QJsonArray a = Array(value, path);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Fields f(a[i], Item(path, i));
        f.Allow({"id", "name", "icon"});
        SourceGroup g;
        g.name = String(f.Required("name"), f.PathOf("name"));
        // The id falls back to the name already here, so lines can refer to a group by its name.
        // For stations and lines the key or id is left empty instead.
        g.id = f.Has("id") ? String(f.Value("id"), f.PathOf("id")) : g.name;
        // The source gives the icon as a number and it is stored as the digit character: 7 becomes
        // '7'. It is required here although SourceGroup has a default.
        g.icon = char('0' + Integer(f.Required("icon"), f.PathOf("icon"), 0, 9));
        groups.push_back(g);
    }
    return groups;
}

// A station is either a bare string, for a name alone, or an object. An element of another type
// falls through to Fields and is refused as not being an object.
std::vector<SourceStation> ReadStations(const QJsonValue& value, const QString& path)
{
    std::vector<SourceStation> stations;
    const QJsonArray a = Array(value, path);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString at = Item(path, i);
        SourceStation s;
        if (a[i].isString()) {
            s.name = a[i].toString();
        } else {
            const Fields f(a[i], at);
            f.Allow({"name", "key", "limitedHours"});
            s.name = String(f.Required("name"), f.PathOf("name"));
            if (f.Has("limitedHours")) {
                if (!f.Value("limitedHours").isBool()) {
                    Refuse(f.PathOf("limitedHours"), QStringLiteral("expected true or false"));
                }
                // The star is added only if the name lacks it: "Zoo" becomes "Zoo*" and "Zoo*"
                // stays as it is. The value false does not remove a star that the name was written
                // with.
                if (f.Value("limitedHours").toBool() && !s.name.endsWith(u'*')) {
                    s.name += u'*';
                }
            }
            if (f.Has("key")) {
                s.key = String(f.Value("key"), f.PathOf("key"));
                // An empty key already means "by its name" in SourceStation, so an explicit empty
                // one would be indistinguishable from none.
                if (s.key.isEmpty()) {
                    Refuse(f.PathOf("key"), QStringLiteral("must not be empty"));
                }
            }
        }
        stations.push_back(s);
    }
    return stations;
}

// The result doubles as the bit number in a day mask, Monday being bit 0 and Sunday bit 6. Names
// match in lower case only; other text, the empty string included, gives -1.
int DayIndex(const QString& name)
{
    static const char* const kDays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    for (int d = 0; d < 7; ++d) {
        if (name == QLatin1String(kDays[d])) {
            return d;
        }
    }
    return -1;
}

// "mon-fri", "sat,sun", "daily" (Monday to Sunday), "special" (the eighth day type), "all".
uint8_t DayMask(const QString& days, const QString& path)
{
    // The parts are joined with OR, so an overlap within one text is harmless: "mon-fri" gives
    // 0x1F, "sat,sun" gives 0x60, and "daily,sat" is still 0x7F.
    uint8_t mask = 0;
    for (const QString& rawPart : days.split(u',')) {
        const QString part = rawPart.trimmed();
        if (part == QLatin1String("daily")) {
            mask |= 0x7F;
        } else if (part == QLatin1String("special")) {
            mask |= 0x80;
        } else if (part == QLatin1String("all")) {
            mask |= 0xFF;
        } else if (const int dash = part.indexOf(u'-'); dash > 0) {
            const int from = DayIndex(part.left(dash));
            const int to = DayIndex(part.mid(dash + 1));
            // A range does not wrap over the week's end: "sat-mon" is refused and has to be
            // written "sat,sun,mon". Spaces are trimmed around a part but not around its dash, so
            // "mon - fri" is refused too.
            if (from < 0 || to < 0 || to < from) {
                Refuse(path,
                       QStringLiteral("\"%1\" is not a range of days such as mon-fri").arg(part));
            }
            for (int d = from; d <= to; ++d) {
                mask |= uint8_t(1u << d);
            }
        } else if (const int d = DayIndex(part); d >= 0) {
            mask |= uint8_t(1u << d);
        } else {
            Refuse(
                path,
                QStringLiteral("\"%1\" is not a day (mon ... sun, daily, special, all)").arg(part));
        }
    }
    return mask;
}

// Hours as times of day: "5-24" runs from 05:00 to midnight (hours 5 to 23), "6-1" from 06:00
// to 01:00 the next morning, "7" during hour 7 alone; "all", "none"; parts joined by commas.
std::array<bool, 24> HourSet(const QString& hourText, const QString& path)
{
    std::array<bool, 24> hours{};
    const QString s = hourText.trimmed();
    if (s == QLatin1String("none")) {
        return hours;
    }
    if (s == QLatin1String("all")) {
        hours.fill(true);
        return hours;
    }
    // At most two digits per number, so the conversions below cannot overflow. The second group is
    // optional and stays empty for a single hour.
    static const QRegularExpression kRange(QStringLiteral("^(\\d{1,2})(?:-(\\d{1,2}))?$"));
    for (const QString& rawPart : s.split(u',')) {
        const auto m = kRange.match(rawPart.trimmed());
        if (!m.hasMatch()) {
            Refuse(path, QStringLiteral("\"%1\" is not an hour or a range of hours such as 5-24")
                             .arg(rawPart.trimmed()));
        }
        const int from = m.captured(1).toInt();
        // The end is exclusive, so a lone hour is a range of one: "7" runs from 7 to 8, and "23"
        // from 23 to 24.
        const int to = m.captured(2).isEmpty() ? from + 1 : m.captured(2).toInt();
        // A start of 24 is refused, but an end of 24 means midnight. Equal ends such as "6-6" are
        // refused because the loop below would stop at once and set no hour; a whole day is "0-24"
        // or "all".
        if (from > 23 || to > 24 || to == from) {
            Refuse(path, QStringLiteral("\"%1\" is not an hour or a range of hours such as 5-24")
                             .arg(rawPart.trimmed()));
        }
        // The step wraps at 24 so that a range can pass midnight: "22-1" sets 22, 23 and 0, then
        // stops at 1.
        for (int h = from; h != to; h = (h + 1) % 24) {
            hours[size_t(h)] = true;
            // The wrapped hour goes from 23 to 0 and does not reach 24, so without this exit a
            // range ending at 24 would loop for ever.
            if (to == 24 && h == 23) {
                break;
            }
        }
    }
    return hours;
}

// Turns a table of days to hours around into one day mask per hour. With "mon-fri": "5-24" and
// "sat,sun": "6-1", hour 5 gets 0x1F, hour 6 gets 0x7F and hour 0 gets 0x60.
std::array<uint8_t, 24> ReadHours(const QJsonValue& value, const QString& path)
{
    const Fields f(value, path);
    // Starts from no days at all, unlike the 0xFF default of SourceLine. Once a line has "hours",
    // a day that no key names has no hours, and an empty object leaves all 24 masks at 0.
    std::array<uint8_t, 24> hourDays{};
    uint8_t given = 0;
    for (auto it = f.object().begin(); it != f.object().end(); ++it) {
        if (it.key() == QLatin1String("comment")) {
            continue;
        }
        const QString at = Member(path, it.key());
        const uint8_t days = DayMask(it.key(), at);
        // The same day can hide under two different keys, such as "mon-fri" and "fri"; merging
        // them would blur which hours were meant. A day given as "none" counts as given too.
        if (days & given) {
            Refuse(at, QStringLiteral("a day is given twice"));
        }
        given |= days;
        const auto hours = HourSet(String(it.value(), at), at);
        for (int h = 0; h < 24; ++h) {
            if (hours[size_t(h)]) {
                // The bit is that of the day in the key, also for hours after midnight: "fri":
                // "22-1" sets Friday's bit in hour 0, not Saturday's.
                hourDays[size_t(h)] |= days;
            }
        }
    }
    return hourDays;
}

// For texts where empty means "not given" in the source structures: a missing key and an empty
// string give the same result.
QString StringOrEmpty(const Fields& f, const char* key)
{
    return f.Has(key) ? String(f.Value(key), f.PathOf(key)) : QString();
}

// Requires name, stopTime and stops. References to groups and stations are taken over as text,
// without looking them up.
SourceLine ReadLine(const QJsonValue& value, const QString& path)
{
    const Fields f(value, path);
    f.Allow({"id", "name", "lineNumber", "type", "stopTime", "wait", "colour", "group", "info",
             "backwardLabel", "forwardLabel", "hours", "hourDays", "stops"});
    SourceLine l;
    l.name = String(f.Required("name"), f.PathOf("name"));
    l.id = StringOrEmpty(f, "id");
    if (f.Has("lineNumber")) {
        l.lineNumber = int(Integer(f.Value("lineNumber"), f.PathOf("lineNumber"), 0, 255));
    }
    if (f.Has("type")) {
        const QString t = String(f.Value("type"), f.PathOf("type"));
        // The type is stored in one byte, so the character must have a code from 1 to 0xFF. A
        // space is a valid type and also the default.
        if (t.size() != 1 || t[0].unicode() == 0 || t[0].unicode() > 0xFF) {
            Refuse(f.PathOf("type"),
                   QStringLiteral("expected one character, such as \" \", \"{\" or \"}\""));
        }
        l.type = uint8_t(t[0].unicode());
    }
    l.stopTime = uint8_t(Integer(f.Required("stopTime"), f.PathOf("stopTime"), 0, 255));
    if (f.Has("wait")) {
        l.wait = int8_t(Integer(f.Value("wait"), f.PathOf("wait"), -128, 127));
    }
    if (f.Has("colour")) {
        static const QRegularExpression kColour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const QString c = String(f.Value("colour"), f.PathOf("colour"));
        if (!kColour.match(c).hasMatch()) {
            Refuse(f.PathOf("colour"), QStringLiteral("expected a colour as \"#rrggbb\""));
        }
        for (int k = 0; k < 3; ++k) {
            // Takes two hex digits at a time from offsets 1, 3 and 5: "#FF8000" gives 255, 128, 0.
            // The pattern above has ensured six hex digits, so the conversion needs no error
            // check.
            l.colour[size_t(k)] = uint8_t(c.mid(1 + 2 * k, 2).toUInt(nullptr, 16));
        }
    }
    l.group = StringOrEmpty(f, "group");
    l.info = StringOrEmpty(f, "info");
    l.backwardLabel = StringOrEmpty(f, "backwardLabel");
    l.forwardLabel = StringOrEmpty(f, "forwardLabel");
    // Both keys fill the same 24 masks, and the later one would overwrite the earlier without
    // notice. With neither, the masks keep 0xFF, every day in every hour.
    if (f.Has("hours") && f.Has("hourDays")) {
        Refuse(f.PathOf("hourDays"), QStringLiteral("give either hours or hourDays, not both"));
    }
    if (f.Has("hours")) {
        l.hourDays = ReadHours(f.Value("hours"), f.PathOf("hours"));
    }
    if (f.Has("hourDays")) {
        const QJsonArray a = Array(f.Value("hourDays"), f.PathOf("hourDays"));
        if (a.size() != 24) {
            Refuse(f.PathOf("hourDays"), QStringLiteral("expected 24 day masks, one per hour"));
        }
        for (qsizetype h = 0; h < 24; ++h) {
            l.hourDays[size_t(h)] = uint8_t(Integer(a[h], Item(f.PathOf("hourDays"), h), 0, 255));
        }
    }
    const QJsonArray stops = Array(f.Required("stops"), f.PathOf("stops"));
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (stops[i].isNull()) {
            // A null keeps its place in the list as an entry without a station, so the indexes of
            // the stops after it do not shift.
            l.stops.emplace_back(std::nullopt);
        } else {
            l.stops.emplace_back(String(stops[i], Item(f.PathOf("stops"), i)));
        }
    }
    return l;
}

std::optional<int> OptionalPosition(const Fields& f, const char* key)
{
    if (!f.Has(key)) {
        return std::nullopt;
    }
    // 255 is refused, although it would fit a byte; the highest position a source can name is 254.
    return int(Integer(f.Value(key), f.PathOf(key), 0, 254));
}

SourceChanges ReadChanges(const QJsonValue& value, const QString& path)
{
    const Fields f(value, path);
    f.Allow({"defaultTime", "stations", "through", "links", "waits"});
    SourceChanges c;
    if (f.Has("defaultTime")) {
        // Change times start at 1, because 0 is the transfer time of a through connection. The
        // same lower bound holds for the station times and links below.
        c.defaultTime = uint8_t(Integer(f.Value("defaultTime"), f.PathOf("defaultTime"), 1, 255));
    }
    if (f.Has("stations")) {
        const Fields s(f.Value("stations"), f.PathOf("stations"));
        // The keys are station references, not format keys, so they cannot be checked against a
        // list. Only "comment" is set apart, and its entry is skipped whatever its value.
        for (auto it = s.object().begin(); it != s.object().end(); ++it) {
            if (it.key() == QLatin1String("comment")) {
                continue;
            }
            c.stationTimes.emplace_back(
                it.key(), uint8_t(Integer(it.value(), Member(s.path(), it.key()), 1, 255)));
        }
    }
    if (f.Has("through")) {
        const QJsonArray a = Array(f.Value("through"), f.PathOf("through"));
        for (qsizetype i = 0; i < a.size(); ++i) {
            const Fields t(a[i], Item(f.PathOf("through"), i));
            t.Allow({"from", "to", "station", "fromPosition", "toPosition"});
            SourceThrough th;
            th.from = String(t.Required("from"), t.PathOf("from"));
            th.to = String(t.Required("to"), t.PathOf("to"));
            th.station = StringOrEmpty(t, "station");
            th.fromPosition = OptionalPosition(t, "fromPosition");
            th.toPosition = OptionalPosition(t, "toPosition");
            // Without a station, both ends must be fixed by position, since a missing position
            // means all positions of that station. The test asks whether each position was given,
            // not whether it is nonzero, so position 0 counts. The refusal names the whole entry,
            // as no single key is at fault.
            if (th.station.isEmpty() && !(th.fromPosition && th.toPosition)) {
                Refuse(t.path(),
                       QStringLiteral("give the station, or both fromPosition and toPosition"));
            }
            c.through.push_back(th);
        }
    }
    if (f.Has("links")) {
        const QJsonArray a = Array(f.Value("links"), f.PathOf("links"));
        for (qsizetype i = 0; i < a.size(); ++i) {
            const Fields k(a[i], Item(f.PathOf("links"), i));
            k.Allow({"stations", "time"});
            const QJsonArray pair = Array(k.Required("stations"), k.PathOf("stations"));
            // Checked before the elements are read, so pair[0] and pair[1] exist and a third
            // station is not silently dropped.
            if (pair.size() != 2) {
                Refuse(k.PathOf("stations"), QStringLiteral("expected two stations"));
            }
            SourceChangeLink link;
            link.first = String(pair[0], Item(k.PathOf("stations"), 0));
            link.second = String(pair[1], Item(k.PathOf("stations"), 1));
            link.time = uint8_t(Integer(k.Required("time"), k.PathOf("time"), 1, 255));
            c.links.push_back(link);
        }
    }
    if (f.Has("waits")) {
        const QJsonArray a = Array(f.Value("waits"), f.PathOf("waits"));
        for (qsizetype i = 0; i < a.size(); ++i) {
            const Fields w(a[i], Item(f.PathOf("waits"), i));
            w.Allow({"line", "station", "from", "time"});
            SourceBoardingWait wait;
            wait.line = String(w.Required("line"), w.PathOf("line"));
            wait.station = String(w.Required("station"), w.PathOf("station"));
            wait.from = StringOrEmpty(w, "from");
            // 0 is allowed here, unlike for change times, because a wait is added to a change time
            // and does not replace it.
            wait.time = uint8_t(Integer(w.Required("time"), w.PathOf("time"), 0, 255));
            c.waits.push_back(wait);
        }
    }
    return c;
}

std::vector<SourceWalk> ReadWalks(const QJsonValue& value, const QString& path)
{
    std::vector<SourceWalk> walks;
    const QJsonArray a = Array(value, path);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Fields f(a[i], Item(path, i));
        f.Allow({"from", "to", "line", "position", "time", "listed"});
        SourceWalk w;
        w.from = String(f.Required("from"), f.PathOf("from"));
        w.to = String(f.Required("to"), f.PathOf("to"));
        w.line = StringOrEmpty(f, "line");
        w.position = OptionalPosition(f, "position");
        // Without a line the walk goes to every record that serves the station, and one position
        // would have no record to be counted on.
        if (w.position && w.line.isEmpty()) {
            Refuse(f.PathOf("position"), QStringLiteral("a position needs the line it is on"));
        }
        w.time = uint8_t(Integer(f.Required("time"), f.PathOf("time"), 0, 255));
        if (f.Has("listed")) {
            // Takes only a JSON boolean; unlike the flags read by FlagByte, 0 and 1 are refused.
            if (!f.Value("listed").isBool()) {
                Refuse(f.PathOf("listed"), QStringLiteral("expected true or false"));
            }
            w.listed = f.Value("listed").toBool();
        }
        walks.push_back(w);
    }
    return walks;
}

std::vector<SourcePlace> ReadPlaces(const QJsonValue& value, const QString& path)
{
    std::vector<SourcePlace> places;
    const QJsonArray a = Array(value, path);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Fields f(a[i], Item(path, i));
        f.Allow({"station", "text"});
        SourcePlace p;
        p.station = String(f.Required("station"), f.PathOf("station"));
        // A missing text stays unset, which remains distinct from an empty text given in the
        // source.
        if (f.Has("text")) {
            p.text = String(f.Value("text"), f.PathOf("text"));
        }
        places.push_back(p);
    }
    return places;
}

}  // namespace

// Works in two stages with separate codes: text that does not parse, or whose root is not an
// object, gives NotJson; a value the readers refuse gives BadField. The first refusal ends the
// reading, so a source with several mistakes reports one at a time.
Result<NetworkSource, BuildError> ParseNetworkSource(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The line helps more than the byte offset when the source is edited by hand.
        const int line = int(json.left(parseError.offset).count('\n')) + 1;
        return Fail(BuildError::NotJson,
                    QStringLiteral("line %1: %2").arg(line).arg(parseError.errorString()));
    }
    if (!doc.isObject()) {
        return Fail(BuildError::NotJson, QStringLiteral("the source is not a JSON object"));
    }
    try {
        // The empty path makes the top-level keys appear bare in messages, which matches the
        // literal paths passed to the readers below.
        const Fields top(QJsonValue(doc.object()), QString());
        top.Allow({"properties", "groups", "stations", "lines", "changes", "walks", "places"});
        NetworkSource source;
        source.properties =
            ReadProperties(top.Required("properties"), QStringLiteral("properties"));
        // An absent optional section leaves the defaults of NetworkSource: no groups, walks or
        // places, and a default change time of 18.
        if (top.Has("groups")) {
            source.groups = ReadGroups(top.Value("groups"), QStringLiteral("groups"));
        }
        source.stations = ReadStations(top.Required("stations"), QStringLiteral("stations"));
        const QJsonArray lines = Array(top.Required("lines"), QStringLiteral("lines"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            source.lines.push_back(ReadLine(lines[i], Item(QStringLiteral("lines"), i)));
        }
        if (top.Has("changes")) {
            source.changes = ReadChanges(top.Value("changes"), QStringLiteral("changes"));
        }
        if (top.Has("walks")) {
            source.walks = ReadWalks(top.Value("walks"), QStringLiteral("walks"));
        }
        if (top.Has("places")) {
            source.places = ReadPlaces(top.Value("places"), QStringLiteral("places"));
        }
        return source;
    } catch (const SourceError& e) {
        // The partly filled source was local to the try block and is gone by now, so a caller gets
        // either a fully read source or a message.
        return Fail(BuildError::BadField, e.message);
    }
}

}  // namespace pavex
