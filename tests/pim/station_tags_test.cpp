// Station tags in notes, read for the city of the loaded network.
#include "pim/station_tags.h"

#include <gtest/gtest.h>

namespace pavex {
namespace {

// Each row gives a contact's note, the city of the loaded network and the text expected for each
// of the three contact types, and one parameterised body runs the rows through ParseStationTags.
// The rows together fix the rules of the format: a tag without TYPE counts as home, texts of one
// type are joined with a semicolon in note order, and a tag naming a different city is passed
// over. A closing tag that is missing ends the reading, but texts found before it are kept.
struct TagCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char16_t* note;
    // A tag's CITY matches when it is a prefix of this text in any case: "spring" fits
    // "Springfield", "Springfield Heights" does not.
    const char16_t* city;
    const char16_t* home;
    const char16_t* business;
    const char16_t* other;
};

class StationTagsTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(StationTagsTest, Parses)
{
    const TagCase& c = GetParam();
    StationTexts texts;
    ParseStationTags(QString::fromUtf16(c.note), QString::fromUtf16(c.city), texts);
    EXPECT_EQ(texts[kContactHome].toStdU16String(), c.home);
    EXPECT_EQ(texts[kContactBusiness].toStdU16String(), c.business);
    EXPECT_EQ(texts[kContactOther].toStdU16String(), c.other);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, StationTagsTest,
    ::testing::Values(
        TagCase{"HomeWithoutAttributes", u"<pavex>Central</pavex>", u"Valmont", u"Central", u"",
                u""},
        TagCase{"TwoBusinessTagsJoined",
                u"<pavex TYPE=\"BUSINESS\">A</pavex> and <pavex TYPE=\"BUSINESS\">B</pavex>",
                u"Valmont", u"", u"A;B", u""},
        TagCase{"EveryTypeAndTextAround",
                u"gate 4521\r\n<PAVEX TYPE=\"OTHER\">Stade</PAVEX>x<Pavex>Opéra;Les "
                u"Lilas</Pavex><pavex type=\"home\">Port-Ouest</pavex>",
                u"Valmont", u"Opéra;Les Lilas;Port-Ouest", u"", u"Stade"},
        TagCase{"OtherCitySkippedNextRead",
                u"<pavex CITY=\"Lyon\">Bellecour</pavex><pavex>Opéra</pavex>", u"Valmont", u"Opéra",
                u"", u""},
        TagCase{"CityPrefixMatchesAnyCase",
                u"<pavex TYPE=\"BUSINESS\" CITY=\"spring\">Main Street</pavex>", u"Springfield",
                u"", u"Main Street", u""},
        TagCase{"LongerCityDoesNotMatch",
                u"<pavex CITY=\"Springfield Heights\">Main Street</pavex>", u"Springfield", u"",
                u"", u""},
        TagCase{"SkippedCityWithoutClosingStops", u"<pavex CITY=\"Lyon\">Bellecour <pavex>Opéra",
                u"Valmont", u"", u"", u""},
        TagCase{"ValuesKeepTheirCase",
                u"<pAvEx tYpE=\"oThEr\" cItY=\"vAlMoNt\">gare CENTRALE</PaVeX>", u"Valmont", u"",
                u"", u"gare CENTRALE"},
        TagCase{"MalformedTagsIgnored",
                u"<pavex TYPE=HOME>X</pavex><pavex  TYPE=\"HOME\">Y</pavex><pavex "
                u"TYPE=\"WORK\">Z</pavex><pavex CITY=\"Valmont>W</pavex><pavex>Opéra</pavex>",
                u"Valmont", u"Opéra", u"", u""},
        TagCase{"MissingClosingEndsTheNote",
                u"<pavex>Opéra</pavex><pavex TYPE=\"BUSINESS\">Stade<pavex>Les Lilas", u"Valmont",
                u"Opéra", u"", u""},
        TagCase{"NoTag", u"call before 9 <pave>x</pave>", u"Valmont", u"", u"", u""},
        // Upper-casing the note never moves positions: the value is cut from the note as
        // written even after letters whose upper case is longer.
        TagCase{"LettersWithLongerUpperCase", u"straße ŉ <pavex>Rue ß</pavex>", u"Valmont",
                u"Rue ß", u"", u""}),
    [](const auto& row) { return std::string(row.param.name); });

// City attributes that are never closed, by the hundred thousand, before one good tag: each was
// searched to the end of the note for its closing, which took minutes at this size.
TEST(StationTagsSize, UnclosedCityAttributesBeforeATagAreReadInOnePass)
{
    QString note;
    for (int i = 0; i < 200000; ++i) {
        note += QStringLiteral("<pavex city=\"x");
    }
    note += QStringLiteral("<pavex>Opéra</pavex> <pavex>Stade</pavex>");
    StationTexts texts;
    ParseStationTags(note, QStringLiteral("Valmont"), texts);
    EXPECT_EQ(texts[kContactHome], QStringLiteral("Opéra;Stade"));
}

}  // namespace
}  // namespace pavex
