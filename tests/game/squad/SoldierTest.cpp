// Soldiers: the first second, hits and the two deaths, big soldiers' replacement, targeting
// and aiming.
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/SquadFixture.h"
#include "game/squad/SoldierExt.h"
#include "platform/anim/AnimationSystem.h"

using game::GameState;

namespace {

// Runs a given step in its update, wherever it stands in the update order.
class InTheWalk : public platform::ComponentBase<InTheWalk> {
public:
    static constexpr std::string_view kTypeName = "InTheWalk";
    std::function<void()> step;

protected:
    void OnUpdate() override {
        if (step) {
            step();
        }
    }
};

class SoldierTest : public game_test::SquadFixture {
protected:
    void SetUp() override {
        BuildSquad(3);
        engine.Step();
    }
    // Makes the squad see the enemies in range this frame.
    void Detect() {
        manager->Play();
        engine.Step();
    }
};

TEST_F(SoldierTest, HitsInTheFirstSecondAreIgnored) {
    game::Soldier& soldier = SoldierAt(0);
    Run(0.9 - engine.time().time);
    soldier.Hit(1);
    EXPECT_EQ(soldier.CurrentHp(), 1);
    soldier.Explode(true);
    soldier.InstantDeath();
    EXPECT_FALSE(soldier.IsDead());
    Run(0.2);
    soldier.Hit(1);
    EXPECT_TRUE(soldier.IsDead());
}

TEST_F(SoldierTest, EachDeathLeavesItsMarks) {
    struct Case {
        const char* how;
        int state;  // animator "State" afterwards; -1: removed at once
    };
    const std::vector<Case> cases = {{"front", 3}, {"wall", 4}, {"instant", -1}};
    Run(1.1);
    EnableTrace();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].how);
        game::Soldier& soldier = SoldierAt(0);
        auto object = soldier.object().ref();
        const std::string how = cases[i].how;
        if (how == "front") {
            soldier.Hit(1);  // hit points reached: an explosion from the front
        } else if (how == "wall") {
            soldier.Explode(false);
        } else {
            soldier.InstantDeath();
        }
        EXPECT_EQ(Soldiers().size(), 2 - i);
        const auto death = TraceEvents("death").back();
        EXPECT_EQ(death["who"], "soldier");
        EXPECT_EQ(death["how"], how);
        if (cases[i].state < 0) {
            EXPECT_FALSE(object.IsPresent());
            continue;
        }
        EXPECT_TRUE(soldier.IsDead());
        EXPECT_FALSE(soldier.Collider->IsEnabled());
        EXPECT_FALSE(soldier.Gun->object().IsActive());
        EXPECT_FALSE(soldier.IsAiming());
        EXPECT_EQ(soldier.transform().parent(), nullptr);
        EXPECT_FLOAT_EQ(soldier.transform().position().y, 0.2f);
        EXPECT_EQ(soldier.Animator->GetInteger("State"), cases[i].state);
        EXPECT_FALSE(soldier.Animator->GetBool("Shoot"));
        EXPECT_EQ(soldier.ExplodeParticles->playCount(), 1);
        Run(2.9);
        EXPECT_TRUE(object.IsPresent());
        Run(0.2);
        EXPECT_FALSE(object.IsPresent());
    }
}

TEST_F(SoldierTest, TheLastSmallSoldierReportsGameOverABigOneDoesNot) {
    Run(1.1);
    SoldierAt(0).Explode(true);
    SoldierAt(0).Explode(true);
    EXPECT_EQ(manager->GameState(), GameState::MENU);
    manager->Merge();  // one soldier left: nothing to merge
    Run(0.6);
    manager->AddSoldiers(1);
    Run(1.1);
    manager->Merge();
    Run(0.6);
    ASSERT_EQ(Soldiers().size(), 1u);
    auto* big = dynamic_cast<game::BigSoldier*>(Soldiers()[0]);
    ASSERT_NE(big, nullptr);
    big->Explode(true);  // leaves a small soldier behind
    EXPECT_EQ(manager->GameState(), GameState::MENU);
    ASSERT_EQ(Soldiers().size(), 1u);
    Run(1.1);
    Soldiers()[0]->Hit(1);
    EXPECT_EQ(manager->GameState(), GameState::GAMEOVER);
}

