// Obstacles: what walls, saws and barrels do to soldiers, bullets and enemies, the wall's fall,
// the saw's patrol timing and spin, and the barrel's explosion and removal.
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "game/SquadFixture.h"
#include "game/encounters/CircularSaw.h"
#include "game/encounters/ExplosiveObstacle.h"
#include "game/encounters/Wall.h"

using game::GameState;

namespace {

constexpr int kObstacleLayer = 11;

class ObstacleTest : public game_test::SquadFixture {
protected:
    // Three soldiers past their first second in one column at z 0, 1 and -1, standing still.
    void SetUp() override {
        BuildSquad(3);
        squad->moveSpeed = 0.0f;
        engine.Step();
        Run(1.1);
        EnableTrace();
    }

    platform::SceneObject& MakeObstacleObject(const std::string& name, glm::vec3 at) {
        auto& object = engine.scene().CreateObject(name);
        object.SetTag("Obstacle");
        object.SetLayer(kObstacleLayer);
        object.transform().SetPosition(at);
        return object;
    }
    platform::Collider& AddTrigger(platform::SceneObject& object, glm::vec3 size) {
        auto& collider = object.Add<platform::Collider>();
        collider.SetShape(platform::ColliderShape::Box);
        collider.SetSize(size);
        collider.SetCenter({0.0f, size.y * 0.5f, 0.0f});
        collider.SetTrigger(true);
        return collider;
    }

    game::Wall& MakeWall(glm::vec3 at) {
        auto& object = MakeObstacleObject("Wall", at);
        auto& collider = AddTrigger(object, {6.0f, 2.0f, 0.5f});
        auto& wall = object.Add<game::Wall>();
        wall.Collider = platform::MakeRef(collider);
        return wall;
    }

    game::CircularSaw& MakeSaw(glm::vec3 at, glm::vec2 ends, float duration) {
        auto& object = MakeObstacleObject("Saw", at);
        AddTrigger(object, {1.5f, 1.5f, 0.3f});
        auto& blade = engine.scene().CreateObject("Blade", &object.transform());
        auto& saw = object.Add<game::CircularSaw>();
        saw.Renderer = platform::MakeRef(blade.transform());
        saw.RotationSpeed = 90.0f;
        saw.MinMaxX = ends;
        saw.PatrolDuration = duration;
        return saw;
    }

    game::ExplosiveObstacle& MakeBarrel(glm::vec3 at) {
        auto& object = MakeObstacleObject("Barrel", at);
        auto& collider = AddTrigger(object, {0.8f, 1.2f, 0.8f});
        auto& particles = object.Add<platform::ParticleEffect>();
        auto& body = engine.scene().CreateObject("Body", &object.transform());
        auto& barrel = object.Add<game::ExplosiveObstacle>();
        barrel.ExplosionParticle = platform::MakeRef(particles);
        barrel.Mesh = body.ref();
        barrel.Collider = platform::MakeRef(collider);
        return barrel;
    }

    // A contact from `other`'s collider, as the physics reports it to the obstacle's object.
    void Touch(platform::Component& obstacle, platform::SceneObject& other) {
        platform::PhaseAccess::TriggerContact(obstacle, *other.FindComponent<platform::Collider>());
    }
    platform::SceneObject& Bullet() {
        return engine.scene().Instantiate(bulletTemplate->object(), {0, 0, -50}, {1, 0, 0, 0});
    }

