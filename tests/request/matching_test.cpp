// The ignoring comparison and the resolution of station field texts.
#include "request/matching.h"
#include "request/resolve.h"
#include "network/network.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pavex {
namespace {

// The two texts are not interchangeable: the first plays the typed text and is folded before the
// comparison, the second plays the station name and is passed as written.
struct MatchCase {
    const char* a;
    const char* b;
    bool match;
};

class TextsMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(TextsMatch, AsTheStationFieldsCompare)
{
    const MatchCase& c = GetParam();
    // Only this side is decomposed beforehand. The pair "opera" and "Opéra" therefore checks that
    // the comparison itself copes with accents in the unfolded name.
    const QString a = FoldComposite(QString::fromUtf8(c.a));
    EXPECT_EQ(StationTextsMatch(a, QString::fromUtf8(c.b)), c.match) << c.a << " / " << c.b;
}

// The matching pairs differ in case, accents, spaces, hyphens, apostrophes, a symbol, full-width
// letters or ß against SS, none of which may count. A mere beginning such as "oper" is no match,
// and neither is an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextsMatch,
    ::testing::Values(MatchCase{"opera", "Opéra", true}, MatchCase{"OPÉRA", "opera", true},
                      MatchCase{"Chá", "CHA", true},
                      MatchCase{"saint lazare", "Saint-Lazare", true},
                      MatchCase{"SaintLazare", "Saint - Lazare", true},
                      MatchCase{"ＯＰＥＲＡ", "Opera", true}, MatchCase{"opera$", "Opera", true},
                      MatchCase{"l'étoile", "Letoile", true}, MatchCase{"Straße", "STRASSE", true},
                      MatchCase{"opera", "Operb", false}, MatchCase{"oper", "Opera", false},
                      MatchCase{"", "Opera", false}));

TEST(FoldComposite, DecomposesAccentedLettersAndKeepsAtMost500Units)
{
    const QString folded = FoldComposite(QString::fromUtf8("é"));
    // The accented letter becomes a plain e followed by the combining acute accent, hence two
    // units. The ASSERT protects the two index accesses below.
    ASSERT_EQ(folded.size(), 2);
    EXPECT_EQ(folded.at(0), QLatin1Char('e'));
    EXPECT_EQ(folded.at(1).unicode(), 0x0301);
    EXPECT_EQ(FoldComposite(QString(600, QLatin1Char('a'))).size(), 500);
}

TEST(TextsCompare, OrdersLikeTheFullListIsSearched)
{
    // Case must not decide the order: by raw character codes "Abd" would come before "abc" because
    // capitals have lower values, and the sign would flip.
    EXPECT_LT(CompareStationTexts(QStringLiteral("abc"), QStringLiteral("Abd")), 0);
    EXPECT_GT(CompareStationTexts(QStringLiteral("zeta"), QStringLiteral("Alpha")), 0);
}

// Stations of a small network, by index.
std::unique_ptr<Network> Stations(const std::vector<const char*>& names)
{
    auto network = std::make_unique<Network>();
    // The count has to agree with the names filled in below, as it tells which entries are in use.
    // A name's place in the argument becomes its station index, which the expected results rely
    // on.
    network->stationCount = static_cast<int16_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        network->stationNames[i] = QString::fromUtf8(names[i]);
    return network;
}

std::vector<int> Candidates(const StationCandidates& candidates)
{
    std::vector<int> list;
    // Iteration covers just the stored stations, not the end marker, so the copy can be compared
    // directly with an expected list.
    for (const uint16_t station : candidates)
        list.push_back(station);
    return list;
}

// A result of zero or more is the index of a single station; other outcomes are codes such as
// kStationList and kStationUnknown.
struct ResolveCase {
    const char* text;
    int result;
    std::vector<int> candidates;  // checked when result is -2
};

class Resolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FieldText)
{
    const auto network =
        Stations({"Alpha", "Beta", "Opéra", "Main Street", "Gare d'Est", "alpha2", "@Home"});
    const ResolveCase& c = GetParam();
    StationCandidates candidates;
    EXPECT_EQ(ResolveStationEntry(*network, QString::fromUtf8(c.text), candidates), c.result)
        << c.text;
    if (c.result == kStationList) {
        EXPECT_EQ(Candidates(candidates), c.candidates) << c.text;
        // The entry right behind the last station must hold the end marker, so code that walks the
        // array without the count also stops.
        EXPECT_EQ(candidates.entries[static_cast<size_t>(candidates.count)], kCandidateListEnd);
    }
}