TEST_F(SoldierTest, ABigSoldierIsReplacedExactlyOnItsSpot) {
    Run(1.1);
    manager->Merge();
    Run(1.6);  // merged, and its formation move is over
    auto* big = dynamic_cast<game::BigSoldier*>(Soldiers().back());
    ASSERT_NE(big, nullptr);
    big->transform().SetLocalPosition({1.5f, 0.0f, -2.0f});
    EnableTrace();
    big->Explode(false);
    const auto list = Soldiers();
    ASSERT_EQ(list.size(), 2u);
    game::Soldier* replacement = list.back();
    EXPECT_EQ(dynamic_cast<game::BigSoldier*>(replacement), nullptr);
    EXPECT_EQ(replacement->transform().localPosition(), glm::vec3(1.5f, 0.0f, -2.0f));
    EXPECT_EQ(replacement->object().name(), "Soldier_2");
    EXPECT_TRUE(replacement->IsInvincible());
    EXPECT_EQ(big->transform().parent(), nullptr);
    for (const auto& renderer : big->GetRenderers()) {
        EXPECT_FALSE(renderer->IsEnabled());
    }
    EXPECT_EQ(TraceEvents("death").back()["who"], "big");
    Run(0.5);
    EXPECT_EQ(replacement->transform().localPosition(), glm::vec3(1.5f, 0.0f, -2.0f));
}

TEST_F(SoldierTest, RenderersAreTheSoldiersOwnWithoutTheGuns) {
    const game::Soldier& soldier = SoldierAt(0);
    ASSERT_EQ(soldier.GetRenderers().size(), 1u);
    EXPECT_EQ(&soldier.GetRenderers()[0]->object(), &soldier.object());
}

TEST_F(SoldierTest, RunningSetsTheAnimatorAndSwitchesTheGunOn) {
    game::Soldier& soldier = SoldierAt(0);
    EXPECT_FALSE(soldier.Gun->object().IsActive());  // not started yet
    soldier.StartRunning(10.0f);
    EXPECT_EQ(soldier.Animator->GetInteger("State"), 1);
    EXPECT_FLOAT_EQ(soldier.Animator->GetFloat("RunSpeed"), 2.0f);
    EXPECT_TRUE(soldier.Animator->GetBool("Shoot"));
    EXPECT_TRUE(soldier.Gun->object().IsActive());
    EXPECT_TRUE(soldier.IsAiming());
    soldier.StopRunning();
    EXPECT_EQ(soldier.Animator->GetInteger("State"), 0);
    EXPECT_TRUE(soldier.Gun->object().IsActive());
}

TEST_F(SoldierTest, TheNearestLivingEnemyIsPickedTheFirstOnATie) {
    game::Soldier& soldier = SoldierAt(0);
    const glm::vec3 at = soldier.transform().position();
    auto& dead = AddEnemy(at + glm::vec3(0.0f, 0.0f, 2.0f), 1);
    auto& left = AddEnemy(at + glm::vec3(-4.0f, 0.0f, 3.0f));
    auto& right = AddEnemy(at + glm::vec3(4.0f, 0.0f, 3.0f));
    engine.Step();
    dead.Hit(1);
    Detect();
    const auto& detected = squad->DetectedEnemies();
    ASSERT_EQ(detected.size(), 3u);
    // Whichever of the two the search listed first is the one aimed at.
    const auto first = std::find_if(detected.begin(), detected.end(), [&](auto& e) {
        return e.Get() == &left.object() || e.Get() == &right.object();
    });
    const glm::vec3 expected = (*first)->transform().position();
    EXPECT_EQ(soldier.LookAtPoint->position(), expected);
    EXPECT_TRUE(soldier.Gun->isShooting);
}

