// Sphere and box overlap queries: shapes, masks, order, result buffers and current poses.
#include <array>

#include "PhysicsFixture.h"

using namespace platform;
using physics_test::PhysicsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using OverlapQueryTest = PhysicsTest;

struct ShapeCase {
    const char* what;
    ColliderShape shape;
    glm::vec3 size;   // box size, or (radius, height, -)
    glm::vec3 probe;  // world point probed with a sphere of radius 0.05
    bool hit;
};

// Every collider at (10, 0, 0), turned 90 degrees about y (local x is world -z), centre offset
// (0, 1, 0), on an object scaled 2 on every axis.
TEST_F(OverlapQueryTest, EveryShapeIsTestedExactlyAtItsPose) {
    const ShapeCase cases[] = {
        {"sphere inside", ColliderShape::Sphere, {1, 0, 0}, {10, 2 + 1.9f, 0}, true},
        {"sphere outside", ColliderShape::Sphere, {1, 0, 0}, {10, 2 + 2.1f, 0}, false},
        // box 1 x 2 x 4 local, 2 x 4 x 8 world; local z runs along world x after the turn
        {"box along local z", ColliderShape::Box, {1, 2, 4}, {10 + 3.9f, 2, 0}, true},
        {"box past local z", ColliderShape::Box, {1, 2, 4}, {10 + 4.1f, 2, 0}, false},
        {"box along local x", ColliderShape::Box, {1, 2, 4}, {10, 2, 0.9f}, true},
        {"box past local x", ColliderShape::Box, {1, 2, 4}, {10, 2, 1.1f}, false},
        {"box corner region", ColliderShape::Box, {1, 2, 4}, {13.9f, 3.9f, -0.9f}, true},
        // capsule radius 0.5 height 3 local: radius 1, tip at 3 from the centre in world
        {"capsule tip", ColliderShape::Capsule, {0.5f, 3, 0}, {10, 2 + 2.9f, 0}, true},
        {"capsule past tip", ColliderShape::Capsule, {0.5f, 3, 0}, {10, 2 + 3.1f, 0}, false},
        {"capsule rounded edge", ColliderShape::Capsule, {0.5f, 3, 0}, {10.8f, 2 + 2.8f, 0}, false},
        {"capsule side", ColliderShape::Capsule, {0.5f, 3, 0}, {10.9f, 2, 0}, true},
        // cylinder radius 0.5 height 3 local: flat ends, so the edge region is solid
        {"cylinder edge", ColliderShape::Cylinder, {0.5f, 3, 0}, {10.6f, 2 + 2.9f, 0.6f}, true},
        {"cylinder past end", ColliderShape::Cylinder, {0.5f, 3, 0}, {10, 2 + 3.1f, 0}, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto& object = Object("Shape", {10, 0, 0});
        object.transform().SetWorldEuler({0, 90, 0});
        object.transform().SetLocalScale(glm::vec3(2.0f));
        auto& collider = object.Add<Collider>();
        collider.SetShape(c.shape);
        collider.SetCenter({0, 1, 0});
        collider.SetSize(c.size);
        collider.SetRadius(c.size.x);
        collider.SetHeight(c.size.y);
        EXPECT_EQ(world().OverlapSphere(c.probe, 0.05f).size(), c.hit ? 1u : 0u);
        scene.RemoveNow(object);
    }
}

TEST_F(OverlapQueryTest, ConvexMeshesUseTheHullOfTheirVertices) {
    // A tetrahedron with its corner at the origin: (0,0,0) (2,0,0) (0,2,0) (0,0,2).
    auto& object = Object("Shard", {0, 0, 0});
    auto& collider = object.Add<Collider>();
    collider.SetShape(ColliderShape::ConvexMesh);
    collider.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0.2f, 0.2f, 0.2f}});
    EXPECT_EQ(world().OverlapSphere({0.5f, 0.5f, 0.5f}, 0.01f).size(), 1u);
    EXPECT_EQ(world().OverlapSphere({0.9f, 0.9f, 0.9f}, 0.01f).size(), 0u);  // past the face
    collider.SetVertices({});  // no vertices: a point at the object
    EXPECT_EQ(world().OverlapSphere({0.5f, 0.5f, 0.5f}, 0.01f).size(), 0u);
    EXPECT_EQ(world().OverlapSphere({0, 0, 0.05f}, 0.1f).size(), 1u);
}

TEST_F(OverlapQueryTest, SphereQueriesSeeTheMaskTriggersAndRegistrationOrder) {
    Sphere("Enemy1", {3, 0, 0}, 0.5f).object().SetLayer(7);
    Sphere("Finish", {0, 0, 1}, 0.5f, true).object().SetLayer(4);
    Sphere("Enemy2", {-3, 0, 0}, 0.5f).object().SetLayer(7);
    Sphere("Far", {30, 0, 0}, 0.5f).object().SetLayer(7);
    Collider& off = Sphere("Off", {1, 0, 0}, 0.5f);
    off.object().SetLayer(7);
    off.SetEnabled(false);
    world().SetLayersCollide(7, 4, false);  // the matrix does not filter queries

    EXPECT_THAT(Names(world().OverlapSphere({0, 0, 0}, 3.0f, LayerMask::Of({7}))),
                ElementsAre("Enemy1", "Enemy2"));
    EXPECT_THAT(Names(world().OverlapSphere({0, 0, 0}, 1.0f, LayerMask::Of({4}))),
                ElementsAre("Finish"));
    EXPECT_THAT(Names(world().OverlapSphere({0, 0, 0}, 3.0f)),
                ElementsAre("Enemy1", "Finish", "Enemy2"));
    EXPECT_THAT(world().OverlapSphere({0, 0, 0}, 3.0f, LayerMask{}), IsEmpty());
    EXPECT_THAT(world().OverlapSphere({0, 0, 0}, -1.0f), IsEmpty());

    off.SetEnabled(true);  // registered last, so listed last
    EXPECT_THAT(Names(world().OverlapSphere({0, 0, 0}, 3.0f, LayerMask::Of({7}))),
                ElementsAre("Enemy1", "Enemy2", "Off"));
}

