/*
 * Turns a parsed network description into the contents of a network image, and from there into
 * file bytes. A single-use builder runs fixed stages: encoding, stations, lines, connections,
 * walking links, places, properties. Each stage reads lookup tables that earlier ones filled, so
 * their order matters: names resolve to indices first, and changes are then derived from which
 * line records stop at the same station. Texts of lines and groups go into a shared pool and are
 * referred to by 16-bit offsets. Input that breaks a rule or a size limit is refused with a
 * message that starts with the path of the offending field.
 */
#include "netbuild/network_builder.h"

#include "network/byte_order.h"
#include "network/code_page.h"
#include "network/limits.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace pavex {

namespace {

// The largest offset a 16-bit field can hold; CheckOffset compares against it before narrowing.
constexpr int kMaxOffset = 0xFFFF;
constexpr int kHeaderNameBytes = 27;  // the 28-byte field keeps its terminator

// A refusal unwinds the checks, however deep, to BuildNetworkImage, the one place that catches
// it; no exception leaves this file.
struct Refusal {
    BuildError code;
    // Starts with the path of the source field, as in "lines[2].name: ...", so the user can find
    // the entry.
    QString message;
};

// Being [[noreturn]], it can end a function that has to return a value, as in AddGroup, and code
// after a failed check may rely on the check having held.
[[noreturn]] void Refuse(const QString& path, const QString& what,
                         BuildError code = BuildError::Refused)
{
    throw Refusal{code, path + QStringLiteral(": ") + what};
}

// Builds the path of an array entry with its zero-based source index: At("stations", 3) gives
// "stations[3]".
QString At(const char* list, size_t index)
{
    return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(index);
}

QString Quoted(const QString& s)
{
    return u'"' + s + u'"';
}

// One derived connection before it goes into records 2 and 3.
struct Link {
    // For walking links this is no position but a marker, 0 or 0xFF, set in BuildWalkingLinks.
    int positionOnLine;
    int targetLine;
    int positionOnTarget;
    // Zero marks a through connection, although a change may be given the time zero too.
    // BuildConnections adds no boarding wait to a zero time.
    uint8_t time;
    // Equal to toStation for a change within one station, different for a change on foot or a
    // walking link. The pair is stored beside the connection, and toStation also selects the
    // boarding wait.
    int16_t fromStation;
    int16_t toStation;
};

// Holds the state of one build: the contents so far and the tables that resolve references. The
// tables are never cleared, so an instance serves one Build call. It keeps only a reference to the
// source, which must outlive it.
class Builder {
public:
    explicit Builder(const NetworkSource& source) : src_(source) {}

    // Stations come first because line stops refer to them, lines before connections because
    // changes are derived from their positions, and connections before walking links, which read
    // callsAt_ and append to the same table. The pool bytes are taken last, after every stage that
    // adds text to them.
    ImageContents Build()
    {
        SetUpEncoding();
        BuildStations();
        BuildLines();
        BuildConnections();
        BuildWalkingLinks();
        BuildPlaces();
        BuildProperties();
        out_.textPool = pool_->bytes();
        return out_;
    }

private:
    // Strings --------------------------------------------------------------------------------

    void SetUpEncoding()
    {
        const SourceProperties& p = src_.properties;
        form_ = StringFormFor(p.encoding);
        if (p.codePage) {
            if (!IsKnownCodePage(QString::fromLatin1(*p.codePage))) {
                Refuse(QStringLiteral("properties.codePage"),
                       QStringLiteral("unknown code page %1")
                           .arg(Quoted(QString::fromLatin1(*p.codePage))));
            }
            codePage_ = *p.codePage;
        } else {
            codePage_ = CodePageForNetworkType(p.typeIndex);
        }
        pool_ = std::make_unique<TextPoolBuilder>(form_, codePage_);
        if (!pool_->SetName(p.name)) {
            RefuseEncoding(QStringLiteral("properties.name"), p.name);
        }
        // At this point the pool holds nothing but the network name, so its whole size is the size
        // of that name. Once other texts are added, this check would measure them as well.
        CheckLength(QStringLiteral("properties.name"), pool_->bytes());
    }

    // Called after an encoding attempt has failed. A zero character is reported separately because
    // another encoding or code page would not help there: zero ends a stored string.
    [[noreturn]] void RefuseEncoding(const QString& path, const QString& text) const
    {
        if (text.contains(QChar(0))) {
            Refuse(path, QStringLiteral("contains a zero character"));
        }
        Refuse(path,
               QStringLiteral("%1 cannot be written in the code page %2; use the encoding \"U\" "
                              "or another code page")
                   .arg(Quoted(text), QString::fromLatin1(codePage_)));
    }

