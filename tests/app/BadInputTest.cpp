// What a new user, a tester or a hostile file gives the executable: a clear message naming the
// flag or file, exit code 2, and nothing stored lost.
#include <gtest/gtest.h>

#include "app/SquadrushRun.h"

using namespace squadrush_test;

namespace {

// A copy of the shipped content with one file replaced.
fs::path ContentWith(const Scratch& scratch, const std::string& file, const std::string& text) {
    // The copy lands in one fixed folder, and fs::copy throws when a file is already there, so
    // call this once for each Scratch.
    const fs::path content = scratch.path() / "content";
    fs::copy(fs::path(SQUADRUSH_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // run can read it.
    std::ofstream(content / file) << text;
    return content;
}

}  // namespace

TEST(BadInput, BrokenContentFilesEndTheRunWithTheFileAndPath) {
    struct Case {
        std::string file;
        std::string text;
        std::string message;
    };
    // The first case asks only for the file's base name, while the other two also pin the JSON
    // path of the bad value. 1e400 is well-formed JSON but lies beyond a double, whose largest
    // value is about 1.8e308.
    const std::vector<Case> cases = {
        {"PhysicsSettings.json", R"({"type": "PhysicsSettings", "ignoredLayerPairs": [[1, 99]]})",
         "PhysicsSettings"},
        {"PhysicsSettings.json", R"({"type": "PhysicsSettings", "gravity": 3})",
         "PhysicsSettings.json: /gravity: expected [x, y, z]"},
        {"Settings/GameSettings.json", R"({"type": "GameSettings", "MinSoldierMerge": 1e400})",
         "Settings/GameSettings.json: /MinSoldierMerge: number 1e400 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new folder for each case, since ContentWith cannot copy twice into the same one.
        Scratch scratch;
        const fs::path content = ContentWith(scratch, c.file, c.text);
        const fs::path prefs = scratch.Write("prefs.json", R"({"COINS": 40})");
        auto run = RunSquadrush(
            "--headless --seconds 1 --content " + content.string() + " --prefs " + prefs.string(),
            scratch);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A run that gets going adds APP_LAUNCHES to this file, so finding COINS alone shows that
        // the refusal came before anything was saved. Comparing parsed JSON leaves the layout of
        // the text out of it.
        EXPECT_EQ(nlohmann::json::parse(ReadFile(prefs)), nlohmann::json({{"COINS", 40}}));
    }
}

TEST(BadInput, OutOfRangeFlagsAndAFolderForAFileAreRefused) {
    Scratch scratch;
    // The file is named but not created. All the runs below share it, so the one check after the
    // loop covers every case.
    const std::string prefs = " --prefs " + (scratch.path() / "prefs.json").string();
    struct Case {
        std::string args;
        std::string message;
    };
    // 1e20 is an ordinary finite number, so it is refused for its size and not for its spelling.
    // The folder case passes the scratch folder itself as the input file.
    const std::vector<Case> cases = {
        {"--headless --seconds inf", "--seconds: 'inf' is out of range"},
        {"--headless --seconds 1e20", "--seconds: '1e20' is out of range"},
        {"--headless --level -5", "--level: '-5' is not a level"},
        {"--headless --input " + scratch.path().string(), "is a folder, not an input file"},
        {"--screenshot shot.gif --seconds 1", "--screenshot: 'shot.gif'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto run = RunSquadrush(c.args + prefs, scratch);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(scratch.path() / "prefs.json"));
}

TEST(BadInput, APrefsFileThatCannotBeWrittenIsReportedBeforePlay) {
    Scratch scratch;
    // A file and not a folder, so no path can be created below it. Its single byte is compared at
    // the end to show that the attempts left it as it was.
    const fs::path plain = scratch.Write("plain", "x");
    // Below a plain file, and a folder in the file's place.
    for (const fs::path& prefs : {plain / "prefs.json", scratch.path()}) {
        SCOPED_TRACE(prefs);
        auto run =
            RunSquadrush("--headless --seconds 1 --trace --prefs " + prefs.string(), scratch);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(prefs.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("cannot be written"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("\"tick\""), std::string::npos);  // no frame was played
    }
    EXPECT_EQ(ReadFile(plain), "x");
}

TEST(BadInput, TheSummaryNamesTheLevelPlayed) {
    Scratch scratch;
    // A stored level of -3 does not stop the run, unlike --level -5 on the command line, which
    // exits with 2. The run plays level 0, and the summary must name that level and not the stored
    // number.
    const fs::path prefs = scratch.Write("prefs.json", R"({"LEVEL": -3})");
    auto run = RunSquadrush("--headless --seconds 2 --prefs " + prefs.string(), scratch);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Searching backwards from position 0 can match only at the start, so this asks that the
    // output begin with the text.
    EXPECT_EQ(run.out.rfind("level 0: ", 0), 0u) << run.out;
}

TEST(BadInput, GenerateLevelWritesToItsOutputAndLeavesTheContentAlone) {
    Scratch scratch;
    // The test needs a private copy of the content that a stray write could change without harm.
    // The empty README is there only because ContentWith replaces a file.
    const fs::path content = ContentWith(scratch, "README", "");
    const std::string before = ReadFile(content / "Levels" / "Level2.json");
    // The "out" folder does not exist yet, so the run has to create it.
    const fs::path output = scratch.path() / "out" / "Level2.json";
    auto run = RunSquadrush("--generate-level 2 --seed 7 --content " + content.string() +
                                " --output " + output.string(),
                            scratch);
    // Stop here on failure, as there may be no output file to parse below.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(output.string() + ": "), std::string::npos) << run.out;
    const auto written = nlohmann::json::parse(ReadFile(output));
    EXPECT_EQ(written["type"], "LevelSequence");
    EXPECT_EQ(written["levelNumber"], 2);
    EXPECT_EQ(ReadFile(content / "Levels" / "Level2.json"), before);
}
