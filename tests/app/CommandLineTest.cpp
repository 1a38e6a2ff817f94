#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::CommandLineError;
using app::ParseCommandLine;

TEST(CommandLine, ParsesEveryFlag) {
    auto line = ParseCommandLine({"--headless", "--level", "57", "--seed", "9", "--content", "c",
                                  "--prefs", "p.json", "--seconds", "2.5", "--input", "in.txt",
                                  "--trace", "--size", "1080x2340"});
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.trace);
    EXPECT_EQ(line.level, 57);
    EXPECT_EQ(line.seed, 9u);
    EXPECT_EQ(line.contentDir, "c");
    EXPECT_EQ(line.prefsFile, "p.json");
    EXPECT_DOUBLE_EQ(*line.seconds, 2.5);
    EXPECT_EQ(line.inputFile, "in.txt");
    EXPECT_EQ(line.size, std::make_pair(1080, 2340));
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
