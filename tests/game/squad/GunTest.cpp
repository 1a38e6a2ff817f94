// Guns and bullets: the firing rhythm and its pause, the flight, contacts and expiry.
#include "game/SquadFixture.h"
#include "game/encounters/Obstacle.h"

namespace {

// An obstacle that counts the bullets reaching it.
class CountingObstacle : public platform::ComponentBase<CountingObstacle, game::Obstacle> {
public:
    static constexpr std::string_view kTypeName = "CountingObstacle";
    // Counts instead of reacting, so a second report from the same bullet stays visible to the
    // test.
    void OnBulletCollision() override { ++bullets; }
    void OnEnemyCollision() override {}
    int bullets = 0;
};

// Fixture with a single gun that tests run by switching its shooting flag and stepping the engine.
// Shots measures the firing rhythm, while FireOne yields one bullet to follow through flight and
// contact.
class GunTest : public game_test::SquadFixture {
protected:
    void SetUp() override {
        BuildScene({MakeSequence({})});
        auto& physics = engine.scene().System<platform::PhysicsWorld>();
        // Bullets share one layer; turning off its collisions with itself keeps two bullets from
        // registering contacts with each other.
        physics.SetLayersCollide(game_test::kBulletLayer, game_test::kBulletLayer, false);
        // A gun on its own, its muzzle 1 unit up pointing along +z.
        auto& object = engine.scene().CreateObject("Gun");
        object.transform().SetPosition({0.0f, 1.0f, 0.0f});
        gun = &object.Add<game::Gun>();
        auto& flash = object.Add<platform::ParticleEffect>();
        gun->bulletTemplate = platform::MakeRef(*bulletTemplate);
        gun->bulletPoint = platform::MakeRef(object.transform());
        gun->muzzleFlash = platform::MakeRef(flash);
        gun->timer = 0.3f;
        gun->Damage = 3;
        gun->isShooting = true;
        object.SetActive(false);
        // CreateObject has already activated the gun, so the timer set above counts only after
        // this restart.
        object.SetActive(true);  // a fresh countdown
    }
    // Game times of the shots over the next `seconds`, while `shooting(t)` says so.
    template <typename Shooting>
    std::vector<double> Shots(double seconds, Shooting shooting) {
        std::vector<double> times;
        const double end = engine.time().time + seconds;
        // Frame times are sums of fractions, so the small margin stops rounding from adding an
        // extra frame at the end.
        while (engine.time().time < end - 1e-9) {
            gun->isShooting = shooting(engine.time().time);
            const auto before = game::Gun::TotalFired();
            engine.Step();
            // TotalFired is a running total, so a shot shows as a change across one step. Its time
            // is therefore known to within one frame.
            if (game::Gun::TotalFired() != before) {
                times.push_back(engine.time().time);
            }
        }
        return times;
    }
    std::vector<game::Bullet*> Bullets() { return engine.scene().FindComponents<game::Bullet>(); }
    // Steps until a bullet exists, then stops the gun so no second one follows. If an earlier
    // bullet is still in flight, that one is returned and nothing is fired.
    game::Bullet& FireOne() {
        gun->isShooting = true;
        while (Bullets().empty()) {
            engine.Step();
        }
        gun->isShooting = false;
        return *Bullets().front();
    }

    game::Gun* gun = nullptr;
};

constexpr double kFrame = 1.0 / 60.0;

TEST_F(GunTest, TheFirstShotComesAfterTheTimerAndLaterOnesHalfToOneSecondMore) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        // Seeding comes before the restart, so the new countdown draws its random part from this
        // seed.
        engine.random().Seed(seed);
        gun->object().SetActive(false);
        gun->object().SetActive(true);
        const double start = engine.time().time;
        const auto shots = Shots(6.0, [](double) { return true; });
        // Even the slowest rhythm fits: 0.4 s, then gaps of 1.3 s, puts the fourth shot at 4.3 s,
        // inside the 6 s window.
        ASSERT_GE(shots.size(), 4u);
        EXPECT_GE(shots[0] - start, 0.2 - kFrame);
        EXPECT_LE(shots[0] - start, 0.4 + kFrame);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GE(shots[i] - shots[i - 1], 0.8 - kFrame);
            EXPECT_LE(shots[i] - shots[i - 1], 1.3 + kFrame);
        }
    }
}