    // The limit counts encoded bytes with the terminator, not characters, so the same text can
    // pass in one encoding and be refused in another.
    static void CheckLength(const QString& path, const QByteArray& encoded)
    {
        if (encoded.size() > kMaxStringBytes) {
            Refuse(path, QStringLiteral("takes %1 bytes with its terminator, more than %2")
                             .arg(encoded.size())
                             .arg(kMaxStringBytes));
        }
    }

    // Returns the text in the network's encoding with its terminator, or refuses. Station names,
    // pool texts, group names and place texts pass through here, so they share one length limit.
    QByteArray Encode(const QString& text, const QString& path) const
    {
        auto encoded = EncodeNetworkString(text, form_, codePage_.constData());
        if (!encoded) {
            RefuseEncoding(path, text);
        }
        CheckLength(path, *encoded);
        return *encoded;
    }

    // extent is the distance from offset to the last byte that must still be addressable, not the
    // text length. Offset 65535 passes with extent 0 but is refused with extent 1, as 65536 no
    // longer fits. The text itself may run on past the limit, since only its start is addressed.
    static uint16_t CheckOffset(int offset, int extent, const QString& path)
    {
        if (offset + extent > kMaxOffset) {
            Refuse(path,
                   QStringLiteral("the text pool is full: this text would start at byte %1, past "
                                  "the 65535 that 16-bit offsets reach")
                       .arg(offset + extent),
                   BuildError::TextPoolFull);
        }
        return uint16_t(offset);
    }

    uint16_t PoolOffset(const QString& text, const QString& path)
    {
        return CheckOffset(pool_->AddEncoded(Encode(text, path)), 0, path);
    }

    // An empty text adds nothing to the pool and is stored as offset 0, the value that stands for
    // "no text" in the optional fields.
    uint16_t OptionalPoolOffset(const QString& text, const QString& path)
    {
        return text.isEmpty() ? 0 : PoolOffset(text, path);
    }

    // Stations -------------------------------------------------------------------------------

    void BuildStations()
    {
        const auto& stations = src_.stations;
        if (stations.size() > size_t(kMaxStations)) {
            Refuse(
                QStringLiteral("stations"),
                QStringLiteral("%1 stations, more than %2").arg(stations.size()).arg(kMaxStations));
        }
        for (size_t i = 0; i < stations.size(); ++i) {
            const SourceStation& s = stations[i];
            const QString path = At("stations", i);
            if (s.name.isEmpty()) {
                Refuse(path, QStringLiteral("a station needs a name"));
            }
            out_.stationNames.push_back(Encode(s.name, path));
            // A station with a key is found by the key only, one without by its name. Keys and
            // names share one table, so a key equal to the name of an earlier station without a
            // key is refused too.
            const QString ref = s.key.isEmpty() ? s.name : s.key;
            if (auto it = stationByRef_.find(ref); it != stationByRef_.end()) {
                Refuse(path,
                       QStringLiteral("%1 is already stations[%2]; give one of them a \"key\" "
                                      "to tell them apart")
                           .arg(Quoted(ref))
                           .arg(it.value()));
            }
            stationByRef_.insert(ref, int(i));
        }
        // Besides being the count, this value serves as the station index of positions without a
        // station, one past the last real index.
        stationCount_ = int(stations.size());
    }

    // Resolves a reference to a station index from 0 to stationCount_ - 1, or refuses. It needs
    // the table that BuildStations fills.
    int Station(const QString& ref, const QString& path) const
    {
        auto it = stationByRef_.find(ref);
        if (it == stationByRef_.end()) {
            Refuse(path, QStringLiteral("unknown station %1").arg(Quoted(ref)));
        }
        return it.value();
    }

    // Lines ----------------------------------------------------------------------------------

