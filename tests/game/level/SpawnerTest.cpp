// The group spawner's rectangle and the finish chunk's final wave.
#include "game/GameFixture.h"
#include "game/level/FinishChunk.h"
#include "game/level/GroupSpawner.h"

namespace {

class SpawnerTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        BuildScene({MakeSequence({})});
        auto& enemy = engine.templates().CreateUnbuilt("EnemyTemplate");
        // A half turn makes the template's rotation differ from the default, so a copy that failed
        // to take it over would show.
        enemy.transform().SetLocalEuler({0, 180, 0});
        enemyTemplate = &enemy;
        engine.Step();
    }
    // The spawner sits under the same parent that receives the copies, so it appears among that
    // parent's children and counts must allow for it. It is returned unbuilt, to be completed
    // alone or along with its parent.
    game::GroupSpawner& MakeSpawner(int amount, bool onStart, platform::SceneObject& parent) {
        auto& object = engine.scene().CreateUnbuilt("Spawner", &parent.transform());
        auto& spawner = object.Add<game::GroupSpawner>();
        spawner.ObjectToSpawn = enemyTemplate->ref();
        spawner.Amount = amount;
        spawner.Parent = platform::MakeRef(parent.transform());
        spawner.SpawnAreaX = 4;
        spawner.SpawnAreaZ = 2;
        spawner.SpawnOnStart = onStart;
        return spawner;
    }
    platform::SceneObject* enemyTemplate = nullptr;
};

// The arena is moved and turned, so the limits hold only in its local space: half of 4 gives x
// from -2 to 2, half of 2 gives z from -1 to 1. Positions laid out in world space would fall about
// 300 units away from it.
TEST_F(SpawnerTest, CopiesLieInsideTheRectangleUnderTheParentWithTheTemplatesRotation) {
    auto& arena = engine.scene().CreateObject("Arena");
    arena.transform().SetPosition({0, 0, 300});
    arena.transform().SetWorldEuler({0, 90, 0});
    auto& spawner = MakeSpawner(50, true, arena);
    engine.scene().CompleteBuild(spawner.object());
    engine.Step();
    int copies = 0;
    for (auto* child : arena.transform().children()) {
        if (child->object().name() != "EnemyTemplate") {
            continue;
        }
        ++copies;
        const glm::vec3 p = child->localPosition();
        EXPECT_GE(p.x, -2.0f);
        EXPECT_LE(p.x, 2.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_GE(p.z, -1.0f);
        EXPECT_LE(p.z, 1.0f);
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared; 1 means equal.
        EXPECT_NEAR(std::abs(glm::dot(child->rotation(), enemyTemplate->transform().rotation())),
                    1.0f, 1e-5f);
    }
    EXPECT_EQ(copies, 50);
}

// The wave hangs on the published state: three other states pass without a spawn before
// FINAL_FIGHT brings 3. The manager accepts that state even after GameOver.
TEST_F(SpawnerTest, TheFinishChunkSpawnsItsWaveOnlyInTheFinalFight) {
    auto& chunk = engine.scene().CreateUnbuilt("FinishChunk");
    auto& finish = chunk.Add<game::FinishChunk>();
    auto& spawner = MakeSpawner(3, false, chunk);
    finish.Spawner = platform::MakeRef(spawner);
    engine.scene().CompleteBuild(chunk);
    engine.Step();
    auto enemies = [&] {
        return std::count_if(chunk.transform().children().begin(),
                             chunk.transform().children().end(),
                             [](auto* c) { return c->object().name() == "EnemyTemplate"; });
    };
    manager->Play();
    manager->FinalRun();
    manager->GameOver();
    EXPECT_EQ(enemies(), 0);
    manager->FinalFight();
    EXPECT_EQ(enemies(), 3);

    engine.scene().Remove(chunk);  // its subscription ends with it
    engine.Step();
    // Nothing is counted here, because the chunk is gone. The call itself is the check: a
    // subscription that outlived its component would be called on a destroyed object.
    manager->FinalFight();
}

// The two triggers are independent, so a finish chunk's spawner needs SpawnOnStart off to give a
// single wave. Here 2 copies come at the start and 2 in the final fight; the extra 1 is the
// spawner itself.
TEST_F(SpawnerTest, SpawnOnStartLeftOnSpawnsTwice) {
    auto& chunk = engine.scene().CreateUnbuilt("FinishChunk");
    auto& finish = chunk.Add<game::FinishChunk>();
    auto& spawner = MakeSpawner(2, true, chunk);
    finish.Spawner = platform::MakeRef(spawner);
    engine.scene().CompleteBuild(chunk);
    engine.Step();
    manager->FinalFight();
    EXPECT_EQ(chunk.transform().ChildCount(), 1 + 4);
}

}  // namespace
