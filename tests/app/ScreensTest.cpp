// The shipped screens: their buttons lie inside the safe area, taps alone play a level, and
// pictures of the four screens show the buttons where the taps go. Pictures need a display
// (./test provides Xvfb); they are kept in build/screenshots/ to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ShippedScene.h"
#include "app/SquadrushRun.h"
#include "platform/device/glfw/Window.h"
#include "platform/render/Image.h"

using namespace squadrush_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPhoneNotch = "120,80,0,0";  // SQUADRUSH_SAFE_AREA: TOP,BOTTOM,LEFT,RIGHT

// The nine buttons the screens wire, and the menu's sound button.
std::vector<platform::Button*> AllButtons(ShippedScene& shipped) {
    game::UI& ui = shipped.ui();
    return {
        &*ui.PlayButton, &*ui.RestartButton, &*ui.NextLevel,   &*ui.Square, &*ui.Triangle,
        &*ui.Split,      &*ui.SquareLeft,    &*ui.SquareRight, &*ui.Merge,  &shipped.soundButton()};
}

TEST(Screens, EveryButtonLiesInsideTheSafeAreaAndIsLargeEnoughToTap) {
    struct Case {
        int width, height;
        platform::SafeAreaInsets insets;
    };
    const Case cases[] = {{540, 960, {}},
                          {1080, 2340, {120, 80, 0, 0}},
                          {1080, 1920, {}},
                          {1170, 2532, {141, 102, 0, 0}}};
    for (const auto& c : cases) {
        ShippedScene shipped(c.width, c.height, c.insets);
        const platform::ScreenRect safe = shipped.screen.safeArea();
        for (platform::Button* button : AllButtons(shipped)) {
            SCOPED_TRACE(button->object().name() + " at " + std::to_string(c.width) + "x" +
                         std::to_string(c.height));
            const platform::UiRect rect = shipped.RectOf(*button);
            EXPECT_GE(rect.min.x, safe.x);
            EXPECT_GE(rect.min.y, safe.y);
            EXPECT_LE(rect.max.x, safe.x + safe.width);
            EXPECT_LE(rect.max.y, safe.y + safe.height);
            // About 9 mm on a phone: a thumb finds it.
            EXPECT_GE(rect.size().y, 0.14f * c.width);
        }
    }
}

std::string Tap(double at, glm::ivec2 point) {
    std::ostringstream line;
    line << at << " tap " << point.x << " " << point.y << "\n";
    return line.str();
}

std::vector<std::string> Field(const std::vector<nlohmann::json>& lines, const std::string& event,
                               const std::string& field) {
    std::vector<std::string> values;
    for (const auto& line : Events(lines, event)) {
        values.push_back(line[field].get<std::string>());
    }
    return values;
}

TEST(Screens, TapsAlonePlayALevelToTheNextOne) {
    ShippedScene shipped(540, 960);
    game::UI& ui = shipped.ui();
    // The play tap also lands on the road once the game runs: the slide input sees nothing of
    // it. A tap on the hidden next button during the run does nothing.
    const std::string script =
        Tap(0.5, shipped.TapAt(*ui.PlayButton)) + Tap(1.0, shipped.TapAt(*ui.Triangle)) +
        Tap(1.5, shipped.TapAt(*ui.NextLevel)) + Tap(2.0, shipped.TapAt(*ui.Merge)) +
        Tap(21.0, shipped.TapAt(*ui.NextLevel));
    Scratch scratch;
    const fs::path input = scratch.Write("taps.txt", script);
    auto run = RunSquadrush("--headless --trace --seconds 22 --input " + input.string() +
                                " --prefs " + (scratch.path() / "p.json").string(),
                            scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = TraceLines(run.out);
    EXPECT_EQ(Field(lines, "click", "name"),
              (std::vector<std::string>{"PlayButton", "Triangle", "Merge", "NextLevel"}));
    EXPECT_EQ(Field(lines, "screen", "screen"),
              (std::vector<std::string>{"MENU", "GAME", "NONE", "LEVELCOMPLETE", "MENU"}));
    EXPECT_EQ(Field(lines, "formation", "formation").at(1), "TRIANGLE");
    EXPECT_EQ(Events(lines, "recruit").size() >= 1, true) << "the merge made big soldiers";
    const auto levels = Events(lines, "level");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["value"], 1);
}

