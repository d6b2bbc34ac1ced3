// Route items as list rows: icons and data by kind, and word wrapping at 120 pixels.
#include "network/network.h"
#include "route/layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pavex {
namespace {

// Every character is 10 pixels wide, 'W' 20, '.' 1 and '|' 0, so that widths are exact.
int TestWidth(const QString& text, bool bold)
{
    // Bold adds one pixel per call, not per character. That is enough to push a text of exactly
    // 120 pixels over the limit, so a plain row measured as bold would wrap where these tests
    // expect one piece.
    int width = bold ? 1 : 0;
    for (const QChar c : text)
        width += c == QLatin1Char('W')   ? 20
                 : c == QLatin1Char('.') ? 1
                 : c == QLatin1Char('|') ? 0
                                         : 10;
    return width;
}

// Collects the text of the pieces in the order they are emitted. The expectations sit inside the
// sink and so run once per piece: a text that reaches a caller's comparison has also been checked
// for the icon and data of the source row.
std::vector<QString> Wrapped(const QString& text, bool wrap = true)
{
    std::vector<QString> pieces;
    RouteRow row;
    row.icon = 7;
    row.data = 42;
    InsertWrappedItem(
        [&](const RouteRow& piece) {
            EXPECT_EQ(piece.icon, 7);
            EXPECT_EQ(piece.data, 42);
            pieces.push_back(piece.text);
        },
        row, text, wrap, TestWidth);
    return pieces;
}

using Pieces = std::vector<QString>;

// The two similar texts differ only in their last character. Up to it they measure 40 + 10 + 20 +
// 50 = 120 pixels; '|' adds nothing and '.' adds the one pixel that forces a break. The break
// falls at the space after "aaaa", and that space belongs to neither piece.
TEST(InsertWrappedItem, WrapsOnlyTextsWiderThan120Pixels)
{
    // 120 pixels, reached before the last character: one row all the same.
    EXPECT_EQ(Wrapped(QStringLiteral("aaaa Wbbbbb|")), (Pieces{QStringLiteral("aaaa Wbbbbb|")}));
    // 121 pixels: the row ends before the space at or before the 120-pixel mark.
    EXPECT_EQ(Wrapped(QStringLiteral("aaaa Wbbbbb.")),
              (Pieces{QStringLiteral("aaaa"), QStringLiteral("Wbbbbb.")}));
    // With wrapping off, 171 pixels still come out as a single piece.
    EXPECT_EQ(Wrapped(QStringLiteral("aaaa Wbbbbb. cccc"), false),
              (Pieces{QStringLiteral("aaaa Wbbbbb. cccc")}));
}

// Without a space to break at, the cut falls where the prefix first measures 120 pixels, and no
// character is dropped. 25 letters of 10 pixels give 12, 12 and 1; with a 'W' in front, 20 + 10 *
// 10 fills the row after 11 characters instead of 12.
TEST(InsertWrappedItem, SplitsALongWordAtTheShortestPrefixThatFills)
{
    EXPECT_EQ(Wrapped(QString(25, QLatin1Char('x'))),
              (Pieces{QString(12, QLatin1Char('x')), QString(12, QLatin1Char('x')),
                      QStringLiteral("x")}));
    // A wide letter reaches 120 pixels one character earlier.
    EXPECT_EQ(Wrapped(QStringLiteral("Wxxxxxxxxxxxyy")),
              (Pieces{QStringLiteral("Wxxxxxxxxxx"), QStringLiteral("xyy")}));
}

// The 120-pixel mark falls just before the third blank. The row ends there and keeps the first two
// blanks at its end, while the third is dropped so that "Saint" opens the next row.
TEST(InsertWrappedItem, PiecesNeverStartWithABlank)
{
    EXPECT_EQ(Wrapped(QStringLiteral("Connect at   Saint Lazare Nord")),
              (Pieces{QStringLiteral("Connect at  "), QStringLiteral("Saint Lazare"),
                      QStringLiteral("Nord")}));
}

// Member order matters: the layout is built from *network and its sink appends to rows, so both
// are declared, and thus constructed, before it. The sink captures this, so a Layout has to stay
// where it was constructed.
struct Layout {
    std::unique_ptr<Network> network = std::make_unique<Network>();
    std::vector<RouteRow> rows;
    RouteListLayout layout;
    explicit Layout(TextWidth width = TestWidth)
        : layout(
              *network, [this](const RouteRow& row) { rows.push_back(row); }, std::move(width), 20,
              60, QStringLiteral("free"))
    {
        network->stationCount = 3;
        network->lineCount = 3;
        network->lines[2].lineNumber = 5;
        // Stations 1 and 2 have places of interest; only the text of 2 names the filter.
        network->stationSiteFlag[1] = 16;
        network->stationSiteFlag[2] = 16;
        // The two lists run in parallel: entry 0 gives station 1 "Museum", entry 1 gives station 2
        // the "FREE" that matches the filter "free" whatever the case.
        network->siteStations = {1, 2};
        network->siteTexts = std::vector<std::optional<QString>>{
            QStringLiteral("Museum"), QStringLiteral("Park, FREE entry")};
    }
};

TEST(RouteListLayout, IconsAndDataByKind)
{
    // Measuring one pixel per character keeps these texts far below 120, so each call yields one
    // row and rows[i] lines up with expected[i].
    Layout t([](const QString& text, bool) { return static_cast<int>(text.size()); });
    t.layout.AddRouteItem(QStringLiteral("\u00a4 Shortest route \u00a4"), kRouteItemTitle, 0, 0);
    t.layout.AddRouteItem(QStringLiteral("Time about 4 min"), kRouteItemSummary, 0, 0);
    t.layout.AddRouteItem(QStringLiteral("At A"), kRouteItemStation, 0, 0);
    t.layout.AddRouteItem(QStringLiteral("At B"), kRouteItemStation, 0, 1);
    t.layout.AddRouteItem(QStringLiteral("At C"), kRouteItemStation, 0, 2);
    t.layout.AddRouteItem(QStringLiteral("Walk to C"), kRouteItemWalk, 0, -3);
    t.layout.AddRouteItem(QStringLiteral("Take L"), kRouteItemLine, 0, 2);
    t.layout.AddRouteItem(QStringLiteral("Direction C"), kRouteItemDirection, 0, 1);
    t.layout.AddRouteItem(QString(), kRouteItemTitle, 1, 0);
    t.layout.AddRouteItem(QStringLiteral("\u00a4 Fewest connections \u00a4"), kRouteItemTitle, 1,
                          0);
    t.layout.AddRouteItem(QStringLiteral("  Direction C"), kRouteItemDirection, 1, 2);
    t.layout.AddRouteItem(QStringLiteral("At @Ann"), kRouteItemContact, 0, -12);
    t.layout.AddRouteItem(QStringLiteral("At Home;Work"), kRouteItemPlace, 0, 0);

    struct Expected {
        const char* text;
        int icon;
        int data;
    };
    const std::vector<Expected> expected = {
        {"Shortest route", 2, 0},
        {"Time about 4 min", 2, 0},
        {"At A", 1, 0},
        {"At B", 3, 1},
        {"At C", 5, 2},
        {"Walk to C", 0, -3},
        {"Take L", 25, 2},
        {"Direction C", 65, 1},
        {"", 2, 0},
        {"Fewest connections", 2, 0},
        {"Direction C", 65, 130},
        {"At @Ann", 6, -12},
        {"At Home;Work", 2, 0},
    };
    // Fatal on purpose: the loop below indexes rows by the length of expected.
    ASSERT_EQ(t.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.rows[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(t.rows[i].icon, expected[i].icon) << i;
        EXPECT_EQ(t.rows[i].data, expected[i].data) << i;
        EXPECT_EQ(t.rows[i].state, 0) << i;
    }
}

TEST(RouteListLayout, LongItemsWrapIntoRowsSharingIconAndData)
{
    Layout t;
    // After 12 characters the mark lies inside "Gare", so the row falls back to the space before
    // it. "Gare du Nord" measures exactly 120 pixels and the space right at the mark ends it.
    t.layout.AddRouteItem(QStringLiteral("Get off at Gare du Nord Sud"), kRouteItemStation, 0, 2);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].text, QStringLiteral("Get off at"));
    EXPECT_EQ(t.rows[1].text, QStringLiteral("Gare du Nord"));
    EXPECT_EQ(t.rows[2].text, QStringLiteral("Sud"));
    for (const RouteRow& row : t.rows) {
        EXPECT_EQ(row.icon, 5);
        EXPECT_EQ(row.data, 2);
    }
}

}  // namespace
}  // namespace pavex
