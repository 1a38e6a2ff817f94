// A picture of the road mid-level: a double gate with its two panels (red for ÷, blue for +)
// and their texts, the saw behind it and the road enemies beyond. Needs a display (./test
// provides Xvfb).
#include <gtest/gtest.h>

#include <functional>

#include "app/SquadrushRun.h"
#include "platform/device/glfw/Window.h"
#include "platform/render/Image.h"

using namespace squadrush_test;

namespace {

// The share of pixels in the rectangle (fractions of the picture) that pass `test`.
double Share(const platform::Image& image, double x0, double y0, double x1, double y1,
             const std::function<bool(const std::uint8_t*)>& test) {
    int hits = 0;
    int all = 0;
    for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height);
         ++y) {
        for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width);
             ++x) {
            ++all;
            hits += test(image.Pixel(x, y)) ? 1 : 0;
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(hits) / all;
}

bool Reddish(const std::uint8_t* p) {
    return p[0] > 180 && p[0] > p[1] + 40 && p[0] > p[2] + 40;
}
bool Bluish(const std::uint8_t* p) {
    return p[2] > 180 && p[2] > p[0] + 40;
}
bool White(const std::uint8_t* p) {
    return p[0] > 235 && p[1] > 235 && p[2] > 235;
}
bool EnemyRed(const std::uint8_t* p) {
    return p[0] > 120 && p[1] < 70 && p[2] < 70;
}

}  // namespace

TEST(EncountersScreenshot, AGateWithItsBonusesASawAndEnemiesStandOnTheRoad) {
    if (!platform::DisplayAvailable()) {
        GTEST_SKIP() << "no display";
    }
    Scratch scratch;
    // Level 0 is the mix of a double gate (÷2 left, +25 right), a saw and four road enemies.
    const fs::path content = scratch.path() / "content";
    fs::copy(fs::path(SQUADRUSH_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    std::ofstream(content / "Levels" / "Level0.json") << R"({"type": "LevelSequence",
        "levelNumber": 0, "chunkNumber": 1, "chunks": [
        {"template": "templates/road/MixGatesSawEnemies"}, {"template": "Levels/Level0/Finish"}]})";
    const fs::path shot = scratch.path() / "shot.png";
    std::string args = "--screenshot " + shot.string();
    args += " --seconds 2.2 --content " + content.string();
    args += " --prefs " + (scratch.path() / "p.json").string();
    auto run = RunSquadrush(args, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const platform::Image image = platform::LoadImage(shot.string());
    ASSERT_GT(image.width, 0);

    // The squad is a few units before the gate: its panels fill a band across the picture,
    // the minus colour on the left half and the add colour on the right, with white text.
    EXPECT_GT(Share(image, 0.08, 0.31, 0.45, 0.42, Reddish), 0.4);
    EXPECT_GT(Share(image, 0.55, 0.31, 0.92, 0.42, Bluish), 0.4);
    EXPECT_GT(Share(image, 0.12, 0.31, 0.40, 0.40, White), 0.03);
    EXPECT_GT(Share(image, 0.58, 0.31, 0.90, 0.40, White), 0.03);
    // Beyond it, the enemies in their red.
    EXPECT_GT(Share(image, 0.3, 0.03, 0.7, 0.12, EnemyRed), 0.01);
}
