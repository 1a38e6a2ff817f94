// The level check (--check-levels), the headless run through several levels (--levels N), and
// the autopilot's determinism.
#include <gtest/gtest.h>

#include <regex>

#include "app/LevelCheck.h"
#include "app/LevelRun.h"
#include "app/SquadrushRun.h"

using namespace squadrush_test;

namespace {

// Only read by the tests. Those that need altered levels work on a copy in their scratch folder.
const fs::path kContent = fs::path(SQUADRUSH_SOURCE_DIR) / "content";

// A copy of the shipped content whose level `level` is replaced by `sequence` (JSON).
std::string ContentWith(const Scratch& scratch, int level, const std::string& sequence) {
    const fs::path content = scratch.path() / "content";
    // Copies only on the first call, so further calls with the same scratch folder add their level
    // to the same copy. A second copy would throw on the files already there.
    if (!fs::exists(content)) {
        fs::copy(kContent, content, fs::copy_options::recursive);
    }
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the game is started.
    std::ofstream(content / "Levels" / ("Level" + std::to_string(level) + ".json")) << sequence;
    return " --content " + content.string();
}

// A level of one chunk and a finish, both given by their template paths.
std::string Sequence(int level, const std::string& chunk, const std::string& finish) {
    // Template paths are relative to the content folder and leave out the .json ending. The finish
    // is the last entry of the list and is not included in chunkNumber, which stays 1.
    return R"({"type": "LevelSequence", "levelNumber": )" + std::to_string(level) +
           R"(, "chunkNumber": 1, "chunks": [{"template": ")" + chunk + R"("}, {"template": ")" +
           finish + R"("}]})";
}

}  // namespace

// Levels count from 0, so with 20 of them the last is 19 and "1-20" is already one too far. A
// single number gives a range whose first and last are equal.
TEST(LevelRange, ReadsALevelOrARangeWithinTheAuthoredLevels) {
    EXPECT_EQ(app::ParseLevelRange("3", 20).first, 3);
    EXPECT_EQ(app::ParseLevelRange("3", 20).last, 3);
    EXPECT_EQ(app::ParseLevelRange("2-5", 20).first, 2);
    EXPECT_EQ(app::ParseLevelRange("2-5", 20).last, 5);
    for (const std::string bad : {"", "x", "-3", "5-2", "1-20", "2-", "1.5"}) {
        SCOPED_TRACE(bad);
        try {
            app::ParseLevelRange(bad, 20);
            ADD_FAILURE() << "accepted";
        } catch (const app::CommandLineError& error) {
            // The message has to name the option, so that the user knows which argument to
            // correct.
            EXPECT_NE(std::string(error.what()).find("--levels"), std::string::npos);
        }
    }
}