    void BuildLines()
    {
        const auto& lines = src_.lines;
        if (lines.size() > size_t(kMaxLines)) {
            Refuse(
                QStringLiteral("lines"),
                QStringLiteral("%1 line records, more than %2").arg(lines.size()).arg(kMaxLines));
        }
        // Maps a group id to its pool offset, so that lines of one group share one offset and a
        // group's text is added once.
        QHash<QString, uint16_t> groupOffsets;
        // Starting at -1 makes the first record get number 0 by the same rule as every later new
        // line.
        int previousNumber = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            const SourceLine& l = lines[i];
            const QString path = At("lines", i);
            ImageLine rec;
            rec.nameOffset = PoolOffset(l.name, path + QStringLiteral(".name"));
            rec.backwardNameOffset =
                OptionalPoolOffset(l.backwardLabel, path + QStringLiteral(".backwardLabel"));
            rec.forwardNameOffset =
                OptionalPoolOffset(l.forwardLabel, path + QStringLiteral(".forwardLabel"));
            rec.infoOffset = OptionalPoolOffset(l.info, path + QStringLiteral(".info"));
            rec.type = l.type;
            rec.stopTime = l.stopTime;
            rec.wait = l.wait;
            rec.hourDays = l.hourDays;
            rec.red = l.colour[0];
            rec.green = l.colour[1];
            rec.blue = l.colour[2];

            // Records of one user-visible line sit together and the numbers have no gaps; a
            // record named like the one before it continues that line.
            const bool sameAsPrevious = i > 0 && l.name == lines[i - 1].name;
            int number = sameAsPrevious ? previousNumber : previousNumber + 1;
            // An explicit number overrides the name rule, within the same limits: after number 3
            // only 3 or 4 is accepted. It can thus join records with different names or split
            // records with equal ones.
            if (l.lineNumber) {
                if (*l.lineNumber != previousNumber + 1 &&
                    (i == 0 || *l.lineNumber != previousNumber)) {
                    Refuse(path + QStringLiteral(".lineNumber"),
                           i == 0 ? QStringLiteral("the first line record has line number 0")
                                  : QStringLiteral(
                                        "expected %1 (the line before) or %2 (the next): line "
                                        "numbers run from 0 without gaps, with the records "
                                        "of one line next to each other")
                                        .arg(previousNumber)
                                        .arg(previousNumber + 1));
                }
                number = *l.lineNumber;
            }
            rec.lineNumber = uint8_t(number);
            previousNumber = number;

            if (!l.group.isEmpty()) {
                // Only a line with a group triggers this test, so a network without groups passes,
                // and so does a later line without a group when lines[0] has one.
                if (lines[0].group.isEmpty()) {
                    Refuse(
                        path + QStringLiteral(".group"),
                        QStringLiteral("lines[0] has no group, and the first line decides whether "
                                       "the network has groups; give lines[0] a group too"));
                }
                auto it = groupOffsets.find(l.group);
                if (it == groupOffsets.end()) {
                    rec.groupOffset = AddGroup(l.group, path + QStringLiteral(".group"));
                    groupOffsets.insert(l.group, rec.groupOffset);
                    // Tested after the insertion, so exactly kMaxGroups different groups are still
                    // accepted and the next new one is refused.
                    if (groupOffsets.size() > kMaxGroups) {
                        Refuse(path + QStringLiteral(".group"),
                               QStringLiteral("more than %1 groups").arg(kMaxGroups));
                    }
                } else {
                    rec.groupOffset = it.value();
                }
            }

            if (l.stops.size() > size_t(kMaxPositions)) {
                Refuse(path + QStringLiteral(".stops"), QStringLiteral("%1 positions, more than %2")
                                                            .arg(l.stops.size())
                                                            .arg(kMaxPositions));
            }
            for (size_t j = 0; j < l.stops.size(); ++j) {
                // A position without a station keeps its travel time but is never named.
                rec.positions.push_back(
                    l.stops[j]
                        ? int16_t(Station(*l.stops[j], path + QStringLiteral(".stops[%1]").arg(j)))
                        : int16_t(stationCount_));
            }
            out_.lines.push_back(rec);

            if (!l.id.isEmpty()) {
                // Ids must be unique, while names may repeat. Hence an id maps to one record and a
                // name to a list.
                if (lineById_.contains(l.id)) {
                    Refuse(path + QStringLiteral(".id"),
                           QStringLiteral("%1 is already the id of lines[%2]")
                               .arg(Quoted(l.id))
                               .arg(lineById_[l.id]));
                }
                lineById_.insert(l.id, int(i));
            }
            linesByName_[l.name].push_back(int(i));
        }
    }

    // Looks up the group by id, taking the first match, and appends its icon byte followed by the
    // encoded name. Groups that no line uses never reach the pool.
    uint16_t AddGroup(const QString& id, const QString& path)
    {
        for (const SourceGroup& g : src_.groups) {
            if (g.id == id) {
                // g refers to an element of src_.groups, so the pointer difference is its index in
                // the source.
                const QString groupPath = At("groups", size_t(&g - src_.groups.data()));
                QByteArray encoded(1, g.icon);
                encoded += Encode(g.name, groupPath + QStringLiteral(".name"));
                // Encode has already checked the name alone. This second check includes the icon
                // byte, so a group name may be one byte shorter than other texts at most.
                CheckLength(groupPath + QStringLiteral(".name"), encoded);
                // The name is read one byte after the group's offset.
                return CheckOffset(pool_->AddEncoded(encoded), 1, path);
            }
        }
        Refuse(path, QStringLiteral("unknown group %1").arg(Quoted(id)));
    }

