// Runs the built squadrush executable as a player or a script would.
#include <gtest/gtest.h>

#include "app/SquadrushRun.h"

using namespace squadrush_test;

TEST(Executable, HelpPrintsUsageAndSucceeds) {
    Scratch scratch;
    auto run = RunSquadrush("--help", scratch);
    // Help that was asked for goes to stdout with code 0; the same usage text after a bad flag
    // goes to stderr with code 2, as the next test checks.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("usage:"), std::string::npos);
}

TEST(Executable, BadFlagsGiveUsageAndExitCodeTwo) {
    Scratch scratch;
    // One unknown flag, one flag whose value is missing at the end of the line, and one value that
    // is not a number.
    for (const std::string args : {"--bogus", "--headless --seconds", "--frames x"}) {
        auto run = RunSquadrush(args, scratch);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << args;
    }
    EXPECT_NE(RunSquadrush("--bogus", scratch).err.find("unknown option '--bogus'"),
              std::string::npos);
}

TEST(Executable, HeadlessTraceTicksEachSecondAndCountsLaunchesInThePrefsFile) {
    Scratch scratch;
    const fs::path prefs = scratch.path() / "prefs.json";
    const std::string args = "--headless --seconds 2 --trace --prefs " + prefs.string();
    // Both launches use the same prefs file, so the second must read the stored 1 and write 2. A
    // count kept only in memory would fail on the second pass.
    for (int launch = 1; launch <= 2; ++launch) {
        auto run = RunSquadrush(args, scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto lines = TraceLines(run.out);
        ASSERT_FALSE(lines.empty());
        for (const auto& line : lines) {
            EXPECT_TRUE(line.contains("frame") && line.contains("t") && line.contains("event"))
                << line;
        }
        EXPECT_EQ(lines.front()["event"], "reload");
        const auto ticks = Events(lines, "tick");
        // The ticks are indexed below, so a wrong number of them has to end the test here.
        ASSERT_EQ(ticks.size(), 2u) << run.out;
        EXPECT_EQ(ticks[0]["t"], 1.0);
        EXPECT_EQ(ticks[1]["t"], 2.0);
        // Two seconds at 60 frames a second make 120 frames.
        EXPECT_EQ(ticks[1]["frame"], 120);
        EXPECT_EQ(ticks[1]["squad"].size(), 3u);
        EXPECT_TRUE(ticks[1].contains("soldiers") && ticks[1].contains("enemies"));
        EXPECT_EQ(nlohmann::json::parse(ReadFile(prefs))["APP_LAUNCHES"], launch);
    }
}

// The executable restarts itself once at start-up to set up its heap; the run that follows
// must see the very arguments it was given.
TEST(Executable, ArgumentsWithSpacesReachTheRunUnchanged) {
    Scratch scratch;
    const fs::path prefs = scratch.path() / "a folder with spaces" / "my prefs.json";
    // Made beforehand, so that the spaces are the only unusual thing about this path.
    fs::create_directories(prefs.parent_path());
    // The single quotes keep the path together as one argument. If the restart joined and split
    // the arguments again, the path would break at its first space and the count would not reach
    // this file.
    auto run = RunSquadrush("--headless --seconds 1 --prefs '" + prefs.string() + "'", scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(prefs))["APP_LAUNCHES"], 1);
}

TEST(Executable, BrokenContentFailsWithTheFileAndPathAndSavesNothing) {
    Scratch scratch;
    // The content folder holds only this scene. The bad type sits in the first component of the
    // first object, which gives the path /objects/0/components/0/type in the message.
    scratch.Write("content/scenes/game.json",
                  R"({"objects": [{"name": "Core", "components": [{"type": "NoSuchThing"}]}]})");
    const fs::path prefs = scratch.path() / "prefs.json";
    auto run =
        RunSquadrush("--headless --trace --content " + (scratch.path() / "content").string() +
                         " --prefs " + prefs.string(),
                     scratch);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("scenes/game.json: /objects/0/components/0/type: unknown component "
                           "type \"NoSuchThing\""),
              std::string::npos)
        << run.err;
    // A run that fails while loading must not count as a launch, so the prefs file is never
    // created.
    EXPECT_FALSE(fs::exists(prefs));
    EXPECT_EQ(RunSquadrush("--headless --content /nonexistent", scratch).exitCode, 2);
}

