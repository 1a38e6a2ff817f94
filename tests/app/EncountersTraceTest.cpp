// The shipped levels that teach saws, barrels and road enemies, played by the autopilot: every
// one has gates whose change follows the squad's count and is won; saws and barrels kill
// soldiers, enemies die on the road before the finish; and a wall across the road kills a squad
// that does not merge.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/SquadrushRun.h"

using namespace squadrush_test;

namespace {

// The change a gate's text asks for from `count` soldiers ("+20", "x2", "-10", "÷2").
int ExpectedChange(const std::string& bonus, int count) {
    const std::string divide = "\xC3\xB7";
    if (bonus.rfind(divide, 0) == 0) {
        const int v = std::stoi(bonus.substr(divide.size()));
        return (v == 0 ? 0 : count / v) - count;
    }
    const int v = std::stoi(bonus.substr(1));
    switch (bonus[0]) {
        case '+':
            return v;
        case '-':
            return -v;
        case 'x':
            return count * v - count;
    }
    ADD_FAILURE() << "unknown bonus " << bonus;
    return 0;
}

}  // namespace

TEST(EncountersTrace, TheHazardLevelsHaveGatesHazardsAndRoadEnemiesAndAreWon) {
    Scratch scratch;
    std::set<std::string> hazards;
    int roadEnemyDeaths = 0;
    for (int level = 5; level <= 7; ++level) {
        SCOPED_TRACE(level);
        std::string args = "--headless --seconds 80 --trace --level ";
        args += std::to_string(level);
        args += " --prefs ";
        args += (scratch.path() / "prefs").string();
        auto run = RunSquadrush(args, scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        int soldiers = 0;
        int gates = 0;
        bool finalRun = false;
        std::vector<std::string> states;
        for (const auto& line : TraceLines(run.out)) {
            const std::string event = line["event"];
            if (event == "soldiers") {
                soldiers = line["count"];
            } else if (event == "gate") {
                ++gates;
                EXPECT_EQ(line["amount"].get<int>(),
                          ExpectedChange(line["bonus"].get<std::string>(), soldiers))
                    << line.dump();
            } else if (event == "death" && line["who"] == "enemy") {
                roadEnemyDeaths += finalRun ? 0 : 1;
            } else if (event == "death") {
                hazards.insert(line["how"].get<std::string>());
            } else if (event == "state") {
                states.push_back(line["state"]);
                finalRun = finalRun || line["state"] == "FINAL_RUN";
            }
        }
        EXPECT_GE(gates, 2);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back(), "LEVELCOMPLETE");
    }
    EXPECT_GE(roadEnemyDeaths, 3);
    for (const char* how : {"saw", "barrel"}) {
        EXPECT_TRUE(hazards.count(how)) << how;
    }
    // Level 4's wall across the road, met by a squad that only pressed play.
    const auto input = scratch.Write("play.txt", "0.5 play\n");
    auto run = RunSquadrush("--headless --seconds 12 --trace --level 4 --input " + input.string() +
                                " --prefs " + (scratch.path() / "prefs").string(),
                            scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int wallDeaths = 0;
    for (const auto& line : Events(TraceLines(run.out), "death")) {
        wallDeaths += line.value("how", "") == "wall" ? 1 : 0;
    }
    EXPECT_GE(wallDeaths, 20);
}
