// The no-overlap spawner places its item only where nothing of the tested layers stands.
#include "game/GameFixture.h"
#include "game/level/ObjectSpawnerNoOverlap.h"
#include "platform/physics/Collider.h"

namespace {

class ObjectSpawnerNoOverlapTest : public game_test::GameFixture {
protected:
    static constexpr int kPropLayer = 9;

    // The template is left unbuilt and lives apart from the scene, so it is never itself an
    // occupant of the spot.
    ObjectSpawnerNoOverlapTest() {
        auto& item = engine.templates().CreateUnbuilt("Barrel");
        itemTemplate = &item;
    }
    // Returns the spot unbuilt: the caller must pass it to CompleteBuild once the blockers stand.
    // Until then the item list and the mask can be set before the spawner starts. With a single
    // item in the list, the pick is certain.
    game::ObjectSpawnerNoOverlap& MakeSpawner(glm::vec3 at) {
        auto& object = engine.scene().CreateUnbuilt("Spot");
        object.transform().SetPosition(at);
        auto& spawner = object.Add<game::ObjectSpawnerNoOverlap>();
        spawner.itemsToPickFrom = {itemTemplate->ref()};
        spawner.spawnedObjectLayer = platform::LayerMask::Of({kPropLayer});
        return spawner;
    }
    void AddBlocker(const std::string& name, glm::vec3 at, int layer) {
        auto& blocker = engine.scene().CreateObject(name);
        blocker.SetLayer(layer);
        blocker.transform().SetPosition(at);
        auto& collider = blocker.Add<platform::Collider>();
        collider.SetSize({0.5f, 0.5f, 0.5f});
    }
    platform::SceneObject* itemTemplate = nullptr;
};

// Each blocker fails just one condition. The first stands right on the spot but on layer 3, the
// second has the tested layer but stands at z 3, well past the cube's reach of 1. The logged count
// of 0 shows that neither was taken for an occupant.
TEST_F(ObjectSpawnerNoOverlapTest, AFreeSpotGetsOneItem) {
    AddBlocker("OtherLayer", {0, 0, 0}, 3);        // not a tested layer
    AddBlocker("FarAway", {0, 0, 3}, kPropLayer);  // outside the 2-unit cube
    auto& spawner = MakeSpawner({0, 0, 0});
    engine.scene().CompleteBuild(spawner.object());
    engine.Step();
    ASSERT_EQ(spawner.transform().ChildCount(), 1);
    EXPECT_EQ(spawner.transform().GetChild(0).object().name(), "Barrel");
    EXPECT_TRUE(log.Contains("number of colliders found 0"));
}

TEST_F(ObjectSpawnerNoOverlapTest, AnOccupiedSpotGetsNothingAndNamesTheOccupant) {
    // The box straddles the face of the cube at x 1, so a partial overlap is enough to block the
    // spot.
    AddBlocker("Crate", {0.9f, 0, 0}, kPropLayer);
    auto& spawner = MakeSpawner({0, 0, 0});
    engine.scene().CompleteBuild(spawner.object());
    engine.Step();
    // A placed item would become a child of the spawner, so no children means nothing was spawned.
    EXPECT_EQ(spawner.transform().ChildCount(), 0);
    EXPECT_TRUE(log.Contains("number of colliders found 1"));
    EXPECT_TRUE(log.Contains("name of collider 0 found Crate"));
}

}  // namespace
