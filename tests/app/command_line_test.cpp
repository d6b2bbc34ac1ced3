// The command line as the program reads it, and the desktop's own options taken off before it.
#include "app/gui/command_line.h"

#include <gtest/gtest.h>

namespace pavex {
namespace {

struct CommandLineCase {
    const char* commandLine;
    bool quiet;
    const char* path;
};

TEST(CommandLineTest, QuietModeCityAndPaths)
{
    const CommandLineCase cases[] = {
        {"", false, ""},
        {"-Message ", true, ""},
        // Near misses of the quiet text are network paths.
        {"-Message", false, "-Message"},
        {"-message ", false, "-message "},
        {"-Message  ", false, "-Message  "},
        {" -Message ", false, " -Message "},
        // The start city is recognised in any case and set aside.
        {"-CITY=Valmont", false, ""},
        {"-city=valmont", false, ""},
        {"-cItY=", false, ""},
        {"-CITY", false, "-CITY"},
        // Anything else is the path, whole: blanks and quotation marks included.
        {"/home/ann/My Networks/Val mont.pdb", false, "/home/ann/My Networks/Val mont.pdb"},
        {"\"/tmp/a b.pdb\"", false, "\"/tmp/a b.pdb\""},
        {" leading and trailing ", false, " leading and trailing "},
    };
    for (const CommandLineCase& c : cases) {
        const CommandLine parsed = ParseCommandLine(QString::fromUtf8(c.commandLine));
        EXPECT_EQ(parsed.quietMode, c.quiet) << c.commandLine;
        EXPECT_EQ(parsed.networkPath, QString::fromUtf8(c.path)) << c.commandLine;
    }
}

TEST(CommandLineTest, ArgumentsJoinedByBlanksAfterTheZoomOption)
{
    ProgramArguments split =
        SplitProgramArguments({QStringLiteral("--zoom"), QStringLiteral("1.5"),
                               QStringLiteral("/tmp/My"), QStringLiteral("City.pdb")});
    EXPECT_DOUBLE_EQ(split.zoom, 1.5);
    EXPECT_EQ(split.commandLine, QStringLiteral("/tmp/My City.pdb"));
    EXPECT_TRUE(split.problem.isEmpty());

    split =
        SplitProgramArguments({QStringLiteral("--zoom=3"), QStringLiteral("-Message"), QString()});
    EXPECT_DOUBLE_EQ(split.zoom, 3);
    EXPECT_EQ(split.commandLine, QStringLiteral("-Message "));
    EXPECT_TRUE(ParseCommandLine(split.commandLine).quietMode);

    // Only leading options are ours: later words belong to the path.
    split =
        SplitProgramArguments({QStringLiteral("a"), QStringLiteral("--zoom"), QStringLiteral("2")});
    EXPECT_DOUBLE_EQ(split.zoom, 0);
    EXPECT_EQ(split.commandLine, QStringLiteral("a --zoom 2"));

    for (const char* bad : {"--zoom=abc", "--zoom=0", "--zoom=100"}) {
        split = SplitProgramArguments({QString::fromUtf8(bad)});
        EXPECT_FALSE(split.problem.isEmpty()) << bad;
        EXPECT_DOUBLE_EQ(split.zoom, 0) << bad;
    }
    EXPECT_FALSE(SplitProgramArguments({QStringLiteral("--zoom")}).problem.isEmpty());
}

}  // namespace
}  // namespace pavex
