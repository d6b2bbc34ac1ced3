// The vCard reader over files in the shapes real address books write.
#include "pim/vcard.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace pavex {
namespace {

QByteArray CardFile(const char* name)
{
    QFile file(QStringLiteral(PAVEX_SOURCE_DIR "/tests/pim/cards/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// One line per record, control characters shown, so that a table compares whole readings.
QString Describe(const VCardReadResult& result)
{
    QStringList lines;
    for (const ContactRecord& r : result.records) {
        QStringList fields{r.firstName, r.lastName, r.company};
        for (const ContactAddress& a : r.addresses)
            fields.append(a.firstPart + QLatin1String(" / ") + a.secondPart);
        fields.append(r.notes);
        lines.append(fields.join(QLatin1String(" | ")));
    }
    for (const VCardProblem& p : result.problems)
        lines.append(QStringLiteral("skipped at line %1: %2").arg(p.line).arg(p.what));
    return lines.join(QLatin1Char('\n'))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n\n"));
}

struct FileCase {
    const char* file;
    const char* expected;
};

class VCardFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(VCardFileTest, ReadsEveryCardOfTheFile)
{
    const FileCase& c = GetParam();
    EXPECT_EQ(Describe(ReadVCards(CardFile(c.file))).toStdString(),
              QString::fromUtf8(c.expected).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, VCardFileTest,
    ::testing::Values(
        // Quoted-printable with a soft line break inside a tag, UTF-8 and Latin-1 charsets,
        // bare 2.1 types, and a Latin-1 value without transfer encoding.
        FileCase{"phone-2.1.vcf",
                 "André | Lefèvre |  | 12 rue de l'Opéra / Valmont 75009 France |  /  |  /  | "
                 "Code porte 4521\\r\\n\n<pavex>Opéra</pavex>\\r\\n\n<pavex "
                 "TYPE=\"BUSINESS\">Gare Centrale</pavex>\\n\n"
                 "Jürgen | Müller | Bäckerei Müller |  /  | Straße 1 / Valmont |  /  | <PAVEX "
                 "TYPE=\"BUSINESS\">Halle aux Grains</PAVEX>"},
        // Folded lines (one in the middle of a tag), escapes, the extended address before the
        // street, a type list, the first component of ORG.
        FileCase{"desktop-3.0.vcf",
                 "Ann | Lee | Lee & Partners, Architects | 4 Quai de la Lire\\n\nAppartement 12 "
                 "/ Valmont 75004 France | Bureau 3 1 place de l'Hôtel de Ville / Valmont 75001 "
                 "|  /  | Home: <pavex>Saint-Michel</pavex>\\n\nWork: <pavex "
                 "TYPE=\"BUSINESS\">Hôtel de Ville</pavex>; lunch at 12, usually\\"},
        // A byte order mark, LF line ends, grouped properties, quoted parameters holding a
        // colon and a type list.
        FileCase{"server-4.0.vcf",
                 "Marie | Curie |  | 11 rue Pierre et Marie Curie / Valmont 75005 France |  /  "
                 "| Observatoire / Valmont | <pavex CITY=\"Valmont\">Observatoire</pavex><pavex "
                 "TYPE=\"OTHER\" CITY=\"Springfield\">Main Street</pavex><pavex "
                 "TYPE=\"OTHER\">Observatoire</pavex>"},
        // Without N the formatted name stands for the last name; a company alone; nothing.
        FileCase{"shapes.vcf",
                 " | Bob Martin |  |  /  |  /  |  /  | <pavex>Gare Centrale</pavex>\\n\n"
                 " |  | Musée des Beaux-Arts |  /  | 2 allée du Musée\\r\\n\nEntrée B / "
                 "Valmont\\n\nCedex |  /  | <pavex type=\"business\">Musée des "
                 "Beaux-Arts</pavex>\\n\n"
                 " |  |  |  /  |  /  |  /  | <pavex>Port-Ouest</pavex>"},
        // The cards before, between and after the damaged ones are read.
        FileCase{"damaged.vcf",
                 "First | Good |  |  /  |  /  |  /  | <pavex>Opéra</pavex>\\n\n"
                 "Fourth | Good |  |  /  |  /  |  /  | <pavex>Les Lilas</pavex>\\n\n"
                 "skipped at line 6: line 9 is not a property\\n\n"
                 "skipped at line 12: the card has no END:VCARD"}),
    [](const auto& row) {
        std::string name = row.param.file;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

struct TextCase {
    const char* name;
    QByteArray bytes;
    const char* expected;
};

class VCardTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(VCardTextTest, Reads)
{
    EXPECT_EQ(Describe(ReadVCards(GetParam().bytes)).toStdString(), GetParam().expected);
}

QByteArray Utf16LittleEndian(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, VCardTextTest,
    ::testing::Values(
        TextCase{"Utf16WithByteOrderMark",
                 Utf16LittleEndian(QStringLiteral("BEGIN:VCARD\r\nN:Øst;Åse\r\nEND:VCARD\r\n")),
                 "Åse | Øst |  |  /  |  /  |  /  | "},
        TextCase{"NamesInAnyCaseAndLoneCarriageReturns", "begin:vcard\rn:Low;Case\rend:VCard\r",
                 "Case | Low |  |  /  |  /  |  /  | "},
        TextCase{"OnlyTheFirstAddressOfAType",
                 "BEGIN:VCARD\nADR;TYPE=home:;;First;;;;\nADR;TYPE=home,work:;;Second;;;;\n"
                 "END:VCARD\n",
                 " |  |  | First /  | Second /  |  /  | "},
        TextCase{"SeveralNotesOnePerLine", "BEGIN:VCARD\nNOTE:a\nNOTE:b\nEND:VCARD\n",
                 " |  |  |  /  |  /  |  /  | a\\n\nb"},
        TextCase{"UnknownEscapesAndBrokenHexKept",
                 "BEGIN:VCARD\nNOTE;ENCODING=QUOTED-PRINTABLE:=4=ZZ\\x=3\nEND:VCARD\n",
                 " |  |  |  /  |  /  |  /  | =4=ZZ\\x=3"},
        TextCase{"TextOutsideCardsIgnored", "garbage\n\nEND:VCARD\nBEGIN:VCARD\nEND:VCARD\n",
                 " |  |  |  /  |  /  |  /  | "},
        TextCase{"UnclosedQuoteIsNoProperty", "BEGIN:VCARD\nNOTE;X=\"a:b\nEND:VCARD\n",
                 "skipped at line 1: line 2 is not a property"},
        TextCase{"SoftBreakAtTheEndOfTheFile", "BEGIN:VCARD\nNOTE;QUOTED-PRINTABLE:abc=",
                 "skipped at line 1: the card has no "
                 "END:VCARD"},
        TextCase{"Empty", "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// A note of a few megabytes, folded over many lines and full of escapes, comes out whole.
TEST(VCardSize, ALargeFoldedNoteIsReadWhole)
{
    QByteArray card = "BEGIN:VCARD\r\nN:Lee;Ann\r\nNOTE:";
    QString expected;
    for (int i = 0; i < 100000; ++i) {
        card += "<pavex>Op\xC3\xA9ra\\, gate " + QByteArray::number(i) + "</pavex>\\n\r\n ";
        expected += QStringLiteral("<pavex>Opéra, gate %1</pavex>\n").arg(i);
    }
    card += "end\r\nEND:VCARD\r\n";
    const VCardReadResult result = ReadVCards(card);
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.records[0].firstName, QStringLiteral("Ann"));
    EXPECT_TRUE(result.records[0].notes == expected + QStringLiteral("end"));
}

}  // namespace
}  // namespace pavex