// The shipped content with level 0 replaced by `chunks` (a JSON list of chunk entries).
std::string ContentWithLevel0(const Scratch& scratch, const std::string& chunks, int count) {
    const fs::path content = scratch.path() / "content";
    fs::copy(fs::path(SQUADRUSH_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    std::ofstream(content / "Levels" / "Level0.json")
        << R"({"type": "LevelSequence", "levelNumber": 0, "chunkNumber": )" << count
        << R"(, "chunks": )" << chunks << "}";
    return " --content " + content.string();
}
// Level 0 a gate that takes more soldiers than the squad has: lost within a few seconds.
std::string LosingRoadContent(const Scratch& scratch) {
    return ContentWithLevel0(scratch,
                             R"([{"template": "templates/road/GateMinus"},
                                 {"template": "Levels/Level0/Finish"}])",
                             1);
}
// Level 0 a short empty road: won by the squad alone in about 14 seconds.
std::string ShortRoadContent(const Scratch& scratch) {
    return ContentWithLevel0(scratch,
                             R"([{"template": "templates/road/start"},
                                 {"template": "templates/road/start"},
                                 {"template": "Levels/Level0/Finish"}])",
                             2);
}

TEST(Screens, AfterALossATapOnRetryPlaysTheLevelAgain) {
    ShippedScene shipped(540, 960);
    game::UI& ui = shipped.ui();
    const std::string script =
        Tap(0.5, shipped.TapAt(*ui.PlayButton)) + Tap(10.0, shipped.TapAt(*ui.RestartButton));
    Scratch scratch;
    const fs::path input = scratch.Write("taps.txt", script);
    auto run =
        RunSquadrush("--headless --trace --seconds 11 --input " + input.string() + " --prefs " +
                         (scratch.path() / "p.json").string() + LosingRoadContent(scratch),
                     scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = TraceLines(run.out);
    EXPECT_EQ(Field(lines, "click", "name"),
              (std::vector<std::string>{"PlayButton", "RestartButton"}));
    const auto screens = Field(lines, "screen", "screen");
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[screens.size() - 2], "GAMEOVER");
    EXPECT_EQ(screens.back(), "MENU");
    EXPECT_EQ(Events(lines, "reload").size(), 2u);
    EXPECT_TRUE(Events(lines, "level").empty());
}

class ScreenPictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::DisplayAvailable()) {
            GTEST_SKIP() << "no display";
        }
        fs::create_directories(kFolder);
    }
    void TearDown() override { unsetenv("SQUADRUSH_SAFE_AREA"); }

    // A picture of the shipped game after `seconds` of the script; the colour at `point`.
    // `prefs`: the preferences file (left out: a fresh one).
    platform::Image Shoot(const std::string& name, int width, int height, const char* notch,
                          double seconds, const std::string& script,
                          const std::string& contentArgs = "", const fs::path& prefs = {}) {
        Scratch scratch;
        const fs::path input = scratch.Write("taps.txt", script.empty() ? "# none\n" : script);
        const std::string file = (kFolder / (name + ".png")).string();
        if (notch != nullptr) {
            setenv("SQUADRUSH_SAFE_AREA", notch, 1);
        } else {
            unsetenv("SQUADRUSH_SAFE_AREA");
        }
        std::ostringstream args;
        args << "--screenshot " << file << " --seconds " << seconds << " --size " << width << "x"
             << height << " --input " << input.string() << " --prefs "
             << (prefs.empty() ? scratch.path() / "p.json" : prefs).string() << contentArgs;
        auto run = RunSquadrush(args.str(), scratch);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return platform::LoadImage(file);
    }

    // A point on the face of a button, clear of its label or icon.
    static glm::ivec2 Face(ShippedScene& shipped, const platform::Component& button) {
        const platform::UiRect rect = shipped.RectOf(button);
        return glm::ivec2(rect.min.x + 0.1f * rect.size().x, rect.center().y);
    }

    // How many pixels of the middle of `element`'s rectangle in `image` (its inner 70 % across,
    // 60 % up: the face of a button, without its corners and lip) have a colour `matches`.
    template <typename Match>
    static int Count(ShippedScene& shipped, const platform::Image& image,
                     const platform::Component& element, Match matches) {
        const platform::UiRect rect = shipped.RectOf(element);
        const glm::vec2 size = rect.size();
        int count = 0;
        for (int y = int(rect.min.y + 0.2f * size.y); y < int(rect.max.y - 0.2f * size.y); ++y) {
            for (int x = int(rect.min.x + 0.15f * size.x); x < int(rect.max.x - 0.15f * size.x);
                 ++x) {
                count += matches(At(image, {x, y})) ? 1 : 0;
            }
        }
        return count;
    }

    static glm::ivec3 At(const platform::Image& image, glm::ivec2 point) {
        // Pictures are stored top row first; screen points count from the bottom.
        const std::size_t i =
            (static_cast<std::size_t>(image.height - 1 - point.y) * image.width + point.x) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }

    static inline const fs::path kFolder = fs::path(SQUADRUSH_BINARY_DIR) / "screenshots";
};