// The squad searches for all its soldiers at once; each must still aim where its own search
// would: on ties, out of turn, moved in the frame before its update, and past an enemy that
// died in the frame before its update.
TEST_F(SoldierTest, EverySoldierOfABigSquadAimsWhereItsOwnSearchWould) {
    Run(0.1);
    auto& walk = engine.scene().CreateObject("Walk").Add<InTheWalk>();
    // Updated after the step in the walk, the first 3 before it; enough to be shared out among
    // the workers.
    manager->AddSoldiers(1097);
    Run(1.1);  // in place and no longer invincible
    const glm::vec3 centre = squad->transform().position();
    // Mirrored pairs about the soldiers' columns: many stand as far from one as the other.
    std::vector<game::Enemy*> enemies;
    for (const glm::vec3 offset : {glm::vec3(-3.5f, 0.0f, 4.0f), glm::vec3(2.5f, 0.0f, 4.0f),
                                   glm::vec3(-0.5f, 0.0f, 6.0f), glm::vec3(-4.5f, 0.0f, -9.0f),
                                   glm::vec3(3.5f, 0.0f, -9.0f), glm::vec3(-0.5f, 0.0f, 3.0f)}) {
        enemies.push_back(&AddEnemy(centre + offset));
        enemies.back()->Damage = 0;  // among the soldiers, striking harmlessly
    }
    game::Enemy& dying = *enemies.back();  // the nearest to the front rows
    game::Soldier& moved = SoldierAt(40);
    walk.step = [&] {
        moved.transform().SetLocalPosition(moved.transform().localPosition() +
                                           glm::vec3(0.4f, 0.0f, 7.0f));
    };
    const auto expectOwnAims = [&](std::size_t from, const char* when) {
        SCOPED_TRACE(when);
        const auto& seen = squad->EnemySightings();
        const game::SoldierList soldiers = Soldiers();
        ASSERT_EQ(soldiers.size(), 1100u);
        for (std::size_t i = from; i < soldiers.size(); ++i) {
            const game::Soldier& soldier = *soldiers[i];
            const auto own = game::NearestIndex(seen.positions, soldier.transform().position());
            ASSERT_TRUE(own.has_value());
            const platform::Transform& lookAt = *soldier.LookAtPoint;
            EXPECT_EQ(lookAt.localPosition(), lookAt.parent()->ToLocal(seen.positions[*own]))
                << soldier.object().name();
        }
    };
    Detect();
    expectOwnAims(0, "together");
    // And each enemy chases the first of the soldiers nearest to it.
    for (const game::Enemy* enemy : enemies) {
        const game::SoldierList soldiers = Soldiers();
        std::vector<glm::vec3> places;
        for (const game::Soldier* soldier : soldiers) {
            places.push_back(soldier->transform().position());
        }
        const glm::vec3 at = enemy->transform().position();
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < places.size(); ++i) {
            const glm::vec3 d = places[i] - at, e = places[nearest] - at;
            if (d.x * d.x + d.y * d.y + d.z * d.z < e.x * e.x + e.y * e.y + e.z * e.z) {
                nearest = i;
            }
        }
        EXPECT_EQ(enemy->Target(), soldiers[nearest]);
    }
    walk.step = [&] { SoldierAt(7).transform().SetSiblingIndex(50); };
    engine.Step();
    walk.step = nullptr;
    engine.Step();
    expectOwnAims(0, "out of turn");
    walk.step = [&] {
        moved.transform().SetLocalPosition(moved.transform().localPosition() +
                                           glm::vec3(0.4f, 0.0f, 7.0f));
        dying.Hit(100);
    };
    engine.Step();
    for (const auto& entry : squad->EnemySightings().targets) {
        ASSERT_NE(entry, &dying.object());
    }
    expectOwnAims(3, "moved, and an enemy dead, before their updates");
}

// The aim point is placed from the squad's own view of the enemies; it must land exactly where
// placing it at the enemy's world position would, also under a turned, scaled and moving chain.
TEST_F(SoldierTest, TheAimPointLandsOnTheEnemyUnderATurnedScaledMovingSquad) {
    Run(1.1);  // the first formation's moves are over
    platform::Transform& carrier = *squad->transform().parent();
    carrier.SetLocalRotation(platform::QuatFromEuler({0.0f, 30.0f, 0.0f}));
    carrier.SetLocalScale(glm::vec3(1.5f));
    squad->transform().SetLocalRotation(platform::QuatFromEuler({0.0f, -75.0f, 0.0f}));
    game::Soldier& soldier = SoldierAt(1);
    auto& enemy = AddEnemy(soldier.transform().position() + glm::vec3(1.3f, 0.0f, 3.7f));
    engine.Step();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Detect();  // the carrier runs on each frame
        const platform::Transform& lookAt = *soldier.LookAtPoint;
        EXPECT_EQ(lookAt.localPosition(), lookAt.parent()->ToLocal(enemy.transform().position()));
    }
    // Between frames too: the squad's view follows its carrier at once.
    ASSERT_EQ(squad->EnemyPlacesInSquad().size(), 1u);
    carrier.SetPosition(carrier.position() + glm::vec3(0.5f, 0.0f, 2.0f));
    EXPECT_EQ(squad->EnemyPlacesInSquad()[0],
              squad->transform().ToLocal(enemy.transform().position()));
}