TEST(Executable, ADamagedPrefsFileIsKeptAsideAndPlayStartsFromZero) {
    Scratch scratch;
    // The closing brace is missing, so this is not valid JSON.
    const fs::path prefs = scratch.Write("prefs.json", "{\"APP_LAUNCHES\": \"lots\"");
    // Without --trace the warning goes to stderr, not to stdout (which holds the summary).
    auto run = RunSquadrush("--headless --frames 1 --prefs " + prefs.string(), scratch);
    // Damage is not fatal: the run goes on with empty prefs, which is why the launch count below
    // is 1.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("damaged"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(prefs.string() + " is damaged"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(prefs.string() + ".damaged-"), std::string::npos) << run.err;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(prefs))["APP_LAUNCHES"], 1);
    // The end of the kept file's name is not fixed, so the folder is searched by prefix. The copy
    // must hold the damaged text byte for byte, and there must be exactly one. This is checked
    // before the second run below meets damage again.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        if (entry.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) {
            EXPECT_EQ(ReadFile(entry.path()), "{\"APP_LAUNCHES\": \"lots\"");
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);

    // With --trace the warning is a "log" event instead.
    scratch.Write("prefs.json", "[]");
    run = RunSquadrush("--headless --frames 1 --trace --prefs " + prefs.string(), scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
    int damaged = 0;
    // Other log events may appear, so only warnings that name this file are counted; each match
    // adds 1.
    for (const auto& log : Events(TraceLines(run.out), "log")) {
        damaged += log["level"] == "warning" &&
                   log["text"].get<std::string>().find(prefs.string() + " is damaged") !=
                       std::string::npos;
    }
    EXPECT_EQ(damaged, 1) << run.out;
}

TEST(Executable, InputScriptActionsAreTracedAndABadLineIsAnError) {
    Scratch scratch;
    const fs::path prefs = scratch.path() / "prefs.json";
    // The first line is a comment and must give no input event, which leaves the two plays.
    const fs::path moves = scratch.Write("moves.txt", "# start\n0.5 play\n1 play\n");
    auto run = RunSquadrush(
        "--headless --seconds 1.5 --trace --prefs " + prefs.string() + " --input " + moves.string(),
        scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = TraceLines(run.out);
    const auto inputs = Events(lines, "input");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0]["action"], "play");
    // An action can only take effect on a frame, so it may be off from its written time by up to
    // one frame, 1/60 of a second.
    EXPECT_NEAR(inputs[0]["t"].get<double>(), 0.5, 1.0 / 60);
    // "play" is bound to the controller: the run starts, and nothing warns of a missing handler.
    const auto states = Events(lines, "state");
    // Reading the first element of an empty list is undefined, so the test stops here if no state
    // was traced.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front()["state"], "GAME");
    for (const auto& log : Events(lines, "log")) {
        EXPECT_EQ(log["text"].get<std::string>().find("has no handler"), std::string::npos);
    }

    const fs::path bad = scratch.Write("bad.txt", "0 play\n\n2 formation CIRCLE\n");
    run =
        RunSquadrush("--headless --prefs " + prefs.string() + " --input " + bad.string(), scratch);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(bad.string() + ":3: unknown formation \"CIRCLE\""), std::string::npos)
        << run.err;
}

namespace {

// A launch is counted once, however often the game scene is loaded again during it.
TEST(Executable, AReloadIsNoNewLaunch) {
    Scratch scratch;
    const fs::path prefs = scratch.path() / "p.json";
    // By 40 seconds the level has to be won for "next" to load the scene again. The run lasts
    // until 41, which leaves a second for that load to happen.
    const fs::path input = scratch.Write("in.txt", "0.5 play\n40 next\n");
    auto run = RunSquadrush(
        "--headless --trace --seconds 41 --input " + input.string() + " --prefs " + prefs.string(),
        scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One reload comes from the start and one from "next". Without this check, a run that never
    // loaded the scene again would also store 1 and prove nothing.
    ASSERT_EQ(Events(TraceLines(run.out), "reload").size(), 2u) << "the level should be won";
    EXPECT_EQ(nlohmann::json::parse(ReadFile(prefs))["APP_LAUNCHES"], 1);
}

}  // namespace