TEST(LevelCheck, PrintsALinePerLevelAndPassesOnTheShippedLevels) {
    Scratch scratch;
    // Two levels with two seeds, each played by the autopilot and by the naive player, make the 8
    // runs expected below.
    auto run = RunSquadrush("--check-levels --levels 0-1 --seeds 2 --jobs 2", scratch);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the table's header.
    EXPECT_EQ(run.out.rfind("| level | autopilot won | soldiers left | naive won |", 0), 0u);
    for (int level = 0; level <= 1; ++level) {
        // The leading line break ties the number to the first column; 2/2 means a win on both
        // seeds.
        EXPECT_NE(run.out.find("\n| " + std::to_string(level) + " | 2/2 | "), std::string::npos)
            << run.out;
    }
    EXPECT_NE(run.out.find("2 levels, 2 seeds, 8 runs in "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(": passed (0 failures, 0 warnings)"), std::string::npos) << run.out;
}

TEST(LevelCheck, FailsALevelTheAutopilotLosesOrThatNeverEnds) {
    Scratch scratch;
    // Level 1: a gate that takes everyone; level 2: a finish that spawns nobody, so the final
    // fight never ends.
    std::string deadly = ReadFile(kContent / "Levels/Level0/C00Door.json");
    // Turns the gate's gain of 10 into a loss of 99. A pattern that finds nothing leaves the text
    // as it was, so a change in the shipped file's wording would show up as a level that is not
    // lost.
    deadly = std::regex_replace(deadly, std::regex(R"("Add")"), R"("Minus")");
    deadly = std::regex_replace(deadly, std::regex(R"("value": 10)"), R"("value": 99)");
    std::string empty = ReadFile(kContent / "Levels/Level2/Finish.json");
    empty = std::regex_replace(empty, std::regex(R"("Amount": \d+)"), R"("Amount": 0)");
    // The returned argument is not needed here, since the call for level 2 returns the same
    // folder. Both calls must come before the two chunk files are written: a stream creates no
    // folders and would fail silently.
    ContentWith(scratch, 1, Sequence(1, "Levels/Level1/Deadly", "Levels/Level1/Finish"));
    const std::string args =
        ContentWith(scratch, 2, Sequence(2, "Levels/Level2/C00Doors", "Levels/Level2/Empty"));
    std::ofstream(scratch.path() / "content/Levels/Level1/Deadly.json") << deadly;
    std::ofstream(scratch.path() / "content/Levels/Level2/Empty.json") << empty;

    auto run = RunSquadrush("--check-levels --levels 1-2 --seeds 1" + args, scratch);
    // Exit code 1 means that a level failed the check; a faulty command line gives 2, and warnings
    // alone leave it at 0.
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("FAIL level 1: autopilot, seed 1: lost"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("FAIL level 2: autopilot, seed 1: neither won nor lost within 300 s"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("FAIL level 2: naive, seed 1: neither won nor lost"), std::string::npos);
    // The three are the autopilot on level 1 and both players on level 2. The naive player's loss
    // on level 1 is not a failure.
    EXPECT_NE(run.out.find("FAILED (3 failures"), std::string::npos) << run.out;
}

TEST(LevelCheck, WarnsOfALevelFromFiveOnThatTheNaivePlayerAlwaysWins) {
    Scratch scratch;
    // Level 5 is the lowest one the warning applies to. It borrows the chunk and finish of level
    // 0, which the naive player can win on both seeds.
    const std::string args =
        ContentWith(scratch, 5, Sequence(5, "Levels/Level0/C00Door", "Levels/Level0/Finish"));
    auto run = RunSquadrush("--check-levels --levels 5 --seeds 2" + args, scratch);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("warning: level 5: the naive player won on every seed: too easy"),
              std::string::npos)
        << run.out;
}

TEST(LevelCheck, ABadRangeIsAClearError) {
    Scratch scratch;
    // The range is well formed and fails only against the number of levels in the content.
    auto run = RunSquadrush("--check-levels --levels 0-99 --seeds 1", scratch);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--levels: '0-99' goes beyond the 20 authored levels"),
              std::string::npos)
        << run.err;
}

TEST(HeadlessLevels, PlaysLevelsInARowGoingOnAfterEachWin) {
    Scratch scratch;
    const fs::path prefs = scratch.path() / "p.json";
    auto run = RunSquadrush("--headless --levels 3 --prefs " + prefs.string(), scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        // Keeps the part before the first comma, the level and its outcome, and drops the details
        // after it. A line without a comma is kept whole.
        got.push_back(line.substr(0, line.find(',')));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"level 0: won", "level 1: won", "level 2: won"}));
    // The player went on after the first two wins; the last one ends the run on its screen.
    EXPECT_NE(ReadFile(prefs).find("\"LEVEL\": 2"), std::string::npos) << ReadFile(prefs);
}

TEST(Autopilot, PlaysTheSameGameForTheSameSeed) {
    const auto first = app::PlayLevel(kContent, 2, 3, app::Autopilot::Style::Reading, 300.0);
    const auto second = app::PlayLevel(kContent, 2, 3, app::Autopilot::Style::Reading, 300.0);
    // Requires a win first; otherwise two runs that both failed to start would count as the same
    // game.
    ASSERT_EQ(first.outcome, app::LevelRunResult::Outcome::Won) << first.error;
    EXPECT_EQ(second.outcome, first.outcome);
    EXPECT_EQ(second.soldiers, first.soldiers);
    // This holds only if the seconds are the game's own time: measured by a real clock, two runs
    // would differ.
    EXPECT_DOUBLE_EQ(second.seconds, first.seconds);
}
