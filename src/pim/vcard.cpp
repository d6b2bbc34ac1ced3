/*
 * Reads contact cards from raw bytes into records, one logical line at a time. ReadVCards brings
 * the input to UTF-8, cuts it into physical lines, joins folded ones and parses the name and
 * parameters before the value, because a quoted-printable value continues by a rule of its own.
 * Properties between BEGIN and END go to a CardBuilder, which decodes the ones it knows and
 * ignores the rest. A damaged card does not stop the reading: it is left out of the records and
 * reported with the line of its BEGIN.
 */
#include "pim/vcard.h"

#include "network/code_page.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace pavex {

namespace {

bool IsBlank(QByteArrayView line)
{
    return line.trimmed().isEmpty();
}

bool IsFoldStart(QByteArrayView line)
{
    return !line.isEmpty() && (line.front() == ' ' || line.front() == '\t');
}

// The file's lines, broken at CRLF, LF or a lone CR.
std::vector<QByteArrayView> PhysicalLines(QByteArrayView data)
{
    // The views point into `data`, which must outlive them.
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype size = data.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r') {
            continue;
        }
        lines.push_back(data.sliced(start, i - start));
        // CRLF counts as one break; taken as two it would add an empty line and put the reported
        // line numbers off.
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    // Keeps a last line that has no line break after it.
    if (start < size) {
        lines.push_back(data.sliced(start));
    }
    return lines;
}

// Finds the colon that ends a content line's name and parameters, across the pieces of a folded
// line: parameter values may be quoted and hold colons of their own.
struct HeadScanner {
    // Position and quote state carry over between calls, so each call scans just the bytes added
    // since. This holds as long as the caller only appends to the line. In ADR;LABEL="a:b":x the
    // colon at 12 is quoted and the one at 15 is found.
    qsizetype position = 0;
    bool quoted = false;
    qsizetype colon = -1;

    void Continue(const QByteArray& line)
    {
        for (; colon < 0 && position < line.size(); ++position) {
            const char c = line[position];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ':' && !quoted) {
                colon = position;
            }
        }
    }
};

// One name with its values; a bare value gets its key from ParseParameter.
struct Parameter {
    QByteArray key;  // upper case
    std::vector<QByteArray> values;
};

// The value stays as raw bytes here; DecodeValue turns it into text.
struct ContentLine {
    QByteArray name;  // upper case, without its group
    std::vector<Parameter> parameters;
    QByteArray value;
};

QByteArray Unquoted(QByteArray text)
{
    text = text.trimmed();
    // At least two characters are needed, or a lone quote would count as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.mid(1, text.size() - 2);
    }
    return text;
}

// Splits at `separator` outside double quotes.
std::vector<QByteArray> SplitOutsideQuotes(QByteArrayView text, char separator)
{
    // The result has at least one piece, even for empty text, so callers may use front(). Quotes
    // stay in the pieces.
    std::vector<QByteArray> pieces;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            pieces.emplace_back(text.sliced(start, i - start).toByteArray());
            start = i + 1;
        }
    }
    pieces.emplace_back(text.sliced(start).toByteArray());
    return pieces;
}

Parameter ParseParameter(QByteArrayView text)
{
    Parameter parameter;
    const qsizetype equals = text.indexOf('=');
    QByteArrayView values = text;
    if (equals >= 0) {
        parameter.key = text.first(equals).toByteArray().trimmed().toUpper();
        values = text.sliced(equals + 1);
    }
    // The outer split keeps a quoted list whole and the inner one opens it, so TYPE=home,work and
    // TYPE="home,work" both give the values home and work.
    for (QByteArray& value : SplitOutsideQuotes(values, ',')) {
        // "TYPE=\"home,work\"" lists its values inside the quotes.
        for (QByteArray& inner : SplitOutsideQuotes(Unquoted(value), ',')) {
            parameter.values.push_back(inner.trimmed());
        }
    }
    if (equals < 0) {
        // Version 2.1 writes bare values: "ADR;HOME;QUOTED-PRINTABLE:".
        const QByteArray bare =
            parameter.values.empty() ? QByteArray() : parameter.values.front().toUpper();
        // A bare value that names no transfer encoding is taken as a type, so HOME in "ADR;HOME:"
        // reads like TYPE=HOME.
        const bool encoding = bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" ||
                              bare == "7BIT" || bare == "B";
        parameter.key = encoding ? QByteArrayLiteral("ENCODING") : QByteArrayLiteral("TYPE");
    }
    return parameter;
}

