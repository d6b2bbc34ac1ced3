// pavex-cli info, lines and stations on a small network and on files that are not networks.
#include "../network/fixture.h"
#include "cli_run.h"

namespace pavex {
namespace {

using testing::RunCliCaptured;

class NetworkCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::SmallNetwork small;
        small.contents.lines[1].positions = {1, 2, 3};  // a timed position without a station
        path_ = folder_.Write(QStringLiteral("small.pdb"), small.Bytes());
    }
    testing::FileFolder folder_;
    QString path_;
};

TEST_F(NetworkCommandsTest, Info)
{
    const auto r = RunCliCaptured({"info", path_});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_TRUE(
        r.out.startsWith(QStringLiteral("Valmont test\nA small city.\n\nLines: 2\nStations: 3\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\nName: Valmont\n")));
    EXPECT_FALSE(r.out.contains(QLatin1Char('\r')));
}

TEST_F(NetworkCommandsTest, LinesAndStations)
{
    const auto lines = RunCliCaptured({"lines", path_});
    EXPECT_EQ(lines.status, 0);
    EXPECT_EQ(lines.out,
              QStringLiteral("0\t0\tRed\t \t2\tGare; Opéra\n1\t1\tBlue\t \t3\tOpéra; Parc*\n"));
    const auto stations = RunCliCaptured({"stations", path_});
    EXPECT_EQ(stations.status, 0);
    EXPECT_EQ(stations.out, QStringLiteral("0\tGare\n1\tOpéra\n2\tParc*\n"));
}

TEST_F(NetworkCommandsTest, RefusedFilesAndWrongUsage)
{
    testing::ErrorCollector errors;  // the box text goes to the collector, the detail to stderr
    testing::SmallNetwork broken;
    broken.contents.lineCount = 300;
    const QString bad = folder_.Write(QStringLiteral("bad.pdb"), broken.Bytes());
    const auto damaged = RunCliCaptured({"info", bad});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(damaged.out.isEmpty());
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("300 line records")))
        << damaged.err.toStdString();
    ASSERT_EQ(errors.boxes.size(), 1u);

    // Files refused without a box say why on stderr; a missing file has its box only.
    testing::SmallNetwork outdated;
    outdated.contents.version = 0x4201;
    const QString text = folder_.Write(QStringLiteral("notes.pdb"), "just some notes");
    const QString old = folder_.Write(QStringLiteral("old.pdb"), outdated.Bytes());
    const QString absent = folder_.Path(QStringLiteral("absent.pdb"));
    const struct {
        QString path;
        QString err;
        size_t boxes;
    } refused[] = {
        {text, QStringLiteral("not a network file: ") + text + '\n', 0},
        {old, QStringLiteral("a network file of an older version: ") + old + '\n', 0},
        {absent, QString(), 1},
    };
    for (const auto& c : refused) {
        errors.boxes.clear();
        const auto r = RunCliCaptured({"stations", c.path});
        EXPECT_EQ(r.status, 1) << c.path.toStdString();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(errors.boxes.size(), c.boxes) << c.path.toStdString();
    }
    // route shows the boxes on stderr: the missing file's, and nothing after it.
    EXPECT_EQ(RunCliCaptured({"route", absent, "Gare", "Parc"}).err,
              QStringLiteral("Error\nCould not open the file [") + absent + "]\n");

    EXPECT_EQ(RunCliCaptured({"lines"}).status, 2);
    EXPECT_EQ(RunCliCaptured({"info", path_, "extra"}).status, 2);
    const auto unknown = RunCliCaptured({"frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("\n  info         prints the network's name")))
        << unknown.err.toStdString();
    EXPECT_EQ(RunCliCaptured({}).status, 2);
}

}  // namespace
}  // namespace pavex
