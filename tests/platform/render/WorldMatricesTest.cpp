// World matrices of one frame: whatever order transforms are asked for in, each matrix is the
// transform's own local-to-world matrix.
#include <gtest/gtest.h>

#include <vector>

#include "PlainPoses.h"
#include "platform/engine/Engine.h"
#include "platform/render/WorldMatrices.h"

namespace platform {
namespace {

void ExpectNear(const glm::mat4& actual, const glm::mat4& expected) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << "column " << c << " row " << r;
        }
    }
}

TEST(WorldMatrices, AnyOrderGivesEachTransformsOwnMatrix) {
    // Two trees: root > a > (a1 > a11, a2), root > b; and a lone object.
    Engine engine;
    Scene& scene = engine.scene();
    auto make = [&](const char* name, Transform* parent, glm::vec3 at, float turn) {
        Transform& t = scene.CreateObject(name).transform();
        if (parent != nullptr) {
            t.SetParent(parent, false);
        }
        t.SetLocalPosition(at);
        t.SetLocalEuler({0, turn, 10});
        t.SetLocalScale({1.5f, 0.5f, 2.0f});
        return &t;
    };
    Transform* root = make("Root", nullptr, {1, 2, 3}, 30);
    Transform* a = make("A", root, {0, 1, 0}, 45);
    Transform* a1 = make("A1", a, {1, 0, 0}, -20);
    Transform* a11 = make("A11", a1, {0, 0, 1}, 90);
    Transform* a2 = make("A2", a, {-1, 0, 0}, 15);
    Transform* b = make("B", root, {0, 0, 2}, 60);
    Transform* lone = make("Lone", nullptr, {5, 0, 0}, 0);
    // Children after parents and before them, siblings, back up the tree, another tree, the
    // same transform twice in a row.
    const std::vector<Transform*> order = {a11, a1, a2, a,   root, b,    a11, lone,
                                           a2,  a2, b,  a11, lone, root, a1};
    WorldMatrices world;
    for (Transform* t : order) {
        SCOPED_TRACE(t->object().name());
        ExpectNear(world.Of(*t), t->localToWorld());
        // Composed by rows, bit for bit the 4x4 product of the local matrices.
        const glm::mat4 product = ProductOfLocals(*t);
        EXPECT_EQ(world.Of(*t), product);
        const AffineRows& rows = world.RowsOf(*t);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(rows[r],
                      glm::vec4(product[0][r], product[1][r], product[2][r], product[3][r]));
        }
    }
    // A new frame after the poses moved.
    a->SetLocalPosition({3, 0, 0});
    world.Clear();
    for (Transform* t : order) {
        SCOPED_TRACE(t->object().name());
        ExpectNear(world.Of(*t), t->localToWorld());
    }
}

}  // namespace
}  // namespace platform
