/*
 * Checks ParseCommandLine and Usage by direct calls, without starting the executable. Accepted
 * argument lists are compared field by field; refused ones sit in tables beside a piece of text
 * that the CommandLineError must contain. In the table loops a call that returns normally is
 * recorded as a failure and the next case still runs. Several limits are tried from both sides:
 * 86400 seconds and level 0 are accepted, 1e20 and -5 are not.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::CommandLineError;
using app::ParseCommandLine;

TEST(CommandLine, ParsesEveryFlag) {
    // Switches without a value stand between flags that take one, so --headless or --trace must
    // not swallow the word after it.
    auto line = ParseCommandLine({"--headless", "--level", "57", "--seed", "9", "--content", "c",
                                  "--prefs", "p.json", "--seconds", "2.5", "--input", "in.txt",
                                  "--trace", "--audio-out", "run.wav", "--size", "1080x2340"});
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.trace);
    EXPECT_EQ(line.level, 57);
    EXPECT_EQ(line.seed, 9u);
    EXPECT_EQ(line.contentDir, "c");
    EXPECT_EQ(line.prefsFile, "p.json");
    EXPECT_DOUBLE_EQ(*line.seconds, 2.5);
    EXPECT_EQ(line.inputFile, "in.txt");
    EXPECT_EQ(line.audioOut, "run.wav");
    // Width comes first, then height.
    EXPECT_EQ(line.size, std::make_pair(1080, 2340));
}

TEST(CommandLine, RejectsBadInputNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Some of these are good words in a bad combination: --frames and --seconds exclude each
    // other, and --screenshot without a length of run must name the missing --seconds. 1e308 still
    // fits in a double, so it is the limit on seconds that refuses it. For --size, 0x100 means a
    // width of 0 and a height of 100, 100x lacks the height, and 10x10px has text left over.
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--level"}, "--level"},
        {{"--level", "x"}, "--level"},
        {{"--frames", "-3"}, "--frames"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--frames", "3", "--seconds", "1"}, "--seconds"},
        {{"--screenshot", "a.png"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds: 'inf' is out of range"},
        {{"--seconds", "1e308"}, "--seconds: '1e308' is out of range"},
        {{"--seconds", "1e20"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--level", "-5"}, "--level: '-5' is not a level (0 or more)"},
        {{"--screenshot", "a.bmp", "--seconds", "1"}, "--screenshot: 'a.bmp'"},
        {{"--output", "x.json"}, "--output needs --generate-level"},
        {{"--size", "1080"}, "--size '1080'"},
        {{"--size", "0x100"}, "--size"},
        {{"--size", "100x"}, "--size"},
        {{"--size", "99999x100"}, "--size"},
        {{"--size", "10x10px"}, "--size"},
    };
    for (const auto& c : cases) {
        try {
            ParseCommandLine(c.args);
            ADD_FAILURE() << "accepted " << c.args.front();
        } catch (const CommandLineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, ReadsTheLevelCheckAndLevelsInARow) {
    auto check =
        ParseCommandLine({"--check-levels", "--levels", "2-5", "--seeds", "3", "--jobs", "4"});
    EXPECT_TRUE(check.checkLevels);
    // The range is kept as the text given, not split into numbers.
    EXPECT_EQ(check.levels, "2-5");
    EXPECT_EQ(check.seeds, 3);
    EXPECT_EQ(check.jobs, 4);
    EXPECT_EQ(ParseCommandLine({"--headless", "--levels", "3"}).levels, "3");
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // The form of --levels depends on the mode: a range such as 2-5 passes above with
    // --check-levels, but with --headless 2-3 is refused and a single count is wanted. A count of
    // zero is refused for each of the three flags.
    const std::vector<Case> cases = {
        {{"--check-levels", "--seeds", "0"}, "--seeds"},
        {{"--check-levels", "--jobs", "0"}, "--jobs"},
        {{"--headless", "--levels", "0"}, "--levels"},
        {{"--headless", "--levels", "2-3"}, "--levels"},
    };
    for (const auto& c : cases) {
        try {
            ParseCommandLine(c.args);
            // The last argument is the refused value; the first would name only the mode, which
            // several cases share.
            ADD_FAILURE() << "accepted " << c.args.back();
        } catch (const CommandLineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, OutOfRangeLimitsAndPictureKindsAtTheirEdges) {
    EXPECT_DOUBLE_EQ(*ParseCommandLine({"--seconds", "86400"}).seconds, 86400.0);
    EXPECT_EQ(ParseCommandLine({"--level", "0"}).level, 0);
    // The upper-case JPG shows that the ending is matched whatever its case. --seconds has to be
    // present, because --screenshot alone is refused.
    for (const char* name : {"a.png", "b.JPG", "c.jpeg"}) {
        EXPECT_EQ(ParseCommandLine({"--screenshot", name, "--seconds", "1"}).screenshotFile, name);
    }
    // The same --output is refused when --generate-level is absent.
    EXPECT_EQ(ParseCommandLine({"--generate-level", "2", "--output", "o.json"}).outputFile,
              "o.json");
}

// A flag echoed in a message cannot carry control bytes to the terminal.
TEST(CommandLine, ControlBytesInAnEchoedFlagAreEscaped) {
    try {
        ParseCommandLine({"--bogus\x1b[2J\n"});
        ADD_FAILURE() << "accepted";
    } catch (const CommandLineError& e) {
        // The doubled backslashes stand for single ones in the message: the escape byte must come
        // out as the four visible characters \x1b and the line break as \n. Comparing the whole
        // text leaves no room for a raw byte elsewhere.
        EXPECT_STREQ(e.what(), "unknown option '--bogus\\x1b[2J\\n'");
    }
}

TEST(CommandLine, HelpExplainsEveryFlagAndTheInputFormat) {
    const std::string usage = app::Usage();
    // The space searched for after the name matters: without it the line for --levels would
    // satisfy --level, and --seeds would satisfy --seed.
    for (const char* flag : {"--level", "--seed", "--content", "--prefs", "--headless", "--frames",
                             "--seconds", "--input", "--trace", "--screenshot", "--generate-level",
                             "--output", "--levels", "--check-levels", "--seeds", "--jobs"}) {
        // Each flag has a line of its own that starts with it.
        EXPECT_NE(usage.find(std::string("\n  ") + flag + " "), std::string::npos) << flag;
    }
    for (const char* action : {"play", "formation", "merge", "press", "release", "next", "retry"}) {
        EXPECT_NE(usage.find(action), std::string::npos) << action;
    }
}
