#include "pim/station_tags.h"

namespace pavex {

namespace {

// Upper case code unit by code unit, so that positions in the copy are positions in the note.
QString UpperPerUnit(const QString& text)
{
    // QString::toUpper() can lengthen a text ("ß" becomes "SS"), which would shift later
    // positions; this mapping replaces one unit by one unit.
    QString upper = text;
    for (QChar& c : upper) {
        if (!c.isSurrogate()) {
            c = QChar(char16_t(QChar::toUpper(c.unicode())));
        }
    }
    return upper;
}

struct TypeAttribute {
    const char16_t* text;
    int type;
};
constexpr TypeAttribute kTypeAttributes[] = {
    {u" TYPE=\"HOME\"", kContactHome},
    {u" TYPE=\"BUSINESS\"", kContactBusiness},
    {u" TYPE=\"OTHER\"", kContactOther},
};

constexpr QStringView kOpening = u"<PAVEX";
constexpr QStringView kClosing = u"</PAVEX>";
constexpr QStringView kCityAttribute = u" CITY=\"";
constexpr QStringView kCityEnd = u"\">";

bool AtPosition(QStringView upper, qsizetype position, QStringView piece)
{
    return upper.sliced(std::min(position, upper.size())).startsWith(piece);
}

}  // namespace

void ParseStationTags(const QString& note, const QString& city, StationTexts& texts)
{
    const QString wholeUpper = UpperPerUnit(note);
    const qsizetype first = wholeUpper.indexOf(kOpening);
    if (first < 0) {
        return;
    }
    // Views, not copies: a note may be as large as the contacts file allows.
    const QStringView t = QStringView(note).sliced(first);
    const QStringView u = QStringView(wholeUpper).sliced(first);
    const QString networkCity = UpperPerUnit(city);
    // Openings only move forward, so once no city attribute is closed after one of them, none
    // after it is either; without this a note of unclosed city attributes is searched to its
    // end once for each.
    bool cityEndMissing = false;

    qsizetype p = 0;
    for (;;) {
        const qsizetype k = u.indexOf(kOpening, p);
        if (k < 0) {
            return;
        }
        qsizetype j = k + kOpening.size();
        int type = kContactHome;
        qsizetype valueStart = -1;
        qsizetype cityStart = -1;
        QStringView tagCity;
        for (const TypeAttribute& attribute : kTypeAttributes) {
            if (AtPosition(u, j, attribute.text)) {
                type = attribute.type;
                j += QStringView(attribute.text).size();
                break;
            }
        }
        if (j < u.size() && u[j] == QLatin1Char('>')) {
            valueStart = j + 1;
        } else if (!cityEndMissing && AtPosition(u, j, kCityAttribute)) {
            const qsizetype nameStart = j + kCityAttribute.size();
            const qsizetype end = u.indexOf(kCityEnd, nameStart);
            cityEndMissing = end < 0;
            if (end >= 0) {
                cityStart = j;
                tagCity = u.sliced(nameStart, end - nameStart);
                valueStart = end + kCityEnd.size();
            }
        }
        if (valueStart < 0) {
            p = k + kOpening.size();  // not a tag we know: look further
            continue;
        }
        if (cityStart >= 0 && !(tagCity.size() <= networkCity.size() &&
                                QStringView(networkCity).first(tagCity.size()) == tagCity)) {
            const qsizetype skipTo = u.indexOf(kClosing, cityStart);
            if (skipTo < 0) {
                return;
            }
            p = skipTo + kClosing.size();
            continue;
        }
        const qsizetype e = u.indexOf(kClosing, valueStart);
        if (e < 0) {
            return;
        }
        QString& text = texts[size_t(type)];
        if (!text.isEmpty()) {
            text.append(QLatin1Char(';'));
        }
        text.append(t.sliced(valueStart, e - valueStart));
        p = e + kClosing.size();
    }
}

}  // namespace pavex
