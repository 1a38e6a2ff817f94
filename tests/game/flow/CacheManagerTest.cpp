// Stored progress: every change of coins or level is on the disk at once, and neither total
// wraps past the largest 32-bit value.
#include <unistd.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/GameFixture.h"

using game::CacheManager;
using game::GameState;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

class CacheManagerTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        engine.SetSceneLoader([this](platform::Scene&, int) { BuildScene({MakeSequence({})}); });
        engine.LoadSceneNow(0);
        engine.Step();
    }
    void Win() {
        manager->Play();
        manager->FinalRun();
        manager->FinalFight();
        manager->CheckWin();
        ASSERT_EQ(manager->GameState(), GameState::LEVELCOMPLETE);
    }
    // A store bound to a file in a fresh folder, as the game has.
    std::string UseFile() {
        folder = std::filesystem::temp_directory_path() /
                 ("squadrush-cache-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        const std::string file = (folder / "prefs.json").string();
        engine.InstallService(std::make_shared<platform::Preferences>(file, &engine.log()));
        return file;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static nlohmann::json OnDisk(const std::string& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }
    std::filesystem::path folder;
};

TEST_F(CacheManagerTest, CoinsAndLevelStopAtTheLargestWholeNumberInsteadOfWrapping) {
    CacheManager::SaveCoins(kMax - 48);
    Win();
    EXPECT_EQ(CacheManager::GetCoins(), kMax);
    manager->RetryLevel();
    engine.Step();
    Win();
    EXPECT_EQ(CacheManager::GetCoins(), kMax);

    CacheManager::SaveLevel(kMax);
    manager->NextLevel();
    EXPECT_EQ(CacheManager::GetLevel(), kMax);
}

// A phone may kill the game at any moment after a win: what was won must already be saved.
TEST_F(CacheManagerTest, EveryChangeOfCoinsOrLevelIsWrittenAtOnce) {
    const std::string file = UseFile();
    CacheManager::SaveCoins(250);
    EXPECT_EQ(OnDisk(file)["COINS"], 250);
    Win();
    EXPECT_EQ(OnDisk(file)["COINS"], 350);
    manager->NextLevel();
    EXPECT_EQ(OnDisk(file)["LEVEL"], 1);
}

TEST_F(CacheManagerTest, AFailedWriteIsLoggedAndPlayGoesOnWithTheNewValues) {
    const std::string file = UseFile();
    std::filesystem::create_directories(file);  // a folder in the way: the rename fails
    int published = 0;
    auto watch = CacheManager::CoinSubject().Subscribe([&](const int&) { ++published; });
    CacheManager::SaveCoins(100);
    CacheManager::SaveLevel(3);
    watch->Dispose();
    EXPECT_EQ(CacheManager::GetCoins(), 100);
    EXPECT_EQ(CacheManager::GetLevel(), 3);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("progress not saved"));
}

}  // namespace
