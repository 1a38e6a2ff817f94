// Rigid bodies: gravity, forces at points, contacts with static colliders, and lifetime.
#include <glm/gtx/quaternion.hpp>

#include "PhysicsFixture.h"

using namespace platform;
using physics_test::PhysicsTest;

namespace {

class RigidBodyTest : public PhysicsTest {
protected:
    RigidBody& Body(Collider& collider, float mass = 1.0f, bool gravity = true) {
        auto& body = collider.object().Add<RigidBody>();
        body.SetMass(mass);
        body.SetUseGravity(gravity);
        return body;
    }
};

TEST_F(RigidBodyTest, FallsUnderGravityAndWritesItsPoseBack) {
    Collider& ball = Sphere("Ball", {0, 10, 0}, 0.5f);
    RigidBody& body = Body(ball);
    Collider& floating = Sphere("Floating", {5, 10, 0}, 0.5f);
    Body(floating, 1.0f, false);
    engine.StepFrames(60);  // one second
    EXPECT_NEAR(body.velocity().y, -9.81f, 1e-3f);
    // Each step moves by the step's new velocity: 10 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(ball.transform().position().y, 10.0f - 9.81f * 61.0f / 120.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ball.transform().position().x, 0.0f);
    EXPECT_EQ(floating.transform().position(), glm::vec3(5, 10, 0));

    // A move by the game carries the body along.
    ball.transform().SetPosition({0, 20, 0});
    engine.Step();
    EXPECT_NEAR(ball.transform().position().y, 20.0f + (body.velocity().y / 60.0f), 1e-3f);
}

TEST_F(RigidBodyTest, AForceOffTheCentreTurnsTheBodyForOneStep) {
    // A unit cube of mass 2: inertia 2/12 x (1 + 1) about each axis.
    Collider& crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
    RigidBody& body = Body(crate, 2.0f, false);
    Collider& pushed = Box("Pushed", {5, 0, 0}, {1, 1, 1});
    RigidBody& straight = Body(pushed, 2.0f, false);

    body.AddForceAtPosition({0, 0, 120}, {0.5f, 0, 0});  // on the right face, pushing forward
    straight.AddForceAtPosition({0, 0, 120}, {5, 0, 0});
    engine.Step();
    EXPECT_NEAR(body.velocity().z, 120.0f / 2.0f / 60.0f, 1e-4f);
    // Torque (0.5, 0, 0) x (0, 0, 120) = (0, -60, 0); over one step: -60 / (1/3) / 60.
    EXPECT_NEAR(body.angularVelocity().y, -3.0f, 1e-3f);
    EXPECT_NEAR(straight.velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(straight.angularVelocity()), 0.0f, 1e-5f);

    engine.StepFrames(2);  // the force acted once
    EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
    EXPECT_NEAR(body.angularVelocity().y, -3.0f, 1e-3f);
    const glm::quat turn = crate.transform().rotation();
    EXPECT_NEAR(glm::angle(turn), 3.0f * 3.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(glm::axis(turn).y, -1.0f, 1e-3f);
    EXPECT_NEAR(crate.transform().position().z, 3.0f / 60.0f, 1e-4f);
}

TEST_F(RigidBodyTest, AConvexMeshTurnsAboutTheCentreOfItsHull) {
    // A cube from (2, 2, 2) to (4, 4, 4) on an object at the origin.
    auto& shard = Object("Shard", {0, 0, 0});
    auto& collider = shard.Add<Collider>();
    collider.SetShape(ColliderShape::ConvexMesh);
    collider.SetVertices(
        {{2, 2, 2}, {4, 2, 2}, {2, 4, 2}, {4, 4, 2}, {2, 2, 4}, {4, 2, 4}, {2, 4, 4}, {4, 4, 4}});
    RigidBody& body = Body(collider, 1.0f, false);
    body.AddForceAtPosition({0, 60, 0}, {3, 3, 3});
    engine.Step();
    EXPECT_NEAR(body.velocity().y, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(body.angularVelocity()), 0.0f, 1e-4f);
    body.AddForceAtPosition({0, 60, 0}, {4, 3, 3});  // off the centre now: it turns
    engine.Step();
    EXPECT_GT(glm::length(body.angularVelocity()), 0.1f);
}

TEST_F(RigidBodyTest, CollidersItCarriesNeitherPushNorReport) {
    Collider& ball = Sphere("Ball", {0, 10, 0}, 0.5f);
    RigidBody& body = Body(ball);
    Collider& part = Box("Part", {0, 10.2f, 0}, {0.5f, 0.5f, 0.5f}, true);
    part.object().transform().SetParent(&ball.transform());
    part.object().Add<Collider>();  // a solid one as well
    engine.StepFrames(60);
    EXPECT_NEAR(body.velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(glm::length(body.angularVelocity()), 0.0f, 1e-5f);
    EXPECT_NEAR(part.transform().position().y, ball.transform().position().y + 0.2f, 1e-4f);
    EXPECT_TRUE(Heard(part).empty());
}

TEST_F(RigidBodyTest, ComesToRestOnAStaticCollider) {
    Box("Ground", {0, 0, 0}, {20, 1, 20});
    Collider& ball = Sphere("Ball", {0, 3, 0}, 0.5f);
    RigidBody& body = Body(ball);
    engine.StepSeconds(3.0);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 0.05f);
}

// Plain colliders only take part in the simulation while some body exists; one moved while
// there was none must be met where it is now.
TEST_F(RigidBodyTest, LandsOnAColliderMovedWhileNoBodyExisted) {
    Collider& ground = Box("Ground", {0, 0, 0}, {20, 1, 20});
    Collider& first = Sphere("First", {0, 3, 0}, 0.5f);
    Body(first);
    engine.StepSeconds(1.0);
    scene.RemoveNow(first.object());
    engine.Step();
    ground.transform().SetPosition({0, -5, 0});
    engine.Step();
    Collider& second = Sphere("Second", {0, -2, 0}, 0.5f);
    Body(second);
    engine.StepSeconds(3.0);
    EXPECT_NEAR(second.transform().position().y, -4.0f, 0.05f);
}

TEST_F(RigidBodyTest, NeedsAColliderAndGoesWithItsObject) {
    auto& object = Object("Piece", {0, 5, 0});
    RigidBody& body = object.Add<RigidBody>();
    body.AddForce({0, 600, 0});  // not simulated yet: ignored
    engine.Step();
    EXPECT_FALSE(body.IsSimulated());
    EXPECT_EQ(object.transform().position(), glm::vec3(0, 5, 0));

    object.Add<Collider>();
    EXPECT_TRUE(body.IsSimulated());
    engine.Step();
    EXPECT_LT(object.transform().position().y, 5.0f);

    body.SetEnabled(false);  // back to a plain collider, where it was
    const glm::vec3 stopped = object.transform().position();
    engine.StepFrames(5);
    EXPECT_EQ(object.transform().position(), stopped);
    EXPECT_EQ(world().OverlapSphere(stopped, 0.1f).size(), 1u);

    body.SetEnabled(true);
    scene.RemoveNow(object);
    engine.StepFrames(2);
    EXPECT_EQ(world().colliderCount(), 0u);
}

}  // namespace
