// The kit's services in the shipped game: the offline popup driven by scripted network states,
// the local clients' event log in the user's data folder, and the kit's version.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/SquadrushRun.h"
#include "platform/device/glfw/Window.h"
#include "platform/render/Image.h"

using namespace squadrush_test;

namespace {

// The user's data folder of the runs is the scratch folder's "data".
class ServicesRun : public ::testing::Test {
protected:
    // The data folder is redirected through the environment because RunSquadrush starts the game
    // as a child process, which inherits it. `scratch` is constructed before this body runs, so
    // its path is ready to use here.
    ServicesRun() {
        const char* saved = std::getenv("XDG_DATA_HOME");
        // Copied into a string at once, since the pointer from getenv may not survive the setenv
        // below. nullopt keeps "was not set" apart from "was set but empty".
        saved_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("XDG_DATA_HOME", (scratch.path() / "data").c_str(), 1);
    }
    // Runs before `scratch` is destroyed, so the variable stops pointing at the folder before the
    // folder is removed. A variable that was unset is unset again, not left empty.
    ~ServicesRun() override {
        saved_ ? setenv("XDG_DATA_HOME", saved_->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    }
    // Starts with a space so that it can be appended straight after the other arguments.
    std::string Prefs() const { return " --prefs " + (scratch.path() / "prefs.json").string(); }

    Scratch scratch;

private:
    std::optional<std::string> saved_;
};

// Five scripted states give only four popup events: going from wifi to carrier at 2 s stays online
// and must report nothing. The expected order is shown at 0 s, hidden at 1 s, shown at 3 s and
// hidden at 4 s.
TEST_F(ServicesRun, TheOfflinePopupComesAndGoesWithTheNetwork) {
    const fs::path script = scratch.Write("net.txt",
                                          "0 network offline\n1 network wifi\n2 network carrier\n"
                                          "3 network offline\n4 network wifi\n");
    const auto run = RunSquadrush(
        "--headless --trace --seconds 5 --input " + script.string() + Prefs(), scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto popups = Events(TraceLines(run.out), "offline_popup");
    ASSERT_EQ(popups.size(), 4u) << run.out;
    EXPECT_EQ(popups[0]["frame"], 1);  // offline from the start: shown on the first frame
    const bool shown[] = {true, false, true, false};
    for (std::size_t i = 0; i < popups.size(); ++i) {
        EXPECT_EQ(popups[i]["shown"], shown[i]) << i;
    }
    // The last change follows its script line at 4 s; 0.05 s leaves room for about three frames of
    // 1/60 s.
    EXPECT_NEAR(popups[3]["t"].get<double>(), 4.0, 0.05);
    for (const auto& log : Events(TraceLines(run.out), "log")) {
        EXPECT_NE(log["level"], "error") << log;
    }
}

TEST_F(ServicesRun, TheLocalClientsWriteTheirEventLogAndNoToken) {
    const auto run = RunSquadrush("--headless --trace --frames 5" + Prefs(), scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The log must say that a token arrived without giving it away: the message has to appear,
    // while "local-" may appear neither in a log line nor in the event file.
    bool tokenLine = false;
    for (const auto& log : Events(TraceLines(run.out), "log")) {
        tokenLine = tokenLine || log["text"] == "Received a registration token";
        EXPECT_EQ(log["text"].get<std::string>().find("local-"), std::string::npos);
    }
    EXPECT_TRUE(tokenLine);
    // Found under the scratch folder because the constructor pointed XDG_DATA_HOME there.
    const std::string events = ReadFile(scratch.path() / "data" / "squadrush" / "events.jsonl");
    EXPECT_NE(events.find("\"event\":\"activate_app\""), std::string::npos) << events;
    EXPECT_EQ(events.find("local-"), std::string::npos);
}

TEST_F(ServicesRun, VersionNamesTheGameAndTheKit) {
    auto run = RunSquadrush("--version", scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("squadrush ") + SQUADRUSH_VERSION + ", TarskGameKit 1.4.0\n");

    // Content without the settings asset: the kit's version is not known.
    scratch.Write("content/empty.txt", "");
    // The content folder exists because Write creates the parent folders of empty.txt.
    run = RunSquadrush("--version --content " + (scratch.path() / "content").string(), scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("squadrush ") + SQUADRUSH_VERSION + ", TarskGameKit unknown\n");
}

// The sum of the first three bytes of a pixel, from 0 to 765; the 600 asked of the panel below is
// an average of 200 per channel.
int Brightness(platform::Image& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return p[0] + p[1] + p[2];
}

TEST_F(ServicesRun, ThePopupLiesAboveTheGameAndItsScreens) {
    if (!platform::DisplayAvailable()) {
        GTEST_SKIP() << "no display";
    }
    const fs::path offline = scratch.Write("offline.txt", "0 network offline\n");
    const fs::path online = scratch.Write("online.txt", "0 network wifi\n");
    std::vector<platform::Image> shots;
    // The order matters: shots[0] is the offline run and shots[1] the online one. A failed run
    // leaves the test at the ASSERT, before either is indexed.
    for (const fs::path& script : {offline, online}) {
        const fs::path shot = scratch.path() / (script.stem().string() + ".png");
        const auto run = RunSquadrush(
            "--screenshot " + shot.string() + " --seconds 1 --input " + script.string() + Prefs(),
            scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        shots.push_back(platform::LoadImage(shot.string()));
    }
    platform::Image& shown = shots[0];
    platform::Image& none = shots[1];
    // The same pixel is compared in both pictures, so their sizes must agree.
    ASSERT_EQ(shown.width, none.width);
    const int x = shown.width / 2;
    // The popup's light panel, beside its texts, over whatever the game shows there.
    EXPECT_GT(Brightness(shown, shown.width * 140 / 1080, shown.height / 2), 600);
    // Elsewhere the game (the menu's play button near the bottom) is dimmed, not hidden.
    const int y = shown.height * 84 / 100;
    EXPECT_LT(Brightness(shown, x, y), Brightness(none, x, y));
    EXPECT_GT(Brightness(shown, x, y), 0);
}

TEST_F(ServicesRun, ABadNetworkStateIsAnErrorOfTheScript) {
    const fs::path script = scratch.Write("net.txt", "0 network\n");
    auto run = RunSquadrush("--headless --input " + script.string() + Prefs(), scratch);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(script.string() + ":1: \"network\" takes one state"), std::string::npos)
        << run.err;
    // Replaces the first script under the same path, so `script` still names the file to run.
    scratch.Write("net.txt", "0 network lte\n");
    run = RunSquadrush("--headless --input " + script.string() + Prefs(), scratch);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown network state \"lte\""), std::string::npos) << run.err;
}

}  // namespace