TEST_F(OverlapQueryTest, BoxQueriesTurnAndFillAtMostTheirBuffer) {
    // A long thin box along the diagonal x = z finds what lies on it, not what lies beside it.
    Sphere("OnDiagonal", {4, 0, 4}, 0.2f);
    Sphere("BesideDiagonal", {4, 0, -4}, 0.2f);
    std::array<Collider*, 4> results{};
    const glm::quat turned = QuatFromEuler({0, 45, 0});  // local z towards (1, 0, 1)
    int count = world().OverlapBox({0, 0, 0}, {0.5f, 0.5f, 8}, turned, results);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(results[0]->object().name(), "OnDiagonal");
    EXPECT_EQ(world().OverlapBox({0, 0, 0}, {6, 0.5f, 6}, glm::quat(1, 0, 0, 0), results), 2);

    // Five hits and room for two: the two registered first.
    for (int i = 0; i < 5; ++i) {
        Box("Crate" + std::to_string(i), {20.0f + static_cast<float>(i) * 0.1f, 0, 0}, {1, 1, 1})
            .object()
            .SetLayer(3);
    }
    std::array<Collider*, 2> two{};
    count =
        world().OverlapBox({20, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), two, LayerMask::Of({3}));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(two[0]->object().name(), "Crate0");
    EXPECT_EQ(two[1]->object().name(), "Crate1");
    EXPECT_EQ(
        world().OverlapBox({20, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), two, LayerMask::Of({2})),
        0);
    EXPECT_EQ(world().OverlapBox({20, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), {}), 0);
}

TEST_F(OverlapQueryTest, QueriesSeeMovesMadeEarlierInTheSameFrame) {
    auto& squad = Object("Squad", {0, 0, 0});
    Collider& soldier = Sphere("Soldier", {0, 0, 1}, 0.25f, false, &squad.transform());
    Sphere("Enemy", {50, 0, 0}, 0.5f);
    engine.Step();
    EXPECT_THAT(Names(world().OverlapSphere({0, 0, 1}, 0.5f)), ElementsAre("Soldier"));

    squad.transform().SetPosition({0, 0, 10});  // the parent moves: the child is at z 11
    EXPECT_THAT(world().OverlapSphere({0, 0, 1}, 0.5f), IsEmpty());
    EXPECT_THAT(Names(world().OverlapSphere({0, 0, 11}, 0.5f)), ElementsAre("Soldier"));

    squad.transform().SetLocalScale(glm::vec3(4.0f));  // child at z 14, radius 1
    EXPECT_THAT(Names(world().OverlapSphere({0.9f, 0, 14}, 0.05f)), ElementsAre("Soldier"));

    soldier.SetRadius(0.1f);  // a changed shape counts at once, too
    EXPECT_THAT(world().OverlapSphere({0.9f, 0, 14}, 0.05f), IsEmpty());

    scene.Remove(soldier.object());  // asked for, not yet carried out: still there
    EXPECT_EQ(world().OverlapSphere({0, 0, 14}, 0.5f).size(), 1u);
    scene.RemoveNow(soldier.object());
    EXPECT_THAT(world().OverlapSphere({0, 0, 14}, 0.5f), IsEmpty());
}

TEST_F(OverlapQueryTest, TemplatesTakePartOnlyAsCopies) {
    auto& tmpl = engine.templates().CreateUnbuilt("Bullet");
    tmpl.Add<Collider>().SetTrigger(true);
    EXPECT_THAT(world().OverlapSphere({0, 0, 0}, 1.0f), IsEmpty());
    auto& copy = scene.Instantiate(tmpl, {2, 0, 0}, glm::quat(1, 0, 0, 0));
    const auto found = world().OverlapSphere({2, 0, 0}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->object(), &copy);
    EXPECT_TRUE(found[0]->IsTrigger());
}

}  // namespace

// Code can still set a value that is no shape: the world then builds a shape that touches
// nothing rather than reaching through a missing one.
TEST_F(OverlapQueryTest, AShapeOutsideTheEnumerationTouchesNothing) {
    auto& odd = Sphere("Odd", glm::vec3(0), 1.0f);
    odd.SetShape(static_cast<platform::ColliderShape>(99));
    Sphere("Other", glm::vec3(0), 1.0f);
    engine.Step();
    EXPECT_EQ(world().OverlapSphere(glm::vec3(0.5f, 0, 0), 0.1f).size(), 1u);
}
