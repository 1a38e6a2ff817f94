// The controller's transitions, publications and level reward.
#include "game/GameFixture.h"

using game::CacheManager;
using game::EFormationType;
using game::GameState;

namespace {

// Builds its scene directly, with no scene loader, so these tests stay within one scene and cover
// transitions and publications only. Anything that ends in a reload belongs in the second fixture
// below.
class GameManagerTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        BuildScene({MakeSequence({})});
        engine.Step();
    }
    // The callbacks hold references to this fixture or to locals of a test body. The locals are
    // gone by now, so nothing may publish between the end of a test and this loop; the loop ends
    // the subscriptions before the fixture's own members go.
    void TearDown() override {
        for (auto& dispose : disposers) {
            dispose();
        }
    }
    // Records every publication on the state, formation and coin streams, in order.
    void Watch() {
        // All three callbacks append to one list, which is what lets a test check the order
        // between streams and not just within each.
        Keep(manager->GameStateSubject().Subscribe([this](const GameState& s) {
            events.push_back("state " + std::string(*platform::EnumName(s)));
        }));
        // Written as a number, so that a value without a name, such as a cast 7, can be recorded
        // too.
        Keep(manager->FormationSubject().Subscribe([this](const EFormationType& f) {
            events.push_back("formation " + std::to_string(static_cast<int>(f)));
        }));
        Keep(CacheManager::CoinSubject().Subscribe(
            [this](const int& coins) { events.push_back("coins " + std::to_string(coins)); }));
        events.clear();  // the formation stream replays its latest value
    }
    // Handles of different streams may differ in type; wrapping each in a std::function lets one
    // list hold them all. The lambda holds its own copy of the handle, so callers can pass a
    // temporary.
    template <typename Handle>
    void Keep(Handle handle) {
        disposers.push_back([handle] { handle->Dispose(); });
    }
    // Takes the controller through its states in playing order and checks none of them. It may be
    // called when Play has already run, because a repeated Play is accepted and simply publishes
    // GAME again.
    void ReachFinalFight() {
        manager->Play();
        manager->FinalRun();
        manager->FinalFight();
    }
    game::Enemy& AddEnemy(int hp) {
        auto& enemy = engine.scene().CreateObject("Enemy").Add<game::Enemy>();
        enemy.Hp = hp;
        return enemy;
    }

    std::vector<std::string> events;
    std::vector<std::function<void()>> disposers;
};

// The two streams differ on subscription: the soldier list replays its latest value to a new
// subscriber at once, so the count is 1 without a frame passing, while the state stream reports
// later changes only and stays at 0. Code that needs the current state on start must read it from
// the manager.
TEST_F(GameManagerTest, AFreshSceneStartsInTheMenuWithASoldierListPublished) {
    EXPECT_EQ(manager->GameState(), GameState::MENU);
    EXPECT_FALSE(manager->IsGame());
    int lists = 0;
    Keep(manager->SoldiersSubject().Subscribe([&](const game::SoldierList&) { ++lists; }));
    EXPECT_EQ(lists, 1);
    int states = 0;
    Keep(manager->GameStateSubject().Subscribe([&](const GameState&) { ++states; }));
    EXPECT_EQ(states, 0);
}

// Two conditions are tested apart. In GAME there is no enemy left to kill, yet the check is
// refused because of the state; in FINAL_FIGHT the state is right, yet the enemy with 5 points
// still stands. Only when 5 - 5 reaches 0 do both hold.
TEST_F(GameManagerTest, CheckWinCompletesOnlyInTheFinalFightWithEveryEnemyDead) {
    manager->Play();
    manager->CheckWin();
    EXPECT_EQ(manager->GameState(), GameState::GAME);

    auto& alive = AddEnemy(5);
    auto& dead = AddEnemy(1);
    engine.Step();
    dead.Hit(1);
    ReachFinalFight();
    manager->CheckWin();
    EXPECT_EQ(manager->GameState(), GameState::FINAL_FIGHT);

    alive.Hit(5);  // the last enemy's death asks for the win itself
    EXPECT_EQ(manager->GameState(), GameState::LEVELCOMPLETE);
}

// An empty set of enemies counts as all dead, so a level whose finish spawns nobody can still be
// completed.
TEST_F(GameManagerTest, WithNoEnemyTheFinalFightIsWonAtOnce) {
    ReachFinalFight();
    manager->CheckWin();
    EXPECT_EQ(manager->GameState(), GameState::LEVELCOMPLETE);
}

