// The sample city is what every later feature is shown and tested on: check that its source
// builds and that the network really has what it is there to show.
#include "netbuild/network_builder.h"
#include "network/network.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace pavex {
namespace {

std::unique_ptr<Network> LoadValmontSource()
{
    QFile f(QStringLiteral(PAVEX_SOURCE_DIR "/data/networks/valmont.json"));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read valmont.json";
        return nullptr;
    }
    const auto file = BuildNetworkFromJson(f.readAll());
    if (!file) {
        ADD_FAILURE() << file.message().toStdString();
        return nullptr;
    }
    auto net = std::make_unique<Network>();
    const auto image = NetworkImageFromBytes(*file);
    const LoadStatus loaded =
        image ? LoadNetworkImage(*net, *image, QStringLiteral("valmont.pdb")) : image.failure();
    if (!loaded) {
        ADD_FAILURE() << loaded.message().toStdString();
        return nullptr;
    }
    FinishNetworkLoad(*net);
    return net;
}

int LineIndex(const Network& net, const char* name, uint8_t type = ' ')
{
    for (int l = 0; l < net.lineCount; ++l) {
        if (LineNameText(net, l) == QLatin1String(name) && net.lines[size_t(l)].type == type) {
            return l;
        }
    }
    return -1;
}

int StationIndex(const Network& net, const QString& name)
{
    for (int s = 0; s < net.stationCount; ++s) {
        if (net.stationNames[size_t(s)] == name) {
            return s;
        }
    }
    return -1;
}

TEST(Valmont, ShowsWhatTheSystemCanDo)
{
    const auto net = LoadValmontSource();
    ASSERT_TRUE(net);
    EXPECT_EQ(net->name, QStringLiteral("Valmont"));
    EXPECT_TRUE(net->utf16Strings);
    EXPECT_EQ(net->usesLineColours, 1);
    EXPECT_NE(net->hasServicePeriods, 0);
    EXPECT_GE(net->stationCount, 30);
    EXPECT_LE(net->stationCount, 60);
    EXPECT_FALSE(net->description.isEmpty());

    // Every station is served by a line or reached by a walking link.
    std::set<int> reached;
    for (int l = 0; l < net->lineCount; ++l) {
        for (int p = 0; p < net->lines[size_t(l)].positionCount; ++p) {
            reached.insert(net->lines[size_t(l)].positions[size_t(p)]);
        }
    }
    for (int k = net->walkingLinksBegin(); k < net->connectionCount; ++k) {
        reached.insert(net->connectionStations[size_t(k)].fromStation);
    }
    for (int s = 0; s < net->stationCount; ++s) {
        EXPECT_TRUE(reached.count(s)) << net->stationNames[size_t(s)].toStdString();
    }

    // A circular line, a line with branches, a one-way pair.
    const int m3 = LineIndex(*net, "M3");
    ASSERT_GE(m3, 0);
    const LineRecord& ring = net->lines[size_t(m3)];
    EXPECT_EQ(ring.positions[0], ring.positions[size_t(ring.positionCount - 1)]);
    const int m2 = LineIndex(*net, "M2");
    ASSERT_GE(m2, 0);
    EXPECT_EQ(net->lines[size_t(m2 + 1)].lineNumber, net->lines[size_t(m2)].lineNumber);
    EXPECT_EQ(net->lines[size_t(m2 + 2)].lineNumber, net->lines[size_t(m2)].lineNumber);
    const int out = LineIndex(*net, "T2", '{');
    ASSERT_GE(out, 0);
    EXPECT_EQ(net->lines[size_t(out + 1)].type, '}');
    EXPECT_EQ(net->lines[size_t(out + 1)].lineNumber, net->lines[size_t(out)].lineNumber);

    // Through connections: the circle's seam, the branches, the loop's two ends.
    int through = 0;
    for (int k = 0; k < net->walkingLinksBegin(); ++k) {
        through += net->connections[size_t(k)].transferTime == 0;
    }
    EXPECT_EQ(through, 2 + 4 + 2);

    // Groups with their own pictures; direction labels; colours.
    EXPECT_EQ(net->groupCount, 3);
    EXPECT_NE(GroupIconDigit(*net, 0), GroupIconDigit(*net, 1));
    EXPECT_NE(ring.forwardNameOffset, 0);
    EXPECT_NE(ring.backwardNameOffset, 0);
    EXPECT_NE(LineColours(*net, 0).red, LineColours(*net, m2).red);

    // M4 does not run on Sundays, nothing but N1 runs at 03:00.
    const int m4 = LineIndex(*net, "M4");
    ASSERT_GE(m4, 0);
    for (int h = 0; h < 24; ++h) {
        EXPECT_FALSE(net->lines[size_t(m4)].hourDays[size_t(h)] & 0x40) << h;
    }
    for (int l = 0; l < net->lineCount; ++l) {
        EXPECT_EQ((net->lines[size_t(l)].hourDays[3] & 0x7F) != 0, LineNameText(*net, l) == "N1")
            << LineNameText(*net, l).toStdString();
    }

    // A position without a station, an accented name, a station with limited opening hours,
    // walking links (one hidden from the station details), places with and without texts.
    const int t1 = LineIndex(*net, "T1");
    ASSERT_GE(t1, 0);
    bool unnamed = false;
    for (int p = 0; p < net->lines[size_t(t1)].positionCount; ++p) {
        unnamed |= net->lines[size_t(t1)].positions[size_t(p)] >= net->stationCount;
    }
    EXPECT_TRUE(unnamed);
    const int opera = StationIndex(*net, QStringLiteral("Op\u00e9ra"));
    EXPECT_GE(opera, 0);
    EXPECT_GE(StationIndex(*net, QStringLiteral("Stade*")), 0);
    EXPECT_GE(net->connectionCount - net->walkingLinksBegin(), 5);
    bool hidden = false;
    for (int k = net->walkingLinksBegin(); k < net->connectionCount; ++k) {
        hidden |= net->connections[size_t(k)].positionOnLine == 0xFF;
        if (k > net->walkingLinksBegin()) {
            EXPECT_LE(net->connections[size_t(k - 1)].targetLine,
                      net->connections[size_t(k)].targetLine);
        }
    }
    EXPECT_TRUE(hidden);
    ASSERT_TRUE(net->siteTexts.has_value());
    EXPECT_EQ(net->stationSiteFlag[size_t(opera)], 16u);
    int withoutText = 0;
    for (const auto& text : *net->siteTexts) {
        withoutText += !text.has_value();
    }
    EXPECT_EQ(withoutText, 1);
}

}  // namespace
}  // namespace pavex