    // An id wins over a name, so a reference equal to one record's id finds that record even if
    // others bear it as their name. A name works only while it belongs to a single record; for two
    // records named "S1" the reference "S1" is refused as ambiguous.
    int Line(const QString& ref, const QString& path) const
    {
        if (auto it = lineById_.find(ref); it != lineById_.end()) {
            return it.value();
        }
        auto it = linesByName_.find(ref);
        if (it == linesByName_.end()) {
            Refuse(path, QStringLiteral("unknown line %1").arg(Quoted(ref)));
        }
        if (it.value().size() > 1) {
            Refuse(path,
                   QStringLiteral("%1 names %2 line records; give them ids to tell them apart")
                       .arg(Quoted(ref))
                       .arg(it.value().size()));
        }
        return it.value().front();
    }

    // Only once the records at each station are gathered (BuildConnections). No record stops
    // at a station that is not given (-1).
    std::vector<int> PositionsOf(int line, int station) const
    {
        std::vector<int> found;
        if (station < 0) {
            return found;
        }
        for (const auto& [l, p] : callsAt_[size_t(station)]) {
            if (l == line) {
                found.push_back(p);
            }
        }
        return found;
    }

    QString LineLabel(int line) const
    {
        return QStringLiteral("lines[%1] (%2)")
            .arg(line)
            .arg(Quoted(src_.lines[size_t(line)].name));
    }

    // Connections ----------------------------------------------------------------------------

    // Changes at a shared station (and on foot between linked stations): from every position of
    // the owning record at the station to every position of every other record there, so that a
    // circular line is boarded at both its first and its last position. Through connections
    // replace a change between the same two positions. Each record's connections are ordered
    // by position, then target record, then target position.
    void BuildConnections()
    {
        const SourceChanges& changes = src_.changes;
        std::vector<uint8_t> changeTime(size_t(stationCount_), changes.defaultTime);
        // Kept apart from the times because a given time may equal the default, which would hide a
        // duplicate entry.
        std::vector<bool> timeGiven(size_t(stationCount_), false);
        for (const auto& [ref, time] : changes.stationTimes) {
            const QString path = QStringLiteral("changes.stations.") + ref;
            const int s = Station(ref, path);
            if (timeGiven[size_t(s)]) {
                Refuse(path, QStringLiteral("the change time of this station is given twice"));
            }
            timeGiven[size_t(s)] = true;
            changeTime[size_t(s)] = time;
        }

        const int lineCount = int(out_.lines.size());
        // One map per owning record, keyed by position, target record and target position. Walking
        // the map yields the order the connection table needs, and a key can hold only one
        // connection.
        std::vector<std::map<std::tuple<int, int, int>, Link>> owned(
            static_cast<size_t>(lineCount));
        auto add = [&](int line, const Link& k) {
            // Assignment instead of insertion: a later connection with the same key replaces the
            // earlier one. Through connections depend on this, which is why they are added after
            // the changes.
            owned[size_t(line)][{k.positionOnLine, k.targetLine, k.positionOnTarget}] = k;
        };

        // The records at each station, so that a change is not looked for on every record.
        callsAt_.assign(size_t(stationCount_), {});
        for (int l = 0; l < lineCount; ++l) {
            const auto& positions = out_.lines[size_t(l)].positions;
            for (int p = 0; p < int(positions.size()); ++p) {
                // Positions without a station hold stationCount_, which would index past the end
                // of callsAt_.
                if (positions[size_t(p)] < stationCount_) {
                    callsAt_[size_t(positions[size_t(p)])].emplace_back(l, p);
                }
            }
        }

        for (int l = 0; l < lineCount; ++l) {
            const auto& positions = out_.lines[size_t(l)].positions;
            for (int p = 0; p < int(positions.size()); ++p) {
                const int s = positions[size_t(p)];
                if (s >= stationCount_) {
                    continue;
                }
                for (const auto& [t, q] : callsAt_[size_t(s)]) {
                    // A record gets no change to itself, even if it stops here twice. If record 0
                    // has the stations 5, 7, 5 and record 1 only 5, record 0 gets changes from its
                    // positions 0 and 2 to position 0 of record 1, and record 1 gets two changes
                    // back.
                    if (t != l) {
                        add(l, {p, t, q, changeTime[size_t(s)], int16_t(s), int16_t(s)});
                    }
                }
            }
        }

        // The pairs linked so far with the index of the entry that linked them, which the message
        // for a duplicate names.
        std::map<std::pair<int, int>, size_t> linkPairs;
        for (size_t i = 0; i < changes.links.size(); ++i) {
            const SourceChangeLink& link = changes.links[i];
            const QString path = QStringLiteral("changes.links[%1].stations").arg(i);
            const int a = Station(link.first, path + QStringLiteral("[0]"));
            const int b = Station(link.second, path + QStringLiteral("[1]"));
            if (a == b) {
                Refuse(path, QStringLiteral("a change on foot joins two different stations"));
            }
            // Ordering the two stations makes the pair independent of direction, so a link 7 to 3
            // is found to repeat a link 3 to 7.
            if (auto [it, fresh] = linkPairs.emplace(std::minmax(a, b), i); !fresh) {
                Refuse(path,
                       QStringLiteral("these stations are already linked by changes.links[%1]")
                           .arg(it->second));
            }
            // One entry covers both directions with the same time. These keys cannot clash with
            // those of changes within a station, because a target position belongs to just one
            // station.
            for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
                for (const auto& [l, p] : callsAt_[size_t(from)]) {
                    for (const auto& [t, q] : callsAt_[size_t(to)]) {
                        if (t != l) {
                            add(l, {p, t, q, link.time, int16_t(from), int16_t(to)});
                        }
                    }
                }
            }
        }

