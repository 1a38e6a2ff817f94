// What breaks into pieces in the shipped content: a barrel's drum bursts when the barrel blows
// up, a wall knocked over breaks as it lands; the pieces land on the road's ground, keep out of
// the way of everything the game's contacts are about, and are gone after their lifetime.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/ShippedScene.h"
#include "game/encounters/ExplosiveObstacle.h"
#include "game/encounters/MeshDestroy.h"
#include "game/encounters/Wall.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"

using squadrush_test::ShippedScene;

namespace {

constexpr int kPieceLayer = 14;
constexpr float kSpeck = 0.05f;  // half a piece's largest size, below which it goes unseen

class ShatterContentTest : public ::testing::Test {
protected:
    platform::SceneObject& Place(const std::string& templatePath, glm::vec3 at) {
        const platform::SceneObject* original =
            engine.Service<platform::Resources>().LoadTemplate(templatePath);
        EXPECT_NE(original, nullptr) << templatePath;
        return engine.scene().Instantiate(*original, at, glm::quat(1, 0, 0, 0));
    }
    // A contact from an object tagged `tag`, as the physics reports it to `obstacle`.
    void Touch(platform::Component& obstacle, const std::string& tag) {
        auto& other = engine.scene().CreateObject("Toucher");
        other.SetTag(tag);
        platform::PhaseAccess::TriggerContact(obstacle, other.Add<platform::Collider>());
    }
    void Touch(platform::Component& obstacle, platform::SceneObject& other) {
        platform::PhaseAccess::TriggerContact(obstacle, *other.FindComponent<platform::Collider>());
    }

    // The live pieces named `name`: roots with a rigid body.
    std::vector<platform::SceneObject*> Pieces(const std::string& name) {
        std::vector<platform::SceneObject*> pieces;
        for (auto* body : engine.scene().FindComponents<platform::RigidBody>()) {
            if (body->object().name() == name && !body->IsRemoved()) {
                pieces.push_back(&body->object());
            }
        }
        return pieces;
    }

    // Every piece that can be seen lies still on the road: nothing of it below the road's top
    // (y 0), within the road's width. A random cut may miss a piece (its empty twin is a
    // point) or shave a speck off a corner; a speck of a centimetre or two weighs as much as
    // any piece with next to no inertia, so the contacts around it may throw it anywhere,
    // unseen.
    void ExpectAtRestOnTheRoad(const std::vector<platform::SceneObject*>& pieces) {
        int solid = 0;
        for (platform::SceneObject* piece : pieces) {
            const platform::Mesh& mesh =
                *piece->FindComponent<platform::MeshRenderer>()->runtimeMesh();
            const glm::vec3 extents = mesh.bounds().extents;
            if (std::max({extents.x, extents.y, extents.z}) < kSpeck) {
                continue;
            }
            ++solid;
            float lowest = std::numeric_limits<float>::max();
            for (const glm::vec3& v : mesh.vertices()) {
                lowest = std::min(lowest, piece->transform().ToWorld(v).y);
            }
            EXPECT_GT(lowest, -0.05f) << piece->Path();
            EXPECT_LT(lowest, 1.0f) << piece->Path();
            EXPECT_LT(std::abs(piece->transform().position().x), 6.0f) << piece->Path();
            EXPECT_LT(glm::length(piece->FindComponent<platform::RigidBody>()->velocity()), 0.5f)
                << piece->Path();
        }
        EXPECT_GE(solid, 3);
    }

    ShippedScene shipped{540, 960};
    platform::Engine& engine = shipped.engine;
};

TEST_F(ShatterContentTest, TheLoosePiecesAndTheRoadsGroundMeetEachOtherAndNothingElse) {
    const auto& matrix = engine.scene().System<platform::PhysicsWorld>().layerMatrix();
    EXPECT_TRUE(matrix.Collide(kPieceLayer, kPieceLayer));
    for (int layer = 8; layer <= 13; ++layer) {  // soldiers, enemies, finish, obstacles, ...
        EXPECT_FALSE(matrix.Collide(kPieceLayer, layer)) << layer;
    }
}

TEST_F(ShatterContentTest, ABarrelBlownUpBurstsIntoPiecesThatLandOnTheRoadAndGo) {
    platform::SceneObject& chunk = Place("templates/road/Barrels", {0, 0, 300});
    engine.Step();
    auto* barrel =
        chunk.transform().Find("Barrel1")->object().FindComponent<game::ExplosiveObstacle>();
    ASSERT_NE(barrel, nullptr);

    Touch(*barrel, "Bullet");
    EXPECT_TRUE(barrel->IsExploded());
    engine.Step();
    const auto pieces = Pieces("Drum");
    ASSERT_EQ(pieces.size(), 8u);
    for (platform::SceneObject* piece : pieces) {
        EXPECT_EQ(piece->layer(), kPieceLayer);
    }
    // The rules go on as before: the body stays hidden, and a second contact repeats the
    // explosion's first steps without trouble.
    EXPECT_FALSE(barrel->Mesh->IsActive());
    Touch(*barrel, "Enemy");
    engine.StepSeconds(2.5);
    ExpectAtRestOnTheRoad(pieces);
    const platform::Ref<game::ExplosiveObstacle> standing = platform::MakeRef(*barrel);
    EXPECT_TRUE(standing);
    engine.StepSeconds(0.6);  // 3 seconds after the explosion: barrel and pieces gone
    EXPECT_FALSE(standing);
    EXPECT_TRUE(Pieces("Drum").empty());
}

TEST_F(ShatterContentTest, AWallKnockedOverBreaksAsItLandsAndItsPiecesGoAfterAWhile) {
    platform::SceneObject& chunk = Place("templates/road/WallLeft", {0, 0, 300});
    platform::SceneObject& big = Place("templates/soldier_big", {-2.5f, 0, 290});
    engine.Step();
    auto* wall = chunk.transform().Find("Wall")->object().FindComponent<game::Wall>();
    ASSERT_NE(wall, nullptr);
    const platform::Ref<platform::SceneObject> body =
        chunk.transform().Find("Wall")->Find("Body")->object().ref();

    Touch(*wall, big);
    EXPECT_TRUE(wall->IsKnockedOver());
    engine.StepSeconds(0.45);
    EXPECT_TRUE(body);
    EXPECT_TRUE(Pieces("Body").empty());
    engine.StepSeconds(0.1);
    EXPECT_FALSE(body);
    const auto pieces = Pieces("Body");
    ASSERT_EQ(pieces.size(), 16u);
    EXPECT_FALSE(wall->IsRemoved());
    EXPECT_NEAR(wall->transform().localEuler().x, 90.0f, 1e-3f);
    engine.StepSeconds(2.5);
    ExpectAtRestOnTheRoad(pieces);
    engine.StepSeconds(1.5);  // 4 seconds after the break
    EXPECT_TRUE(Pieces("Body").empty());
}

}  // namespace