TEST_F(SoldierTest, WithoutALivingEnemyTheGunStopsAndTheAimReturns) {
    game::Soldier& soldier = SoldierAt(0);
    const glm::vec3 start = soldier.LookAtPoint->localPosition();
    auto& enemy = AddEnemy(soldier.transform().position() + glm::vec3(0.0f, 0.0f, 6.0f), 1);
    Detect();
    ASSERT_TRUE(soldier.Gun->isShooting);
    EXPECT_NE(soldier.LookAtPoint->localPosition(), start);
    enemy.Hit(1);
    engine.Step();
    EXPECT_FALSE(soldier.Gun->isShooting);
    EXPECT_EQ(soldier.LookAtPoint->localPosition(), start);
}

TEST_F(SoldierTest, TheSpineLooksAtTheAimPointTurnedByTheOffset) {
    game::Soldier& soldier = SoldierAt(0);
    AddEnemy(soldier.transform().position() + glm::vec3(3.0f, 0.0f, 8.0f));
    Detect();
    engine.Step();
    platform::Transform* spine = soldier.Animator->GetBoneTransform(platform::HumanBone::Spine);
    auto& probe = engine.scene().CreateObject("Probe");
    probe.transform().SetPosition(spine->position());
    probe.transform().LookAt(soldier.LookAtPoint->position());
    const glm::quat expected =
        probe.transform().rotation() * platform::QuatFromEuler({0.0f, 52.0f, 0.0f});
    EXPECT_GT(std::abs(glm::dot(spine->rotation(), expected)), 0.9999f);
}

// Out of view nobody sees the spine: it is aimed only when the gun is about to shoot, so the
// bullet still leaves along an aimed spine.
TEST_F(SoldierTest, OutOfViewTheSpineIsAimedOnlyForAShot) {
    game::Soldier& soldier = SoldierAt(0);
    soldier.Animator->cullOffscreen = true;
    const glm::mat4 away = glm::lookAtLH(glm::vec3(0, 2, -10), glm::vec3(0, 2, -20), {0, 1, 0});
    const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 50.0f);
    engine.scene().System<platform::AnimationSystem>().SetCullingView(
        platform::ViewVolume(projection * away));
    Run(1.1);  // the formation move is over
    AddEnemy(soldier.transform().position() + glm::vec3(3.0f, 0.0f, 8.0f));
    Detect();
    platform::Transform* spine = soldier.Animator->GetBoneTransform(platform::HumanBone::Spine);
    int shots = 0;
    for (int frame = 0; frame < 150; ++frame) {
        const glm::quat before = spine->localRotation();
        const float countdown = soldier.Gun->Countdown();
        engine.Step();
        if (soldier.Gun->Countdown() <= countdown) {  // a shot starts the countdown again
            EXPECT_EQ(spine->localRotation(), before) << "frame " << frame;
            continue;
        }
        ++shots;
        auto& probe = engine.scene().CreateObject("Probe");
        probe.transform().SetPosition(spine->position());
        probe.transform().LookAt(soldier.LookAtPoint->position());
        const glm::quat expected =
            probe.transform().rotation() * platform::QuatFromEuler({0.0f, 52.0f, 0.0f});
        EXPECT_GT(std::abs(glm::dot(spine->rotation(), expected)), 0.9999f) << "frame " << frame;
        engine.scene().Remove(probe);
    }
    EXPECT_GE(shots, 2);
}

TEST_F(SoldierTest, FilterSmallSoldiersKeepsSmallAndEmptyEntriesInOrder) {
    Run(1.1);
    manager->AddSoldiers(1);
    manager->Merge();
    Run(0.6);
    const auto list = Soldiers();  // the young one that survived, then two big ones
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(dynamic_cast<game::BigSoldier*>(list[0]), nullptr);
    const game::SoldierList mixed = {list[1], list[0], nullptr, list[2], list[0]};
    EXPECT_EQ(game::SoldierExt::FilterSmallSoldiers(mixed),
              (game::SoldierList{list[0], nullptr, list[0]}));
}

TEST_F(SoldierTest, ASoldierWithoutAGunIsAnErrorNamingItAndTheSquadGoesOn) {
    smallTemplate->Gun = nullptr;
    // Its creation fails (logged with its path), and so does the squad's step that starts it.
    EXPECT_THROW(manager->AddSoldiers(1), platform::MissingReferenceError);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("Carrier/Squad/"), std::string::npos) << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find("the Gun was never set"), std::string::npos);
    log.lines.clear();
    manager->Play();
    Run(0.5);
    EXPECT_EQ(Soldiers().size(), 3u);  // the broken one never came alive
    EXPECT_GT(squad->transform().parent()->position().z, 3.0f);
}

}  // namespace
