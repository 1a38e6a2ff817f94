// Enemies: target choice, the strike rate, death and the win check, and when they act at all.
#include "game/SquadFixture.h"

using game::GameState;

namespace {

class EnemyTest : public game_test::SquadFixture {
protected:
    // Soldiers past their first second at (0, 0, 0), (0, 0, 1), (0, 0, -1) (one column).
    // The squad stands still during the run unless a test says otherwise.
    void SetUp() override {
        BuildSquad(3);
        squad->moveSpeed = 0.0f;
        engine.Step();
        Run(1.1);
    }
    // Steps until `done()`, at most 10 seconds.
    template <typename Done>
    void StepUntil(Done done) {
        for (int frame = 0; frame < 600 && !done(); ++frame) {
            engine.Step();
        }
        ASSERT_TRUE(done());
    }
    game::Soldier& Front() { return SoldierAt(1); }
};

TEST_F(EnemyTest, WithoutARadiusTheNearestLivingSoldierOfTheWholeSquadIsChased) {
    auto& enemy = AddEnemy({0.0f, 0.0f, 300.0f});
    manager->Play();
    engine.Step();
    EXPECT_EQ(enemy.Target(), &Front());
    EXPECT_EQ(enemy.Animator->GetInteger("State"), 1);
    Front().Hit(1);
    engine.Step();
    EXPECT_EQ(enemy.Target(), &SoldierAt(0));
}

TEST_F(EnemyTest, WithARadiusAndNoSoldierInItTheEnemyIdles) {
    auto& enemy = AddEnemy({0.0f, 0.0f, 8.0f});
    enemy.DetectionDistance = 5.0f;
    manager->Play();
    engine.Step();
    EXPECT_EQ(enemy.Target(), nullptr);
    EXPECT_EQ(enemy.Animator->GetInteger("State"), 0);
}

TEST_F(EnemyTest, OnATieTheSoldierListedFirstIsChosen) {
    // Soldier 0 at z 0 and soldier 2 at z -1 are both 0.5 units from z -0.5, and so are their
    // colliders from the sphere's centre; in either list soldier 0 comes first.
    for (float radius : {0.0f, 3.0f}) {
        SCOPED_TRACE(radius);
        auto& enemy = AddEnemy({0.0f, 0.0f, -0.5f});
        enemy.DetectionDistance = radius;
        enemy.Damage = 0;  // its blows leave the target standing
        SoldierAt(1).transform().SetLocalPosition({5.0f, 0.0f, 0.0f});
        manager->Play();
        engine.Step();
        EXPECT_EQ(enemy.Target(), &SoldierAt(0));
        engine.scene().RemoveNow(enemy.object());
    }
}

TEST_F(EnemyTest, AStrikeNeedsMoreThanTheRateSinceTheLastOne) {
    Front().Hit(-99);  // a negative blow heals: 100 hit points, to survive every blow
    auto& enemy = AddEnemy({0.0f, 0.0f, 1.5f});
    enemy.Damage = 7;
    manager->Play();
    std::vector<double> blows;
    int hp = Front().CurrentHp();
    while (engine.time().time < 4.5) {
        engine.Step();
        if (Front().CurrentHp() != hp) {
            hp = Front().CurrentHp();
            blows.push_back(engine.time().time);
            EXPECT_EQ(enemy.Animator->GetInteger("State"), 2);
        }
    }
    ASSERT_GE(blows.size(), 3u);
    for (std::size_t i = 1; i < blows.size(); ++i) {
        EXPECT_GT(blows[i] - blows[i - 1], 1.0);
        EXPECT_LT(blows[i] - blows[i - 1], 1.0 + 2.0 / 60.0);
    }
}

TEST_F(EnemyTest, ABlowThatWillKillClearsTheTargetFirst) {
    manager->Play();
    for (int hp : {10, 11}) {
        SCOPED_TRACE(hp);
        game::Soldier& soldier = SoldierAt(0);  // the nearest to a point half a unit ahead
        soldier.Hit(1 - hp);
        ASSERT_EQ(soldier.CurrentHp(), hp);
        auto& enemy = AddEnemy(soldier.transform().position() + glm::vec3(0.0f, 0.0f, 0.5f));
        enemy.Damage = 10;
        StepUntil([&] { return soldier.CurrentHp() != hp; });
        EXPECT_EQ(enemy.Target() == nullptr, hp == 10);
        EXPECT_EQ(soldier.IsDead(), hp == 10);
        engine.scene().RemoveNow(enemy.object());
    }
}

TEST_F(EnemyTest, DeathLooksTheLastAndRemovesTheEnemyAfterThreeSeconds) {
    auto& enemy = AddEnemy({2.0f, 1.0f, 10.0f}, 3);
    engine.Step();
    enemy.Hit(5);
    EXPECT_EQ(enemy.CurrentHp(), -2);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_EQ(enemy.transform().localPosition(), glm::vec3(2.0f, 0.2f, 10.0f));
    EXPECT_EQ(enemy.Animator->GetInteger("State"), 3);
    EXPECT_EQ(enemy.Meshes[0]->color, enemy.DeadMaterial);
    EXPECT_EQ(enemy.Explosion->playCount(), 1);
    enemy.Hit(5);
    EXPECT_EQ(enemy.CurrentHp(), -2);
    EXPECT_EQ(enemy.Explosion->playCount(), 1);
    auto object = enemy.object().ref();
    Run(2.9);
    EXPECT_TRUE(object.IsPresent());
    Run(0.2);
    EXPECT_FALSE(object.IsPresent());
}

TEST_F(EnemyTest, OnlyTheLastDeathOfTheFinalFightWinsTheLevel) {
    auto& first = AddEnemy({0.0f, 0.0f, 40.0f}, 1);
    auto& second = AddEnemy({0.0f, 0.0f, 40.0f}, 1);
    auto& third = AddEnemy({0.0f, 0.0f, 40.0f}, 1);
    engine.Step();
    manager->Play();
    first.Hit(1);
    EXPECT_EQ(manager->GameState(), GameState::GAME);
    manager->FinalRun();
    second.Hit(1);
    EXPECT_EQ(manager->GameState(), GameState::FINAL_RUN);
    manager->FinalFight();
    third.Hit(1);
    EXPECT_EQ(manager->GameState(), GameState::LEVELCOMPLETE);
}

TEST_F(EnemyTest, OutsideTheRunEnemiesNeitherSearchNorStrike) {
    const int hp = Front().CurrentHp();
    auto& enemy = AddEnemy({0.0f, 0.0f, 1.5f});
    enemy.Damage = 1;
    enemy.MoveSpeed = 7.0f;
    const glm::vec3 at = enemy.transform().position();
    for (auto state : {GameState::MENU, GameState::LEVELCOMPLETE, GameState::GAMEOVER}) {
        SCOPED_TRACE(static_cast<int>(state));
        if (state == GameState::LEVELCOMPLETE) {
            manager->FinalFight();
            manager->CheckWin();  // the enemy is alive: no win
            ASSERT_EQ(manager->GameState(), GameState::FINAL_FIGHT);
            enemy.object().SetActive(false);
            manager->CheckWin();
            enemy.object().SetActive(true);
        } else if (state == GameState::GAMEOVER) {
            manager->GameOver();
        }
        ASSERT_EQ(manager->GameState(), state);
        Run(2.5);
        EXPECT_EQ(enemy.Target(), nullptr);
        EXPECT_EQ(Front().CurrentHp(), hp);
        EXPECT_EQ(enemy.transform().position(), at);
    }
}

TEST_F(EnemyTest, TheRunAnimationCarriesTheEnemyToItsTarget) {
    auto& enemy = AddEnemy({0.0f, 0.0f, 20.0f});
    enemy.MoveSpeed = 7.0f;
    squad->moveSpeed = 8.0f;
    manager->Play();
    auto& carrier = *squad->transform().parent();
    Run(1.0);
    // Squad and enemy close in on each other: 8 and 7 units a second.
    const float gap = enemy.transform().position().z - Front().transform().position().z;
    EXPECT_NEAR(gap, 19.0f - 8.0f - 7.0f, 1.0f);
    EXPECT_GT(carrier.position().z, 7.0f);
}

}  // namespace
