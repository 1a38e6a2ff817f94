#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::CommandLineError;
using app::ParseCommandLine;

TEST(CommandLine, ParsesEveryFlag) {
    auto line =
        ParseCommandLine({"--headless", "--level", "57", "--seed", "9", "--content", "c", "--prefs",
                          "p.json", "--seconds", "2.5", "--input", "in.txt", "--trace"});
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.trace);
    EXPECT_EQ(line.level, 57);
    EXPECT_EQ(line.seed, 9u);
    EXPECT_EQ(line.contentDir, "c");
    EXPECT_EQ(line.prefsFile, "p.json");
    EXPECT_DOUBLE_EQ(*line.seconds, 2.5);
    EXPECT_EQ(line.inputFile, "in.txt");
}

TEST(CommandLine, RejectsBadInputNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--level"}, "--level"},
        {{"--level", "x"}, "--level"},
        {{"--frames", "-3"}, "--frames"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--frames", "3", "--seconds", "1"}, "--seconds"},
        {{"--screenshot", "a.png"}, "--seconds"},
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
    EXPECT_EQ(check.levels, "2-5");
    EXPECT_EQ(check.seeds, 3);
    EXPECT_EQ(check.jobs, 4);
    EXPECT_EQ(ParseCommandLine({"--headless", "--levels", "3"}).levels, "3");
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {{"--check-levels", "--seeds", "0"}, "--seeds"},
        {{"--check-levels", "--jobs", "0"}, "--jobs"},
        {{"--headless", "--levels", "0"}, "--levels"},
        {{"--headless", "--levels", "2-3"}, "--levels"},
    };
    for (const auto& c : cases) {
        try {
            ParseCommandLine(c.args);
            ADD_FAILURE() << "accepted " << c.args.back();
        } catch (const CommandLineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}
