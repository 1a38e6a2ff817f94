// The squad as the executable plays it: a scripted run through formation, merge, the finish and
// the final fight, read from the trace.
#include <gtest/gtest.h>

#include "app/SquadrushRun.h"

using namespace squadrush_test;

namespace {

std::vector<std::string> States(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> states;
    for (const auto& line : Events(lines, "state")) {
        states.push_back(line["state"].get<std::string>());
    }
    return states;
}

// The shipped content with level 0 an empty road of two straights before the finish, so that
// the squad's own moves are all that happens on the way. Returns the --content argument.
std::string EmptyRoadContent(const Scratch& scratch) {
    const fs::path content = scratch.path() / "content";
    fs::copy(fs::path(SQUADRUSH_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    std::ofstream(content / "Levels" / "Level0.json") << R"({"type": "LevelSequence",
        "levelNumber": 0, "chunkNumber": 2, "chunks": [{"template": "templates/road/start"},
        {"template": "templates/road/start"}, {"template": "Levels/Level0/Finish"}]})";
    return " --content " + content.string();
}

}  // namespace

TEST(SquadTrace, AScriptedRunFormsMergesAndReachesTheFinalFight) {
    Scratch scratch;
    const auto input = scratch.Write("input.txt", "0.5 play\n3 formation TRIANGLE\n5 merge\n");
    auto run =
        RunSquadrush("--headless --seconds 14 --trace --input " + input.string() + " --prefs " +
                         (scratch.path() / "p.json").string() + EmptyRoadContent(scratch),
                     scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = TraceLines(run.out);

    const auto states = States(lines);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 3),
              (std::vector<std::string>{"GAME", "FINAL_RUN", "FINAL_FIGHT"}));

    // The squad starts in the square and takes the triangle at 3 s; the final run forces the
    // square again.
    std::vector<std::string> formations;
    for (const auto& line : Events(lines, "formation")) {
        formations.push_back(line["formation"].get<std::string>());
    }
    ASSERT_GE(formations.size(), 3u);
    EXPECT_EQ(formations.front(), "SQUARE");
    EXPECT_NE(std::find(formations.begin(), formations.end(), "TRIANGLE"), formations.end());
    EXPECT_EQ(formations.back(), "SQUARE");

    // While running, each tick finds the squad one second of its speed further on.
    std::vector<double> zs;
    for (const auto& tick : Events(lines, "tick")) {
        if (tick["t"].get<double>() >= 2.0 && tick["t"].get<double>() <= 7.0) {
            zs.push_back(tick["squad"][2].get<double>());
        }
    }
    ASSERT_GE(zs.size(), 3u);
    const double speed = zs[1] - zs[0];
    EXPECT_GT(speed, 1.0);
    for (std::size_t i = 1; i < zs.size(); ++i) {
        EXPECT_NEAR(zs[i] - zs[i - 1], speed, 1e-3);
    }

    // The merge half a second after it is asked for: the list then holds big soldiers and at
    // most one small one left over.
    bool merged = false;
    for (const auto& line : Events(lines, "soldiers")) {
        if (line["t"].get<double>() >= 5.5 - 1e-6 && line["big"].get<int>() > 0) {
            EXPECT_LE(line["small"].get<int>(), 1);
            EXPECT_EQ(line["count"].get<int>(), line["small"].get<int>() + line["big"].get<int>());
            merged = true;
            break;
        }
    }
    EXPECT_TRUE(merged);

    // The squad stops 10 units past the line, at x 0.5, then the fight begins.
    const auto arrived = Events(lines, "final_position");
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_FLOAT_EQ(arrived[0]["position"][0].get<float>(), 0.5f);
    const auto ticks = Events(lines, "tick");
    for (const auto& tick : ticks) {
        if (tick["t"].get<double>() > arrived[0]["t"].get<double>()) {
            EXPECT_NEAR(tick["squad"][2].get<double>(), arrived[0]["position"][2].get<double>(),
                        1e-3);
        }
    }
    // and shoots at the enemies that appear behind it.
    EXPECT_GT(ticks.back()["bullets"].get<long>(), 0);
}