struct PictureSize {
    int width, height;
    const char* notch;
    platform::SafeAreaInsets insets;
};
enum class Moment { Menu, Run, Win, Loss };

// Each picture its own case, so that they are taken side by side.
class FourScreens : public ScreenPictures,
                    public ::testing::WithParamInterface<std::tuple<PictureSize, Moment>> {};

TEST_P(FourScreens, ShowTheirButtonsWhereTheTapsGo) {
    const auto [size, moment] = GetParam();
    auto green = [](glm::ivec3 c) { return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 40; };
    auto orange = [](glm::ivec3 c) { return c.r > 200 && c.g > 80 && c.g < 200 && c.b < 90; };
    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    ShippedScene shipped(size.width, size.height, size.insets);
    game::UI& ui = shipped.ui();
    const std::string play = Tap(0.5, shipped.TapAt(*ui.PlayButton));
    const std::string triangle = Tap(1.0, shipped.TapAt(*ui.Triangle));
    auto shoot = [&](const char* name, double seconds, const std::string& script,
                     const std::string& contentArgs) {
        return Shoot(std::string(name) + "-" + tag, size.width, size.height, size.notch, seconds,
                     script, contentArgs);
    };
    Scratch roads;
    switch (moment) {
        case Moment::Menu:
            EXPECT_TRUE(green(At(shoot("menu", 0.3, "", ""), Face(shipped, *ui.PlayButton))));
            break;
        case Moment::Run: {
            const auto run = shoot("run", 3.0, play + triangle, "");
            EXPECT_TRUE(orange(At(run, Face(shipped, *ui.Triangle))))
                << "the chosen formation's button shows its selected picture";
            EXPECT_FALSE(orange(At(run, Face(shipped, *ui.Square))));
            break;
        }
        case Moment::Win:
            EXPECT_TRUE(green(At(shoot("win", 14.5, play, ShortRoadContent(roads)), Face(shipped, *ui.NextLevel))));
            break;
        case Moment::Loss:
            EXPECT_TRUE(orange(At(shoot("loss", 8.0, play, LosingRoadContent(roads)), Face(shipped, *ui.RestartButton))));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, FourScreens,
    ::testing::Combine(::testing::Values(PictureSize{540, 960, nullptr, {}},
                                         PictureSize{1080, 2340, kPhoneNotch, {120, 80, 0, 0}}),
                       ::testing::Values(Moment::Menu, Moment::Run, Moment::Win, Moment::Loss)));

class SoundButtonPictures : public ScreenPictures,
                            public ::testing::WithParamInterface<PictureSize> {};

TEST_P(SoundButtonPictures, ShowTheSettingATapSwitchesItAndARelaunchKeepsIt) {
    const PictureSize size = GetParam();
    // The speaker's waves are blue; the cross that replaces them while sound is off is red.
    auto blue = [](glm::ivec3 c) { return c.b > 90 && c.b > c.r + 50 && c.r < 90; };
    auto red = [](glm::ivec3 c) { return c.r > 180 && c.g < 110 && c.b < 110; };
    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    ShippedScene shipped(size.width, size.height, size.insets);
    platform::Button& sound = shipped.soundButton();
    Scratch player;
    const fs::path prefs = player.path() / "prefs.json";

    auto on =
        Shoot("menu-sound-on-" + tag, size.width, size.height, size.notch, 0.3, "", "", prefs);
    EXPECT_GT(Count(shipped, on, sound, blue), 50);
    EXPECT_EQ(Count(shipped, on, sound, red), 0);
    auto off = Shoot("menu-sound-off-" + tag, size.width, size.height, size.notch, 0.5,
                     Tap(0.2, shipped.TapAt(sound)), "", prefs);
    EXPECT_EQ(Count(shipped, off, sound, blue), 0);
    EXPECT_GT(Count(shipped, off, sound, red), 20);
    auto relaunched = Shoot("menu-sound-off-relaunched-" + tag, size.width, size.height, size.notch,
                            0.3, "", "", prefs);
    EXPECT_GT(Count(shipped, relaunched, sound, red), 20);
}

INSTANTIATE_TEST_SUITE_P(Phones, SoundButtonPictures,
                         ::testing::Values(PictureSize{540, 960, nullptr, {}},
                                           PictureSize{1080, 2340, kPhoneNotch, {120, 80, 0, 0}}));

}  // namespace