        for (size_t i = 0; i < changes.through.size(); ++i) {
            AddThrough(changes.through[i], QStringLiteral("changes.through[%1]").arg(i), add);
        }

        const std::map<std::tuple<int, int, int>, uint8_t> waits = BoardingWaits();
        for (int l = 0; l < lineCount; ++l) {
            ImageLine& rec = out_.lines[size_t(l)];
            rec.firstConnection =
                int16_t(std::min<size_t>(out_.connections.size(), kMaxConnectionRecords));
            // The entry is copied, so that a wait changes the copy that is appended and leaves the
            // map as it was.
            for (auto [key, k] : owned[size_t(l)]) {
                // A wait given for the record changed from takes precedence over one for every
                // record; the two are not added up. The station is the one where the target is
                // boarded, which matters for changes on foot.
                auto w = waits.find({l, k.targetLine, k.toStation});
                if (w == waits.end()) {
                    w = waits.find({-1, k.targetLine, k.toStation});
                }
                // Through connections have the time 0 and take no wait, as nobody changes vehicles
                // there. The sum is capped to fit its byte: 250 and a wait of 10 give 255, not 4.
                if (k.time != 0 && w != waits.end()) {
                    k.time = uint8_t(std::min(k.time + w->second, 255));
                }
                Append(k);
            }
            // Must come before the next line, which narrows the size to 16 bits.
            CheckTableSize(QStringLiteral("changes"));
            // One past the record's last connection, so a record without connections has equal
            // first and end values.
            rec.endConnection = int16_t(out_.connections.size());
        }
    }

    // The waits to add to changes onto each record at each station, by (record changed from
    // or -1 for every record, record, station).
    std::map<std::tuple<int, int, int>, uint8_t> BoardingWaits() const
    {
        std::map<std::tuple<int, int, int>, uint8_t> waits;
        for (size_t i = 0; i < src_.changes.waits.size(); ++i) {
            const SourceBoardingWait& w = src_.changes.waits[i];
            const QString path = QStringLiteral("changes.waits[%1]").arg(i);
            const int from = w.from.isEmpty() ? -1 : Line(w.from, path + QStringLiteral(".from"));
            const int line = Line(w.line, path + QStringLiteral(".line"));
            const int station = Station(w.station, path + QStringLiteral(".station"));
            if (PositionsOf(line, station).empty()) {
                Refuse(path + QStringLiteral(".station"),
                       QStringLiteral("%1 does not stop at %2")
                           .arg(LineLabel(line), Quoted(w.station)));
            }
            // The duplicate test covers the whole key: a general wait and one from a particular
            // record may exist for the same line and station.
            if (!waits.emplace(std::tuple{from, line, station}, w.time).second) {
                Refuse(path,
                       QStringLiteral("the wait of this line at this station is given twice"));
            }
        }
        return waits;
    }

    template <typename Add>
    void AddThrough(const SourceThrough& th, const QString& path, Add& add)
    {
        const int from = Line(th.from, path + QStringLiteral(".from"));
        const int to = Line(th.to, path + QStringLiteral(".to"));
        // Without a station, -1 turns off the station comparison below, and both positions then
        // have to be given, since PositionsOf finds nothing for -1.
        const int station =
            th.station.isEmpty() ? -1 : Station(th.station, path + QStringLiteral(".station"));
        // Returns the candidate positions for one end of the connection: the given one after
        // checking it, or else all positions of the record at the station.
        auto positions = [&](int line, std::optional<int> given, const QString& field) {
            const auto& stops = out_.lines[size_t(line)].positions;
            if (given) {
                if (*given >= int(stops.size())) {
                    Refuse(
                        path + u'.' + field,
                        QStringLiteral("%1 has no position %2").arg(LineLabel(line)).arg(*given));
                }
                const int s = stops[size_t(*given)];
                if (station >= 0 && s != station) {
                    Refuse(path + u'.' + field, QStringLiteral("position %1 of %2 is not %3")
                                                    .arg(*given)
                                                    .arg(LineLabel(line), Quoted(th.station)));
                }
                // Reached when no station was named. A position without a station cannot carry a
                // connection, because the connection stores its stations too.
                if (s >= stationCount_) {
                    Refuse(path + u'.' + field, QStringLiteral("position %1 of %2 has no station")
                                                    .arg(*given)
                                                    .arg(LineLabel(line)));
                }
                return std::vector<int>{*given};
            }
            auto found = PositionsOf(line, station);
            if (found.empty()) {
                Refuse(path + QStringLiteral(".station"),
                       QStringLiteral("%1 does not stop at %2")
                           .arg(LineLabel(line), Quoted(th.station)));
            }
            return found;
        };
        const auto fromPositions = positions(from, th.fromPosition, QStringLiteral("fromPosition"));
        const auto toPositions = positions(to, th.toPosition, QStringLiteral("toPosition"));
        bool any = false;
        for (int p : fromPositions) {
            for (int q : toPositions) {
                // A record may continue into itself, for instance from the last position of a
                // circular line to its first, but not from a position into the same position. With
                // positions 0 and 2 at the station, 0 to 2 and 2 to 0 remain.
                if (from == to && p == q) {
                    continue;
                }
                any = true;
                add(from, {p, to, q, 0, out_.lines[size_t(from)].positions[size_t(p)],
                           out_.lines[size_t(to)].positions[size_t(q)]});
            }
        }
        // Happens when both ends are the same record and resolve to the same single position.
        if (!any) {
            Refuse(path, QStringLiteral("leads from a position to itself"));
        }
    }

    // Keeps connections and connectionStations parallel: entry n of one belongs to entry n of the
    // other. Both the changes and the walking links are appended here, so neither list can grow
    // alone.
    void Append(const Link& k)
    {
        out_.connections.push_back({0, uint8_t(k.targetLine), uint8_t(k.positionOnLine),
                                    uint8_t(k.positionOnTarget), k.time});
        out_.connectionStations.push_back({k.fromStation, k.toStation});
    }

    // Called after entries were appended, so the table may briefly exceed the limit in memory. The
    // path names the part of the source that made it overflow.
    void CheckTableSize(const QString& path) const
    {
        if (out_.connections.size() > size_t(kMaxConnectionRecords)) {
            Refuse(path,
                   QStringLiteral("the connection table would hold more than %1 entries")
                       .arg(kMaxConnectionRecords),
                   BuildError::ConnectionTableFull);
        }
    }

    // Walking links from a station to a line, after the last record's connections, ascending
    // by target record (the station details rely on that order), otherwise in source order.
    void BuildWalkingLinks()
    {
        std::vector<Link> links;
        for (size_t i = 0; i < src_.walks.size(); ++i) {
            const SourceWalk& w = src_.walks[i];
            const QString path = At("walks", i);
            const int from = Station(w.from, path + QStringLiteral(".from"));
            const int to = Station(w.to, path + QStringLiteral(".to"));
            if (from == to) {
                Refuse(path + QStringLiteral(".to"),
                       QStringLiteral("a walking link leads to another station"));
            }
            std::vector<int> targets;
            if (!w.line.isEmpty()) {
                // A named line narrows the link to that record; otherwise the link leads to every
                // record that stops at the destination.
                targets.push_back(Line(w.line, path + QStringLiteral(".line")));
            } else {
                // The records there come in record order, a record once per position.
                for (const auto& [l, p] : callsAt_[size_t(to)]) {
                    // Comparing with the last target is enough to drop repeats, since equal
                    // records are neighbours in callsAt_.
                    if (targets.empty() || targets.back() != l) {
                        targets.push_back(l);
                    }
                }
                if (targets.empty()) {
                    Refuse(path + QStringLiteral(".to"),
                           QStringLiteral("no line stops at %1").arg(Quoted(w.to)));
                }
            }
            for (int t : targets) {
                std::vector<int> positions;
                if (w.position) {
                    const auto& stops = out_.lines[size_t(t)].positions;
                    // The range test has to come first, as it guards the access to stops. The
                    // given position is tested against each target, so without a named line every
                    // record there must have the destination at that position.
                    if (*w.position >= int(stops.size()) || stops[size_t(*w.position)] != to) {
                        Refuse(path + QStringLiteral(".position"),
                               QStringLiteral("position %1 of %2 is not %3")
                                   .arg(*w.position)
                                   .arg(LineLabel(t), Quoted(w.to)));
                    }
                    positions.push_back(*w.position);
                } else {
                    positions = PositionsOf(t, to);
                    if (positions.empty()) {
                        Refuse(path + QStringLiteral(".to"),
                               QStringLiteral("%1 does not stop at %2")
                                   .arg(LineLabel(t), Quoted(w.to)));
                    }
                }
                // The station details skip a link whose position field is 0xFF.
                for (int q : positions) {
                    links.push_back(
                        {w.listed ? 0 : 0xFF, t, q, w.time, int16_t(from), int16_t(to)});
                }
            }
        }
        // Stability matters: links to the same record keep their source order, which a plain sort
        // would not promise.
        std::stable_sort(links.begin(), links.end(),
                         [](const Link& a, const Link& b) { return a.targetLine < b.targetLine; });
        for (const Link& k : links) {
            Append(k);
        }
        CheckTableSize(QStringLiteral("walks"));
    }

    // Places of interest ---------------------------------------------------------------------

    void BuildPlaces()
    {
        std::vector<std::pair<int, size_t>> sites;  // station, source index
        // For each station the index of the place entry that claimed it, or -1. It serves the
        // duplicate test and names the earlier entry in the message.
        std::vector<int> seen(size_t(stationCount_), -1);
        for (size_t i = 0; i < src_.places.size(); ++i) {
            const QString path = At("places", i);
            const int s = Station(src_.places[i].station, path + QStringLiteral(".station"));
            if (seen[size_t(s)] >= 0) {
                Refuse(
                    path + QStringLiteral(".station"),
                    QStringLiteral("%1 already has its places in places[%2]; put them in one text")
                        .arg(Quoted(src_.places[i].station))
                        .arg(seen[size_t(s)]));
            }
            seen[size_t(s)] = int(i);
            sites.emplace_back(s, i);
        }
        // Looked up by bisection, so ascending by station.
        std::sort(sites.begin(), sites.end());
        // If no place has a text, siteTexts is left unset instead of being filled with markers
        // alone.
        const bool anyText = std::any_of(src_.places.begin(), src_.places.end(),
                                         [](const SourcePlace& p) { return p.text.has_value(); });
        ImageSiteTexts texts;
        for (const auto& [station, index] : sites) {
            out_.siteStations.push_back(int16_t(station));
            const auto& text = src_.places[index].text;
            if (!text) {
                // 0xFFFF marks a place without a text. It still takes a slot, so that offsets
                // stays parallel to siteStations.
                texts.offsets.push_back(0xFFFF);
                continue;
            }
            const QString path = At("places", index) + QStringLiteral(".text");
            const QByteArray encoded = Encode(*text, path);
            // The offset 0xFFFF is reserved for "no text", so the last usable start is 65534. Only
            // the start is limited; the last text may extend beyond it.
            if (texts.area.size() >= 0xFFFF) {
                Refuse(path, QStringLiteral("the place texts fill more than the 65535 bytes that "
                                            "16-bit offsets reach"));
            }
            texts.offsets.push_back(uint16_t(texts.area.size()));
            texts.area += encoded;
        }
        if (anyText) {
            out_.siteTexts = texts;
        }
    }

    // Properties and header ------------------------------------------------------------------

    void BuildProperties()
    {
        const SourceProperties& p = src_.properties;
        // Clears the whole block first. The bytes not set below rely on it, and so does the
        // description, whose terminator is never written explicitly.
        out_.properties.fill(0);
        out_.properties[0] = p.encoding;
        out_.properties[1] = p.typeIndex;
        out_.properties[2] = p.maxConnections;
        out_.properties[3] = p.hasServicePeriods;
        out_.properties[7] = p.usesLineColours;
        // Numbers run from 0 without gaps and never fall, so the last record has the highest one.
        // Records numbered 0, 0, 1 make two lines, not three.
        const int lineNumbers = out_.lines.empty() ? 0 : out_.lines.back().lineNumber + 1;
        // A count given in the source wins over the computed one, even if they differ. Both counts
        // are stored with the high byte first.
        WriteU16BE(&out_.properties[8], uint16_t(p.shownLineCount.value_or(int16_t(lineNumbers))));
        WriteU16BE(&out_.properties[10],
                   uint16_t(p.shownStationCount.value_or(int16_t(stationCount_))));
        WriteDescription();

        if (p.headerName) {
            // A given header name is taken as raw bytes and only its length is checked; no
            // conversion takes place.
            if (p.headerName->size() > kHeaderNameBytes) {
                Refuse(QStringLiteral("properties.headerName"),
                       QStringLiteral("%1 bytes, more than the %2 that the header holds")
                           .arg(p.headerName->size())
                           .arg(kHeaderNameBytes));
            }
            out_.name = *p.headerName;
        } else {
            QByteArray name;
            // The header name is converted to windows-1252 whatever code page the network's texts
            // use. A name that does not convert, is too long or contains a zero is refused rather
            // than shortened, so that the user picks a headerName.
            if (!EncodeCodePage(p.name, "windows-1252", name) || name.size() > kHeaderNameBytes ||
                name.contains('\0')) {
                Refuse(QStringLiteral("properties.headerName"),
                       QStringLiteral("the name does not fit the header (at most %1 single-byte "
                                      "characters); give a headerName")
                           .arg(kHeaderNameBytes));
            }
            out_.name = name;
        }

        // A calendar date is converted and may fall outside the range of the 32-bit seconds; a
        // number is taken as it stands.
        if (const auto* date = std::get_if<QDate>(&p.creationDate)) {
            const auto seconds = PalmSecondsFromDate(*date);
            if (!seconds) {
                Refuse(QStringLiteral("properties.creationDate"),
                       QStringLiteral("expected a date from 1904-01-01 to 2040-02-06"));
            }
            out_.creationDate = *seconds;
        } else {
            out_.creationDate = std::get<uint32_t>(p.creationDate);
        }
    }

    // The description keeps its own rule: each stored unit is the character code itself (bytes
    // read as Latin-1), whatever the code page, and it must end inside the properties block.
    void WriteDescription()
    {
        const QString path = QStringLiteral("properties.description");
        QString text = src_.properties.description;
        // Line ends become a single "\n" before the length is measured, so a Windows line break
        // takes one character of the room, not two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (text.contains(QChar(0))) {
            Refuse(path, QStringLiteral("contains a zero character"));
        }
        uint8_t* d = &out_.properties[size_t(kDescriptionOffset)];
        const int room = kPropertiesSize - kDescriptionOffset;  // terminator included
        if (form_ == StringForm::Utf16) {
            // Counts UTF-16 units and leaves one for the terminator: a room of 100 bytes holds 49
            // units. A character outside the basic plane takes two of them.
            if (text.size() > room / 2 - 1) {
                Refuse(path, QStringLiteral("%1 characters, more than the %2 that fit")
                                 .arg(text.size())
                                 .arg(room / 2 - 1));
            }
            for (qsizetype i = 0; i < text.size(); ++i) {
                // Low byte first, unlike the big-endian counts in the same block: U+0141 is stored
                // as 41 01.
                d[2 * i] = uint8_t(text[i].unicode() & 0xFF);
                d[2 * i + 1] = uint8_t(text[i].unicode() >> 8);
            }
            return;
        }
        // One byte per character and one for the terminator, so a room of 100 bytes holds 99
        // characters.
        if (text.size() > room - 1) {
            Refuse(path, QStringLiteral("%1 characters, more than the %2 that fit")
                             .arg(text.size())
                             .arg(room - 1));
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Only codes up to 0xFF fit a byte. U+00E9 is stored as E9, while U+0141 is refused
            // even if the network's code page has that letter.
            if (text[i].unicode() > 0xFF) {
                Refuse(path, QStringLiteral("the character %1 cannot be stored: a single-byte "
                                            "description holds Latin-1 characters only")
                                 .arg(Quoted(QString(text[i]))));
            }
            d[i] = uint8_t(text[i].unicode());
        }
    }

    const NetworkSource& src_;
    ImageContents out_;
    StringForm form_ = StringForm::Utf16;
    QByteArray codePage_;
    // Created in SetUpEncoding, because the encoding and code page it needs are not known when the
    // builder is constructed.
    std::unique_ptr<TextPoolBuilder> pool_;
    int stationCount_ = 0;
    QHash<QString, int> stationByRef_;
    // Each station's (record, position) pairs in record and position order, once the records
    // are built (BuildConnections).
    std::vector<std::vector<std::pair<int, int>>> callsAt_;
    QHash<QString, int> lineById_;
    // Lists every record under its name, including those with an id, so that Line can tell a
    // unique name from an ambiguous one.
    QHash<QString, std::vector<int>> linesByName_;
};

}  // namespace

// Turns a refusal into a failed result with its code and message. The partly filled contents go
// away with the builder, so a caller gets complete contents or none. Other exceptions pass
// through.
Result<ImageContents, BuildError> BuildNetworkImage(const NetworkSource& source)
{
    try {
        return Builder(source).Build();
    } catch (const Refusal& refusal) {
        return Fail(refusal.code, refusal.message);
    }
}

// Builds the contents and serializes them. A failed build is passed on unchanged, and nothing is
// written in that case.
Result<QByteArray, BuildError> BuildNetworkFile(const NetworkSource& source)
{
    const auto contents = BuildNetworkImage(source);
    if (!contents) {
        return contents.failure();
    }
    return WriteNetworkImage(*contents);
}

// Adds the parsing step in front of BuildNetworkFile. A parse failure is returned as it is, so
// callers handle errors of all steps in the same form.
Result<QByteArray, BuildError> BuildNetworkFromJson(const QByteArray& json)
{
    const auto source = ParseNetworkSource(json);
    if (!source) {
        return source.failure();
    }
    return BuildNetworkFile(*source);
}

}  // namespace pavex
