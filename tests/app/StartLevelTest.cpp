// --level N: every scene of the run builds level N (the first and each retry), until the
// player goes on to the next level, which plays the stored one.
#include "app/StartLevel.h"

#include "game/GameFixture.h"

using game::CacheManager;

namespace {

class StartLevelTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        for (float length : {10.0f, 30.0f, 50.0f}) {
            sequences.push_back(
                MakeSequence({&MakeChunk("Chunk" + std::to_string(length), length)}));
        }
        engine.SetSceneLoader([this](platform::Scene&, int) { BuildScene(sequences); });
    }
    // One frame as the app runs it: the start level is applied before the step.
    void Frame() {
        start.BeforeFrame();
        engine.Step();
    }
    // The length of the one chunk laid after the 20-unit start piece.
    float LaidLength() const {
        const auto zs = ChunkZs();
        return zs.size() == 2 ? (zs[1] - zs[0] - 10.0f) * 2.0f : -1.0f;
    }
    void Win() {
        manager->Play();
        manager->FinalRun();
        manager->FinalFight();
        manager->CheckWin();
    }

    std::vector<std::shared_ptr<game::LevelSequence>> sequences;
    app::StartLevel start{2};
};

TEST_F(StartLevelTest, ARetryBuildsTheGivenLevelAgainAndGoingOnPlaysTheStoredOne) {
    engine.LoadSceneNow(0);
    Frame();
    EXPECT_FLOAT_EQ(LaidLength(), 50.0f);

    manager->GameOver();
    manager->RetryLevel();
    Frame();  // reloads at the frame's end
    Frame();
    EXPECT_FLOAT_EQ(LaidLength(), 50.0f);
    EXPECT_EQ(CacheManager::GetLevel(), 0);

    Win();
    manager->NextLevel();
    Frame();
    Frame();
    EXPECT_EQ(CacheManager::GetLevel(), 1);
    EXPECT_FLOAT_EQ(LaidLength(), 30.0f);

    manager->GameOver();
    manager->RetryLevel();
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(LaidLength(), 30.0f);
}

}  // namespace