    std::vector<std::string> DeathsHow() const {
        std::vector<std::string> how;
        for (const auto& line : TraceEvents("death")) {
            how.push_back(line["who"].get<std::string>() + " " + line["how"].get<std::string>());
        }
        return how;
    }
};

TEST_F(ObstacleTest, ASmallSoldierDiesOnAWallABigOneKnocksItOverAndTheNextPass) {
    auto& wall = MakeWall({0.0f, 0.0f, 30.0f});
    engine.Step();
    game::Soldier& small = SoldierAt(0);
    Touch(wall, small.object());
    EXPECT_TRUE(small.IsDead());
    EXPECT_EQ(small.Animator->GetInteger("State"), 4);  // killed by a wall
    EXPECT_EQ(DeathsHow(), std::vector<std::string>{"soldier wall"});
    EXPECT_FALSE(wall.IsKnockedOver());

    // A big soldier 1.5 units before it runs into it: the wall falls, and the big one and the
    // soldiers 3.5 units and more behind it live.
    squad->transform().parent()->SetPosition({0.0f, 0.0f, 25.5f});
    auto& big = engine.scene().Instantiate(bigTemplate->object(), &squad->transform());
    big.transform().SetLocalPosition({0.0f, 0.0f, 3.0f});
    Run(1.1);  // past its first second
    manager->Play();
    squad->moveSpeed = 8.0f;
    Run(0.25);
    const double fellAt = engine.time().time;
    EXPECT_TRUE(wall.IsKnockedOver());
    EXPECT_FALSE(wall.Collider->IsRegistered());
    const float midway = wall.transform().localEuler().x;
    EXPECT_GT(midway, 5.0f);
    EXPECT_LT(midway, 85.0f);
    Run(0.5 - (engine.time().time - fellAt) + 0.02);
    EXPECT_NEAR(wall.transform().localEuler().x, 90.0f, 1e-3f);
    EXPECT_NEAR(wall.transform().localEuler().y, 0.0f, 1e-3f);
    Run(2.0);  // everyone has run past z 30
    EXPECT_FALSE(big.FindComponent<game::BigSoldier>()->IsDead());
    EXPECT_EQ(Soldiers().size(), 3u);
    EXPECT_EQ(DeathsHow().size(), 1u);
    EXPECT_FALSE(wall.object().IsRemoved());
}

TEST_F(ObstacleTest, BulletsEnemiesAndUntaggedObjectsLeaveWallsAndSawsAlone) {
    auto& wall = MakeWall({0.0f, 0.0f, 30.0f});
    auto& saw = MakeSaw({0.0f, 0.0f, 40.0f}, {-3.0f, 3.0f}, 2.0f);
    auto& enemy = AddEnemy({0.0f, 0.0f, 50.0f});
    auto& post = engine.scene().CreateObject("Post");
    post.Add<platform::Collider>();
    auto& bullet = Bullet();
    engine.Step();
    const glm::vec3 target = saw.TargetPosition();
    for (platform::Component* obstacle :
         {static_cast<platform::Component*>(&wall), static_cast<platform::Component*>(&saw)}) {
        Touch(*obstacle, bullet);
        Touch(*obstacle, enemy.object());
        Touch(*obstacle, post);
    }
    EXPECT_FALSE(wall.IsKnockedOver());
    EXPECT_TRUE(wall.Collider->IsRegistered());
    EXPECT_EQ(saw.TargetPosition(), target);
    EXPECT_EQ(enemy.CurrentHp(), 3);
    EXPECT_TRUE(DeathsHow().empty());
}

TEST_F(ObstacleTest, TheSawsLegsFollowTheTimingTable) {
    struct Case {
        float startX;
        glm::vec2 ends;
        // (end reached, seconds of the leg) for the first three legs
        std::vector<std::pair<float, double>> legs;
    };
    const Case cases[] = {
        {0.0f, {-3.0f, 3.0f}, {{3.0f, 1.0}, {-3.0f, 2.0}, {3.0f, 2.0}}},
        {-3.0f, {-3.0f, 3.0f}, {{3.0f, 2.0}, {-3.0f, 2.0}, {3.0f, 2.0}}},
        // Inside the range, farther from MinMaxX.y: that end, at a full sweep's pace.
        {-1.5f, {-3.0f, 3.0f}, {{3.0f, 1.5}, {-3.0f, 2.0}, {3.0f, 2.0}}},
        // Farther from MinMaxX.x: that end, at the same pace (not the faster formula).
        {1.5f, {-3.0f, 3.0f}, {{-3.0f, 1.5}, {3.0f, 2.0}, {-3.0f, 2.0}}},
        // The ends the other way round change nothing but the order.
        {0.0f, {4.0f, -2.0f}, {{4.0f, 4.0 / 3.0}, {-2.0f, 2.0}, {4.0f, 2.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startX) + " in " + std::to_string(c.ends.x) + ".." +
                     std::to_string(c.ends.y));
        auto& saw = MakeSaw({c.startX, 0.5f, 40.0f}, c.ends, 2.0f);
        engine.Step();  // starts: the first leg runs from this frame's tweens on
        const double start = engine.time().time - engine.time().deltaTime;
        EXPECT_NEAR(saw.LegDuration(), c.legs[0].second, 1e-5);
        // A leg ends in the first frame that reaches its time: each one can run up to a frame
        // long, and the saw then stands exactly on its end while the next leg is set.
        double due = start;
        for (std::size_t leg = 0; leg < c.legs.size(); ++leg) {
            const auto [end, seconds] = c.legs[leg];
            const glm::vec3 goal = saw.TargetPosition();
            EXPECT_EQ(goal, glm::vec3(end, 0.5f, 40.0f));
            EXPECT_NEAR(saw.LegDuration(), seconds, 1e-5);
            while (saw.TargetPosition() == goal && engine.time().time < due + seconds + 1.0) {
                engine.Step();
            }
            due += seconds;
            EXPECT_NEAR(engine.time().time, due, (static_cast<double>(leg) + 1.5) / 60.0);
            EXPECT_EQ(saw.transform().position(), goal);
            due = engine.time().time;
        }
        engine.scene().RemoveNow(saw.object());
    }
}

TEST_F(ObstacleTest, ASawWithEqualEndsStaysWhereItStandsAndSpinsInAnyState) {
    auto& saw = MakeSaw({1.0f, 0.0f, 40.0f}, {2.0f, 2.0f}, 2.0f);
    Run(1.0);
    EXPECT_EQ(saw.transform().position(), glm::vec3(1.0f, 0.0f, 40.0f));
    EXPECT_EQ(engine.scene().tweens().CountFor(saw.object()), 0);
    EXPECT_EQ(saw.LegDuration(), 0.0f);
    // Still in the menu: 90 degrees a second about the blade's own forward axis.
    ASSERT_EQ(manager->GameState(), GameState::MENU);
    const glm::quat spun = saw.Renderer->localRotation();
    const glm::vec3 side = spun * glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(std::abs(side.y), 1.0f, 0.03f);  // a quarter turn, give or take a frame
    EXPECT_NEAR((spun * glm::vec3(0.0f, 0.0f, 1.0f)).z, 1.0f, 1e-5f);
}

TEST_F(ObstacleTest, ASawKillsTheSoldierItTouchesInAnyState) {
    auto& saw = MakeSaw({0.0f, 0.0f, 40.0f}, {-3.0f, 3.0f}, 2.0f);
    engine.Step();
    game::Soldier& first = SoldierAt(0);
    game::Soldier& second = SoldierAt(1);
    Touch(saw, first.object());  // in the menu
    manager->Play();
    manager->FinalRun();
    Touch(saw, second.object());
    EXPECT_TRUE(first.IsDead());
    EXPECT_TRUE(second.IsDead());
    EXPECT_EQ(first.Animator->GetInteger("State"), 3);  // from the front
    EXPECT_EQ(DeathsHow(), (std::vector<std::string>{"soldier saw", "soldier saw"}));
}

TEST_F(ObstacleTest, ABarrelKillsOnlyTheSoldierThatTouchesItAndGoesThreeSecondsLater) {
    auto& barrel = MakeBarrel({0.0f, 0.0f, 2.6f});
    engine.Step();
    manager->Play();
    squad->moveSpeed = 2.0f;
    auto front = SoldierAt(1).object().ref();  // at z 1, the first to reach it
    auto object = barrel.object().ref();
    while (!barrel.IsExploded() && engine.time().time < 5.0) {
        engine.Step();
    }
    ASSERT_TRUE(barrel.IsExploded());
    const double explodedAt = engine.time().time;
    EXPECT_TRUE(front->FindComponent<game::Soldier>()->IsDead());
    EXPECT_FALSE(barrel.Mesh->IsActive());
    EXPECT_FALSE(barrel.Collider->IsRegistered());
    EXPECT_EQ(barrel.ExplosionParticle->playCount(), 1);
    squad->moveSpeed = 0.0f;
    Run(2.0);
    EXPECT_EQ(Soldiers().size(), 2u);  // the soldiers behind it ran on through unharmed
    EXPECT_EQ(DeathsHow(), std::vector<std::string>{"soldier barrel"});
    // A second report within the 3 seconds plays the explosion again; the object goes once.
    Touch(barrel, Bullet());
    EXPECT_EQ(barrel.ExplosionParticle->playCount(), 2);
    Run(3.0 - (engine.time().time - explodedAt) - 0.05);
    EXPECT_TRUE(object.IsPresent());
    Run(0.1);
    EXPECT_FALSE(object.IsPresent());
    Run(3.0);  // the second routine ended with the object: no second removal, no error
}

TEST_F(ObstacleTest, BulletsAndEnemiesSetBarrelsOffUnharmed) {
    auto& shot = MakeBarrel({-2.0f, 0.0f, 30.0f});
    auto& run = MakeBarrel({2.0f, 0.0f, 30.0f});
    auto& post = MakeBarrel({4.0f, 0.0f, 30.0f});
    auto& enemy = AddEnemy({2.0f, 0.0f, 32.0f});
    auto& untagged = engine.scene().CreateObject("Post");
    untagged.Add<platform::Collider>();
    engine.Step();
    Touch(shot, Bullet());
    Touch(run, enemy.object());
    Touch(post, untagged);
    EXPECT_TRUE(shot.IsExploded());
    EXPECT_TRUE(run.IsExploded());
    EXPECT_FALSE(post.IsExploded());
    EXPECT_EQ(enemy.CurrentHp(), 3);
    EXPECT_EQ(Soldiers().size(), 3u);
}

}  // namespace