TEST_F(GunTest, TheCountdownPausesWhileNotShooting) {
    // The first countdown lasts 0.2 to 0.4 s and 0.1 s of it runs before the hold, which leaves
    // 0.1 to 0.3 s from 2.1 s on.
    const double start = engine.time().time;
    // Shoot 0.1 s, hold 2 s, then shoot again: the first shot comes 0.1 to 0.3 s later.
    const auto shots =
        Shots(3.0, [&](double t) { return t - start < 0.1 - 1e-9 || t - start >= 2.1 - 1e-9; });
    ASSERT_FALSE(shots.empty());
    EXPECT_GE(shots[0] - start, 2.1 + 0.1 - kFrame);
    EXPECT_LE(shots[0] - start, 2.1 + 0.3 + kFrame);
    EXPECT_EQ(gun->muzzleFlash->playCount(), static_cast<int>(shots.size()));
}

TEST_F(GunTest, ABulletFliesStraightAheadAndExpiresAfterTwoSeconds) {
    gun->transform().SetWorldEuler({0.0f, 90.0f, 0.0f});  // along +x
    game::Bullet& bullet = FireOne();
    EXPECT_EQ(bullet.damage, 3);
    // The ref outlives the bullet and can still be asked whether it exists; the plain reference
    // must not be used after expiry.
    auto object = bullet.object().ref();
    const glm::vec3 from = bullet.transform().position();
    Run(1.0);
    const glm::vec3 travelled = bullet.transform().position() - from;
    // The flight covers 30 units per second, and the tolerance of two frames comes to 1 unit.
    EXPECT_NEAR(travelled.x, 30.0f, 30.0f * 2 * kFrame);
    EXPECT_NEAR(travelled.z, 0.0f, 1e-4f);
    // Brings the flight to 1.95 s, just short of expiry; the next 0.1 s passes the two-second
    // mark.
    Run(0.95);
    EXPECT_TRUE(object.IsPresent());
    Run(0.1);
    EXPECT_FALSE(object.IsPresent());
}

TEST_F(GunTest, ABulletHitsTheEnemyItTouchesAndIsGone) {
    auto& enemy = AddEnemy({0.0f, 0.0f, 5.0f}, 2);
    engine.Step();
    game::Bullet& bullet = FireOne();
    auto object = bullet.object().ref();
    Run(0.5);
    EXPECT_FALSE(object.IsPresent());
    // Hit points are not held at zero: 2 - 3 leaves -1, and the second bullet must not lower it
    // further.
    EXPECT_EQ(enemy.CurrentHp(), -1);  // damage 3 on 2 hit points
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_EQ(enemy.Explosion->playCount(), 1);

    game::Bullet& second = FireOne();  // finds the enemy dead: no effect, still removed
    auto secondObject = second.object().ref();
    Run(0.5);
    EXPECT_FALSE(secondObject.IsPresent());
    EXPECT_EQ(enemy.CurrentHp(), -1);
    EXPECT_EQ(enemy.Explosion->playCount(), 1);
}

TEST_F(GunTest, ObstaclesHearABulletTwiceOtherObjectsLetItThrough) {
    auto& post = engine.scene().CreateObject("Post");
    post.transform().SetPosition({0.0f, 0.0f, 3.0f});
    post.Add<platform::Collider>().SetSize({2.0f, 4.0f, 0.2f});
    auto& wall = engine.scene().CreateObject("Barrel");
    // The tag marks this object as an obstacle for the bullet; the post has a collider of the same
    // size but no tag.
    wall.SetTag("Obstacle");
    wall.transform().SetPosition({0.0f, 0.0f, 8.0f});
    wall.Add<platform::Collider>().SetSize({2.0f, 4.0f, 0.2f});
    auto& obstacle = wall.Add<CountingObstacle>();
    engine.Step();
    game::Bullet& bullet = FireOne();
    auto object = bullet.object().ref();
    // At 30 units per second this is about 6 units, beyond the post at z = 3 but short of the
    // barrel at z = 8.
    Run(0.2);  // through the untagged post
    EXPECT_TRUE(object.IsPresent());
    Run(0.3);
    EXPECT_FALSE(object.IsPresent());
    // One bullet was fired, so the count of 2 means a single hit calls the obstacle twice. An
    // obstacle that counts hits has to allow for that.
    EXPECT_EQ(obstacle.bullets, 2);
}

}  // namespace