// Name and parameters up to `colon` (the value is the caller's to take); false when there is
// no name.
bool ParseContentHead(const QByteArray& line, qsizetype colon, ContentLine& out)
{
    const QByteArrayView head = QByteArrayView(line).first(colon);
    std::vector<QByteArray> pieces = SplitOutsideQuotes(head, ';');
    QByteArray name = pieces.front().trimmed();
    const qsizetype dot = name.lastIndexOf('.');  // "item1.ADR"
    if (dot >= 0) {
        name = name.mid(dot + 1);
    }
    // A line that starts with its colon, or has nothing after the group's dot, is no property.
    // `out` is left untouched then.
    if (name.isEmpty()) {
        return false;
    }
    out.name = name.toUpper();
    out.parameters.clear();
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (!pieces[i].trimmed().isEmpty()) {
            out.parameters.push_back(ParseParameter(pieces[i]));
        }
    }
    out.value = QByteArray();
    return true;
}

// Gives the first parameter with that key, or null. `key` must be upper case, as the stored keys
// are.
const Parameter* FindParameter(const ContentLine& line, const char* key)
{
    for (const Parameter& parameter : line.parameters) {
        if (parameter.key == key) {
            return &parameter;
        }
    }
    return nullptr;
}

// Looks through every parameter with the key, as a line may repeat it: TYPE=home;TYPE=work has
// both values.
bool HasValue(const ContentLine& line, const char* key, const char* value)
{
    for (const Parameter& parameter : line.parameters) {
        if (parameter.key != key) {
            continue;
        }
        for (const QByteArray& v : parameter.values) {
            if (v.compare(value, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

bool IsQuotedPrintable(const ContentLine& line)
{
    return HasValue(line, "ENCODING", "QUOTED-PRINTABLE");
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

QByteArray DecodeQuotedPrintable(const QByteArray& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "=C3=A9" becomes the two bytes C3 A9. An "=" without two hex digits after it is copied
        // as it stands.
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.append(char((high << 4) | low));
                i += 2;
                continue;
            }
        }
        if (text[i] == '=' && i + 1 == text.size()) {
            break;  // a soft line break at the very end
        }
        bytes.append(text[i]);
    }
    return bytes;
}

// The value as text: transfer encoding undone, then the charset (UTF-8 unless named).
QString DecodeValue(const ContentLine& line)
{
    QByteArray bytes = line.value;
    // The transfer encoding is undone first because the charset describes the bytes underneath it.
    if (IsQuotedPrintable(line)) {
        bytes = DecodeQuotedPrintable(bytes);
    } else if (HasValue(line, "ENCODING", "BASE64") || HasValue(line, "ENCODING", "B")) {
        bytes = QByteArray::fromBase64(bytes);
    }
    if (const Parameter* charset = FindParameter(line, "CHARSET");
        charset != nullptr && !charset->values.empty()) {
        const QByteArray name = charset->values.front();
        // UTF-8 itself and names that are not known code pages go on to the UTF-8 attempt below.
        if (name.compare("UTF-8", Qt::CaseInsensitive) != 0 &&
            IsKnownCodePage(QString::fromLatin1(name))) {
            return DecodeCodePage(bytes, name.constData());
        }
    }
    // Writers that name no charset mostly mean UTF-8; bytes that are not UTF-8 come from the
    // older ones that wrote their Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The value is judged as a whole: one invalid sequence sends all of it through the Windows
    // code page.
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        return DecodeCodePage(bytes, "windows-1252");
    }
    return text;
}

// Text values escape line breaks, commas, semicolons and backslashes. Undone in place, as a
// note may be hundreds of megabytes: the text only ever gets shorter.
QString Unescape(QString text)
{
    const qsizetype size = text.size();
    qsizetype out = 0;
    QChar* d = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = d[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == size) {
            d[out++] = c;
            continue;
        }
        const QChar next = d[++i];
        switch (next.unicode()) {
        case 'n':
        case 'N':
            d[out++] = QLatin1Char('\n');
            break;
        case ',':
        case ';':
        case ':':
        case '\\':
            d[out++] = next;
            break;
        default:
            // An unknown escape keeps both characters, so `out` never gets ahead of `i` and no
            // unread text is overwritten.
            d[out++] = c;
            d[out++] = next;
        }
    }
    text.truncate(out);
    return text;
}

// The components of a structured value (N, ADR, ORG), split at unescaped ";" and unescaped.
QStringList Components(const QString& text)
{
    QStringList components;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the escaped character so that it cannot split. The text a\;b;c gives "a;b" and
        // "c"; unescaping before the split would give three components.
        if (text[i] == QLatin1Char('\\')) {
            ++i;
        } else if (text[i] == QLatin1Char(';')) {
            components.append(Unescape(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
    components.append(Unescape(text.sliced(start)));
    return components;
}

// Cards may leave out trailing components; a missing one reads as empty.
QString Component(const QStringList& components, qsizetype index)
{
    return index < components.size() ? components[index].trimmed() : QString();
}

QString JoinNonEmpty(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(QLatin1Char(' '));
}

// Collects one card's properties. The first N, FN and ORG win, even when empty, and so does the
// first address of each type, while notes add up.
struct CardBuilder {
    ContactRecord record;
    bool hasName = false;
    QString formattedName;
    bool hasFormattedName = false;
    bool hasCompany = false;
    std::array<bool, kContactAddressTypes> addressTaken{};

    void Apply(ContentLine& line)
    {
        if (line.name == "N") {
            if (hasName) {
                return;
            }
            hasName = true;
            const QStringList parts = Components(DecodeValue(line));
            record.lastName = Component(parts, 0);
            record.firstName = Component(parts, 1);
        } else if (line.name == "FN") {
            if (hasFormattedName) {
                return;
            }
            hasFormattedName = true;
            formattedName = Unescape(DecodeValue(line)).trimmed();
        } else if (line.name == "ORG") {
            if (hasCompany) {
                return;
            }
            hasCompany = true;
            record.company = Component(Components(DecodeValue(line)), 0);
        } else if (line.name == "ADR") {
            ApplyAddress(line);
        } else if (line.name == "NOTE") {
            QString decoded = DecodeValue(line);
            line.value = QByteArray();  // the bytes are not needed once they are text
            // Moved in so that Unescape holds the text alone; a shared copy would be duplicated as
            // soon as it is written to.
            const QString note = Unescape(std::move(decoded));
            // The line break keeps the end of one note apart from the start of the next.
            if (!record.notes.isEmpty()) {
                record.notes.append(QLatin1Char('\n'));
            }
            record.notes.append(note);
        }
    }

    void ApplyAddress(const ContentLine& line)
    {
        const bool home = HasValue(line, "TYPE", "home");
        const bool work = HasValue(line, "TYPE", "work");
        // Indexed by address type. An address marked both home and work fills both, and one marked
        // neither goes to the third.
        const std::array<bool, kContactAddressTypes> wanted{home, work, !home && !work};
        const QStringList parts = Components(DecodeValue(line));
        // The first three components are the post office box, extended address and street, the
        // other four the city, region, postal code and country. ";;1 Main St;Valmont;;12345;"
        // gives "1 Main St" and "Valmont 12345".
        const ContactAddress address{
            JoinNonEmpty({Component(parts, 0), Component(parts, 1), Component(parts, 2)}),
            JoinNonEmpty({Component(parts, 3), Component(parts, 4), Component(parts, 5),
                          Component(parts, 6)}),
        };
        for (int type = 0; type < kContactAddressTypes; ++type) {
            if (wanted[size_t(type)] && !addressTaken[size_t(type)]) {
                addressTaken[size_t(type)] = true;
                record.addresses[size_t(type)] = address;
            }
        }
    }

    ContactRecord Finish()
    {
        // A card without a structured name still has its formatted one ("FN" is required).
        if (record.lastName.isEmpty() && record.firstName.isEmpty()) {
            record.lastName = formattedName;
        }
        // The record is moved out, so the builder is spent after this call and the caller resets
        // it.
        return std::move(record);
    }
};

// `name` must be upper case like the parsed one; the value may be in either case.
bool IsMarker(const ContentLine& line, const char* name)
{
    return line.name == name && line.value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0;
}

// The bytes as UTF-8, without their byte order mark. UTF-8 input is not copied: the result
// refers to `bytes`.
QByteArray WithoutByteOrderMark(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // Some address books export UTF-16; the reader works on UTF-8.
        QString text;
        text.reserve((bytes.size() - 2) / 2);
        // Starts after the two-byte mark and takes whole pairs, so an odd last byte is dropped.
        // The little-endian bytes 41 00 give 0x41, the letter A.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            text.append(QChar(littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b)));
        }
        return text.toUtf8();
    }
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

}  // namespace

VCardReadResult ReadVCards(QByteArrayView input)
{
    // Holds either a reference to `input` or the converted text. The line views point into it, so
    // it has to live until the loop is done.
    const QByteArray data = WithoutByteOrderMark(input);
    const std::vector<QByteArrayView> lines = PhysicalLines(data);
    const size_t count = lines.size();

    VCardReadResult result;
    std::optional<CardBuilder> card;
    int cardLine = 0;
    QString damage;  // why the open card will be skipped, empty while it is sound

    auto closeDamaged = [&](const QString& why) {
        // `why` may be `damage` itself, so it is copied into the problem before `damage` is
        // cleared.
        result.problems.push_back({cardLine, why});
        card.reset();
        damage.clear();
    };

    // Reused for each line; its contents count only while hasHead is true, as a failed parse
    // leaves the previous line's behind.
    ContentLine parsed;
    for (size_t i = 0; i < count;) {
        // The first physical line, counted from 1, even when folded lines are joined to it.
        const int lineNumber = int(i) + 1;
        QByteArray line = lines[i].toByteArray();
        size_t next = i + 1;
        HeadScanner head;
        head.Continue(line);
        // A folded name or parameter list: the colon is on a later line.
        while (head.colon < 0 && next < count && IsFoldStart(lines[next])) {
            // Only the one fold character is dropped; further blanks belong to the content.
            line.append(lines[next++].sliced(1));
            head.Continue(line);
        }
        const bool hasHead = head.colon >= 0 && ParseContentHead(line, head.colon, parsed);
        const bool quotedPrintable = hasHead && IsQuotedPrintable(parsed);
        // Joining only adds to or trims the end of the line, so the colon found above stays where
        // it is.
        while (next < count) {
            if (quotedPrintable && line.endsWith('=')) {
                // Soft line break: the value goes on with the next line as it stands.
                line.chop(1);
                line.append(lines[next++]);
            } else if (IsFoldStart(lines[next])) {
                line.append(lines[next++].sliced(1));
            } else {
                break;
            }
        }
        // Moves past the joined lines before any `continue` below, or the loop would read the same
        // line again.
        i = next;
        if (IsBlank(line)) {
            continue;
        }
        if (hasHead) {
            // The whole value, unfolded, without a copy: the line is not needed after this.
            line.remove(0, head.colon + 1);
            parsed.value = std::move(line);
        }
        if (!hasHead) {
            // Only the first reason is kept, and junk outside a card is ignored.
            if (card && damage.isEmpty()) {
                damage = QStringLiteral("line %1 is not a property").arg(lineNumber);
            }
            continue;
        }
        if (IsMarker(parsed, "BEGIN")) {
            // A BEGIN inside an open card ends that one as damaged and starts a new card, so a
            // missing END costs one card.
            if (card) {
                closeDamaged(QStringLiteral("the card has no END:VCARD"));
            }
            card.emplace();
            cardLine = lineNumber;
            continue;
        }
        if (!card) {
            continue;
        }
        if (IsMarker(parsed, "END")) {
            if (damage.isEmpty()) {
                result.records.push_back(card->Finish());
                card.reset();
            } else {
                closeDamaged(damage);
            }
            continue;
        }
        // A damaged card stays open up to its END, but its remaining properties are not decoded.
        if (damage.isEmpty()) {
            card->Apply(parsed);
        }
    }
    // The input ended inside a card, which is reported like the other damaged ones.
    if (card) {
        closeDamaged(damage.isEmpty() ? QStringLiteral("the card has no END:VCARD") : damage);
    }
    return result;
}

}  // namespace pavex