TEST_F(GameManagerTest, TheRewardIsAddedAfterTheStateIsPublished) {
    // Saved before Watch, so this publication stays out of the list. The reward is 100: 250 + 100
    // = 350.
    CacheManager::SaveCoins(250);
    ReachFinalFight();
    Watch();
    manager->CheckWin();
    EXPECT_EQ(events, (std::vector<std::string>{"state LEVELCOMPLETE", "coins 350"}));
    EXPECT_EQ(CacheManager::GetCoins(), 350);

    manager->GameOver();  // the coins already paid stay
    EXPECT_EQ(manager->GameState(), GameState::GAMEOVER);
    EXPECT_EQ(CacheManager::GetCoins(), 350);
}

// A subscriber to the state can rely on the squad having its final shape already. Play comes
// before Watch to keep its own state out of the list; 0 is the square's number.
TEST_F(GameManagerTest, FinalRunPublishesTheSquareFormationBeforeTheState) {
    manager->Play();
    Watch();
    manager->FinalRun();
    EXPECT_EQ(events, (std::vector<std::string>{"formation 0", "state FINAL_RUN"}));
}

// Neither stream drops repeats or checks the range: 7 passes through unchanged, and TRIANGLE,
// number 3, appears twice for two calls. Subscribers must therefore cope with a repeated or
// unknown value.
TEST_F(GameManagerTest, FormationsAndStatesArePublishedEveryTimeWhateverTheirValue) {
    Watch();
    manager->SetFormation(static_cast<EFormationType>(7));
    manager->SetFormation(EFormationType::TRIANGLE);
    manager->SetFormation(EFormationType::TRIANGLE);
    manager->Play();
    manager->Play();
    EXPECT_EQ(events, (std::vector<std::string>{"formation 7", "formation 3", "formation 3",
                                                "state GAME", "state GAME"}));
}

// The manager has to store the state before it publishes. In the reverse order the callback would
// read the old MENU, the same value that seen starts with, and the test would fail.
TEST_F(GameManagerTest, SubscribersSeeTheNewStateDuringTheNotification) {
    GameState seen = GameState::MENU;
    Keep(manager->GameStateSubject().Subscribe(
        [&](const GameState&) { seen = manager->GameState(); }));
    manager->GameOver();
    EXPECT_EQ(seen, GameState::GAMEOVER);
}

}  // namespace

// Reloads need a scene loader that builds the game scene again.
class GameManagerReloadTest : public game_test::GameFixture {
protected:
    // The first scene comes from the same loader as later ones, so BuildScene also points manager
    // at the new controller after each reload.
    void SetUp() override {
        engine.SetSceneLoader([this](platform::Scene&, int) { BuildScene({MakeSequence({})}); });
        engine.LoadSceneNow(0);
        engine.Step();
    }
};

TEST_F(GameManagerReloadTest, NextLevelAdvancesTheStoredLevelAndReloadsIntoTheMenu) {
    CacheManager::SaveLevel(4);
    manager->Play();
    manager->NextLevel();
    EXPECT_EQ(CacheManager::GetLevel(), 5);
    // Kept for comparing addresses only; after the next step the old scene's controller must not
    // be used.
    game::GameManager* before = manager;
    engine.Step();  // the reload happens at the end of the frame
    EXPECT_NE(game::GameManager::Instance(), nullptr);
    EXPECT_EQ(game::GameManager::Instance(), manager);
    EXPECT_NE(manager, before);
    EXPECT_EQ(manager->GameState(), GameState::MENU);
}

// The debug level takes no part in the advance: 4 becomes 5, where counting from DebugLevel would
// store 10.
TEST_F(GameManagerReloadTest, NextLevelAdvancesTheStoredLevelEvenInDebug) {
    CacheManager::SaveLevel(4);
    manager->Debug = true;
    manager->DebugLevel = 9;
    manager->NextLevel();
    EXPECT_EQ(CacheManager::GetLevel(), 5);
}

TEST_F(GameManagerReloadTest, RetryReloadsWithoutTouchingTheStoredValues) {
    CacheManager::SaveLevel(2);
    CacheManager::SaveCoins(40);
    manager->GameOver();
    manager->RetryLevel();
    engine.Step();
    // The state was GAMEOVER before the step, so MENU shows that the reload really took place.
    EXPECT_EQ(manager->GameState(), GameState::MENU);
    EXPECT_EQ(CacheManager::GetLevel(), 2);
    EXPECT_EQ(CacheManager::GetCoins(), 40);
}