// Unknown parts of a list are dropped, yet "Alpha;Nowhere" remains a list, with one entry.
// Trailing semicolons alone make no list: "opera;;;" is simply station 2. A closed pair of
// brackets overrides the text around it, while an unclosed one works only at the very start.
// Repeated stations are kept, as "Beta;Beta" gives 1 twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resolve,
    ::testing::Values(ResolveCase{"Alpha;Beta;", kStationList, {0, 1}},
                      ResolveCase{"Alpha;Nowhere", kStationList, {0}},
                      ResolveCase{"Nowhere;Neither", kStationUnknown, {}},
                      ResolveCase{"Main Street [Opera]", 2, {}},
                      ResolveCase{"Main Street [Opera", kStationUnknown, {}},
                      ResolveCase{"Alpha] [Beta", kStationUnknown, {}}, ResolveCase{"[Beta", 1, {}},
                      ResolveCase{"x [Alpha;Beta] y", kStationList, {0, 1}},
                      ResolveCase{";", kStationUnknown, {}}, ResolveCase{"", kStationUnknown, {}},
                      ResolveCase{"[]", kStationUnknown, {}}, ResolveCase{"opera;;;", 2, {}},
                      ResolveCase{"GARE DEST", 4, {}}, ResolveCase{"Alpha2", 5, {}},
                      ResolveCase{"Beta;Beta", kStationList, {1, 1}},
                      // Without a contact of that label, "@" texts are station names like others.
                      ResolveCase{"@Home", 6, {}}, ResolveCase{"@Nobody", kStationUnknown, {}}));

TEST(Resolve, KeepsAtMost19StationsOfAList)
{
    const auto network = Stations({"Alpha", "Beta"});
    QStringList parts;
    // Even places are Alpha and odd ones Beta, so the last entry kept, number 18, must be station
    // 0. The end marker then takes entry 19.
    for (int i = 0; i < 25; ++i)
        parts << (i % 2 ? QStringLiteral("Beta") : QStringLiteral("Alpha"));
    StationCandidates candidates;
    EXPECT_EQ(ResolveStationEntry(*network, parts.join(QLatin1Char(';')), candidates),
              kStationList);
    EXPECT_EQ(candidates.count, 19);
    EXPECT_EQ(candidates.entries[19], kCandidateListEnd);
    EXPECT_EQ(candidates.entries[18], 0);
}

TEST(Resolve, ContactLabelsGoThroughTheContactSeam)
{
    const auto network = Stations({"Alpha", "Beta", "Gamma"});
    // Stands in for the contact list: a known label yields the contact's number and the station
    // text to resolve in its place.
    const ContactLookup contacts = [](const QString& label) -> std::optional<ContactMatch> {
        if (label == QLatin1String("@Ann"))
            return ContactMatch{3, QStringLiteral("Gamma")};
        if (label == QLatin1String("@Bob"))
            return ContactMatch{4, QStringLiteral("Alpha;Beta;")};
        if (label == QLatin1String("@Cy"))
            return ContactMatch{5, QStringLiteral("Nowhere")};
        return std::nullopt;
    };
    StationCandidates candidates;
    // The lookup knows only "@Ann", so the trailing semicolon has to be removed before it is
    // asked. The result encodes the contact's number, here 3 below the base.
    EXPECT_EQ(ResolveStationEntry(*network, QStringLiteral("@Ann;"), candidates, contacts),
              kContactCodeBase - 3);
    // A contact fills the candidates even when its text names one station, unlike a plain single
    // name, which is returned as an index.
    EXPECT_EQ(Candidates(candidates), (std::vector<int>{2}));
    EXPECT_EQ(ResolveStationEntry(*network, QStringLiteral("@Bob"), candidates, contacts),
              kContactCodeBase - 4);
    EXPECT_EQ(Candidates(candidates), (std::vector<int>{0, 1}));
    // The contact exists but its text names no known station, so the whole entry is unknown and no
    // contact code is returned.
    EXPECT_EQ(ResolveStationEntry(*network, QStringLiteral("@Cy"), candidates, contacts),
              kStationUnknown);
    // The label is compared exactly: another case is no contact, and no station either.
    EXPECT_EQ(ResolveStationEntry(*network, QStringLiteral("@ann"), candidates, contacts),
              kStationUnknown);
}

TEST(Resolve, NoStationsResolvesNothing)
{
    Network network;
    StationCandidates candidates;
    EXPECT_EQ(ResolveStationEntry(network, QStringLiteral("Alpha"), candidates), kStationUnknown);
}

}  // namespace
}  // namespace pavex
