// A phone kills a game without warning. Killed (SIGKILL) at random moments of its saves, the
// game always leaves the old or the new preferences file, whole, and every win it reported
// is on the disk. SQUADRUSH_KILLS sets how many kills; by default 40, or fewer when a slow
// (sanitizer) build would take more than about ten seconds, never fewer than ten.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "app/SquadrushRun.h"

extern char** environ;

using namespace squadrush_test;

namespace {

// Starts squadrush with `args`, stdout into `out`; its process id.
pid_t Start(const std::vector<std::string>& args, const fs::path& out) {
    std::vector<std::string> all = {SQUADRUSH_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return error == 0 ? pid : -1;
}

// The last "coins" value among the whole lines of a trace (a kill may cut the last one).
std::optional<int> LastCoinsReported(const std::string& trace) {
    std::optional<int> coins;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_discarded() && json.value("event", "") == "coins") {
            coins = json["value"].get<int>();
        }
    }
    return coins;
}

int Kills(std::chrono::microseconds wholeRun) {
    if (const char* text = std::getenv("SQUADRUSH_KILLS")) {
        return std::max(1, std::atoi(text));
    }
    // A kill waits about half a run on average.
    const auto fit =
        std::chrono::seconds(10) * 2 / std::max(wholeRun, std::chrono::microseconds(1));
    return static_cast<int>(std::clamp<long>(static_cast<long>(fit), 10, 40));
}

}  // namespace

TEST(Kill, EveryKillLeavesAWholeFileAndKeepsEveryReportedWin) {
    Scratch scratch;
    const fs::path prefs = scratch.path() / "prefs.json";
    const fs::path trace = scratch.path() / "trace.jsonl";
    const std::vector<std::string> args = {"--headless", "--trace", "--prefs", prefs.string()};

    // How long one whole run takes here: the kills fall anywhere inside it.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(RunSquadrush("--headless --prefs " + prefs.string(), scratch).exitCode, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begin);
    nlohmann::json before = nlohmann::json::parse(ReadFile(prefs));
    ASSERT_EQ(before["COINS"], 100);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> moment(0, whole.count() * 5 / 4);
    int reportedWins = 0;
    const int kills = Kills(whole);
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t pid = Start(args, trace);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const auto after = nlohmann::json::parse(ReadFile(prefs), nullptr, false);
        ASSERT_TRUE(after.is_object()) << "a damaged file: " << ReadFile(prefs);
        const int oldCoins = before["COINS"].get<int>();
        const int coins = after.value("COINS", 0);
        EXPECT_TRUE(coins == oldCoins || coins == oldCoins + 100) << after;
        const int launches = after.value("APP_LAUNCHES", 0);
        EXPECT_TRUE(launches == before.value("APP_LAUNCHES", 0) ||
                    launches == before.value("APP_LAUNCHES", 0) + 1)
            << after;
        if (const auto reported = LastCoinsReported(ReadFile(trace))) {
            ++reportedWins;
            EXPECT_EQ(coins, *reported) << "a reported win was lost";
        }
        before = after;
    }
    // A clean start removes what the killed runs left behind.
    ASSERT_EQ(RunSquadrush("--headless --frames 1 --prefs " + prefs.string(), scratch).exitCode, 0);
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
    }
    RecordProperty("reported_wins", reportedWins);
}
