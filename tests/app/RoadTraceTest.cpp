// The road as the executable builds it: chunk lines in the trace, --level and --generate-level.
#include <gtest/gtest.h>

#include <set>

#include "app/SquadrushRun.h"

using namespace squadrush_test;

namespace {

const fs::path kContent = fs::path(SQUADRUSH_SOURCE_DIR) / "content";

std::vector<std::pair<std::string, double>> Chunks(const std::string& out) {
    std::vector<std::pair<std::string, double>> chunks;
    for (const auto& line : Events(TraceLines(out), "chunk")) {
        chunks.emplace_back(line["name"].get<std::string>(), line["z"].get<double>());
    }
    return chunks;
}

}  // namespace

TEST(RoadTrace, TheFirstFrameLaysLevelZeroEdgeToEdgeWithTheFinishLast) {
    Scratch scratch;
    auto run = RunSquadrush(
        "--headless --frames 1 --trace --prefs " + (scratch.path() / "p.json").string(), scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The start piece (20) at 0, then the first level's gate chunk (30) and the 50-long finish.
    const std::vector<std::pair<std::string, double>> expected = {
        {"Start", 0}, {"C00Door", 25}, {"Finish", 65}};
    EXPECT_EQ(Chunks(run.out), expected);
}

TEST(RoadTrace, LevelsBeyondTheAuthoredOnesDrawTheirSequenceFromTheSeed) {
    Scratch scratch;
    std::set<std::vector<std::pair<std::string, double>>> roads;
    for (int seed = 1; seed <= 8; ++seed) {
        auto run =
            RunSquadrush("--headless --frames 1 --trace --level 57 --seed " + std::to_string(seed) +
                             " --prefs " + (scratch.path() / "p.json").string(),
                         scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto chunks = Chunks(run.out);
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(chunks.back().first, "Finish");
        roads.insert(chunks);
    }
    EXPECT_GE(roads.size(), 2u);
}

TEST(RoadTrace, GenerateLevelRefillsTheSequenceFileAndFailsClearlyForAnUnknownLevel) {
    Scratch scratch;
    const fs::path content = scratch.path() / "content";
    fs::copy(kContent, content, fs::copy_options::recursive);
    const std::string args = " --content " + content.string();

    auto run = RunSquadrush("--generate-level 2 --seed 3" + args, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto saved = nlohmann::json::parse(ReadFile(content / "Levels" / "Level2.json"));
    const auto& chunks = saved["chunks"];
    ASSERT_EQ(chunks.size(), saved["chunkNumber"].get<std::size_t>() + 1);
    EXPECT_EQ(chunks.back()["template"], "Levels/Level2/Finish");
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
        EXPECT_NE(chunks[i]["template"], "Levels/Level2/Finish");
    }

    auto unknown = RunSquadrush("--generate-level 99" + args, scratch);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("--generate-level 99"), std::string::npos);
}

TEST(Autopilot, AHeadlessRunWithoutAScriptPlaysAndSumsUpInOneLine) {
    Scratch scratch;
    auto run = RunSquadrush(
        "--headless --seconds 2 --prefs " + (scratch.path() / "p.json").string(), scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("level 0: ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(" s\n"), std::string::npos) << run.out;
}
